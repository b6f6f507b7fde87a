#include "render/SpriteDynamic.h"

#include "App.h"

SpriteDynamic::~SpriteDynamic()
{
    if (managed && gApp) gApp->objects.Remove(this);
}

void SpriteDynamic::EnsureLoaded()
{
    if (!loaded && !source.empty())
    {
        Load(source);
        if (gApp && !managed)
        {
            gApp->objects.Add(this);
            managed = true;
        }
    }
    idleCountdown = idleTime * 100;
}

void SpriteDynamic::Update()
{
    if (--idleCountdown > 0) return;
    if (managed && gApp) gApp->objects.Remove(this);
    managed = false;
    Sprite::Release();
}
