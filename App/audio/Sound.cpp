/*
 * Loads sound effects from a cache file, an Ogg Vorbis file or a WAV file into one device buffer,
 * and hands plays out to instances of it in turn. Load tries the cache first, then decodes through
 * LoadOgg or LoadWav; each loader fills a buffer and passes it to MakeInstances, which makes it
 * the first instance and duplicates it for the extras. After a decode, WriteCache stores the
 * format, a buffer description and the raw bytes so the next Load skips decoding. Every play
 * passes CanPlay, then EnsureLoaded, then NextInstance, whose cursor rotates through the
 * instances.
 */
#include "audio/Sound.h"

#include "base/ResourceHost.h"
#include "audio/Audio.h"
#include "base/FileUtil.h"
#include "base/IOBuffer.h"
#include "Platform.h"
#include "PlatformAudio.h"
#include "audio/SoundInstance.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Creation flags stored in the cache file's buffer description: a static
// buffer, mixed in software, with volume and frequency control.
constexpr uint32_t kBufferFlags = 170;
// The description block's size, which is also written as the block's first word.
constexpr uint32_t kDescriptionSize = 36;
// Format block layout as read and written below: tag and channels (16-bit), rate and bytes per
// second (32-bit), block align and bits per sample (16-bit).
constexpr int kFormatBytes = 16;
// Each semitone multiplies the frequency by this ratio; twelve of them give a factor of 2, so
// PlaySemitones(12, v) plays an octave higher.
constexpr double kSemitone = 1.0594630943592953;

// Little-endian reads: the bytes {0x44, 0xAC} give 0xAC44 = 44100.
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Little-endian writes mirroring U16 and U32; PutU16 keeps only the low 16 bits of v.
void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

String CachePath(const std::string& nameWithoutExtension)
{
    return DataPath(String::Format("cached\\%s.cached", nameWithoutExtension.c_str()));
}

// The path with the extension after its last separator removed.
std::string WithoutExtension(const std::string& path)
{
    // A dot before the last separator belongs to a folder: "a.b\\c" comes back whole, while
    // "Sounds\\Pop.ogg" becomes "Sounds\\Pop".
    size_t separator = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path;
    return path.substr(0, dot);
}

// A buffer of `bytes` bytes filled by `fill` while locked; 0 when it cannot be made or locked.
template <class Fill> uint32_t FilledBuffer(const platform::PcmFormat& format, uint64_t bytes, Fill fill)
{
    // Zero bytes, or more than a 32-bit length can state, make no buffer and the fill is never
    // called.
    if (bytes == 0 || bytes > 0xFFFFFFFFull) return 0;
    uint32_t buffer = platform::SoundBufferCreate(format, uint32_t(bytes));
    if (!buffer) return 0;
    void* data = nullptr;
    uint32_t locked = 0;
    // A failed lock releases the buffer so it is not left behind.
    if (!platform::SoundBufferLock(buffer, data, locked))
    {
        platform::SoundBufferRelease(buffer);
        return 0;
    }
    // The fill gets the locked length, not `bytes`; unlock runs even when the fill failed, and
    // only then is the buffer released.
    bool filled = fill(static_cast<uint8_t*>(data), locked);
    if (!platform::SoundBufferUnlock(buffer) || !filled)
    {
        platform::SoundBufferRelease(buffer);
        return 0;
    }
    return buffer;
}

// All WAV failures share one caption; the number in each text tells which check failed.
void WavMessage(const char* text)
{
    ReportLoadFailure(text, "HEY");
}
} // namespace

Sound::~Sound()
{
    // Clearing the instances runs each SoundInstance destructor, which releases its buffer.
    Unload();
}

void Sound::Unload()
{
    instances.clear();
    cursor = 0;
}

bool Sound::Exists(const std::string& name)
{
    // Same search order as Load but only checks existence, so a damaged cache file still counts.
    return platform::PathExists(CachePath(name)) || platform::PathExists(name + ".ogg") ||
           platform::PathExists(name + ".wav");
}

bool Sound::Load(const std::string& name, int extraInstances)
{
    // Earlier instances go first, so a failed Load leaves the sound empty.
    Unload();
    // Without a sound device Load fails before touching any file and shows no message.
    if (!gAudio.HasSoundDevice()) return false;
    if (extraInstances < 0) extraInstances = 0;

    // A cache that exists but cannot be read falls through to decoding the source files.
    if (platform::PathExists(CachePath(name)) && LoadCache(name, extraInstances)) return true;

    std::string loaded;
    if (platform::PathExists(name + ".ogg"))
    {
        loaded = name + ".ogg";
        // If an .ogg exists but fails, no .wav is tried; the loader's result is ignored and
        // success is judged by the instances below.
        LoadOgg(loaded, extraInstances);
    }
    else if (platform::PathExists(name + ".wav"))
    {
        loaded = name + ".wav";
        LoadWav(loaded, extraInstances);
    }
    else
    {
        String text = String::Format("Error: Could not load sound: %s", name.c_str());
        ReportLoadFailure(text, "Sound Error");
        return false;
    }
    // Either loader failing leaves the instance list empty.
    if (instances.empty()) return false;
    // Only a freshly decoded sound is cached, and only when a resource host exists and uses the
    // cache directory.
    if (ResourceHost::Current() && ResourceHost::Current()->UsesCacheDirectory()) WriteCache(loaded);
    return true;
}

void Sound::MakeInstances(uint32_t buffer, int extraInstances)
{
    // The first instance owns the original buffer; a failed duplicate stops the loop, so fewer
    // than 1 + extraInstances instances may exist.
    instances.push_back(std::make_unique<SoundInstance>(buffer));
    for (int i = 0; i < extraInstances; i++)
    {
        uint32_t copy = platform::SoundBufferDuplicate(buffer);
        if (!copy) break;
        instances.push_back(std::make_unique<SoundInstance>(copy));
    }
    cursor = 0;
}

bool Sound::LoadCache(const std::string& name, int extraInstances)
{
    IOBuffer file;
    // A file that cannot be loaded means no cache, and Load decodes instead.
    if (!file.LoadFromFile(CachePath(name))) return false;
    uint8_t format[kFormatBytes];
    uint8_t description[kDescriptionSize];
    file.ReadBytes(format, kFormatBytes);
    file.ReadBytes(description, kDescriptionSize);
    file.ReadInt(); // the stored length repeats the description's
    // PastEnd is checked once after the three header reads, so a file shorter than 16 + 36 + 4 =
    // 56 bytes fails here.
    if (file.PastEnd()) return false;

    platform::PcmFormat pcm;
    pcm.formatTag = U16(format);
    pcm.channels = U16(format + 2);
    // A rate above the int range is capped at 0x7FFFFFFF instead of turning negative.
    pcm.sampleRate = int(std::min<uint32_t>(U32(format + 4), 0x7FFFFFFF));
    pcm.bytesPerSecond = int(std::min<uint32_t>(U32(format + 8), 0x7FFFFFFF));
    pcm.blockAlign = U16(format + 12);
    pcm.bitsPerSample = U16(format + 14);
    // The data length is the description's third word, at offset 8, the one WriteCache stores.
    uint32_t bytes = U32(description + 8);
    // A short file fails before a buffer of a damaged, huge length is made.
    if (uint64_t(bytes) > uint64_t(file.Size() - file.Position())) return false;

    uint32_t buffer = FilledBuffer(pcm, bytes,
                                   [&](uint8_t* data, uint32_t length)
                                   {
                                       // The whole locked length comes from the file; a short read
                                       // makes the fill fail and FilledBuffer release the buffer.
                                       file.ReadBytes(data, int(length));
                                       return !file.PastEnd();
                                   });
    if (!buffer) return false;
    MakeInstances(buffer, extraInstances);
    return true;
}

bool Sound::LoadOgg(const std::string& path, int extraInstances)
{
    OggVorbis_File vf;
    // On an open failure there is no decoder state to clear.
    if (ov_fopen(platform::ResolvePath(path).c_str(), &vf) != 0) return false;
    // Info of the current bitstream and the sample-frame total of the whole file; an unreadable or
    // empty stream is cleared and fails.
    vorbis_info* info = ov_info(&vf, -1);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (!info || total <= 0)
    {
        ov_clear(&vf);
        return false;
    }
    platform::PcmFormat pcm;
    // Decoding always yields 16-bit PCM, 2 bytes per channel per frame: stereo at 44100 Hz gives
    // blockAlign 4 and 176400 bytes per second.
    pcm.formatTag = 1;
    pcm.channels = info->channels;
    pcm.sampleRate = int(std::clamp<long>(info->rate, 0, 0x7FFFFFFF));
    pcm.bitsPerSample = 16;
    pcm.blockAlign = 2 * info->channels;
    pcm.bytesPerSecond = int(std::min<int64_t>(int64_t(pcm.blockAlign) * pcm.sampleRate, 0x7FFFFFFF));

    // Size = frames x block align in 64 bits: 88200 stereo frames need 352800 bytes.
    uint32_t buffer = FilledBuffer(pcm, uint64_t(total) * uint64_t(pcm.blockAlign),
                                   [&](uint8_t* data, uint32_t length)
                                   {
                                       uint32_t filled = 0;
                                       int bitstream = 0;
                                       while (filled < length)
                                       {
                                           // Little-endian (0), 16-bit words (2), signed (1), at
                                           // most 64 KiB per call.
                                           long got = ov_read(&vf, reinterpret_cast<char*>(data + filled),
                                                              int(std::min<uint32_t>(length - filled, 65536)),
                                                              0, 2, 1, &bitstream);
                                           // A decode error or early end stops filling, yet the
                                           // fill still reports success, so a partly decoded sound
                                           // is kept.
                                           if (got <= 0) break;
                                           filled += uint32_t(got);
                                       }
                                       return true;
                                   });
    // The decoder is closed whether or not the buffer was made.
    ov_clear(&vf);
    if (!buffer) return false;
    MakeInstances(buffer, extraInstances);
    return true;
}

bool Sound::LoadWav(const std::string& path, int extraInstances)
{
    std::vector<uint8_t> file;
    platform::ReadWholeFile(path, file);
    const size_t size = file.size();
    const uint8_t* d = file.data();
    if (size < 4 || std::memcmp(d, "RIFF", 4) != 0)
    {
        WavMessage("Could not load WAV sound (1)");
        return false;
    }
    if (size < 12 || std::memcmp(d + 8, "WAVE", 4) != 0)
    {
        WavMessage("Could not load WAV sound (2)");
        return false;
    }
    // Header fields past the end of a short file read as 0; offsets 20 to 32 are where a canonical
    // WAV header keeps its fmt fields.
    auto u16At = [&](size_t at) { return at + 2 <= size ? U16(d + at) : 0; };
    auto u32At = [&](size_t at) { return at + 4 <= size ? U32(d + at) : 0; };
    int formatTag = u16At(20), channels = u16At(22), blockAlign = u16At(32);
    uint32_t rate = u32At(24);

    // The data chunk is found by its name, wherever other chunks put it.
    size_t dataAt = 0;
    // The search starts at 34, past those fixed fields, and needs 8 bytes for the chunk name and
    // its length.
    for (size_t i = 34; i + 8 <= size; i++)
    {
        if (std::memcmp(d + i, "data", 4) == 0)
        {
            dataAt = i;
            break;
        }
    }
    // A real match can never be at 0 because the search starts at 34, so 0 means not found.
    if (!dataAt)
    {
        WavMessage("Could not load sound (3)");
        return false;
    }
    // A length beyond the end of the file is cut to the bytes that are there.
    uint32_t length = std::min<uint64_t>(U32(d + dataAt + 4), size - (dataAt + 8));
    const uint8_t* samples = d + dataAt + 8;

    platform::PcmFormat pcm;
    pcm.formatTag = formatTag;
    pcm.channels = channels;
    pcm.sampleRate = int(std::min<uint32_t>(rate, 0x7FFFFFFF));
    pcm.blockAlign = blockAlign;
    // Bits come from the block size: blockAlign 4 over 2 channels gives 16, and 0 channels give 0
    // instead of dividing by zero.
    pcm.bitsPerSample = channels ? 8 * blockAlign / channels : 0;
    // Worked out wide: a damaged header's rate times its block size can pass the int range.
    pcm.bytesPerSecond = int(std::min<int64_t>(int64_t(blockAlign) * pcm.sampleRate, 0x7FFFFFFF));

    // A zero-length data chunk makes no buffer and reports (4).
    uint32_t buffer = length ? platform::SoundBufferCreate(pcm, length) : 0;
    if (!buffer)
    {
        WavMessage("Could not load sound (4)");
        return false;
    }
    void* data = nullptr;
    uint32_t locked = 0;
    if (!platform::SoundBufferLock(buffer, data, locked))
    {
        WavMessage("Could not load sound (5)");
        platform::SoundBufferRelease(buffer);
        return false;
    }
    // Copies no more than both the lock and the data allow.
    std::memcpy(data, samples, std::min(locked, length));
    if (!platform::SoundBufferUnlock(buffer))
    {
        WavMessage("Could not load sound (6)");
        platform::SoundBufferRelease(buffer);
        return false;
    }
    MakeInstances(buffer, extraInstances);
    return true;
}

void Sound::WriteCache(const std::string& loadedPath)
{
    // Load only calls this with at least one instance; format and length come from the device
    // buffer, not from the source file.
    uint32_t buffer = instances.front()->Buffer();
    platform::PcmFormat pcm;
    uint32_t bytes = 0;
    if (!platform::SoundBufferGetFormat(buffer, pcm, bytes)) return;

    uint8_t format[kFormatBytes] = {};
    PutU16(format, uint32_t(pcm.formatTag));
    PutU16(format + 2, uint32_t(pcm.channels));
    PutU32(format + 4, uint32_t(pcm.sampleRate));
    // Bytes per second is recomputed as block align times rate rather than kept from the source.
    PutU32(format + 8, uint32_t(pcm.blockAlign * pcm.sampleRate));
    PutU16(format + 12, uint32_t(pcm.blockAlign));
    PutU16(format + 14, uint32_t(pcm.bitsPerSample));
    // The format reference and the 3D algorithm stay zero: they mean nothing on disk.
    uint8_t description[kDescriptionSize] = {};
    // Description words: its own size, the creation flags, then the data length, the only word
    // LoadCache uses.
    PutU32(description, kDescriptionSize);
    PutU32(description + 4, kBufferFlags);
    PutU32(description + 8, bytes);

    IOBuffer out;
    out.WriteBytes(format, kFormatBytes);
    out.WriteBytes(description, kDescriptionSize);
    void* data = nullptr;
    uint32_t locked = 0;
    // A failed lock shows a message box and writes no file.
    if (!platform::SoundBufferLock(buffer, data, locked))
    {
        platform::MessageBox("Could not cache sound", "Sound Cache Error");
        return;
    }
    // The length word that LoadCache skips, then the raw sample bytes.
    out.WriteInt(int32_t(locked));
    out.WriteBytes(data, int(locked));
    platform::SoundBufferUnlock(buffer);
    // "Sounds\\Pop.ogg" is written to the data folder's cached\\Sounds\\Pop.cached, the path
    // LoadCache reads for "Sounds\\Pop".
    out.SaveToFile(CachePath(WithoutExtension(loadedPath)));
}

bool Sound::CanPlay()
{
    // No device or a master sound volume of 0 makes every play a no-op, before any load on demand.
    return gAudio.HasSoundDevice() && gAudio.SoundVolume() > 0.0f;
}

SoundInstance* Sound::NextInstance()
{
    // Play already called EnsureLoaded, so it runs twice per play; called directly, this still
    // loads an on-demand sound.
    EnsureLoaded();
    if (instances.empty()) return nullptr;
    // The cursor wraps when it has run past the end; with 3 instances, plays use 0, 1, 2, 0 and so
    // on.
    if (cursor >= instances.size()) cursor = 0;
    return instances[cursor++].get();
}

SoundInstance* Sound::Instance(int index) const
{
    // An index out of range gives null.
    return index >= 0 && index < int(instances.size()) ? instances[size_t(index)].get() : nullptr;
}

bool Sound::IsAnyPlaying() const
{
    for (const auto& instance : instances)
        if (instance->IsPlaying()) return true;
    return false;
}

void Sound::Play(float volume)
{
    if (!CanPlay()) return;
    EnsureLoaded();
    if (SoundInstance* instance = NextInstance())
    {
        // Restores the base frequency so an earlier SetPitch does not carry over to this play.
        instance->ResetFrequency();
        instance->Play(volume);
    }
}

void Sound::Play(float pitch, float volume)
{
    if (!CanPlay()) return;
    EnsureLoaded();
    if (SoundInstance* instance = NextInstance())
    {
        instance->SetPitch(pitch);
        instance->Play(volume);
    }
}

void Sound::PlaySemitones(float semitones, float volume)
{
    if (!CanPlay()) return;
    EnsureLoaded();
    if (SoundInstance* instance = NextInstance())
    {
        // Example: 7 semitones gives about 1.498, so a 44100 Hz sound plays near 66067 Hz.
        instance->SetPitch(float(std::pow(kSemitone, double(semitones))));
        instance->Play(volume);
    }
}

void Sound::SetPitch(float factor)
{
    // Also changes instances that are playing now; a later Play(volume) resets its own instance.
    for (const auto& instance : instances)
        instance->SetPitch(factor);
}

void Sound::StopAll()
{
    for (const auto& instance : instances)
        instance->Stop();
}
