// The output stream: an SDL2 audio device at 44100 Hz, 16-bit stereo, whose
// callback pulls blocks from the mixer, or the null output that tests and
// tools advance themselves.
//
// A paused SDL device still runs its thread, which wakes for every block to
// write silence; so after a quiet spell the device is closed outright (the
// output "rests") and opened again by the next sound or module to play.
#include "AudioInternal.h"
#include "PlatformInternal.h"
#include "PlatformCrash.h"

#include <cstring>

namespace platform
{

using namespace audio;

namespace
{
SDL_AudioDeviceID device = 0;
// Held while the device is opened or closed, so that a rest and a wake from
// two threads never cross. Taken before the mixer lock, never after it.
std::mutex deviceLock;

void FillStream(void*, Uint8* stream, int length)
{
    // SDL's audio thread runs the mixing: a fault there is reported too.
    PrepareThreadForFaults();
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    MixLocked(m, reinterpret_cast<int16_t*>(stream), length / 4);
}

// The output device, paused; 0 when none opens. The audio subsystem is up.
SDL_AudioDeviceID OpenDevice()
{
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillStream;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}
} // namespace

void AudioSetNullOutput(bool enabled)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    m.nullRequested = enabled;
}

bool AudioOpenOutput()
{
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.outputOpen) return true;
        if (m.nullRequested)
        {
            m.outputOpen = true;
            m.nullOutput = true;
            m.outputPaused = true;
            m.resting = false;
            m.quietCounting = false;
            return true;
        }
    }
    if (internal::headless) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    std::lock_guard<std::mutex> opening(deviceLock);
    SDL_AudioDeviceID opened = OpenDevice();
    if (opened == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device = opened;
    std::lock_guard<std::mutex> guard(m.lock);
    m.outputOpen = true;
    m.nullOutput = false;
    m.outputPaused = true;
    m.resting = false;
    m.quietCounting = false;
    return true;
}

void AudioCloseOutput()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> closing(deviceLock);
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.outputOpen) return;
        m.outputOpen = false;
        m.outputPaused = true;
        m.resting = false;
        if (m.nullOutput)
        {
            m.nullOutput = false;
            return;
        }
    }
    // Closing waits for the callback to return, so the mixer lock must be free
    // here. A resting output has no device left, only the subsystem.
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioRestIfQuiet(uint32_t nowMs)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> closing(deviceLock);
    SDL_AudioDeviceID doomed = 0;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.outputOpen) return false;
        if (m.resting) return true;
        if (AnythingPlayingLocked(m))
        {
            m.quietCounting = false;
            return false;
        }
        if (!m.quietCounting)
        {
            m.quietCounting = true;
            m.quietSinceMs = nowMs;
            return false;
        }
        if (nowMs - m.quietSinceMs < kOutputQuietMs) return false;
        m.resting = true;
        m.quietCounting = false;
        if (!m.nullOutput) doomed = device;
        device = 0;
    }
    if (doomed) SDL_CloseAudioDevice(doomed);
    return true;
}

bool AudioIsResting()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.outputOpen && m.resting;
}

namespace audio
{
bool HeardLocked(Mixer& m)
{
    m.quietCounting = false;
    return m.outputOpen && m.resting;
}

void WakeOutput()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> opening(deviceLock);
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.outputOpen || !m.resting) return;
        if (m.nullOutput)
        {
            m.resting = false;
            return;
        }
    }
    // Opened outside the mixer lock: the new device's thread takes it for its
    // first block. The voice that woke it is already marked playing, so that
    // block starts with its first frame.
    SDL_AudioDeviceID opened = OpenDevice();
    bool paused = true;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        m.resting = false;
        // A device that cannot come back is gone, as if closed: sounds then do nothing.
        if (opened == 0) m.outputOpen = false;
        paused = m.outputPaused;
    }
    device = opened;
    if (opened && !paused) SDL_PauseAudioDevice(opened, 0);
}
} // namespace audio

bool AudioHasOutput()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.outputOpen;
}

bool AudioIsNullOutput()
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.outputOpen && m.nullOutput;
}

void AudioPauseOutput(bool paused)
{
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> pausing(deviceLock);
    SDL_AudioDeviceID sdlDevice = 0;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.outputOpen) return;
        m.outputPaused = paused;
        if (!m.nullOutput) sdlDevice = device;
    }
    if (sdlDevice) SDL_PauseAudioDevice(sdlDevice, paused ? 1 : 0);
}

void AudioMix(int16_t* out, int frames)
{
    if (frames <= 0) return;
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // A resting output is a closed device: nothing moves until a sound wakes it.
    if (!m.outputOpen || !m.nullOutput || m.resting)
    {
        std::memset(out, 0, size_t(frames) * 4);
        return;
    }
    MixLocked(m, out, frames);
}

} // namespace platform
