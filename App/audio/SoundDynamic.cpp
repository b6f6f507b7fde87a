/*
 * Loads a SoundDynamic on demand through EnsureLoaded, which every play calls, and unloads it from
 * Update once its idle countdown runs out with no instance playing.
 */
#include "audio/SoundDynamic.h"

#include "base/ObjectManager.h"
#include "audio/Audio.h"

SoundDynamic::~SoundDynamic()
{
    if (ObjectManager* objects = ObjectManager::Current()) objects->Remove(this);
}

void SoundDynamic::SetSource(const std::string& name, int extra)
{
    unloadable = false;
    source = name;
    extraInstances = extra;
}

void SoundDynamic::EnsureLoaded()
{
    if (source.empty() || unloadable) return;
    // A sound that cannot load is said once, not at every play.
    if (!IsLoaded() && !Load(source, extraInstances) && gAudio.HasSoundDevice()) unloadable = true;
    if (ObjectManager* objects = ObjectManager::Current()) objects->Add(this);
    idleCountdown = kIdleUpdates;
}

void SoundDynamic::Update()
{
    // Each play restores 12000; while an instance still plays, the countdown becomes idleRetry x
    // 100, 15000 by default, before the next try.
    if (--idleCountdown > 0) return;
    if (IsAnyPlaying())
    {
        idleCountdown = idleRetry * 100;
        return;
    }
    if (ObjectManager* objects = ObjectManager::Current()) objects->Remove(this);
    Unload();
}
