#include "audio/AudioLooper.h"

#include "base/ObjectManager.h"
#include "audio/Sound.h"
#include "audio/SoundInstance.h"

namespace
{
// Steps of 0.05 and the like do not add up exactly in floating point; a
// remainder this small counts as silence.
constexpr float kSilence = 1e-4f;
} // namespace

AudioLooper::AudioLooper()
{
    debugName = "AudioLooper";
    if (ObjectManager* objects = ObjectManager::Current()) objects->Add(this);
}

AudioLooper::~AudioLooper()
{
    if (ObjectManager* objects = ObjectManager::Current()) objects->Remove(this);
}

void AudioLooper::SetSound(Sound* sound)
{
    instance = sound ? sound->NextInstance() : nullptr;
    requestCount = 0;
}

void AudioLooper::Start()
{
    if (++requestCount != 1) return;
    lastPosition = -9999;
    stopping = false;
    currentVolume = volume;
    if (instance) instance->PlayLooping(volume);
}

void AudioLooper::Stop()
{
    if (requestCount == 0) return;
    if (--requestCount == 0) stopping = true;
}

void AudioLooper::Update()
{
    if (!instance || !stopping) return;
    if (endMode == 0)
    {
        currentVolume -= fadeStep;
        if (currentVolume <= kSilence)
        {
            currentVolume = 0;
            instance->Stop();
            stopping = false;
        }
        else
        {
            instance->SetVolume(currentVolume);
        }
        return;
    }
    int position = instance->Position();
    if (position < lastPosition)
    {
        // The loop just wrapped around: play this last pass once, to its natural end.
        stopping = false;
        instance->PlayToEnd(volume);
    }
    lastPosition = position;
}
