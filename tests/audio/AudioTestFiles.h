// Test material for the audio suites: WAV, Ogg Vorbis and tracker-module files
// made in memory, a fixture with the null output, and measurements of the
// rendered mix (level and frequency).
#pragma once

#include "audio/Audio.h"
#include "PlatformAudio.h"
#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest
{

// Samples of a sine wave, amplitude 0..1 of full scale, as signed 16-bit values.
std::vector<int16_t> Sine(double frequency, int rate, int frames, double amplitude);

struct WavSpec
{
    int channels = 1;
    int bits = 16;
    int rate = 44100;
    // Chunks placed between "fmt " and "data" (a LIST chunk, say).
    bool extraChunk = false;
};
// A canonical WAV file; `samples` are interleaved 16-bit values (converted for 8-bit files).
std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<int16_t>& samples);

// An Ogg Vorbis file of mono 16-bit samples, through libvorbisenc.
std::vector<uint8_t> MakeOgg(const std::vector<int16_t>& samples, int rate);

// A four-channel module: order 0 is a silent one-row pattern, order 1 a
// four-row pattern whose first row starts a looped sine note; the song is
// those two orders long (about 0.12 s + 0.48 s).
std::vector<uint8_t> MakeModule();

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Pulls `frames` frames of the null output.
std::vector<int16_t> Render(int frames);
// RMS of one channel (0 left, 1 right) of interleaved stereo, as a fraction of full scale.
double Rms(const std::vector<int16_t>& stereo, int channel, size_t firstFrame = 0,
           size_t frameCount = SIZE_MAX);
// Frequency in Hz of one channel, from its rising zero crossings.
double Frequency(const std::vector<int16_t>& stereo, int channel);
// Gain of a device volume in hundredths of a decibel.
double GainOf(int hundredthsDb);

} // namespace audiotest

// The headless application state with the null output as the sound device;
// the test pulls the mix with audiotest::Render.
class AudioTest : public HeadlessTest
{
  protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        platform::AudioSetNullOutput(true);
        gAudio.Init();
        ASSERT_TRUE(gAudio.HasSoundDevice());
    }
    void TearDown() override
    {
        gAudio.Shutdown();
        platform::AudioSetNullOutput(false);
        HeadlessTest::TearDown();
    }

    // Writes a file below the program folder (the base of relative names).
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        audiotest::WriteBytes(data / relative, bytes);
    }
};
