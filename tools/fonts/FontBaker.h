#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What to rasterise for one game font.
struct FontSpec
{
    std::string name;     // resource name, e.g. "Fonts\bauhaus9316"
    std::string facePath; // font file
    std::string fallbackPath; // face for characters the first one lacks, or empty
    int pixelSize = 16;   // em size in pixels
    double slant = 0;     // extra oblique shear (x per y)
    int extraAdvance = 0; // stored on top of every advance (the game subtracts it again)
    int extraLine = 0;    // stored on top of the line height (the game subtracts it again)
    int maxLine = 0;      // largest allowed line height after the game's adjustment, 0 = any
    std::u32string required; // characters that must have a glyph
};

struct BakedGlyph
{
    char32_t code = 0;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0; // cell in the page
    int advance = 0, offsetX = 0, offsetY = 0;
};

struct BakedPage
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // white, alpha = coverage
};

struct BakedFont
{
    std::vector<BakedGlyph> glyphs;
    std::vector<BakedPage> pages;
    int lineHeight = 0; // as stored (before the game's adjustment)
};

// Rasterises the characters of the game's text, printable ASCII (32..126),
// Latin-1 (160..255), Latin Extended-A (256..383), the basic Cyrillic letters
// (1024..1119) and the typographic dashes, quotes and ellipsis, of a font face with FreeType into glyph cells on page
// images, in the layout the game's bitmap-font loader reads. A character the
// face lacks comes from the fallback face when there is one; the no-break space
// and the soft hyphen fall back to the space and the hyphen of the face itself.
//
// Every cell spans the whole line height (offset y puts its top on the line top) and
// is centred on half the glyph's advance, so that text drawn glyph by glyph and text
// drawn with glyphs centred in their cells (the transformed drawing, which ignores
// offsets) place the ink at the same spot. The line comes from printable ASCII; a
// glyph whose ink reaches beyond it (an accented capital) gets a cell grown by the
// same amount above and below, so its centre stays on the line's centre and the
// line height (the height most cells share) stays as it was. Cells are 2 pixels
// apart on pages of at most 512 x 512 pixels.
class FontBaker final
{
  public:
    // Rasterises the font. Throws std::runtime_error when the face cannot be loaded, a
    // required character is missing or the line is taller than maxLine.
    static BakedFont Bake(const FontSpec& spec);
    // The characters Bake tries, in order.
    static const std::vector<char32_t>& BakedCodes();
    static bool IsBakedCode(char32_t code);

    // The binary description: page count, glyph count and 33-byte glyph records
    // of the characters 0..255, little-endian, then "WIDE", a count and 36-byte
    // records (a 32-bit code point first) of the characters beyond.
    static std::vector<std::uint8_t> Describe(const BakedFont& font);
};
