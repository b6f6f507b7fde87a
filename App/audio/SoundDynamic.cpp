#include "audio/SoundDynamic.h"

#include "App.h"
#include "audio/Audio.h"

SoundDynamic::~SoundDynamic()
{
    if (gApp) gApp->objects.Remove(this);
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
    if (gApp) gApp->objects.Add(this);
    idleCountdown = kIdleUpdates;
}

void SoundDynamic::Update()
{
    if (--idleCountdown > 0) return;
    if (IsAnyPlaying())
    {
        idleCountdown = idleRetry * 100;
        return;
    }
    if (gApp) gApp->objects.Remove(this);
    Unload();
}
