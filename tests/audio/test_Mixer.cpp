// The mixer heard through the null output: level, frequency and resampling of
// known buffers, one-shot and looping play, duplicates sharing data, and the
// volume curve from 0..1 volumes to device decibels.
#include "AudioTestFiles.h"
#include "audio/Sound.h"
#include "audio/SoundInstance.h"

#include <cmath>
#include <cstring>

using namespace audiotest;

namespace
{
// A buffer of the given format filled with a sine on the left channel (and,
// for stereo, silence on the right).
uint32_t SineBuffer(int channels, int bits, int rate, double frequency, int frames)
{
    platform::PcmFormat format;
    format.channels = channels;
    format.bitsPerSample = bits;
    format.sampleRate = rate;
    format.blockAlign = channels * bits / 8;
    uint32_t buffer = platform::SoundBufferCreate(format, uint32_t(frames * format.blockAlign));
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!buffer || !platform::SoundBufferLock(buffer, data, bytes)) return 0;
    std::vector<int16_t> sine = Sine(frequency, rate, frames, 0.5);
    auto* out = static_cast<uint8_t*>(data);
    for (int i = 0; i < frames; i++)
    {
        for (int c = 0; c < channels; c++)
        {
            int16_t s = c == 0 ? sine[size_t(i)] : 0;
            size_t at = size_t(i * channels + c);
            if (bits == 8)
            {
                out[at] = uint8_t((s >> 8) + 128);
            }
            else
            {
                out[2 * at] = uint8_t(s);
                out[2 * at + 1] = uint8_t(uint16_t(s) >> 8);
            }
        }
    }
    platform::SoundBufferUnlock(buffer);
    return buffer;
}
} // namespace

class MixerTest : public AudioTest
{
};

TEST_F(MixerTest, KnownBufferComesOutAtItsLevelAndResampledFrequency)
{
    struct Case
    {
        int channels, bits, rate;
        double sine;   // frequency in the data
        int frequency; // playback rate
        int volume;    // hundredths of a decibel
        double heard;  // expected output frequency
    };
    const Case cases[] = {
        {1, 16, 44100, 1000, 44100, 0, 1000},   // as is
        {1, 16, 22050, 500, 22050, -600, 500},  // upsampled, 6 dB down
        {1, 16, 44100, 1000, 88200, 0, 2000},   // an octave up
        {2, 8, 11025, 441, 22050, -2000, 882},  // 8-bit stereo, 20 dB down, pitched up
        {2, 16, 48000, 1200, 24000, -300, 600}, // pitched down
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " ch, " << c.bits << " bit, " << c.rate << " Hz at " << c.frequency);
        uint32_t buffer = SineBuffer(c.channels, c.bits, c.rate, c.sine, c.rate); // one second of data
        ASSERT_NE(buffer, 0u);
        platform::SoundBufferSetFrequency(buffer, c.frequency);
        platform::SoundBufferSetVolume(buffer, c.volume);
        ASSERT_TRUE(platform::SoundBufferPlay(buffer, true));
        std::vector<int16_t> out = Render(22050);
        platform::SoundBufferRelease(buffer);

        double expectedRms = 0.5 / std::sqrt(2.0) * GainOf(c.volume);
        double tolerance = c.bits == 8 ? 0.05 : 0.01;
        EXPECT_NEAR(Frequency(out, 0), c.heard, c.heard * 0.002);
        EXPECT_NEAR(Rms(out, 0), expectedRms, expectedRms * tolerance);
        // Mono reaches both sides; a silent right channel stays silent.
        if (c.channels == 1)
            EXPECT_NEAR(Rms(out, 1), expectedRms, expectedRms * tolerance);
        else
            EXPECT_LT(Rms(out, 1), 0.002);
    }
}

TEST_F(MixerTest, OneShotEndsAndRewindsLoopWrapsAndSilentVoicesStillMove)
{
    uint32_t once = SineBuffer(1, 16, 44100, 1000, 1000);
    uint32_t loop = platform::SoundBufferDuplicate(once);
    uint32_t mute = platform::SoundBufferDuplicate(once);
    platform::SoundBufferSetVolume(mute, platform::kVolumeSilent);
    platform::SoundBufferPlay(once, false);
    platform::SoundBufferPlay(loop, true);
    platform::SoundBufferPlay(mute, false);

    Render(600);
    EXPECT_EQ(platform::SoundBufferGetPosition(once), 1200u); // bytes: 600 frames of 2 bytes
    EXPECT_EQ(platform::SoundBufferGetPosition(mute), 1200u);
    Render(600);
    EXPECT_FALSE(platform::SoundBufferIsPlaying(once));
    EXPECT_EQ(platform::SoundBufferGetPosition(once), 0u);
    EXPECT_FALSE(platform::SoundBufferIsPlaying(mute));
    EXPECT_TRUE(platform::SoundBufferIsPlaying(loop));
    EXPECT_EQ(platform::SoundBufferGetPosition(loop), 400u); // 1200 frames into a 1000-frame loop

    // A stopped voice keeps its place and plays on from it.
    platform::SoundBufferStop(loop);
    Render(100);
    EXPECT_EQ(platform::SoundBufferGetPosition(loop), 400u);

    platform::SoundBufferRelease(once);
    platform::SoundBufferRelease(loop);
    platform::SoundBufferRelease(mute);
    EXPECT_FALSE(platform::SoundBufferIsPlaying(once)); // stale handles are ignored
}

TEST_F(MixerTest, DuplicatesShareDataThatOutlivesTheOriginal)
{
    uint32_t original = SineBuffer(1, 16, 44100, 1000, 44100);
    uint32_t copy = platform::SoundBufferDuplicate(original);
    ASSERT_NE(copy, 0u);
    platform::SoundBufferRelease(original);

    // The data filled through the original still sounds through the copy.
    platform::SoundBufferPlay(copy, false);
    std::vector<int16_t> out = Render(4410);
    EXPECT_NEAR(Frequency(out, 0), 1000, 2);
    EXPECT_GT(Rms(out, 0), 0.3);

    // While the shared data is locked for filling, its sharers are silent.
    void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(platform::SoundBufferLock(copy, data, bytes));
    EXPECT_FALSE(platform::SoundBufferLock(copy, data, bytes));
    EXPECT_LT(Rms(Render(441), 0), 1e-4);
    EXPECT_TRUE(platform::SoundBufferUnlock(copy));
    EXPECT_GT(Rms(Render(441), 0), 0.3);
    platform::SoundBufferRelease(copy);
}

TEST_F(MixerTest, InvalidFormatsAndSizesMakeNoBuffer)
{
    platform::PcmFormat good;
    EXPECT_EQ(platform::SoundBufferCreate(good, 0), 0u);
    platform::PcmFormat float32 = good;
    float32.formatTag = 3;
    platform::PcmFormat sixChannels = good;
    sixChannels.channels = 6;
    sixChannels.blockAlign = 12;
    platform::PcmFormat mismatch = good;
    mismatch.blockAlign = 3;
    platform::PcmFormat tooFast = good;
    tooFast.sampleRate = 200000;
    for (const platform::PcmFormat& f : {float32, sixChannels, mismatch, tooFast})
        EXPECT_EQ(platform::SoundBufferCreate(f, 4096), 0u);
}

// ---- Volumes ----

TEST_F(MixerTest, VolumeToDecibelsFollowsTheLogCurve)
{
    const std::pair<float, int> table[] = {
        {1.0f, 0}, {0.5f, -605}, {0.25f, -1138}, {0.001f, -2323}, {0.0f, -10000},
    };
    for (auto [volume, decibels] : table)
        EXPECT_EQ(gAudio.VolumeToDecibels(volume), decibels) << volume;
    gAudio.SetSoundEnabled(false);
    EXPECT_EQ(gAudio.VolumeToDecibels(1.0f), -10000);
    gAudio.SetSoundEnabled(true);
}

TEST_F(MixerTest, MasterVolumeScalesEveryInstanceOnceAndZeroSilencesPlays)
{
    Write("Sounds/Tone.wav", MakeWav({}, Sine(1000, 44100, 44100, 0.5)));
    Sound sound;
    ASSERT_TRUE(sound.Load("Sounds\\Tone", 1));
    SoundInstance* first = sound.Instance(0);
    sound.Play(1.0f);
    EXPECT_EQ(platform::SoundBufferGetVolume(first->Buffer()), 0);

    // Lowering the master while the instance plays: its device volume is
    // instance volume x master, and the instance keeps its own volume.
    gAudio.SetSoundVolume(0.5f, true);
    EXPECT_EQ(platform::SoundBufferGetVolume(first->Buffer()), -605);
    EXPECT_FLOAT_EQ(first->Volume(), 1.0f);
    std::vector<int16_t> out = Render(4410);
    EXPECT_NEAR(Rms(out, 0), 0.5 / std::sqrt(2.0) * GainOf(-605), 0.005);

    // Without apply only later plays hear the new master.
    gAudio.SetSoundVolume(1.0f, false);
    EXPECT_EQ(platform::SoundBufferGetVolume(first->Buffer()), -605);

    sound.StopAll();
    gAudio.SetSoundVolume(0.0f, true);
    sound.Play(1.0f);
    EXPECT_FALSE(sound.IsAnyPlaying());
    gAudio.SetSoundVolume(1.0f, true);
}

// After a quiet spell the output rests (its device closed, nothing moves);
// a sound asked then wakes it and is heard whole, from its first frame.
TEST_F(MixerTest, AfterAQuietSpellTheOutputRestsAndTheNextSoundWakesItWhole)
{
    const int frames = 2000;
    uint32_t sound = SineBuffer(1, 16, 44100, 1000, frames);
    uint32_t loop = platform::SoundBufferDuplicate(sound);
    ASSERT_NE(loop, 0u);
    const uint32_t t = 5000, quiet = platform::kOutputQuietMs;

    // A looping sound keeps it awake however long it plays.
    platform::SoundBufferPlay(loop, true);
    EXPECT_FALSE(platform::AudioRestIfQuiet(t));
    EXPECT_FALSE(platform::AudioRestIfQuiet(t + 10 * quiet));
    platform::SoundBufferStop(loop);

    // Silence shorter than the quiet time, or broken by a sound, does not count.
    EXPECT_FALSE(platform::AudioRestIfQuiet(t + 11 * quiet));
    EXPECT_FALSE(platform::AudioRestIfQuiet(t + 12 * quiet - 1));
    platform::SoundBufferPlay(sound, false);
    Render(frames);
    EXPECT_FALSE(platform::SoundBufferIsPlaying(sound));
    EXPECT_FALSE(platform::AudioRestIfQuiet(t + 12 * quiet));
    EXPECT_FALSE(platform::AudioIsResting());
    EXPECT_TRUE(platform::AudioRestIfQuiet(t + 13 * quiet));
    EXPECT_TRUE(platform::AudioIsResting());

    // At rest the output renders silence.
    EXPECT_LT(Rms(Render(500), 0), 1e-6);

    // The sound asked now is heard from its first sample to its last.
    ASSERT_TRUE(platform::SoundBufferPlay(sound, false));
    EXPECT_FALSE(platform::AudioIsResting());
    std::vector<int16_t> heard = Render(frames + 100);
    void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(platform::SoundBufferLock(sound, data, bytes));
    const auto* samples = static_cast<const int16_t*>(data);
    int differing = 0;
    for (int i = 0; i < frames; i++)
        differing += std::abs(heard[size_t(2 * i)] - samples[i]) > 1;
    platform::SoundBufferUnlock(sound);
    EXPECT_EQ(differing, 0) << "the sound after the rest is not its own data from the start";
    EXPECT_LT(Rms(heard, 0, size_t(frames)), 1e-6) << "and ends where it ends";
    platform::SoundBufferRelease(sound);
    platform::SoundBufferRelease(loop);
}
