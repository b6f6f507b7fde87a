/*
 * Cuts one image into equal frame sprites and hands them out by index. Every load path ends in
 * Cut, which refills the existing frames when the count matches and otherwise rebuilds them. Under
 * the software renderer with several frames, Cut makes a shared atlas the current splatter under
 * FrameLock, so each frame's LoadRegion lands on common pages, which TexelBytes counts once.
 */
#include "render/SpriteStrip.h"

#include "render/FrameLock.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/TextureSplatter.h"

#include <memory>
#include <unordered_set>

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

void SpriteStrip::ReleaseTexels()
{
    for (auto& frame : frames) frame->Release();
}

void SpriteStrip::SetTexelProvider(TexelProvider* source)
{
    texelProvider = source;
    for (auto& frame : frames) frame->SetTexelProvider(source);
}

size_t SpriteStrip::TexelBytes() const
{
    size_t total = 0;
    // Atlas frames share one surface, and OwnTexelBytes counts nothing for them, so the set adds
    // each page once at 4 bytes a texel.
    std::unordered_set<const TextureSurface*> pages;
    for (const auto& frame : frames)
    {
        total += frame->OwnTexelBytes();
        const Texture* texture = frame->GetTexture();
        if (texture && texture->IsRegion() && texture->Texels() && pages.insert(texture->Surface()).second)
            total += size_t(texture->Width()) * size_t(texture->Height()) * 4;
    }
    return total;
}

bool SpriteStrip::Cut(const Image& image, int frameCount, bool vertical)
{
    // Cut again into as many frames, the same frame sprites take the new
    // texels: pointers to them stay good.
    const bool refill = frameCount > 0 && int(frames.size()) == frameCount;
    if (refill) ReleaseTexels();
    else Release();
    // The old texels are already gone here, so a failed load leaves no image in the strip.
    if (image.IsEmpty() || frameCount <= 0) return false;
    float size = float(vertical ? image.Height() : image.Width()) / float(frameCount);
    float position = 0;
    // The software renderer keeps every texel in memory: the frames share the
    // pages of an atlas instead of each padding a texture of its own to powers
    // of two (80 x 80 frames would take 128 x 128 each). The application lock
    // is held throughout, so no other texture lands in these pages.
    std::unique_ptr<TextureSplatter> atlas;
    if (gGraphics.UsesSoftwareRenderer() && !gGraphics.CurrentSplatter() && frameCount > 1)
    {
        int fw = int(vertical ? float(image.Width()) : size), fh = int(vertical ? size : float(image.Height()));
        int pageW = 0, pageH = 0;
        // This tries page widths 256 to 4096, giving each frame one spare texel right and below,
        // and keeps the smallest area whose power-of-two height fits. Example with ten 80 x 80
        // frames: width 256 gives 3 columns, 4 rows and height 512, for an area of 131072. Width
        // 512 gives 6 columns and height 256, the same area, which is not smaller, so the page
        // stays 256 x 512.
        for (int w = 256; w <= 4096; w *= 2)
        {
            int columns = w / (fw + 1);
            if (columns <= 0) continue;
            int h = 1, rows = (frameCount + columns - 1) / columns;
            while (h < rows * (fh + 1)) h *= 2;
            if (h > 4096) continue;
            if (pageW == 0 || int64_t(w) * h < int64_t(pageW) * pageH) pageW = w, pageH = h;
        }
        // No page fits when a frame is 4096 texels or more across, or when the rows overflow 4096;
        // the frames then load without an atlas.
        if (pageW > 0)
        {
            FrameLock().lock();
            atlas = std::make_unique<TextureSplatter>();
            atlas->Init(pageW, pageH);
            gGraphics.SetCurrentSplatter(atlas.get());
        }
    }
    for (int i = 0; i < frameCount; i++)
    {
        if (!refill)
        {
            // New frames take the strip's texel provider; refilled frames already have it.
            frames.push_back(std::make_unique<Sprite>());
            frames.back()->SetTexelProvider(texelProvider);
        }
        Sprite& frame = *frames[size_t(i)];
        if (vertical) frame.LoadRegion(image, Rect(0, position, float(image.Width()), size));
        else frame.LoadRegion(image, Rect(position, 0, size, float(image.Height())));
        frame.SetFromCache(fromCache);
        position += size;
    }
    if (atlas)
    {
        // The splatter is cleared before the pages close, so later loads skip this atlas; the lock
        // is released last.
        gGraphics.SetCurrentSplatter(nullptr);
        atlas->ClosePages();
        FrameLock().unlock();
    }
    return true;
}

Sprite* SpriteStrip::Frame(int index)
{
    // Never null: an index out of range gets the member sprite, which stays empty.
    if (index < 0 || index >= int(frames.size())) return &none;
    return frames[size_t(index)].get();
}
