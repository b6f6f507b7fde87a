// The output stream: an SDL2 audio device at 44100 Hz, 16-bit stereo, whose
// callback pulls blocks from the mixer, or the null output that tests and
// tools advance themselves.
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

void FillStream(void*, Uint8* stream, int length)
{
    // SDL's audio thread runs the mixing: a fault there is reported too.
    PrepareThreadForFaults();
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    MixLocked(m, reinterpret_cast<int16_t*>(stream), length / 4);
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
            return true;
        }
    }
    if (internal::headless) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillStream;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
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
    return true;
}

void AudioCloseOutput()
{
    Mixer& m = TheMixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.outputOpen) return;
        m.outputOpen = false;
        m.outputPaused = true;
        if (m.nullOutput)
        {
            m.nullOutput = false;
            return;
        }
    }
    // Closing waits for the callback to return, so the mixer lock must be free here.
    if (device)
    {
        SDL_CloseAudioDevice(device);
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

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
    if (!m.outputOpen || !m.nullOutput)
    {
        std::memset(out, 0, size_t(frames) * 4);
        return;
    }
    MixLocked(m, out, frames);
}

} // namespace platform
