/*
 * Turns a decoded picture into something drawable: one texture, or on the hardware path a mosaic
 * of tiles for large pictures, plus a quad per texture centred on the origin and, under the
 * software renderer, runs of visible texels for direct drawing. Loading goes Release, then
 * BuildFromImage under the frame lock, then BuildVertices, which rebuilds the spans. width and
 * height are the size the sprite is drawn at; contentWidth and contentHeight are the texel size,
 * which differs when a cache file holds pixels scaled for the software frame. AlphaAt reads the
 * same textures lazily for hit tests.
 */
#include "render/Sprite.h"

#include "render/FrameLock.h"
#include "base/FileUtil.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/TexelProvider.h"
#include "Platform.h"
#include "render/TextureMosaic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Holds the application lock while device objects are built, so that the loader
// thread never builds while the main thread draws a frame.
class BuildLock final
{
public:
    BuildLock() { FrameLock().lock(); }
    // Copying is deleted so one lock is never released twice; the destructor also unlocks on early
    // returns such as a failed upload in BuildFromImage.
    ~BuildLock() { FrameLock().unlock(); }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;
};

// The "OSIZ" record: the size of the picture before any scaling.
bool ReadOriginalSize(const Image& image, int& w, int& h)
{
    const std::vector<uint8_t>& extra = image.Extra();
    // Twelve bytes: the tag, then width and height as 32-bit ints, the layout PrepareCached
    // writes.
    if (extra.size() < 12 || std::memcmp(extra.data(), "OSIZ", 4) != 0) return false;
    int32_t values[2];
    // Copied out rather than read in place, since the extra bytes need not be aligned for int32_t.
    std::memcpy(values, extra.data() + 4, 8);
    if (values[0] <= 0 || values[1] <= 0) return false;
    w = values[0];
    h = values[1];
    return true;
}

// Halves round up: 2.5 gives 3 and -2.5 gives -2.
int RoundToInt(float v) { return int(std::floor(v + 0.5f)); }
} // namespace

Sprite::Sprite() : shader(Shader::White()) {}

// The rect is in the source's reported pixels; it becomes fractions passed through
// RegionToTexture. The texture is borrowed: ownedTexture stays empty, so Release only drops the
// pointer.
Sprite::Sprite(Texture* source, const Rect& rect) : shader(Shader::White())
{
    // An unusable source or rect leaves the sprite unloaded.
    if (!source || source->IsEmpty() || rect.width <= 0 || rect.height <= 0) return;
    texture = source;
    width = int(rect.width);
    height = int(rect.height);
    float rw = source->ReportedWidth(), rh = source->ReportedHeight();
    Rect t = source->RegionToTexture(Rect(rect.x / rw, rect.y / rh, rect.width / rw, rect.height / rh));
    texLeft = t.x;
    texTop = t.y;
    texRight = t.x + t.width;
    texBottom = t.y + t.height;
    contentWidth = RoundToInt(t.width * float(source->Width()));
    contentHeight = RoundToInt(t.height * float(source->Height()));
    shader.texture = texture;
    BuildVertices();
    loaded = true;
}

Sprite::~Sprite() { Release(); }

// sourceName, fromCache and blitMode are kept; Load depends on sourceName surviving.
void Sprite::Release()
{
    loaded = false;
    ownedTexture.reset();
    texture = nullptr;
    shader.texture = nullptr;
    tiles.clear();
    spans.clear();
    alphaMap.clear();
    alphaBuilt = false;
    vertices.Create(0, false);
}

// Four bytes per texel for each owned texture whose texels sit in memory, regions excluded: 512 x
// 512 counts 1,048,576. A texture passed to the constructor is not counted.
size_t Sprite::OwnTexelBytes() const
{
    auto bytes = [](const Texture* t) {
        return t && t->Texels() && !t->IsRegion() ? size_t(t->Width()) * size_t(t->Height()) * 4 : size_t(0);
    };
    size_t total = bytes(ownedTexture.get());
    for (const Tile& tile : tiles) total += bytes(tile.texture.get());
    return total;
}

// Read by BuildFromImage and SoftwareDraw, so set it before loading; Release never clears it.
void Sprite::SetBlitMode() { blitMode = true; }

bool Sprite::Load(const std::string& name, const std::string& alphaName)
{
    Image image;
    // Decoded before Release, yet a failed load still leaves the sprite empty.
    image.Load(name, alphaName);
    Release();
    if (image.IsEmpty()) return false;
    // Only the first name sticks, so the cache path LoadCached stores is kept.
    if (sourceName.empty()) sourceName = name;
    BuildFromImage(image);
    return loaded;
}

bool Sprite::LoadImage(const Image& image)
{
    if (image.IsEmpty())
    {
        Release();
        return false;
    }
    // Same size on one own texture: only the texels change.
    if (loaded && ownedTexture && tiles.empty() && !blitMode && !gGraphics.UsesSoftwareRenderer() &&
        image.Width() == width && image.Height() == height && !ownedTexture->IsRegion())
    {
        // Same size, one plain texture, hardware renderer: vertices and texture coordinates stay
        // valid, so only the texels are replaced and the alpha map is marked stale.
        BuildLock lock;
        ownedTexture->Upload(image);
        alphaBuilt = false;
        return true;
    }
    Release();
    BuildFromImage(image);
    return loaded;
}

bool Sprite::LoadRegion(const Image& image, const Rect& rect)
{
    int x = int(rect.x), y = int(rect.y), w = int(rect.width), h = int(rect.height);
    if (w <= 0 || h <= 0 || image.IsEmpty())
    {
        Release();
        return false;
    }
    Image region;
    // Parts of the rect beyond the image come out cleared, so the sprite keeps the requested size.
    region.CopyRegion(image, x, y, w, h);
    return LoadImage(region);
}

void Sprite::BuildFromImage(const Image& source)
{
    BuildLock lock;
    const Image* image = &source;
    Image scaled;
    width = source.Width();
    height = source.Height();
    int originalW = 0, originalH = 0;
    // An OSIZ record marks a cache file: its size becomes the drawn size while the texels keep
    // theirs. Example: 800 x 600 cached at software scale 0.8 holds 640 x 480 texels, drawn as 800
    // x 600.
    bool cachedSize = ReadOriginalSize(source, originalW, originalH);
    bool software = gGraphics.UsesSoftwareRenderer();
    float fx = gGraphics.SoftwareScaleX(), fy = gGraphics.SoftwareScaleY();
    if (cachedSize)
    {
        // Cache files of the software path already hold pixels scaled to the frame.
        width = originalW;
        height = originalH;
    }
    else if (software && (fx != 1 || fy != 1))
    {
        // 800 wide at 0.8 gives int(640.5) = 640; never below 1.
        int sw = std::max(1, int(float(source.Width()) * fx + 0.5f));
        int sh = std::max(1, int(float(source.Height()) * fy + 0.5f));
        scaled.Copy(source);
        scaled.Resize(sw, sh);
        image = &scaled;
    }

    int w = image->Width(), h = image->Height();
    contentWidth = w;
    contentHeight = h;
    // Only the hardware path splits; over 512 on a side or beyond the device's texture limits
    // counts as large.
    bool large = !software && (w > 512 || h > 512 || float(w) > gGraphics.MaxTextureWidth() ||
                               float(h) > gGraphics.MaxTextureHeight());
    if (gGraphics.CurrentSplatter() || !large)
    {
        ownedTexture = std::make_unique<Texture>();
        // The software renderer keeps every texel in memory. A large picture is
        // stored at its own size rather than padded to powers of two (an
        // 800 x 600 backdrop would take 4 MB instead of 1.9): it is nearly always
        // drawn unturned, by runs, where the padding buys nothing.
        int tw = w, th = h;
        Texture::TextureSize(tw, th);
        // Roomy: padding would add more than half again and the picture has at least 65,536
        // pixels. If 800 x 600 pads to 1024 x 1024, 2,097,152 exceeds 1,440,000.
        bool roomy = int64_t(tw) * th * 2 > int64_t(w) * h * 3 && int64_t(w) * h >= 256 * 256;
        if (software && (blitMode || roomy) && !gGraphics.CurrentSplatter()) ownedTexture->Create(w, h, true);
        ownedTexture->Upload(*image);
        ownedTexture->addressMode = 2;
        texture = ownedTexture.get();
        // A failed upload leaves the sprite released and unloaded.
        if (texture->IsEmpty())
        {
            Release();
            return;
        }
        if (texture->IsRegion())
        {
            const Rect& r = texture->Region();
            texLeft = r.x;
            texTop = r.y;
            texRight = r.x + r.width;
            texBottom = r.y + r.height;
        }
        else
        {
            texLeft = texTop = 0;
            // Fractions of the padded texture: 800 in a 1024-wide texture gives 0.78125.
            texRight = float(w) / float(texture->Width());
            texBottom = float(h) / float(texture->Height());
        }
        shader.texture = texture;
    }
    else
    {
        TextureMosaic mosaic;
        mosaic.Split(w, h);
        // Each tile gets its own texture cut from the picture, placed at the tile's offset in
        // sprite pixels.
        for (const Rect& r : mosaic.Tiles())
        {
            Tile tile;
            tile.rect = r;
            // Tiles reaching past the picture are cut back to it.
            if (r.x + r.width > float(w))
            {
                float kept = float(w) - r.x;
                tile.right = kept / r.width;
                tile.rect.width = kept;
            }
            if (r.y + r.height > float(h))
            {
                float kept = float(h) - r.y;
                tile.bottom = kept / r.height;
                tile.rect.height = kept;
            }
            tile.texture = std::make_unique<Texture>(*image, Rect(r.x, r.y, tile.rect.width, tile.rect.height));
            tile.texture->addressMode = 2;
            // The tile's texture has its own power-of-two size; map the kept part.
            tile.right = tile.rect.width / float(std::max(1, tile.texture->Width()));
            tile.bottom = tile.rect.height / float(std::max(1, tile.texture->Height()));
            tiles.push_back(std::move(tile));
        }
        if (!tiles.empty()) shader.texture = tiles[0].texture.get();
    }
    BuildVertices();
    loaded = true;
}

void Sprite::BuildVertices()
{
    auto quad = [](Vertex2D* v, float x0, float y0, float x1, float y1, float l, float t, float r, float b,
                   float du, float dv) {
        // A tenth of a texel towards the texel centres keeps 1:1 draws on exact texels.
        l += du, r += du, t += dv, b += dv;
        // Corners in strip order: top-left, top-right, bottom-left, bottom-right.
        v[0].x = x0, v[0].y = y0, v[0].u = l, v[0].v = t;
        v[1].x = x1, v[1].y = y0, v[1].u = r, v[1].v = t;
        v[2].x = x0, v[2].y = y1, v[2].u = l, v[2].v = b;
        v[3].x = x1, v[3].y = y1, v[3].u = r, v[3].v = b;
    };
    // Half the drawn size, not the texel size, so a scaled cache image still covers its original
    // area.
    float hw = float(width) / 2, hh = float(height) / 2;
    if (tiles.empty())
    {
        vertices.Create(4, false);
        // About 0.0000977 for a 1024-wide texture; no shift without a texture.
        float du = texture ? 0.1f / float(texture->Width()) : 0, dv = texture ? 0.1f / float(texture->Height()) : 0;
        quad(vertices.Lock(), -hw, -hh, hw, hh, texLeft, texTop, texRight, texBottom, du, dv);
    }
    else
    {
        vertices.Create(int(tiles.size()) * 4, false);
        for (size_t i = 0; i < tiles.size(); i++)
        {
            const Tile& t = tiles[i];
            float du = 0.1f / float(t.texture->Width()), dv = 0.1f / float(t.texture->Height());
            // Tile corners are offsets from the sprite's top-left, shifted so the mosaic stays
            // centred.
            quad(vertices.Lock() + i * 4, -hw + t.rect.x, -hh + t.rect.y, -hw + t.rect.x + t.rect.width,
                 -hh + t.rect.y + t.rect.height, t.left, t.top, t.right, t.bottom, du, dv);
        }
    }
    if (gGraphics.UsesSoftwareRenderer()) BuildSpans();
}

void Sprite::BuildSpans()
{
    // Tiled sprites have no texture pointer, so they get no spans.
    spans.clear();
    if (!texture || texture->IsEmpty()) return;
    const uint32_t* texels = texture->Texels();
    int tw = texture->Width(), th = texture->Height();
    int x0 = RoundToInt(texLeft * float(tw)), y0 = RoundToInt(texTop * float(th));
    // Clamped so a region near the texture's edge never reads past a row.
    int w = std::min(contentWidth, tw - x0), h = std::min(contentHeight, th - y0);
    for (int row = 0; row < h; row++)
    {
        const uint32_t* line = texels + size_t(y0 + row) * size_t(tw) + size_t(x0);
        int x = 0;
        while (x < w)
        {
            while (x < w && (line[x] >> 24) <= 5) x++;
            // Alpha 5 or less counts as empty; each span keeps column, row, length and its first
            // texel's index. Example: alphas 0, 0, 255, 255, 3 give one span at column 2, length
            // 2.
            int start = x;
            while (x < w && (line[x] >> 24) > 5) x++;
            if (x > start)
                spans.push_back({start, row, x - start, (y0 + row) * tw + x0 + start});
        }
    }
}

void Sprite::SoftwareDraw(const Matrix& matrix, bool& handled)
{
    // Each early return leaves handled false, and Draw falls back to the vertex path.
    handled = false;
    Compatibility::SWHelper* sw = gGraphics.SoftwareRenderer();
    if (!sw || !texture || !tiles.empty()) return;
    bool untransformed = matrix.IsTranslationOnly() && !gGraphics.IsViewTransformed();
    // Blit mode draws even under a transform; only the position reaches BlitSprite.
    if (!blitMode && !untransformed) return;
    if (!sw->IsLocked()) return;
    // The matrix gives the centre; half the size back gives the top-left, then offset and frame
    // scale apply. Example: centre 400, width 100, scale 0.8 gives column 280.
    float lx = matrix.X() - float(width) / 2 + gGraphics.offsetX;
    float ly = matrix.Y() - float(height) / 2 + gGraphics.offsetY;
    int fx = RoundToInt(lx * gGraphics.ScaleX()), fy = RoundToInt(ly * gGraphics.ScaleY());
    const Rect& clip = gGraphics.ClipRect();
    sw->SetClip(clip, gGraphics.ScaleX(), gGraphics.ScaleY());
    if (blitMode) sw->BlitSprite(*texture, fx, fy, contentWidth, contentHeight);
    else sw->DrawSpans(fx, fy, spans, *texture, texture->HasAlpha());
    handled = true;
}

void Sprite::Draw(const Matrix& matrix)
{
    EnsureLoaded();
    if (texelProvider) texelProvider->Want();
    if (!loaded) return;
    gGraphics.BeginDraw2D();
    // Reset each time, since the tile loop leaves the last tile's texture in the shader.
    shader.texture = tiles.empty() ? texture : tiles[0].texture.get();
    gGraphics.ApplyShader(shader);
    gGraphics.SetDrawMatrix(matrix);
    if (gGraphics.UsesSoftwareRenderer())
    {
        bool handled = false;
        SoftwareDraw(matrix, handled);
        if (handled) return;
    }
    bool pushed = false;
    // Pushed and popped around the draw so the caller's smoothing setting returns.
    if (matrix.IsTranslationOnly() && gGraphics.IsUntransformedDraw())
    {
        // 1:1 sprites stay sharp; scaled or turned ones keep bilinear filtering.
        gGraphics.PushSmoothing();
        gGraphics.SetSmoothing(false);
        pushed = true;
    }
    if (tiles.empty())
    {
        gGraphics.DrawStrip(vertices.Data(), 4, false);
    }
    else
    {
        for (size_t i = 0; i < tiles.size(); i++)
        {
            shader.texture = tiles[i].texture.get();
            gGraphics.ApplyShader(shader);
            gGraphics.DrawStrip(vertices.Data() + i * 4, 4, false);
        }
    }
    if (pushed) gGraphics.PopSmoothing();
}

// Top-left placement; integer halving centres a 101-wide sprite at x + 50.
void Sprite::Draw(float x, float y) { Draw(Matrix::Translation(x + float(width / 2), y + float(height / 2))); }

void Sprite::DrawCentered(float x, float y) { Draw(Matrix::Translation(x, y)); }

void Sprite::DrawRotated(float x, float y, float radians, float scale)
{
    Matrix m;
    if (radians != 0) m.Rotate(radians);
    if (scale != 1) m.Scale(scale, scale, scale);
    // Rotation and scale are applied only when they change something, so 0 radians and scale 1
    // build only a translation.
    m.Translate(x, y);
    Draw(m);
}

void Sprite::DrawPartial(float x, float y, float fraction, int direction)
{
    if (direction == 0)
    {
        Draw(x, y);
        return;
    }
    gGraphics.PushClip();
    // Truncated: width 100 at fraction 0.25 keeps 25 pixels; a negative direction keeps the right
    // end, from x + 75.
    float kept = float(int(fraction * float(width)));
    if (direction > 0) gGraphics.SetClip(x, y, kept, float(height));
    else gGraphics.SetClip(x + float(int(float(width) * (1 - fraction))), y, kept, float(height));
    Draw(x, y);
    gGraphics.PopClip();
}

void Sprite::DrawPartialVertical(float x, float y, float fraction, int direction)
{
    if (direction == 0)
    {
        Draw(x, y);
        return;
    }
    gGraphics.PushClip();
    // As DrawPartial, on rows: positive keeps the top, negative the bottom.
    float kept = float(int(fraction * float(height)));
    if (direction > 0) gGraphics.SetClip(x, y, float(width), kept);
    else gGraphics.SetClip(x, y + float(int(float(height) * (1 - fraction))), float(width), kept);
    Draw(x, y);
    gGraphics.PopClip();
}

float Sprite::AlphaAt(int x, int y)
{
    EnsureLoaded();
    if (texelProvider) texelProvider->Want();
    // x and y are in drawn sprite pixels; outside them alpha is 0.
    if (!loaded || x < 0 || y < 0 || x >= width || y >= height) return 0;
    // A single texture without alpha is opaque everywhere, with no map built.
    if (tiles.empty() && texture && !texture->HasAlpha()) return 1;
    if (!alphaBuilt)
    {
        // Built once; LoadImage's fast path and Release mark it stale.
        alphaBuilt = true;
        if (tiles.empty() && texture)
        {
            alphaWidth = contentWidth;
            alphaHeight = contentHeight;
            alphaMap = texture->ReadAlpha(Rect(texLeft, texTop, texRight - texLeft, texBottom - texTop));
            // A read of the wrong size leaves an all-transparent map rather than a misindexed one.
            if (int(alphaMap.size()) != alphaWidth * alphaHeight) alphaMap.assign(size_t(alphaWidth) * size_t(alphaHeight), 0);
        }
        else
        {
            alphaWidth = contentWidth;
            alphaHeight = contentHeight;
            alphaMap.assign(size_t(alphaWidth) * size_t(alphaHeight), 0);
            for (const Tile& t : tiles)
            {
                std::vector<uint8_t> part = t.texture->ReadAlpha(Rect(0, 0, t.right, t.bottom));
                int pw = int(t.rect.width), ph = int(t.rect.height);
                // A short read leaves that tile's area transparent.
                if (int(part.size()) < pw * ph) continue;
                for (int row = 0; row < ph; row++)
                    for (int col = 0; col < pw; col++)
                    {
                        int mx = int(t.rect.x) + col, my = int(t.rect.y) + row;
                        if (mx < alphaWidth && my < alphaHeight)
                            alphaMap[size_t(my) * size_t(alphaWidth) + size_t(mx)] = part[size_t(row) * size_t(pw) + size_t(col)];
                    }
            }
        }
    }
    // The map has the texels' size: scaled in the software renderer.
    int mx = alphaWidth == width ? x : int(float(x) * float(alphaWidth) / float(width));
    // Example: drawn width 800 over a 640-wide map sends x = 400 to column 320.
    int my = alphaHeight == height ? y : int(float(y) * float(alphaHeight) / float(height));
    if (mx < 0 || my < 0 || mx >= alphaWidth || my >= alphaHeight) return 0;
    return float(alphaMap[size_t(my) * size_t(alphaWidth) + size_t(mx)]) / 255.0f;
}

bool Sprite::PrepareCached(const std::string& requested, const std::string& alphaName)
{
    // Each language's picture has its cache entry of its own.
    const std::string name = Image::Localized(requested);
    String base = gGraphics.CacheFolder() + name;
    String path = base + ".cached";
    // An entry cut short or overwritten is made again from the original.
    Image::DropDamagedCache(path);
    // Only a missing entry is built; one that reads back is reused.
    if (!platform::PathExists(path))
    {
        Image image;
        image.Load(name, alphaName);
        if (!image.IsEmpty())
        {
            int32_t record[3];
            // Holds the size before software scaling, which BuildFromImage restores as the drawn
            // size.
            std::memcpy(&record[0], "OSIZ", 4);
            record[1] = image.Width();
            record[2] = image.Height();
            image.SetExtra(record, 12);
            float fx = gGraphics.SoftwareScaleX(), fy = gGraphics.SoftwareScaleY();
            if (gGraphics.UsesSoftwareRenderer() && (fx != 1 || fy != 1))
                image.Resize(std::max(1, int(float(image.Width()) * fx + 0.5f)),
                             std::max(1, int(float(image.Height()) * fy + 0.5f)));
            MakeFolders(path);
            image.SaveCached(path);
        }
    }
    // Without extension, so Load(sourceName) finds the .cached file first; fromCache is set even
    // if writing failed, and LoadCached clears it.
    sourceName = base;
    fromCache = true;
    return platform::PathExists(path);
}

bool Sprite::LoadCached(const std::string& name, const std::string& alphaName)
{
    if (PrepareCached(name, alphaName)) return Load(sourceName);
    // No cache file: the original picture is loaded under its own name.
    fromCache = false;
    sourceName = name;
    return Load(name, alphaName);
}
