/*
 * Wraps one platform sound buffer: the constructor takes its frequency as the base and registers
 * with gAudio, and the destructor unregisters and releases it. Volume is scaled by gAudio's master
 * sound volume and sent as decibels; pitch changes become clamped frequencies; Pause nests by
 * depth, saving position and play state at the first pause.
 */
#include "audio/SoundInstance.h"

#include "audio/Audio.h"
#include "PlatformAudio.h"

#include <algorithm>
#include <cmath>

namespace
{
int ClampFrequency(double hz)
{
    // The negated test also sends NaN to the minimum; a factor of 0.001 on 44100 Hz gives 44.1,
    // which becomes the minimum.
    if (!(hz >= platform::kFrequencyMin)) return platform::kFrequencyMin;
    if (hz >= platform::kFrequencyMax) return platform::kFrequencyMax;
    return int(std::lround(hz));
}
} // namespace

SoundInstance::SoundInstance(uint32_t buffer) : buffer(buffer)
{
    // A buffer reporting no positive rate keeps 44100.
    if (int rate = platform::SoundBufferGetFrequency(buffer); rate > 0) baseFrequency = rate;
    gAudio.AddInstance(this);
}

SoundInstance::~SoundInstance()
{
    gAudio.RemoveInstance(this);
    platform::SoundBufferRelease(buffer);
}

void SoundInstance::Play(float value)
{
    platform::SoundBufferStop(buffer);
    SetVolume(value);
    // Stopping then rewinding makes a busy instance restart from the beginning.
    platform::SoundBufferSetPosition(buffer, 0);
    looping = false;
    platform::SoundBufferPlay(buffer, false);
}

void SoundInstance::PlayLooping(float value)
{
    SetVolume(value);
    looping = true;
    platform::SoundBufferPlay(buffer, true);
}

void SoundInstance::PlayToEnd(float value)
{
    SetVolume(value);
    looping = false;
    platform::SoundBufferPlay(buffer, false);
}

void SoundInstance::Stop()
{
    platform::SoundBufferStop(buffer);
}

void SoundInstance::SetVolume(float value)
{
    volume = value;
    platform::SoundBufferSetVolume(buffer, gAudio.VolumeToDecibels(value * gAudio.SoundVolume()));
}

void SoundInstance::SetPitch(float factor)
{
    platform::SoundBufferSetFrequency(buffer, ClampFrequency(double(baseFrequency) * factor));
}

void SoundInstance::SetFrequency(int hz)
{
    platform::SoundBufferSetFrequency(buffer, ClampFrequency(hz));
}

void SoundInstance::ResetFrequency()
{
    platform::SoundBufferSetFrequency(buffer, baseFrequency);
}

bool SoundInstance::IsPlaying() const
{
    return platform::SoundBufferIsPlaying(buffer);
}

int SoundInstance::Position() const
{
    return int(platform::SoundBufferGetPosition(buffer));
}

int SoundInstance::Frequency() const
{
    return platform::SoundBufferGetFrequency(buffer);
}

void SoundInstance::Pause(bool pause)
{
    if (pause)
    {
        if (++pauseDepth == 1)
        {
            savedWasPlaying = IsPlaying();
            savedPosition = Position();
            Stop();
        }
        return;
    }
    if (pauseDepth == 0) return;
    // A resume at depth 0 is ignored; the last resume plays with the current looping mode, then
    // restores the saved position.
    if (--pauseDepth == 0 && savedWasPlaying)
    {
        platform::SoundBufferPlay(buffer, looping);
        platform::SoundBufferSetPosition(buffer, uint32_t(savedPosition));
    }
}
