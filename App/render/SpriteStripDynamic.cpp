/*
 * Splits a strip image into one cache file per frame and loads those files as separate sprites on
 * first use, releasing them after an idle countdown. PrepareCachedStrip writes "<cache
 * folder><name>_dynamic<i>.cached" and points source at that base. EnsureLoaded, reached through
 * Frame, loads each "<source>_dynamic<i>" and joins the object manager. Update counts down and
 * then clears the frames.
 */
#include "render/SpriteStripDynamic.h"

#include "base/ObjectManager.h"
#include "base/FileUtil.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"

#include <algorithm>
#include <cstring>

SpriteStripDynamic::~SpriteStripDynamic()
{
    if (managed && ObjectManager::Current()) ObjectManager::Current()->Remove(this);
}

void SpriteStripDynamic::SetSource(const std::string& name, int frameCount)
{
    source = name;
    frameTotal = frameCount;
}

bool SpriteStripDynamic::PrepareCachedStrip(const std::string& name, const std::string& alphaName, int frameCount)
{
    String base = gGraphics.CacheFolder() + name;
    auto framePath = [&](int i) { return String::Format("%s_dynamic%d.cached", base.c_str(), i); };
    bool missing = false;
    // A frame cut short or overwritten is made again, with the others, from the original.
    for (int i = 0; i < frameCount; i++) Image::DropDamagedCache(framePath(i));
    // A single missing frame is enough to write every frame again.
    for (int i = 0; i < frameCount && !missing; i++) missing = !platform::PathExists(framePath(i));
    if (missing && frameCount > 0)
    {
        Image image;
        image.Load(name, alphaName);
        if (!image.IsEmpty())
        {
            // Integer width: 100 pixels over 7 frames gives 14-pixel frames, so the last 2 columns
            // fall into no frame. Below 1 pixel per frame, nothing is written.
            int frameWidth = image.Width() / frameCount;
            float fx = gGraphics.SoftwareScaleX(), fy = gGraphics.SoftwareScaleY();
            bool scale = gGraphics.UsesSoftwareRenderer() && (fx != 1 || fy != 1);
            MakeFolders(framePath(0));
            for (int i = 0; i < frameCount && frameWidth > 0; i++)
            {
                Image frame;
                frame.CopyRegion(image, i * frameWidth, 0, frameWidth, image.Height());
                // The frame's unscaled width and height go into 12 bytes of extra data tagged
                // "OSIZ".
                int32_t record[3];
                std::memcpy(&record[0], "OSIZ", 4);
                record[1] = frame.Width();
                record[2] = frame.Height();
                frame.SetExtra(record, 12);
                // With a software scale other than 1, frames are stored pre-scaled, rounded and at
                // least 1 pixel: 80 at 0.8 gives 64.
                if (scale)
                    frame.Resize(std::max(1, int(float(frame.Width()) * fx + 0.5f)),
                                 std::max(1, int(float(frame.Height()) * fy + 0.5f)));
                frame.SaveCached(framePath(i));
            }
        }
    }
    // Source takes the cache base even when writing failed, so EnsureLoaded looks up these paths.
    source = base;
    frameTotal = frameCount;
    fromCache = true;
    // This is true only when every frame's cache file exists.
    for (int i = 0; i < frameCount; i++)
        if (!platform::PathExists(framePath(i))) return false;
    return frameCount > 0;
}

void SpriteStripDynamic::EnsureLoaded()
{
    if (frames.empty() && !source.empty() && frameTotal > 0)
    {
        for (int i = 0; i < frameTotal; i++)
        {
            auto frame = std::make_unique<Sprite>();
            frame->Load(String::Format("%s_dynamic%d", source.c_str(), i));
            frame->SetFromCache(fromCache);
            frames.push_back(std::move(frame));
        }
        ObjectManager* objects = ObjectManager::Current();
        if (objects && !managed)
        {
            objects->Add(this);
            managed = true;
        }
    }
    // The countdown resets on every call, including each Frame lookup.
    idleCountdown = idleTime * 100;
}

Sprite* SpriteStripDynamic::Frame(int index)
{
    EnsureLoaded();
    return SpriteStrip::Frame(index);
}

void SpriteStripDynamic::Update()
{
    if (--idleCountdown > 0) return;
    if (managed && ObjectManager::Current()) ObjectManager::Current()->Remove(this);
    managed = false;
    SpriteStrip::Release();
}
