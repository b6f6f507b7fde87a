#include "render/Texture.h"

#include "base/DiagnosticLog.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/TextureSplatter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace
{
// Surfaces whose only copy is in the GL, to be read back before the context goes.
std::mutex droppedMutex;
std::unordered_set<TextureSurface*> droppedSurfaces;

double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Forget(TextureSurface* surface)
{
    std::lock_guard<std::mutex> guard(droppedMutex);
    droppedSurfaces.erase(surface);
}

// Gives a dropped surface cleared texels of its own again.
void ClearTexels(TextureSurface& surface)
{
    surface.pixels.assign(size_t(surface.width) * size_t(surface.height), 0);
    surface.dropped = false;
    Forget(&surface);
}

void Drop(TextureSurface& surface)
{
    std::vector<uint32_t>().swap(surface.pixels);
    surface.dropped = true;
    std::lock_guard<std::mutex> guard(droppedMutex);
    droppedSurfaces.insert(&surface);
}

// Reads the GL copy back into the surface's own texels (the caller takes it off
// the list). When the GL cannot give it, the picture is lost: it is left
// clear, and said once.
void Refill(TextureSurface& surface)
{
    surface.pixels.assign(size_t(surface.width) * size_t(surface.height), 0);
    surface.dropped = false;
    if (!gGraphics.ReadDeviceTexture(surface.handle, surface.width, surface.height, surface.pixels.data()))
    {
        static bool said = false;
        if (!said) gLog.Write("A texture could not be read back from the 3D device; it is drawn clear");
        said = true;
    }
}
} // namespace

TextureSurface::~TextureSurface()
{
    if (dropped) Forget(this);
    if (handle) Graphics::QueueTextureDelete(handle, generation);
}

Texture::Texture() = default;

Texture::Texture(const Image& image) { Upload(image); }

Texture::Texture(const Image& image, const Rect& rect) { Upload(image, rect); }

Texture::~Texture() { Free(); }

void Texture::TextureSize(int& width, int& height)
{
    int w = 1, h = 1;
    while (w < width) w <<= 1;
    while (h < height) h <<= 1;
    float aspect = gGraphics.MaxTextureAspect();
    if (aspect < 1) aspect = 1;
    // Bounded so that a absurd request cannot loop forever.
    for (int i = 0; i < 32 && float(w) > float(h) * aspect; i++) h <<= 1;
    for (int i = 0; i < 32 && float(h) > float(w) * aspect; i++) w <<= 1;
    w = std::max(w, int(gGraphics.MinTextureWidth()));
    h = std::max(h, int(gGraphics.MinTextureHeight()));
    width = w;
    height = h;
}

bool Texture::Create(int width, int height, bool makePlain)
{
    Free();
    if (width <= 0 || height <= 0) return false;
    plain = makePlain;
    if (!plain)
    {
        if (TextureSplatter* splatter = gGraphics.CurrentSplatter())
        {
            std::shared_ptr<TextureSurface> page;
            Rect placed;
            if (splatter->Allocate(width, height, page, placed))
            {
                AdoptRegion(page, placed);
                RecoverMe();
                return true;
            }
        }
        TextureSize(width, height);
    }
    surface = std::make_shared<TextureSurface>();
    ownsSurface = true;
    surface->width = width;
    surface->height = height;
    surface->pixels.assign(size_t(width) * size_t(height), 0);
    region = Rect(0, 0, 1, 1);
    RecoverMe();
    Graphics::NoteTextureChange();
    return true;
}

void Texture::AdoptRegion(const std::shared_ptr<TextureSurface>& page, const Rect& placed)
{
    surface = page;
    ownsSurface = false;
    atlasRegion = true;
    region = placed;
    Graphics::NoteTextureChange();
}

int Texture::RegionX() const { return surface ? int(std::lround(region.x * float(surface->width))) : 0; }
int Texture::RegionY() const { return surface ? int(std::lround(region.y * float(surface->height))) : 0; }

void Texture::Upload(const Image& image) { Upload(image, Rect(0, 0, float(image.Width()), float(image.Height()))); }

void Texture::Upload(const Image& image, const Rect& rect)
{
    int x0 = std::max(0, int(rect.x)), y0 = std::max(0, int(rect.y));
    int x1 = std::min(image.Width(), int(rect.x + rect.width)), y1 = std::min(image.Height(), int(rect.y + rect.height));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || image.Pixels() == nullptr) return;

    bool fits = surface != nullptr;
    if (fits && atlasRegion)
    {
        fits = int(std::lround(region.width * float(surface->width))) >= w &&
               int(std::lround(region.height * float(surface->height))) >= h;
    }
    else if (fits && plain)
    {
        fits = surface->width == w && surface->height == h;
    }
    else if (fits)
    {
        int tw = w, th = h;
        TextureSize(tw, th);
        fits = tw == surface->width && th == surface->height;
    }
    if (!fits && !Create(w, h, plain)) return;
    if (surface->dropped)
    {
        // Only textures of their own let go of their texels, and those are always
        // written from their origin: the new picture replaces the old one, so
        // fresh texels do. One written again soon after its upload changes often
        // and keeps them from now on.
        ClearTexels(*surface);
        if (NowSeconds() - surface->lastUpload < 2) surface->keepTexels = true;
    }

    int ox = RegionX(), oy = RegionY();
    int sw = surface->width, sh = surface->height;
    w = std::min(w, sw - ox);
    h = std::min(h, sh - oy);
    if (w <= 0 || h <= 0) return;
    bool alpha = false;
    for (int y = 0; y < h; y++)
    {
        const uint32_t* src = image.Pixels() + size_t(y0 + y) * size_t(image.Width()) + size_t(x0);
        uint32_t* dst = surface->pixels.data() + size_t(oy + y) * size_t(sw) + size_t(ox);
        std::copy_n(src, w, dst);
        if (!alpha)
            for (int x = 0; x < w; x++)
                if ((src[x] >> 24) != 0xFF)
                {
                    alpha = true;
                    break;
                }
        // Repeat the last column into the padding so that bilinear sampling at the
        // sprite's right edge does not fade into the unused texels.
        if (!plain && ox + w < sw) dst[w] = src[w - 1];
    }
    if (!plain && oy + h < sh)
    {
        uint32_t* last = surface->pixels.data() + size_t(oy + h - 1) * size_t(sw) + size_t(ox);
        std::copy_n(last, std::min(w + 1, sw - ox), last + sw);
    }
    if (alpha) hasAlpha = true;
    surface->dirty = true;
    Graphics::NoteTextureChange();
}

std::vector<uint8_t> Texture::ReadAlpha(const Rect& t) const
{
    std::vector<uint8_t> out;
    if (!surface) return out;
    // Texels that live only in the GL are read back for the occasion (hit tests
    // build their alpha maps once); off the main thread they read as clear.
    std::vector<uint32_t> readBack;
    const std::vector<uint32_t>* texels = &surface->pixels;
    if (surface->dropped)
    {
        readBack.assign(size_t(surface->width) * size_t(surface->height), 0);
        gGraphics.ReadDeviceTexture(surface->handle, surface->width, surface->height, readBack.data());
        texels = &readBack;
    }
    int x0 = int(std::lround(t.x * float(surface->width))), y0 = int(std::lround(t.y * float(surface->height)));
    int x1 = int(std::lround((t.x + t.width) * float(surface->width)));
    int y1 = int(std::lround((t.y + t.height) * float(surface->height)));
    int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    out.assign(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            int sx = x0 + x, sy = y0 + y;
            if (sx < 0 || sy < 0 || sx >= surface->width || sy >= surface->height) continue;
            out[size_t(y) * size_t(w) + size_t(x)] =
                uint8_t((*texels)[size_t(sy) * size_t(surface->width) + size_t(sx)] >> 24);
        }
    return out;
}

Rect Texture::RegionToTexture(const Rect& r) const
{
    if (!atlasRegion) return r;
    return Rect(region.x + r.x * region.width, region.y + r.y * region.height, r.width * region.width,
                r.height * region.height);
}

void Texture::SetReportedScale(float fx, float fy)
{
    reportScaleX = fx > 0 ? fx : 1;
    reportScaleY = fy > 0 ? fy : 1;
}

uint32_t Texture::DeviceHandle()
{
    if (!surface || !gGraphics.HasDeviceContext()) return 0;
    int generation = gGraphics.ContextGeneration();
    if (surface->generation != generation || surface->handle == 0)
    {
        if (surface->dropped)
        {
            // The texture's only copy went with an earlier context (RefillDroppedTexels
            // reads them back before a context goes, so this is a fault elsewhere).
            static bool said = false;
            if (!said) gLog.Write("A texture lost its picture with the 3D device; it is drawn clear");
            said = true;
            ClearTexels(*surface);
        }
        if (surface->generation != generation) surface->handle = 0;
        surface->handle = gGraphics.CreateDeviceTexture(surface->width, surface->height);
        surface->generation = generation;
        surface->dirty = true;
        if (!surface->handle) return 0;
    }
    if (surface->dirty)
    {
        // A dropped surface is unchanged since its upload (a write gives it texels
        // again): the GL copy is still good after a restore.
        if (!surface->dropped)
        {
            gGraphics.UploadDeviceTexture(surface->handle, surface->width, surface->height, surface->pixels.data());
            surface->lastUpload = NowSeconds();
        }
        surface->dirty = false;
    }
    // Atlas pages keep theirs: regions are added to them later from the loader.
    if (ownsSurface && !surface->dropped && !surface->keepTexels && gGraphics.DropsUploadedTexels()) Drop(*surface);
    return surface->handle;
}

void Texture::RefillDroppedTexels()
{
    // Held throughout, so that no surface is destroyed on another thread meanwhile.
    std::lock_guard<std::mutex> guard(droppedMutex);
    for (TextureSurface* surface : droppedSurfaces) Refill(*surface);
    droppedSurfaces.clear();
}

void Texture::Release()
{
    // Atlas pages belong to their splatter, which releases them itself.
    if (!surface || !ownsSurface) return;
    if (surface->handle) Graphics::QueueTextureDelete(surface->handle, surface->generation);
    surface->handle = 0;
    surface->generation = -1;
}

void Texture::Recover()
{
    if (surface && ownsSurface) surface->dirty = true;
}

void Texture::Free()
{
    Release();
    surface.reset();
    ownsSurface = false;
    atlasRegion = false;
    hasAlpha = false;
    region = Rect(0, 0, 1, 1);
}
