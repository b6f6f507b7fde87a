// The refusal beep: a short soft tone played on the game's own audio output,
// since a desktop session has no common system beep to ask for.
#include "Platform.h"
#include "PlatformAudio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>

namespace platform
{
namespace
{
std::atomic<int> beeps{0};
std::mutex toneMutex;
uint32_t tone = 0;

constexpr int kToneHz = 880;
constexpr int kToneMs = 90;
constexpr int kToneVolume = -900;  // hundredths of a decibel: audible, not startling

// A sine tone with a quick fade in and out so that it does not click.
uint32_t MakeTone()
{
    PcmFormat format;
    int frames = kOutputRate * kToneMs / 1000;
    uint32_t buffer = SoundBufferCreate(format, uint32_t(frames) * 2);
    void* data = nullptr;
    uint32_t bytes = 0;
    if (!buffer || !SoundBufferLock(buffer, data, bytes))
    {
        SoundBufferRelease(buffer);
        return 0;
    }
    auto* samples = static_cast<int16_t*>(data);
    int fade = kOutputRate * 10 / 1000;
    for (int i = 0; i < frames && uint32_t(i) * 2 < bytes; i++)
    {
        double envelope = std::min(1.0, std::min(double(i) / fade, double(frames - 1 - i) / fade));
        double phase = 2.0 * std::numbers::pi * kToneHz * double(i) / kOutputRate;
        samples[i] = int16_t(std::lround(12000.0 * envelope * std::sin(phase)));
    }
    SoundBufferUnlock(buffer);
    SoundBufferSetVolume(buffer, kToneVolume);
    return buffer;
}
} // namespace

void Beep()
{
    beeps++;
    if (!AudioHasOutput() || AudioIsNullOutput()) return;
    std::lock_guard<std::mutex> guard(toneMutex);
    if (!tone) tone = MakeTone();
    if (!tone) return;
    SoundBufferSetPosition(tone, 0);
    // A stale handle (the mixer was reset) is made again once.
    if (!SoundBufferPlay(tone, false))
    {
        tone = MakeTone();
        if (tone) SoundBufferPlay(tone, false);
    }
}

int BeepCount() { return beeps; }

} // namespace platform
