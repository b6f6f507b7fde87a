// The drawable image of the program: loaded by name (Textures\border), turned
// into one texture, an atlas region or a mosaic of textures for large images,
// and drawn as a quad centred on a matrix in the current Graphics colour. Tint
// with gGraphics.SetColor, blend additively with gGraphics.SetAdditive.
//
// In the software renderer the texels are pre-scaled to the frame (0.8 in safe
// mode) while Width/Height stay in logical pixels; untransformed draws copy the
// sprite's runs of visible texels straight into the frame.
#pragma once

#include "base/Matrix.h"
#include "base/Rect.h"
#include "render/software/SWHelper.h"
#include "render/Shader.h"
#include "base/String.h"
#include "render/Texture.h"
#include "render/VertexBuffer2D.h"

#include <memory>
#include <vector>

class Image;
class TexelProvider;

class Sprite
{
public:
    Sprite();
    // A sprite showing a rectangle of an existing texture, in the texture's
    // reported units (font glyphs). The texture is not owned.
    Sprite(Texture* texture, const Rect& rect);
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Dynamic sprites load here on first use; plain sprites do nothing.
    virtual void EnsureLoaded() {}

    // Loads the image by name (companion "<name>_alpha" or `alphaName`) and builds
    // its textures; a missing image leaves the sprite empty. Returns IsLoaded().
    bool Load(const std::string& name, const std::string& alphaName = "");
    // Builds from an image in memory (no copy kept). An image of the current size
    // on a single own texture only refreshes that texture's texels.
    bool LoadImage(const Image& image);
    // Builds from a rectangle of the image; a size of 0 or less leaves it empty.
    bool LoadRegion(const Image& image, const Rect& rect);
    // Safe mode only: draw by a plain copy (opaque backgrounds).
    void SetBlitMode();
    // Deletes textures, tiles, spans and the alpha map; the size stays.
    void Release();
    // The owner that brings the texels back when they were let go of (see
    // TexelProvider); asked before every draw and hit test. Null for sprites that
    // hold their texels for as long as they live.
    void SetTexelProvider(TexelProvider* source) { texelProvider = source; }
    // Bytes of texels held for this sprite alone (its own textures and tiles;
    // atlas regions count nothing, their pages being shared).
    size_t OwnTexelBytes() const;

    // Writes the converted image for the current path ("cached\hwmode\<name>.cached"
    // or "cached\safemode\<name>.cached" in the data folder) unless it exists, and
    // remembers that base as the source name. True when the cache file exists.
    bool PrepareCached(const std::string& name, const std::string& alphaName = "");
    // PrepareCached, then Load of the cache file (or of the image when no cache
    // file could be written).
    bool LoadCached(const std::string& name, const std::string& alphaName = "");

    // Centred on the matrix origin, transformed by the matrix.
    void Draw(const Matrix& matrix);
    // Top-left corner at (x, y).
    void Draw(float x, float y);
    void DrawCentered(float x, float y);
    // Centred at (x, y), turned by `radians` and scaled uniformly.
    void DrawRotated(float x, float y, float radians, float scale = 1);
    // Top-left at (x, y), clipped to `fraction` of the width: direction > 0 keeps
    // the left part, < 0 the right part, 0 draws everything.
    void DrawPartial(float x, float y, float fraction, int direction);
    // The same vertically: > 0 keeps the top part, < 0 the bottom part.
    void DrawPartialVertical(float x, float y, float fraction, int direction);

    // Opacity 0..1 of the pixel (x, y) in logical pixels; 0 outside or when empty.
    float AlphaAt(int x, int y);
    // The same, under the name gadgets use for hit testing.
    float GetOpacity(int x, int y) { return AlphaAt(x, y); }

    bool IsLoaded() const { return loaded; }
    bool IsFromCache() const { return fromCache; }
    void SetFromCache(bool value) { fromCache = value; }
    bool IsMosaic() const { return !tiles.empty(); }
    int TileCount() const { return int(tiles.size()); }
    int Width() const { return width; }
    int Height() const { return height; }
    const String& SourceName() const { return sourceName; }
    // The single or atlas texture; null for mosaics and empty sprites.
    Texture* GetTexture() const { return texture; }
    // Texture coordinates of the sprite's part: left, top, right, bottom.
    float TexLeft() const { return texLeft; }
    float TexTop() const { return texTop; }
    float TexRight() const { return texRight; }
    float TexBottom() const { return texBottom; }

protected:
    friend class SpriteStrip;
    friend class Font;
    void BuildFromImage(const Image& image);
    void BuildVertices();
    void BuildSpans();
    void SoftwareDraw(const Matrix& matrix, bool& handled);

    struct Tile
    {
        std::unique_ptr<Texture> texture;
        Rect rect;
        float left = 0, top = 0, right = 1, bottom = 1;
    };

    bool loaded = false;
    int width = 0, height = 0;
    Texture* texture = nullptr;
    std::unique_ptr<Texture> ownedTexture;
    float texLeft = 0, texTop = 0, texRight = 1, texBottom = 1;
    VertexBuffer2D vertices;
    Shader shader;
    std::vector<Tile> tiles;
    bool fromCache = false;
    bool blitMode = false;
    std::vector<Compatibility::OpaqueSpan> spans;
    int contentWidth = 0, contentHeight = 0;  // texels of the sprite's part
    std::vector<uint8_t> alphaMap;
    int alphaWidth = 0, alphaHeight = 0;
    bool alphaBuilt = false;
    String sourceName;
    TexelProvider* texelProvider = nullptr;
};
