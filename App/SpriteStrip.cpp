/*
 * Cuts one image into equal frames, side by side or stacked, each a Sprite over its own region.
 * The Load variants read the image by name, optionally with a separate alpha image, and all end in
 * Cut. Frame hands out the pieces by index.
 */
#include "SpriteStrip.h"

#include "Image.h"

// An empty alpha name loads the image without a separate alpha source.
bool SpriteStrip::Load(const std::string& name, int frameCount) { return Load(name, "", frameCount); }

bool SpriteStrip::Load(const std::string& name, const std::string& alphaName, int frameCount)
{
    Image image;
    image.Load(name, alphaName);
    return Cut(image, frameCount, false);
}

bool SpriteStrip::LoadImage(const Image& image, int frameCount) { return Cut(image, frameCount, false); }

bool SpriteStrip::LoadVertical(const std::string& name, int frameCount) { return LoadVertical(name, "", frameCount); }

bool SpriteStrip::LoadVertical(const std::string& name, const std::string& alphaName, int frameCount)
{
    Image image;
    image.Load(name, alphaName);
    return Cut(image, frameCount, true);
}

bool SpriteStrip::LoadImageVertical(const Image& image, int frameCount) { return Cut(image, frameCount, true); }

void SpriteStrip::Release() { frames.clear(); }

bool SpriteStrip::Cut(const Image& image, int frameCount, bool vertical)
{
    // Old frames go first, so a failed cut leaves the strip empty rather than holding stale
    // frames.
    Release();
    if (image.IsEmpty() || frameCount <= 0) return false;
    // The frame size stays fractional: a width of 100 cut into 3 gives frames starting at 0, 33.33
    // and 66.67.
    float size = float(vertical ? image.Height() : image.Width()) / float(frameCount);
    float position = 0;
    for (int i = 0; i < frameCount; i++)
    {
        auto frame = std::make_unique<Sprite>();
        if (vertical) frame->LoadRegion(image, Rect(0, position, float(image.Width()), size));
        else frame->LoadRegion(image, Rect(position, 0, size, float(image.Height())));
        frame->SetFromCache(fromCache);
        frames.push_back(std::move(frame));
        position += size;
    }
    return true;
}

Sprite* SpriteStrip::Frame(int index)
{
    // An out-of-range index gets the member sprite none instead of null, so callers can draw it
    // without a check.
    if (index < 0 || index >= int(frames.size())) return &none;
    return frames[size_t(index)].get();
}
