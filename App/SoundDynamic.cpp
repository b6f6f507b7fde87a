/*
 * Keeps a sound loaded only while it is in use: EnsureLoaded loads it and joins the update list,
 * and Update unloads it after a quiet countdown.
 */
#include "SoundDynamic.h"

#include "App.h"

SoundDynamic::~SoundDynamic()
{
    if (gApp) gApp->objects.Remove(this);
}

void SoundDynamic::SetSource(const std::string& name, int extra)
{
    source = name;
    extraInstances = extra;
}

void SoundDynamic::EnsureLoaded()
{
    if (!IsLoaded()) Load(source, extraInstances);
    if (gApp) gApp->objects.Add(this);
    idleCountdown = kIdleUpdates;
}

void SoundDynamic::Update()
{
    if (--idleCountdown > 0) return;
    if (IsAnyPlaying())
    {
        // A sound still playing when the countdown runs out postpones unloading by idleRetry times
        // 100 updates.
        idleCountdown = idleRetry * 100;
        return;
    }
    if (gApp) gApp->objects.Remove(this);
    Unload();
}
