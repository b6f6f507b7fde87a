// One 32-bit device texture, or a region of a shared atlas page, filled from an
// Image. The texels live in system memory, where the software renderer reads
// them; the GL copy is made on the main thread when the texture is first bound.
// On the GL path a texture of its own then lets go of its texels: the GL holds
// the picture, and reading it back refills them when something needs them
// again (hit tests, a new context, a switch to the software renderer).
#pragma once

#include "render/GraphicDevice.h"
#include "base/Rect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class Image;

// The pixel store of a texture or of an atlas page: texels 0xAARRGGBB, rows top
// to bottom, and the GL copy of them.
struct TextureSurface
{
    TextureSurface() = default;
    // Hands the GL copy to the device for deletion on the main thread.
    ~TextureSurface();
    TextureSurface(const TextureSurface&) = delete;
    TextureSurface& operator=(const TextureSurface&) = delete;

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t handle = 0;    // GL texture, 0 when none
    int generation = -1;    // the GL context the handle belongs to
    bool dirty = true;      // texels changed since the last upload
    bool dropped = false;   // pixels let go of: the GL texture holds the only copy
    std::atomic<double> lastUpload{-1e9};  // when (seconds, steady clock); read by loader threads
    bool keepTexels = false;   // written again soon after an upload: changes often, keeps its texels
};

class Texture : public GraphicDevice
{
public:
    // Empty, address mode wrap.
    Texture();
    // Create with the image's size, then Upload of the whole image.
    explicit Texture(const Image& image);
    // The same for a rectangle of the image.
    Texture(const Image& image, const Rect& rect);
    ~Texture() override;

    // Plain: a surface of exactly that size. Otherwise the texture size (powers of
    // two, aspect limit), then an atlas region of the current splatter when one is
    // current and accepts it, else a texture of its own. False when nothing was made.
    bool Create(int width, int height, bool plain = false);
    // Copies the rectangle (clipped to the image) to the region's origin; re-creates
    // the texture first when it has no surface or its size does not fit.
    void Upload(const Image& image, const Rect& rect);
    void Upload(const Image& image);
    // The alpha bytes of a part given in texture coordinates, row by row.
    std::vector<uint8_t> ReadAlpha(const Rect& textureRect) const;
    // Maps a rectangle given relative to the region (0..1) into texture coordinates.
    Rect RegionToTexture(const Rect& relative) const;
    // Frees the GL copy (the device data); the texels stay for a later restart.
    void Release() override;
    // Marks the GL copy for re-creation on the next bind.
    void Recover() override;
    // Frees everything, GL copy and texels.
    void Free();

    // The size rule for non-plain, non-atlas textures and mosaic tiles: each side a
    // power of two, the smaller doubled while the aspect exceeds the device limit,
    // both at least the device minimum.
    static void TextureSize(int& width, int& height);

    bool IsEmpty() const { return surface == nullptr; }
    bool HasAlpha() const { return hasAlpha; }
    bool IsRegion() const { return atlasRegion; }
    bool IsPlain() const { return plain; }
    // The allocated size (the page's size for atlas regions).
    int Width() const { return surface ? surface->width : 0; }
    int Height() const { return surface ? surface->height : 0; }
    // The size glyph rectangles are measured against (see SetReportedScale).
    float ReportedWidth() const { return float(Width()) / reportScaleX; }
    float ReportedHeight() const { return float(Height()) / reportScaleY; }
    // The texture shows its content scaled by these factors; ReportedWidth/Height
    // then give the size in unscaled units, rounded to whole numbers.
    void SetReportedScale(float fx, float fy);
    // The region in texture coordinates (0, 0, 1, 1 for a texture of its own).
    const Rect& Region() const { return region; }
    // Size and origin of the region in texels.
    int RegionX() const;
    int RegionY() const;

    // Texels of the surface (page for atlas regions), or null. Null too while
    // they live only in the GL (see DeviceHandle).
    const uint32_t* Texels() const { return surface && !surface->dropped ? surface->pixels.data() : nullptr; }
    bool TexelsDropped() const { return surface && surface->dropped; }
    TextureSurface* Surface() const { return surface.get(); }
    // The GL texture, uploaded or re-created first when needed. Main thread only.
    // A texture of its own lets go of its texels after its first upload when the
    // device allows (Graphics::DropsUploadedTexels).
    uint32_t DeviceHandle();
    // Reads back the texels of every texture whose only copy is in the GL, before
    // that GL context goes away. Main thread only.
    static void RefillDroppedTexels();

    int addressMode = 1;  // 1 wrap, 2 clamp, 3 mirror

private:
    void AdoptRegion(const std::shared_ptr<TextureSurface>& page, const Rect& placed);

    // Shared with the atlas page for regions, so a page lives as long as any region on it.
    std::shared_ptr<TextureSurface> surface;
    bool ownsSurface = false;
    bool hasAlpha = false;
    bool atlasRegion = false;
    bool plain = false;
    Rect region{0, 0, 1, 1};
    float reportScaleX = 1, reportScaleY = 1;
};
