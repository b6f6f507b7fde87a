#include "core/ResourcePicture.h"

#include "App.h"
#include "base/DiagnosticLog.h"
#include "render/FrameLock.h"
#include "render/Graphics.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <chrono>
#include <cstdlib>
#include <utility>

ResourcePicture::ResourcePicture(std::string pictureName, int frameCount, const std::atomic<int>& updateClock)
    : name(std::move(pictureName)), frames(frameCount), clock(updateClock)
{
    if (IsStrip())
    {
        strip = std::make_unique<SpriteStrip>();
        strip->SetTexelProvider(this);
    }
    else
    {
        sprite = std::make_unique<Sprite>();
        sprite->SetTexelProvider(this);
    }
}

ResourcePicture::~ResourcePicture() = default;

void ResourcePicture::Want()
{
    lastUse.store(clock.load(std::memory_order_relaxed), std::memory_order_relaxed);
    if (!held.load(std::memory_order_acquire)) Bring();
}

void ResourcePicture::Bring()
{
    if (held.load(std::memory_order_acquire) || missing.load(std::memory_order_relaxed)) return;
    // The frame lock first: building textures takes it, and the main thread
    // holds it while it draws.
    std::lock_guard<std::recursive_mutex> frame(FrameLock());
    std::lock_guard<std::mutex> guard(loadMutex);
    if (held.load(std::memory_order_relaxed)) return;
    const auto start = std::chrono::steady_clock::now();
    Load();
    // For measuring what a picture costs to bring in (see Resources::TexelReport).
    static const bool report = std::getenv("GLOOB_TEXEL_REPORT") != nullptr;
    if (report)
        gLog.Write("Picture %s brought in: %.1f ms, %zu KiB", name.c_str(),
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                   (strip ? strip->TexelBytes() : sprite->OwnTexelBytes()) / 1024);
    // A file that gives nothing is not looked for again at every draw (the
    // failure has been said once).
    if (strip ? strip->FrameCount() == 0 : !sprite->IsLoaded()) missing.store(true, std::memory_order_relaxed);
    lastUse.store(clock.load(std::memory_order_relaxed), std::memory_order_relaxed);
    held.store(true, std::memory_order_release);
}

void ResourcePicture::Load()
{
    if (strip)
    {
        strip->Load(name, frames);
        return;
    }
    // Where the software renderer draws a smaller frame (safe mode) every
    // picture is scaled down as it loads; the scaled copy is kept in the image
    // cache, so that later loads read it as it is instead of scaling again.
    bool scaled = gGraphics.UsesSoftwareRenderer() &&
                  (gGraphics.SoftwareScaleX() != 1 || gGraphics.SoftwareScaleY() != 1);
    if (scaled && gApp->useCacheDirectory) sprite->LoadCached(name);
    else sprite->Load(name);
}

bool ResourcePicture::ReleaseIfIdle(int now, int idleUpdates)
{
    if (pinned || !held.load(std::memory_order_acquire)) return false;
    if (now - lastUse.load(std::memory_order_relaxed) <= idleUpdates) return false;
    Release();
    return true;
}

void ResourcePicture::Release()
{
    if (pinned) return;
    std::lock_guard<std::recursive_mutex> frame(FrameLock());
    std::lock_guard<std::mutex> guard(loadMutex);
    if (!held.load(std::memory_order_relaxed)) return;
    if (strip) strip->ReleaseTexels();
    else sprite->Release();
    held.store(false, std::memory_order_release);
}

Sprite* ResourcePicture::GetSprite() { return strip ? strip->Frame(0) : sprite.get(); }

size_t ResourcePicture::TexelBytes() const
{
    std::lock_guard<std::mutex> guard(loadMutex);
    return strip ? strip->TexelBytes() : sprite->OwnTexelBytes();
}
