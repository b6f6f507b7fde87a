// An animation strip: one image cut into equal frames, side by side or stacked,
// each frame a Sprite. Frame widths are real numbers (a 100-pixel image of 7
// frames gives frames of 14.29 pixels at real-valued positions).
#pragma once

#include "render/Sprite.h"

#include <memory>
#include <vector>

class SpriteStrip
{
public:
    SpriteStrip() = default;
    virtual ~SpriteStrip() = default;
    SpriteStrip(const SpriteStrip&) = delete;
    SpriteStrip& operator=(const SpriteStrip&) = delete;

    // Frames side by side. Returns true when the image loaded.
    bool Load(const std::string& name, int frameCount);
    bool Load(const std::string& name, const std::string& alphaName, int frameCount);
    bool LoadImage(const Image& image, int frameCount);
    // Frames stacked top to bottom.
    bool LoadVertical(const std::string& name, int frameCount);
    bool LoadVertical(const std::string& name, const std::string& alphaName, int frameCount);
    bool LoadImageVertical(const Image& image, int frameCount);
    // Deletes every frame.
    void Release();
    // Lets go of every frame's texels, keeping the frames (and their sizes):
    // a later load of an image of as many frames fills the same frame sprites.
    void ReleaseTexels();
    // The owner that brings the frames' texels back (see Sprite::SetTexelProvider).
    void SetTexelProvider(TexelProvider* source);
    // Bytes of the frames' texels: the atlas pages they sit on, each counted once,
    // and frames on textures of their own.
    size_t TexelBytes() const;

    // The frame sprite; an empty sprite (draws nothing) for an index out of range.
    virtual Sprite* Frame(int index);
    int FrameCount() const { return int(frames.size()); }
    bool IsFromCache() const { return fromCache; }

protected:
    bool Cut(const Image& image, int frameCount, bool vertical);

    std::vector<std::unique_ptr<Sprite>> frames;
    TexelProvider* texelProvider = nullptr;
    bool fromCache = false;
    Sprite none;
};
