// Bitmap fonts: text drawn from pre-rendered glyph images. A font is a folder
// ("Fonts\bauhaus9316") holding a binary "font.description" and its page images
// data0, data1, ..., or, when that file is missing, a text description
// "<name>.txt" beside the folder with one page image. Each glyph is a Sprite; a
// string is drawn byte by byte in the current Graphics colour (pages are made
// white, so the colour tints them).
//
// Text is UTF-8 and glyphs are looked up by code point. A byte that does not
// start a well-formed UTF-8 sequence is read as the Latin-1 letter of its
// value, so 8-bit names written by earlier versions still show as they were.
// The binary description holds the glyphs of 0-255 in one-byte records and,
// after them, a section "WIDE" with the glyphs beyond 255 by code point.
//
// The pages of a binary font may hold their texels only while drawn (see
// FontPage): ReleasePages lets every page go, the next draw of one of its
// glyphs brings that page back, and ReleaseIdlePages lets go of the pages not
// drawn for a while. Glyph sprites, metrics and every pointer handed out stay.
#pragma once

#include "render/Image.h"
#include "base/Matrix.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "render/Sprite.h"
#include "base/String.h"
#include "render/Texture.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class FontPage;

class Font
{
public:
    // One glyph record of a binary font description.
    struct GlyphRecord
    {
        char32_t codePoint = 0;
        int page = 0;
        float x = 0, y = 0, wMinus1 = 0, hMinus1 = 0;
        int advance = 0, xOffset = 0, yOffset = 0;
    };
    // Reads the page count and the glyph records of "<name>\font.description".
    // False when the file is missing or damaged beyond its header.
    static bool ReadDescription(const std::string& name, int& pageCount, std::vector<GlyphRecord>& records);

    Font();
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
    int CharWidth(char32_t c) const;
    int CharAdvance(char32_t c) const;
    Point CharOffset(char32_t c) const;
    // Each character's top-left position relative to the start of the text,
    // one for every code point (see CodePoints).
    void GetCharPositions(const std::string& text, std::vector<Point>& out) const;
    // The code points of a text, as the font reads it.
    static std::u32string CodePoints(const std::string& text);
    // The glyph sprite / glyph image of a defined character, else null.
    Sprite* CharSprite(char32_t c) const;
    const Image* CharImage(char32_t c) const;
    // The characters of the text the font has no glyph for (line breaks aside).
    std::u32string MissingGlyphs(const std::string& text) const;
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
    // Pages whose texels are held now.
    int HeldPageCount() const;
    // Bytes of the pages' texels held now and of the glyph images.
    size_t TexelBytes() const;
    // The counter a page's use is noted from (the game's updates), for
    // ReleaseIdlePages; without one every use is noted as 0.
    void SetUseClock(const std::atomic<int>* clock);
    // Lets go of every page's texels; each comes back when one of its glyphs
    // is next drawn. Only between frames, or before the font is handed out.
    void ReleasePages();
    // Lets go of the texels of the pages not drawn for more than `idleUpdates`
    // updates before `now`. Only between frames. The number of pages let go.
    int ReleaseIdlePages(int now, int idleUpdates);
    bool IsDefined(char32_t c) const
    {
        const Glyph* g = Find(c);
        return g && g->defined;
    }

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
        std::map<char32_t, Glyph> wide;
    };

    // The glyph of a character, or null when it has none (not even undefined).
    const Glyph* Find(char32_t c) const
    {
        if (c < 256) return &glyphs[c];
        auto found = wide.find(c);
        return found == wide.end() ? nullptr : &found->second;
    }
    Glyph& Slot(char32_t c) { return c < 256 ? glyphs[c] : wide[c]; }

    bool LoadBinary(const std::string& name, bool keepColours);
    bool LoadText(const std::string& name, bool keepColours);
    void DefineGlyph(char32_t c, int page, float x, float y, float wMinus1, float hMinus1, float advance,
                     float xOffset, float yOffset);
    void Clear();

    std::vector<std::unique_ptr<FontPage>> pages;
    std::deque<Metrics> savedMetrics;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<Image>> images;
    float spaceWidth = 0, lineHeight = 0;
    Glyph glyphs[256];
    std::map<char32_t, Glyph> wide;  // beyond Latin-1
    bool loaded = false;
    std::string fontName;  // as loaded, for the text audit
};
