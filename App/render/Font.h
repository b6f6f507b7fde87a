// Bitmap fonts: text drawn from pre-rendered glyph images. A font is a folder
// ("Fonts\bauhaus9316") holding a binary "font.description" and its page images
// data0, data1, ..., or, when that file is missing, a text description
// "<name>.txt" beside the folder with one page image. Each glyph is a Sprite; a
// string is drawn byte by byte in the current Graphics colour (pages are made
// white, so the colour tints them).
#pragma once

#include "render/Image.h"
#include "base/Matrix.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "render/Sprite.h"
#include "base/String.h"
#include "render/Texture.h"

#include <deque>
#include <memory>
#include <vector>

class Font
{
public:
    Font() = default;
    // Deletes the glyph sprites and images, the page textures and the unscaled pages.
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the font by name; `keepColours` false turns the pages into white
    // coverage masks. Returns IsLoaded().
    bool Load(const std::string& name, bool keepColours = false);

    // Draws the text with its first line's pen at (x, y).
    void Draw(const std::string& text, float x, float y);
    // Draws each glyph centred in its cell and transformed by the matrix.
    void DrawTransformed(const std::string& text, const Matrix& matrix);
    // Width of the widest line, rounded to the nearest integer.
    int TextWidth(const std::string& text) const;
    // Width and height of the text block.
    Point MeasureText(const std::string& text) const;
    // A copy with line breaks inserted so that no line is wider than `width`.
    String WrapText(const std::string& text, float width) const;
    // Space width for the space, the advance for a defined character, else 0.
    int CharWidth(unsigned char c) const;
    int CharAdvance(unsigned char c) const;
    Point CharOffset(unsigned char c) const;
    // Each byte's top-left position relative to the start of the text.
    void GetCharPositions(const std::string& text, std::vector<Point>& out) const;
    // The glyph sprite / glyph image of a defined character, else null.
    Sprite* CharSprite(unsigned char c) const;
    const Image* CharImage(unsigned char c) const;
    // Adds dx to every defined advance and the space width, dy to the line height.
    void AdjustSpacing(float dx, float dy);
    // Every defined advance and offset becomes value x factor + 0.5.
    void ScaleMetrics(float factor);
    // Saves / restores the metrics exactly (popping nothing does nothing).
    void PushMetrics();
    void PopMetrics();

    bool IsLoaded() const { return loaded; }
    float SpaceWidth() const { return spaceWidth; }
    float LineHeight() const { return lineHeight; }
    int PageCount() const { return int(pages.size()); }
    bool IsDefined(unsigned char c) const { return glyphs[c].defined; }

private:
    struct Glyph
    {
        bool defined = false;
        float advance = 0;
        float xOffset = 0, yOffset = 0;
        Sprite* sprite = nullptr;      // owned by `sprites`
        const Image* image = nullptr;  // owned by `images`
        Rect rect;
    };
    struct Metrics
    {
        float spaceWidth, lineHeight;
        Glyph glyphs[256];
    };

    bool LoadBinary(const std::string& name, bool keepColours);
    bool LoadText(const std::string& name, bool keepColours);
    void AddPage(const Image& page, bool keepColours);
    void DefineGlyph(unsigned char c, int page, float x, float y, float wMinus1, float hMinus1, float advance,
                     float xOffset, float yOffset);
    void Clear();

    std::vector<std::unique_ptr<Texture>> pages;
    std::vector<Image> unscaledPages;
    std::deque<Metrics> savedMetrics;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<Image>> images;
    float spaceWidth = 0, lineHeight = 0;
    Glyph glyphs[256];
    bool loaded = false;
};
