// Sound effects: loading from the cache, Ogg Vorbis and WAV files, instance
// rotation, pitch, pausing, loopers, self-unloading sounds, and the silent
// run without a sound device.
#include "audio/AudioLooper.h"
#include "AudioTestFiles.h"
#include "base/FileUtil.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundDynamic.h"
#include "audio/SoundInstance.h"

#include <cmath>
#include <cstring>

using namespace audiotest;

namespace
{
// Reads a little-endian 32-bit value from the four bytes at `at`, lowest byte first; `at + 3` must
// be inside `bytes`. For example, bytes 44 AC 00 00 give 0xAC44 = 44100.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}
// Reads a little-endian 16-bit value. Both bytes are promoted to int before the shift, so the high
// byte is not lost.
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// The sample bytes of an instance's buffer.
std::vector<uint8_t> BufferBytes(SoundInstance* instance)
{
    void* data = nullptr;
    uint32_t bytes = 0;
    // A failed lock yields an empty vector, so size and content checks fail instead of reading
    // through a null pointer.
    if (!platform::SoundBufferLock(instance->Buffer(), data, bytes)) return {};
    std::vector<uint8_t> copy(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bytes);
    // The copy is made before unlocking. While the shared data stays locked, every buffer sharing
    // it plays silence.
    platform::SoundBufferUnlock(instance->Buffer());
    return copy;
}

// Returns the file as bytes by copying each char of the text that ReadFileText returns, so the
// length matches that string.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

// Fixture whose tests use the null output and the sound loader. WriteTone puts a known tone where
// Sound::Load finds it.
class SoundTest : public AudioTest
{
  protected:
    // One second of a 1000 Hz tone, mono 16-bit at 44100 Hz.
    void WriteTone(const std::string& relative)
    {
        // The default WavSpec is mono, 16-bit, 44100 Hz, so 44100 frames make 88200 data bytes.
        Write(relative, MakeWav({}, Sine(1000, 44100, 44100, 0.5)));
    }
};

TEST_F(SoundTest, PitchIsClampedAndSemitonesScaleTheBaseFrequency)
{
    WriteTone("Sounds/Tone.wav");
    Sound sound;
    ASSERT_TRUE(sound.Load("Sounds\\Tone", 0)); // one instance: every play uses it
    SoundInstance* instance = sound.Instance(0);
    EXPECT_EQ(instance->BaseFrequency(), 44100);

    // The frequency is the base times the pitch, clamped to 100..100000 Hz. So 0.001 × 44100 =
    // 44.1 becomes 100, 3.0 × 44100 = 132300 becomes 100000, and 0.5 gives 22050.
    const std::pair<float, int> pitches[] = {{0.001f, 100}, {3.0f, 100000}, {10.0f, 100000}, {0.5f, 22050}};
    for (auto [pitch, hz] : pitches)
    {
        sound.Play(pitch, 1.0f);
        EXPECT_EQ(instance->Frequency(), hz) << pitch;
    }
    // Twelve semitones scale by 2^(12/12) = 2, so 44100 becomes 88200; -12 halves it to 22050.
    sound.PlaySemitones(12, 1.0f);
    EXPECT_EQ(instance->Frequency(), 88200);
    sound.PlaySemitones(-12, 1.0f);
    EXPECT_EQ(instance->Frequency(), 22050);
    sound.Play(1.0f);
    EXPECT_EQ(instance->Frequency(), 44100);

    // And what comes out is an octave up.
    sound.PlaySemitones(12, 1.0f);
    // The 1000 Hz tone played at 88200 Hz into the 44100 Hz mix is heard at 2000 Hz, within 4 Hz.
    EXPECT_NEAR(Frequency(Render(4410), 0), 2000, 4);
}

TEST_F(SoundTest, SixInstancesOverlapAndTheSeventhPlayRestartsTheOldest)
{
    WriteTone("Sounds/Tone.wav");
    Sound sound;
    // The second argument counts extra instances: 5 gives six.
    ASSERT_TRUE(sound.Load("Sounds\\Tone", 5));
    ASSERT_EQ(sound.InstanceCount(), 6);
    // Each play takes the next instance, then 100 frames pass. Instance i has therefore heard 6 −
    // i renders, so instance 0 is at 600 frames, or 1200 bytes.
    for (int i = 0; i < 6; i++)
    {
        sound.Play(1.0f);
        Render(100);
    }
    for (int i = 0; i < 6; i++)
    {
        EXPECT_TRUE(sound.Instance(i)->IsPlaying());
        EXPECT_EQ(sound.Instance(i)->Position(), (6 - i) * 200) << i; // 100 frames of 2 bytes per play
    }

    // The seventh play wraps back to instance 0 and rewinds it to 0, leaving the others where they
    // are.
    sound.Play(1.0f);
    EXPECT_EQ(sound.Instance(0)->Position(), 0);
    for (int i = 1; i < 6; i++)
        EXPECT_EQ(sound.Instance(i)->Position(), (6 - i) * 200) << i;
    Render(100);
    EXPECT_EQ(sound.Instance(0)->Position(), 200);
    // Instance 1 had 1000 bytes and gains 200 more from this render.
    EXPECT_EQ(sound.Instance(1)->Position(), 1200);
}

TEST_F(SoundTest, NestedPausesNeedAsManyResumesAndResumeWhereTheyStopped)
{
    WriteTone("Sounds/Tone.wav");
    Sound sound;
    ASSERT_TRUE(sound.Load("Sounds\\Tone", 0));
    SoundInstance* instance = sound.Instance(0);
    instance->PlayLooping(1.0f);
    Render(30000);
    // 60000 − 44100 = 15900 frames into the second pass, which is 31800 bytes.
    Render(30000); // wrapped once: 60000 frames into a 44100-frame loop
    const int position = instance->Position();
    EXPECT_EQ(position, (60000 - 44100) * 2);

    // Losing focus and an explicit pause each add one to the depth, giving 2.
    gAudio.SetActive(false); // the application loses focus
    instance->Pause(true);   // and something else pauses too
    EXPECT_EQ(instance->PauseDepth(), 2);
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_LT(Rms(Render(1000), 0), 1e-4);
    // Regaining focus only removes one level, so the instance stays paused at the same position.
    gAudio.SetActive(true);
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_EQ(instance->Position(), position);
    instance->Pause(false);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_EQ(instance->Position(), position);
    Render(100);
    EXPECT_EQ(instance->Position(), position + 200);
    EXPECT_TRUE(instance->IsLooping());

    // Resuming below depth 0 does nothing.
    instance->Pause(false);
    EXPECT_EQ(instance->PauseDepth(), 0);
}

TEST_F(SoundTest, LooperKeepsPlayingWhileRequestedThenFadesOutOverTwentyUpdates)
{
    // The App must exist before the looper: a new AudioLooper adds itself to app.objects.
    App app;
    WriteTone("Sounds/Hum.wav");
    Sound sound;
    ASSERT_TRUE(sound.Load("Sounds\\Hum", 0));
    auto* looper = new AudioLooper();
    EXPECT_TRUE(app.objects.Contains(looper));
    looper->SetSound(&sound);
    SoundInstance* instance = looper->Instance();
    ASSERT_NE(instance, nullptr);

    // Two starts and one stop leave one request, so 50 updates keep it looping at 0 hundredths of
    // a decibel, which is full volume.
    looper->Start();
    looper->Start();
    looper->Stop();
    for (int i = 0; i < 50; i++)
        app.objects.Update();
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsLooping());
    EXPECT_EQ(platform::SoundBufferGetVolume(instance->Buffer()), 0);

    // The second Stop leaves the count at 0 rather than going negative. Reaching 0 begins the
    // fade.
    looper->Stop();
    looper->Stop(); // the count stays at 0
    EXPECT_EQ(looper->RequestCount(), 0);
    int previous = 0;
    // Each update lowers the looper volume by 0.05, so after i updates it is 1 − 0.05i and the
    // device volume falls strictly.
    for (int i = 1; i < 20; i++)
    {
        app.objects.Update();
        int volume = platform::SoundBufferGetVolume(instance->Buffer());
        EXPECT_TRUE(instance->IsPlaying()) << i;
        EXPECT_LT(volume, previous) << i;
        EXPECT_NEAR(looper->CurrentVolume(), 1.0f - 0.05f * float(i), 1e-5f);
        previous = volume;
    }
    // The 20th update reaches 0: the instance stops and the stopping state clears.
    app.objects.Update();
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_FALSE(looper->IsStopping());

    // A new request starts the loop again at the looper's volume.
    looper->Start();
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_EQ(platform::SoundBufferGetVolume(instance->Buffer()), 0);
    // Kill takes effect on the next update, which removes the looper from app.objects.
    looper->Kill();
    app.objects.Update();
    EXPECT_EQ(app.objects.Count(), 0);
}

TEST_F(SoundTest, LooperInFinishModeLetsTheCurrentPassEndNaturally)
{
    App app;
    Write("Sounds/Short.wav", MakeWav({}, Sine(1000, 44100, 1000, 0.5))); // 1000 frames
    Sound sound;
    ASSERT_TRUE(sound.Load("Sounds\\Short", 0));
    AudioLooper* looper = new AudioLooper();
    looper->SetSound(&sound);
    // With endMode 1, Stop lets the loop run to its wrap, then plays one last pass to its end
    // instead of fading.
    looper->endMode = 1;
    SoundInstance* instance = looper->Instance();
    looper->Start();
    Render(300);
    looper->Stop();

    // One update per 150 frames: the loop runs on until it wraps, then plays one
    // last pass to its end and stops by itself.
    int updates = 0, wrappedAt = -1;
    // The 40-iteration cap ends the loop even if the instance never stops.
    for (; updates < 40 && instance->IsPlaying(); updates++)
    {
        Render(150);
        app.objects.Update();
        if (wrappedAt < 0 && !instance->IsLooping()) wrappedAt = updates;
    }
    EXPECT_FALSE(instance->IsPlaying());
    // After iteration k, 300 + 150(k + 1) frames have passed. At k = 4 that is 1050, past the
    // 1000-frame pass, so looping is off.
    EXPECT_EQ(wrappedAt, 4); // 300 + 5 x 150 frames passed the end of the first pass
    // The last pass ends at 2000 frames. At k = 10 only 1950 have passed; k = 11 reaches 2100 and
    // stops it, leaving updates at 12.
    EXPECT_EQ(updates, 12);  // and the last pass ended 950 frames later, at its end
    looper->Kill();
    app.objects.Update();
}

TEST_F(SoundTest, DecodedOggIsCachedInTheDeviceLayoutAndTheCacheIsUsedNextTime)
{
    App app;
    // With the cache directory on, decoding the Ogg also writes a .cached file.
    app.useCacheDirectory = true;
    Write("Sounds/Chime.ogg", MakeOgg(Sine(880, 44100, 22050, 0.5), 44100));
    Sound sound;
    ASSERT_TRUE(sound.Load("Sounds\\Chime", 2));
    EXPECT_EQ(sound.InstanceCount(), 3);
    std::vector<uint8_t> pcm = BufferBytes(sound.Instance(0));
    ASSERT_EQ(pcm.size(), 22050u * 2);

    // The cached file is a 56-byte header followed by the raw PCM. The header holds a 16-byte PCM
    // format, a 36-byte description, and the data length at offset 52.
    std::vector<uint8_t> file = ReadBytes(DataPath("cached/Sounds/Chime.cached"));
    ASSERT_EQ(file.size(), 56 + pcm.size());
    EXPECT_EQ(U16At(file, 0), 1);       // PCM
    EXPECT_EQ(U16At(file, 2), 1);       // mono
    EXPECT_EQ(U32At(file, 4), 44100u);  // rate
    EXPECT_EQ(U32At(file, 8), 88200u);  // bytes per second
    EXPECT_EQ(U16At(file, 12), 2);      // block alignment
    EXPECT_EQ(U16At(file, 14), 16);     // bits
    EXPECT_EQ(U32At(file, 16), 36u);    // description size
    EXPECT_EQ(U32At(file, 20), 170u);   // creation flags
    // This field equals the PCM size: 22050 frames × 2 bytes.
    EXPECT_EQ(U32At(file, 24), 44100u); // buffer bytes
    for (size_t at = 28; at < 52; at++)
        EXPECT_EQ(file[at], 0) << at;
    EXPECT_EQ(U32At(file, 52), 44100u); // data length
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), file.begin() + 56));

    // With the Ogg gone, the cache alone loads the sound.
    std::filesystem::remove(data / "Sounds/Chime.ogg");
    Sound again;
    // Only the cache is left, so matching bytes prove it was read.
    ASSERT_TRUE(again.Load("Sounds\\Chime", 0));
    EXPECT_EQ(BufferBytes(again.Instance(0)), pcm);
    again.Play(1.0f);
    EXPECT_NEAR(Frequency(Render(4410), 0), 880, 3);
}

TEST_F(SoundTest, ShortOrDamagedCacheFallsBackToTheOgg)
{
    Write("Sounds/Chime.ogg", MakeOgg(Sine(880, 44100, 22050, 0.5), 44100));
    Sound reference;
    // No App exists here, so no cache may be written.
    ASSERT_TRUE(reference.Load("Sounds\\Chime", 0));
    std::vector<uint8_t> pcm = BufferBytes(reference.Instance(0));
    ASSERT_FALSE(std::filesystem::exists(std::string(DataPath("cached/Sounds/Chime.cached")))); // the cache switch is off

    App app;
    app.useCacheDirectory = true;
    // This load decodes the Ogg and writes the reference cache.
    Sound first;
    ASSERT_TRUE(first.Load("Sounds\\Chime", 0));
    std::vector<uint8_t> cache = ReadBytes(DataPath("cached/Sounds/Chime.cached"));
    ASSERT_EQ(cache.size(), 56 + pcm.size());

    // The damage: a header cut to 40 bytes; samples 100 bytes short of the stored length; byte 27,
    // the top byte of the buffer-bytes field, set so the length far exceeds the file; and format
    // tag 3 instead of 1.
    const std::pair<const char*, std::vector<uint8_t>> damaged[] = {
        {"header cut", std::vector<uint8_t>(cache.begin(), cache.begin() + 40)},
        {"samples cut", std::vector<uint8_t>(cache.begin(), cache.end() - 100)},
        {"huge length",
         [&]
         {
             std::vector<uint8_t> v = cache;
             v[27] = 0x7F;
             return v;
         }()},
        {"bad format",
         [&]
         {
             std::vector<uint8_t> v = cache;
             v[0] = 3;
             return v;
         }()},
    };
    // Each damaged cache must be refused. The Ogg is then decoded again and the cache rewritten
    // byte for byte.
    for (const auto& [what, bytes] : damaged)
    {
        WriteBytes(DataPath("cached/Sounds/Chime.cached"), bytes);
        Sound sound;
        EXPECT_TRUE(sound.Load("Sounds\\Chime", 0)) << what;
        EXPECT_EQ(BufferBytes(sound.Instance(0)), pcm) << what;
        // The decode wrote a good cache again.
        EXPECT_EQ(ReadBytes(DataPath("cached/Sounds/Chime.cached")), cache) << what;
    }
}

TEST_F(SoundTest, WavDataIsFoundAfterOtherChunksAndBadFilesSayWhy)
{
    WavSpec spec;
    spec.channels = 2;
    spec.bits = 8;
    spec.rate = 22050;
    // The extra chunk between "fmt " and "data" makes the loader walk the chunks instead of
    // assuming a fixed offset.
    spec.extraChunk = true;
    // The samples are interleaved: the sine on the left, silence on the right.
    std::vector<int16_t> stereo;
    for (int16_t s : Sine(441, 22050, 2205, 0.5))
    {
        stereo.push_back(s);
        stereo.push_back(0);
    }
    Write("effects/Stereo.wav", MakeWav(spec, stereo));
    Sound sound;
    ASSERT_TRUE(sound.Load("Effects\\STEREO", 0)); // names are matched without case
    // 8-bit stereo takes 2 bytes per frame, so 2205 frames give 4410 bytes.
    ASSERT_EQ(BufferBytes(sound.Instance(0)).size(), 2205u * 2);
    EXPECT_EQ(sound.Instance(0)->BaseFrequency(), 22050);
    sound.Play(1.0f);
    std::vector<int16_t> out = Render(4000);
    EXPECT_NEAR(Frequency(out, 0), 441, 2);
    EXPECT_LT(Rms(out, 1), 0.01);

    // In this canonical file, offset 8 holds "WAVE", offset 20 the format tag and offset 36 the
    // "data" chunk id. The variants below change exactly those bytes.
    std::vector<uint8_t> good = MakeWav({}, Sine(1000, 44100, 100, 0.5));
    std::vector<uint8_t> noData = good;
    std::memcpy(&noData[36], "date", 4);
    std::vector<uint8_t> badWave = good;
    badWave[8] = 'X';
    std::vector<uint8_t> floatData = good;
    floatData[20] = 3;
    // Each failure stage has its own message: a two-byte file, a non-WAVE form, no data chunk, and
    // a non-PCM format.
    const std::pair<std::vector<uint8_t>, const char*> bad[] = {
        {{'R', 'I'}, "[HEY] Could not load WAV sound (1)"},
        {badWave, "[HEY] Could not load WAV sound (2)"},
        {noData, "[HEY] Could not load sound (3)"},
        {floatData, "[HEY] Could not load sound (4)"},
    };
    for (const auto& [bytes, message] : bad)
    {
        Write("Sounds/Bad.wav", bytes);
        Sound broken;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(broken.Load("Sounds\\Bad", 0));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(message), std::string::npos) << message;
        EXPECT_FALSE(broken.IsLoaded());
        // Playing a sound that failed to load must do nothing.
        broken.Play(1.0f); // plays nothing, harmlessly
    }

    Sound missing;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.Load("Sounds\\Nowhere", 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "[Sound Error] Error: Could not load sound: Sounds\\Nowhere"),
              std::string::npos);
}

TEST_F(SoundTest, DynamicSoundLoadsOnPlayAndUnloadsWhenIdle)
{
    App app;
    WriteTone("Sounds/Rare.wav");
    SoundDynamic sound;
    // SetSource only records the name and the extra-instance count; nothing loads until Play.
    sound.SetSource("Sounds\\Rare", 1);
    EXPECT_FALSE(sound.IsLoaded());
    // Play loads the sound with two instances and registers it in app.objects for its idle
    // countdown.
    sound.Play(1.0f);
    EXPECT_EQ(sound.InstanceCount(), 2);
    EXPECT_TRUE(app.objects.Contains(&sound));

    // Still sounding when the countdown runs out: it waits 15000 more updates.
    for (int i = 0; i < SoundDynamic::kIdleUpdates; i++)
        app.objects.Update();
    EXPECT_TRUE(sound.IsLoaded());
    EXPECT_EQ(sound.IdleCountdown(), 15000);
    sound.StopAll();
    for (int i = 0; i < 14999; i++)
        app.objects.Update();
    EXPECT_TRUE(sound.IsLoaded());
    // The 15000th idle update unloads the sound, unregisters it, and frees its instances from
    // gAudio.
    app.objects.Update();
    EXPECT_FALSE(sound.IsLoaded());
    EXPECT_FALSE(app.objects.Contains(&sound));
    EXPECT_EQ(gAudio.InstanceCount(), 0);

    // Playing again reloads the sound and resets the countdown to kIdleUpdates.
    sound.Play(1.0f);
    EXPECT_TRUE(sound.IsLoaded());
    EXPECT_TRUE(sound.Instance(0)->IsPlaying());
    EXPECT_EQ(sound.IdleCountdown(), SoundDynamic::kIdleUpdates);
}

// ---- Without a sound device ----

class NoDeviceTest : public HeadlessTest
{
  protected:
    void TearDown() override
    {
        gAudio.Shutdown();
        HeadlessTest::TearDown();
    }
};

TEST_F(NoDeviceTest, EverythingRunsSilentlyAndMusicStillStarts)
{
    // No null output is set, so Init finds no device. Music and volume settings still start.
    gAudio.Init();
    EXPECT_FALSE(gAudio.HasSoundDevice());
    EXPECT_TRUE(gAudio.IsMusicStarted());
    EXPECT_TRUE(gAudio.VolumesLoaded());

    WriteBytes(data / "Sounds/Tone.wav", MakeWav({}, Sine(1000, 44100, 4410, 0.5)));
    Sound sound;
    testing::internal::CaptureStderr();
    // Without a device the load fails quietly; the stderr check below sees no output.
    EXPECT_FALSE(sound.Load("Sounds\\Tone", 3));
    sound.Play(1.0f);
    sound.PlaySemitones(3, 1.0f);
    gAudio.SetActive(false);
    gAudio.SetActive(true);
    gAudio.StopAllSounds();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // no message box for a missing device
    EXPECT_FALSE(sound.IsLoaded());

    WriteBytes(data / "music/tune.mod", MakeModule());
    Music music;
    ASSERT_TRUE(music.LoadModule("music\\tune.mod"));
    // No jukebox is loaded, so the song is added by hand at order 1.
    music.AddSong("Tune", 1);
    music.PlaySong("Tune", true);
    EXPECT_TRUE(music.IsPlaying());
    // A 0.01 s fade finishes within one Update, which stops the music.
    music.FadeOut(0.01f);
    music.Update();
    EXPECT_FALSE(music.IsPlaying());
    // Shutdown writes the settings file that is read below.
    gAudio.Shutdown();

    // Settings were written with their defaults.
    std::string config = ReadFileText(DataPath("Profiles/config.cfg"));
    EXPECT_NE(config.find("Audio::SoundVolume=1.000000"), std::string::npos);
    EXPECT_NE(config.find("Audio::MusicVolume=0.750000"), std::string::npos);
}
