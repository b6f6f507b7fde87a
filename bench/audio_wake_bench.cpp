// audio_wake_bench: how late a sound starts when the output has rested.
//
// Opens the real output device (SDL's choice, or SDL_AUDIODRIVER), then
// plays a short one-shot sound N times (default 20) on the running device and
// N times on a device that rested after a quiet spell (AudioRestIfQuiet closed
// it; the play opens it again), and prints the median and the largest time
// from the play call to the first block that mixes the sound. The time a
// driver then needs to put the block out is the same in both cases and is
// not seen here. Needs a device: prints a message and ends without one.
//   audio_wake_bench [N]
#include "Platform.h"
#include "PlatformAudio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// A tenth of a second of a quiet square wave, mono 16-bit.
uint32_t ShortSound()
{
    platform::PcmFormat format;
    const uint32_t frames = platform::kOutputRate / 10;
    uint32_t buffer = platform::SoundBufferCreate(format, frames * 2);
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!buffer || !platform::SoundBufferLock(buffer, data, bytes)) return 0;
    auto* samples = static_cast<int16_t*>(data);
    for (uint32_t i = 0; i < frames; i++)
        samples[i] = int16_t((i / 50) % 2 ? 2000 : -2000);
    platform::SoundBufferUnlock(buffer);
    return buffer;
}

// Milliseconds from the play call until the mixer has taken the sound's first frames.
double TimeToFirstBlock(uint32_t sound)
{
    Clock::time_point start = Clock::now();
    platform::SoundBufferPlay(sound, false);
    while (platform::SoundBufferGetPosition(sound) == 0 && platform::SoundBufferIsPlaying(sound))
        platform::SleepMicroseconds(100);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    while (platform::SoundBufferIsPlaying(sound))
        platform::SleepMs(5);
    return ms;
}

void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-34s median %6.1f ms, largest %6.1f ms\n", what, times[times.size() / 2], times.back());
}
} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!platform::AudioOpenOutput())
    {
        std::printf("audio_wake_bench: no output device opens here\n");
        return 0;
    }
    platform::AudioPauseOutput(false);
    uint32_t sound = ShortSound();
    if (!sound)
    {
        std::printf("audio_wake_bench: the sound buffer could not be made\n");
        return 1;
    }
    std::vector<double> awake, rested;
    for (int i = 0; i < runs; i++)
    {
        awake.push_back(TimeToFirstBlock(sound));
        uint32_t now = platform::Milliseconds();
        platform::AudioRestIfQuiet(now);
        if (!platform::AudioRestIfQuiet(now + platform::kOutputQuietMs))
        {
            std::printf("audio_wake_bench: the output did not rest\n");
            return 1;
        }
        // A moment at rest, as between two sounds in a game.
        platform::SleepMs(50);
        rested.push_back(TimeToFirstBlock(sound));
    }
    std::printf("first block of a sound after the play call, %d plays each:\n", runs);
    Report("on a running device:", awake);
    Report("on a device that rested:", rested);
    platform::SoundBufferRelease(sound);
    platform::AudioCloseOutput();
    return 0;
}
