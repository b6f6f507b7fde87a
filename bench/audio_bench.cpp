// audio_bench: what the audio mixer costs, as a share of one core.
//
// Mixes 60 seconds of output in 1024-frame blocks (the device's block size)
// through the null output and reports the thread CPU time against the audio
// time, for 32 looping voices at mixed pitches and formats, for one music
// module alone, and for both together. The module is the game's
// music/gloob.xm beside the executable, or the file given as the argument;
// without it only the voices are measured.
#include "Platform.h"
#include "PlatformAudio.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 1024;
constexpr int kSeconds = 60;
constexpr int kVoices = 32; // the figure lines below name this count

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A one-second looping tone in one of the four sample formats.
uint32_t ToneBuffer(int index)
{
    platform::PcmFormat format;
    format.channels = 1 + index % 2;
    format.bitsPerSample = (index / 2) % 2 ? 8 : 16;
    format.sampleRate = index % 3 == 0 ? 22050 : 44100;
    format.blockAlign = format.channels * format.bitsPerSample / 8;
    uint32_t frames = uint32_t(format.sampleRate);
    uint32_t buffer = platform::SoundBufferCreate(format, frames * uint32_t(format.blockAlign));
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!buffer || !platform::SoundBufferLock(buffer, data, bytes)) return 0;
    auto* out = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < frames * uint32_t(format.channels); i++)
    {
        double s =
            0.2 * std::sin(2.0 * std::numbers::pi * 220.0 * (1 + index % 5) * double(i) / format.sampleRate);
        if (format.bitsPerSample == 8)
        {
            out[i] = uint8_t(128 + std::lrint(127 * s));
        }
        else
        {
            int16_t v = int16_t(std::lrint(32767 * s));
            out[2 * i] = uint8_t(v);
            out[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
        }
    }
    platform::SoundBufferUnlock(buffer);
    return buffer;
}

// Share of one core spent mixing kSeconds of output.
double Measure()
{
    std::vector<int16_t> block(kBlock * 2);
    const int blocks = kSeconds * platform::kOutputRate / kBlock;
    double start = ThreadSeconds();
    for (int i = 0; i < blocks; i++)
        platform::AudioMix(block.data(), kBlock);
    double spent = ThreadSeconds() - start;
    return 100.0 * spent / (double(blocks) * kBlock / platform::kOutputRate);
}
} // namespace

int main(int argc, char** argv)
{
    std::string module = argc > 1 ? argv[1] : platform::ExecutableFolder() + "music/gloob.xm";
    platform::UseHeadless();
    platform::AudioSetNullOutput(true);
    platform::AudioOpenOutput();
    platform::AudioPauseOutput(false);
    platform::MusicStart(true);

    std::vector<uint32_t> voices;
    for (int i = 0; i < kVoices; i++)
    {
        uint32_t buffer = ToneBuffer(i);
        // Pitches spread from a fifth down to an octave and a half up.
        platform::SoundBufferSetFrequency(buffer, int(std::lround(30000.0 + 2500.0 * i)));
        platform::SoundBufferSetVolume(buffer, -600 - 20 * i);
        voices.push_back(buffer);
    }
    uint32_t music = platform::MusicLoad(module, true);

    std::printf("audio mixer, %d s of 44100 Hz stereo in %d-frame blocks, share of one core:\n", kSeconds,
                kBlock);
    for (uint32_t v : voices)
        platform::SoundBufferPlay(v, true);
    std::printf("  %-40s %6.2f %%\n", "32 voices, mixed pitches and formats:", Measure());
    for (uint32_t v : voices)
        platform::SoundBufferStop(v);
    if (music)
    {
        platform::MusicPlay(music, 11, true);
        std::printf("  %-40s %6.2f %%\n", "one module alone:", Measure());
        for (uint32_t v : voices)
            platform::SoundBufferPlay(v, true);
        std::printf("  %-40s %6.2f %%   (target: under 3 %%)\n",
                    "32 voices and the module together:", Measure());
    }
    else
    {
        std::printf("  no module measured: %s could not be loaded\n", module.c_str());
    }
    for (uint32_t v : voices)
        platform::SoundBufferRelease(v);
    platform::MusicFree();
    platform::AudioCloseOutput();
    return 0;
}
