// The software mixer: static PCM buffers played at any rate with volume in
// hundredths of a decibel, resampled by linear interpolation to the output rate
// and summed into the 16-bit stereo output.
#include "AudioInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace platform
{
namespace audio
{

namespace
{
// Voice handles keep the slot index in their low kVoiceSlotBits bits and a serial above them. Find
// recovers the slot by masking with kMaxVoices - 1, so the two constants must agree, which the
// assert enforces.
constexpr int kVoiceSlotBits = 10;
static_assert((1 << kVoiceSlotBits) == kMaxVoices);

// Turns hundredths of a decibel into a linear amplitude, 10^(dB/20) with dB = hundredths/100,
// hence the divisor 2000. For example, -900 gives 10^-0.45 ≈ 0.355 and 0 gives 1. Anything at or
// below kVolumeSilent is exactly 0, which MixOne treats as advance-only.
float GainOf(int hundredthsDb)
{
    if (hundredthsDb <= kVolumeSilent) return 0.0f;
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

// Source frames per output frame in 32.32 fixed point. A rate equal to kOutputRate yields exactly
// 1 << 32, one source frame per output frame; half that rate yields 0x80000000.
uint64_t StepOf(int hz)
{
    return (uint64_t(hz) << 32) / uint64_t(kOutputRate);
}

// One sample of channel `c` of frame `i`, as a float -1 ... 1.
template <int Channels, int Bits> inline float SampleAt(const uint8_t* d, uint32_t i, int c)
{
    if constexpr (Bits == 8)
    {
        // 8-bit PCM is unsigned with 128 as zero, hence the offset. 16-bit data is signed
        // little-endian and is assembled byte by byte, so neither host byte order nor alignment
        // matters.
        return (float(d[i * Channels + c]) - 128.0f) * (1.0f / 128.0f);
    }
    else
    {
        const uint8_t* p = d + (size_t(i) * Channels + c) * 2;
        return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) * (1.0f / 32768.0f);
    }
}

// Mixes one voice into the block; stops it at the end of a one-shot play.
template <int Channels, int Bits> void MixVoice(Voice& v, float* block, int frames)
{
    const uint8_t* d = v.data->bytes.data();
    const uint32_t length = v.frames;
    const uint64_t end = uint64_t(length) << 32;
    const float gain = v.gain;
    uint64_t pos = v.position;
    for (int i = 0; i < frames; i++)
    {
        uint32_t at = uint32_t(pos >> 32);
        // This is the interpolation partner. Past the last frame it wraps to frame 0 when looping,
        // and for a one-shot it repeats the last frame, so no read goes beyond the data.
        uint32_t next = at + 1 < length ? at + 1 : (v.looping ? 0 : at);
        // The low 32 bits of the position are the fraction between frames, in [0, 1).
        float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
        float l0 = SampleAt<Channels, Bits>(d, at, 0), l1 = SampleAt<Channels, Bits>(d, next, 0);
        float left = l0 + (l1 - l0) * frac;
        float right = left;
        if constexpr (Channels == 2)
        {
            float r0 = SampleAt<Channels, Bits>(d, at, 1), r1 = SampleAt<Channels, Bits>(d, next, 1);
            right = r0 + (r1 - r0) * frac;
        }
        block[2 * i] += left * gain;
        block[2 * i + 1] += right * gain;
        pos += v.step;
        // A one-shot that runs off the end stops and rewinds to 0, so the next play starts from
        // the beginning. A loop wraps by modulo, which also copes with a step longer than the
        // whole buffer.
        if (pos >= end)
        {
            if (!v.looping)
            {
                v.playing = false;
                pos = 0;
                break;
            }
            pos %= end;
        }
    }
    v.position = pos;
}

// Moves a voice on without producing sound (silent volume, or data being filled).
void AdvanceVoice(Voice& v, int frames)
{
    const uint64_t end = uint64_t(v.frames) << 32;
    // Moves the position by the whole chunk at once, with the same end rules as MixVoice. A muted
    // or locked voice thus stays in time and resumes at the same place an audible one would be.
    uint64_t pos = v.position + v.step * uint64_t(frames);
    if (pos >= end)
    {
        if (!v.looping)
        {
            v.playing = false;
            pos = 0;
        }
        else
        {
            pos %= end;
        }
    }
    v.position = pos;
}

void MixOne(Voice& v, float* block, int frames)
{
    // A voice is not read when its gain is zero, when the shared data is locked for writing or
    // when it has no frames; it only advances.
    if (v.gain <= 0.0f || v.data->locked || v.frames == 0)
    {
        AdvanceVoice(v, frames);
        return;
    }
    bool stereo = v.format.channels == 2;
    if (v.format.bitsPerSample == 8)
    {
        if (stereo)
            MixVoice<2, 8>(v, block, frames);
        else
            MixVoice<1, 8>(v, block, frames);
    }
    else
    {
        if (stereo)
            MixVoice<2, 16>(v, block, frames);
        else
            MixVoice<1, 16>(v, block, frames);
    }
}

// The voice behind a handle, or null (lock held).
Voice* Find(Mixer& m, uint32_t handle)
{
    if (handle == 0) return nullptr;
    // The low bits pick the slot. The full comparison rejects a stale handle whose slot has since
    // been reused under a new serial.
    Voice& v = m.voices[handle & (kMaxVoices - 1)];
    return v.handle == handle ? &v : nullptr;
}

// Returns the first free slot by linear scan, or -1 when all kMaxVoices are taken.
int FreeSlot(Mixer& m)
{
    for (int i = 0; i < kMaxVoices; i++)
        if (m.voices[i].handle == 0) return i;
    return -1;
}

bool ValidFormat(const PcmFormat& f)
{
    // Tag 1 is plain PCM. blockAlign must equal bytes per frame, because the mixer addresses
    // frames as channels × bits/8 bytes.
    if (f.formatTag != 1) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    return f.sampleRate >= kFrequencyMin && f.sampleRate <= kFrequencyMax;
}

// Largest buffer accepted, as a guard against absurd sizes from damaged files.
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
} // namespace

Mixer& TheMixer()
{
    static Mixer* mixer = new Mixer(); // lives until the process ends: the output thread may still use it
    return *mixer;
}

uint32_t MakeHandle(Mixer& m, int index, int slotBits)
{
    // The serial is kept to the 32 - slotBits bits above the index and skips 0, so slot 0 never
    // yields handle 0, which marks a free slot. With 10 slot bits the serial runs up to 0x3FFFFF
    // and then restarts at 1.
    m.handleSerial = (m.handleSerial + 1) & ((1u << (32 - slotBits)) - 1);
    if (m.handleSerial == 0) m.handleSerial = 1;
    return (m.handleSerial << slotBits) | uint32_t(index);
}

void MixLocked(Mixer& m, int16_t* out, int frames)
{
    // While the output is closed or paused, blocks come out as zeros and no voice or module
    // advances, so positions stay frozen.
    bool silent = !m.outputOpen || m.outputPaused;
    while (frames > 0)
    {
        // Works in chunks because the scratch block holds only kBlockFrames stereo frames. For
        // example, 600 frames are mixed as 256, 256 and 88.
        int n = std::min(frames, kBlockFrames);
        float* block = m.mixBlock.data();
        std::fill(block, block + 2 * n, 0.0f);
        if (!silent)
        {
            for (Voice& v : m.voices)
                if (v.handle && v.playing) MixOne(v, block, n);
            if (m.musicStarted && m.musicOnOutput) MixModulesLocked(m, block, n);
        }
        for (int i = 0; i < 2 * n; i++)
        {
            // Several voices can sum past ±1.0, so the value is clamped after scaling and then
            // rounded to the nearest integer.
            float s = std::clamp(block[i] * 32767.0f, -32768.0f, 32767.0f);
            out[i] = int16_t(std::lrint(s));
        }
        out += 2 * n;
        frames -= n;
    }
}

bool AnythingPlayingLocked(const Mixer& m)
{
    for (const Voice& v : m.voices)
        if (v.handle && v.playing) return true;
    // Modules count only under the same conditions under which MixLocked mixes them.
    if (!m.musicStarted || !m.musicOnOutput) return false;
    for (const ModuleSlot& s : m.modules)
        if (s.handle && s.status == MusicStatus::Playing) return true;
    return false;
}

} // namespace audio

using namespace audio;

uint32_t SoundBufferCreate(const PcmFormat& format, uint32_t bytes)
{
    // The buffer must hold at least one whole frame and stay under the size cap. Allocation
    // happens before the lock is taken.
    if (!ValidFormat(format) || bytes < uint32_t(format.blockAlign) || bytes > kMaxBufferBytes) return 0;
    SampleData* data = nullptr;
    try
    {
        data = new SampleData();
        // The buffer starts as silence: 0x80 is the zero level of unsigned 8-bit data.
        data->bytes.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
    }
    catch (const std::bad_alloc&)
    {
        delete data;
        return 0;
    }
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        int slot = FreeSlot(m);
        if (slot >= 0)
        {
            Voice& v = m.voices[slot];
            v = Voice();
            v.handle = MakeHandle(m, slot, kVoiceSlotBits);
            v.data = data;
            v.format = format;
            // bytesPerSecond is recomputed from the validated fields rather than taken from the
            // caller.
            v.format.bytesPerSecond = format.blockAlign * format.sampleRate;
            // Integer division drops any trailing partial frame from playback.
            v.frames = bytes / uint32_t(format.blockAlign);
            v.frequency = format.sampleRate;
            v.step = StepOf(format.sampleRate);
            data->sharers = 1;
            return v.handle;
        }
    }
    // When no voice slot is free, the data is freed after the lock is released.
    delete data;
    return 0;
}

uint32_t SoundBufferDuplicate(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* source = Find(m, buffer);
    if (!source) return 0;
    int slot = FreeSlot(m);
    if (slot < 0) return 0;
    Voice& v = m.voices[slot];
    v = Voice();
    v.handle = MakeHandle(m, slot, kVoiceSlotBits);
    // A duplicate shares the bytes and the locked flag but gets its own position and default
    // volume. Its frequency restarts at the format rate, not at the source's current frequency.
    v.data = source->data;
    v.format = source->format;
    v.frames = source->frames;
    v.frequency = source->format.sampleRate;
    v.step = StepOf(v.frequency);
    v.data->sharers++;
    return v.handle;
}

void SoundBufferRelease(uint32_t buffer)
{
    Mixer& m = TheMixer();
    SampleData* orphan = nullptr;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        Voice* v = Find(m, buffer);
        if (!v) return;
        // The last sharer takes the data for deletion outside the lock, and the slot is reset to
        // free.
        if (--v->data->sharers == 0) orphan = v->data;
        *v = Voice();
    }
    delete orphan;
}

bool SoundBufferGetFormat(uint32_t buffer, PcmFormat& format, uint32_t& bytes)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    if (!v) return false;
    format = v->format;
    bytes = uint32_t(v->data->bytes.size());
    return true;
}

bool SoundBufferLock(uint32_t buffer, void*& data, uint32_t& bytes)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    // The locked flag lives on the shared data, so one lock at a time covers all duplicates, and
    // MixOne silences every sharer while it is held.
    if (!v || v->data->locked) return false;
    v->data->locked = true;
    data = v->data->bytes.data();
    bytes = uint32_t(v->data->bytes.size());
    return true;
}

bool SoundBufferUnlock(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    if (!v || !v->data->locked) return false;
    v->data->locked = false;
    return true;
}

bool SoundBufferPlay(uint32_t buffer, bool looping)
{
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        Voice* v = Find(m, buffer);
        if (!v) return false;
        v->playing = true;
        v->looping = looping;
        // Starting play ends any quiet count. If the output is resting, it is woken only after
        // this lock is released, since WakeOutput takes the device lock before the mixer lock.
        if (!HeardLocked(m)) return true;
    }
    WakeOutput();
    return true;
}

void SoundBufferStop(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (Voice* v = Find(m, buffer)) v->playing = false;
}

bool SoundBufferIsPlaying(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    return v && v->playing;
}

bool SoundBufferIsLooping(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    // Looping is reported only while the voice is playing.
    return v && v->playing && v->looping;
}

uint32_t SoundBufferGetPosition(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    if (!v) return 0;
    // The position is reported in bytes of whole frames; the fractional part is dropped.
    return uint32_t(v->position >> 32) * uint32_t(v->format.blockAlign);
}

void SoundBufferSetPosition(uint32_t buffer, uint32_t bytes)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    if (!v || v->frames == 0) return;
    // Clamps to the last frame and clears the fraction; a buffer with no frames ignores the call.
    uint32_t frame = std::min(bytes / uint32_t(v->format.blockAlign), v->frames - 1);
    v->position = uint64_t(frame) << 32;
}

void SoundBufferSetVolume(uint32_t buffer, int hundredthsDb)
{
    Mixer& m = TheMixer();
    // The clamp and pow run before the lock, so the lock covers only the two field writes.
    int volume = std::clamp(hundredthsDb, kVolumeSilent, kVolumeFull);
    float gain = GainOf(volume);
    std::lock_guard<std::mutex> guard(m.lock);
    if (Voice* v = Find(m, buffer))
    {
        v->volume = volume;
        v->gain = gain;
    }
}

int SoundBufferGetVolume(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    // An unknown handle reads as silent, just as an unknown handle's frequency reads as 0.
    return v ? v->volume : kVolumeSilent;
}

void SoundBufferSetFrequency(uint32_t buffer, int hz)
{
    Mixer& m = TheMixer();
    int frequency = std::clamp(hz, kFrequencyMin, kFrequencyMax);
    std::lock_guard<std::mutex> guard(m.lock);
    if (Voice* v = Find(m, buffer))
    {
        v->frequency = frequency;
        v->step = StepOf(frequency);
    }
}

int SoundBufferGetFrequency(uint32_t buffer)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Voice* v = Find(m, buffer);
    return v ? v->frequency : 0;
}

} // namespace platform
