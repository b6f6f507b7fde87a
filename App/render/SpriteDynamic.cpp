/*
 * Loads a named sprite on first use and joins the current object manager so Update runs. When the
 * idle countdown reaches zero, it leaves the manager and releases its textures.
 */
#include "render/SpriteDynamic.h"

#include "base/ObjectManager.h"

SpriteDynamic::~SpriteDynamic()
{
    if (managed && ObjectManager::Current()) ObjectManager::Current()->Remove(this);
}

void SpriteDynamic::EnsureLoaded()
{
    if (!loaded && !source.empty())
    {
        Load(source);
        ObjectManager* objects = ObjectManager::Current();
        if (objects && !managed)
        {
            objects->Add(this);
            managed = true;
        }
    }
    // Every call restarts the countdown at idleTime hundred updates: the default 75 gives 7500.
    idleCountdown = idleTime * 100;
}

void SpriteDynamic::Update()
{
    if (--idleCountdown > 0) return;
    if (managed && ObjectManager::Current()) ObjectManager::Current()->Remove(this);
    managed = false;
    Sprite::Release();
}
