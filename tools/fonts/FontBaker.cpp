#include "FontBaker.h"

#include <ft2build.h> // Required for: FreeType headers
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace
{
constexpr int kGutter = 2;
constexpr int kMaxPage = 512;

struct Raster
{
    char32_t code;
    int advance;   // natural advance in pixels
    int left, top; // bitmap offsets from the pen (top is above the baseline)
    int width, rows;
    std::vector<std::uint8_t> coverage;
};

class FreeTypeFace
{
  public:
    FreeTypeFace(const std::string& path, int pixelSize, double slant)
    {
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(library_, path.c_str(), 0, &face_))
        {
            FT_Done_FreeType(library_);
            throw std::runtime_error("cannot load font face " + path);
        }
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(std::lround(slant * 0x10000)), 0, 0x10000};
        FT_Set_Transform(face_, &shear, nullptr);
    }
    ~FreeTypeFace()
    {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face face() const { return face_; }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutF32(std::vector<std::uint8_t>& out, float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}
} // namespace

const std::vector<char32_t>& FontBaker::BakedCodes()
{
    static const std::vector<char32_t> codes = [] {
        std::vector<char32_t> all;
        for (char32_t c = 32; c <= 126; ++c) all.push_back(c);
        for (char32_t c = 160; c <= 383; ++c) all.push_back(c);
        for (char32_t c = 0x400; c <= 0x45F; ++c) all.push_back(c);
        for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2026}) all.push_back(c);
        return all;
    }();
    return codes;
}

bool FontBaker::IsBakedCode(char32_t code)
{
    const auto& codes = BakedCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

namespace
{
bool Required(const FontSpec& spec, char32_t code) { return spec.required.find(code) != std::u32string::npos; }

std::string Named(char32_t code)
{
    if (code < 127) return "'" + std::string(1, static_cast<char>(code)) + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
    return "character " + std::string(hex);
}

// Characters drawn with another character's glyph when the face has none of
// their own, or an empty one (faces often leave the soft hyphen blank).
char32_t StandIn(char32_t code)
{
    switch (code)
    {
    case 0xA0: return ' ';  // no-break space
    case 0xAD: return '-';  // soft hyphen
    default: return 0;
    }
}

// Renders one character of a face; false when the face has no glyph for it or
// the glyph holds no ink (a blank space-like glyph is fine for the blanks).
bool Render(FT_Face face, const FontSpec& spec, char32_t code, char32_t drawn, Raster& out)
{
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(drawn));
    const bool blank = drawn == ' ';
    out = Raster{code, 0, 0, 0, 0, 0, {}};
    if (index == 0)
    {
        if (!blank) return false;
        out.advance = std::max(1, spec.pixelSize / 3); // a face without a space glyph
        return true;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
        throw std::runtime_error(spec.name + ": FreeType cannot render " + Named(drawn));
    const FT_GlyphSlot slot = face->glyph;
    out.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
    if (blank) return true;
    if (slot->bitmap.width > 0)
    {
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.width = static_cast<int>(slot->bitmap.width);
        out.rows = static_cast<int>(slot->bitmap.rows);
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.width; ++x)
                out.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    }
    // Some faces map characters they lack to a blank glyph; the game skips
    // characters without a record, which is better than drawing nothing.
    return std::any_of(out.coverage.begin(), out.coverage.end(), [](std::uint8_t v) { return v > 128; });
}
} // namespace

BakedFont FontBaker::Bake(const FontSpec& spec)
{
    const FreeTypeFace holder(spec.facePath, spec.pixelSize, spec.slant);
    const FT_Face face = holder.face();
    std::unique_ptr<FreeTypeFace> fallback;
    if (!spec.fallbackPath.empty())
        fallback = std::make_unique<FreeTypeFace>(spec.fallbackPath, spec.pixelSize, spec.slant);
    std::vector<Raster> rasters;
    for (char32_t code : BakedCodes())
    {
        Raster raster;
        bool found = Render(face, spec, code, code, raster);
        if (!found && StandIn(code)) found = Render(face, spec, code, StandIn(code), raster);
        if (!found && fallback) found = Render(fallback->face(), spec, code, code, raster);
        if (!found)
        {
            if (Required(spec, code)) throw std::runtime_error(spec.name + ": the face has no glyph for " + Named(code));
            continue;
        }
        rasters.push_back(std::move(raster));
    }

    // Line geometry: baseline below the tallest ink, line tall enough for the
    // deepest ink, both of printable ASCII only, so that the accents of
    // capitals (which reach above every other letter) leave the line where
    // text always stood. Their cells grow instead, as much down as up (below).
    auto ascii = [](const Raster& r) { return r.code <= 126; };
    int baseline = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    for (const Raster& r : rasters)
        if (ascii(r)) baseline = std::max(baseline, r.top);
    int line = static_cast<int>(std::lround(face->size->metrics.height / 64.0));
    line = std::max(line, baseline + static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0)));
    for (const Raster& r : rasters)
        if (ascii(r)) line = std::max(line, baseline - r.top + r.rows);
    if (spec.maxLine > 0 && line > spec.maxLine)
        throw std::runtime_error(spec.name + ": line height " + std::to_string(line) + " exceeds " +
                                 std::to_string(spec.maxLine));

    const int cellHeight = line + spec.extraLine + 1; // the record's "height - 1" is the stored line height
    const int offsetY = -(spec.extraLine + 1) / 2;    // centres the padded cell on the real line

    BakedFont font;
    font.lineHeight = cellHeight - 1;
    struct Cell
    {
        const Raster* raster;
        int width, margin;
        int grow;   // rows added above and below the line's cell for ink beyond it
        int height; // cellHeight + 2 * grow
    };
    std::vector<Cell> cells;
    for (const Raster& r : rasters)
    {
        const int margin = std::max({0, -r.left, r.left + r.width - r.advance}) + 1;
        const int row = baseline - r.top - offsetY;
        // Growing both ways keeps the cell's centre on the line's centre, where
        // the transformed drawing puts it.
        const int grow = std::max({0, -row, row + r.rows - cellHeight});
        cells.push_back({&r, r.advance + 2 * margin, margin, grow, cellHeight + 2 * grow});
    }

    // Shelf packing on the smallest square page that holds everything, at most
    // 512 pixels; a shelf is as tall as its tallest cell.
    int pageSize = 64;
    auto fits = [&](int size)
    {
        int x = kGutter, y = kGutter, shelf = 0;
        for (const Cell& c : cells)
        {
            if (c.width + 2 * kGutter > size || c.height + 2 * kGutter > size) return false;
            if (x + c.width + kGutter > size)
            {
                x = kGutter;
                y += shelf + kGutter;
                shelf = 0;
            }
            shelf = std::max(shelf, c.height);
            if (y + shelf + kGutter > size) return false;
            x += c.width + kGutter;
        }
        return true;
    };
    while (pageSize < kMaxPage && !fits(pageSize))
        pageSize *= 2;

    int x = kGutter, y = kGutter, shelf = 0;
    auto newPage = [&]
    {
        BakedPage page;
        page.width = page.height = pageSize;
        page.rgba.assign(static_cast<std::size_t>(pageSize) * pageSize * 4, 0);
        for (std::size_t i = 0; i < page.rgba.size(); i += 4)
            page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;
        font.pages.push_back(std::move(page));
        x = kGutter;
        y = kGutter;
        shelf = 0;
    };
    newPage();
    for (const Cell& c : cells)
    {
        if (c.width + 2 * kGutter > pageSize || c.height + 2 * kGutter > pageSize)
            throw std::runtime_error(spec.name + ": glyph larger than a page");
        if (x + c.width + kGutter > pageSize)
        {
            x = kGutter;
            y += shelf + kGutter;
            shelf = 0;
        }
        if (y + c.height + kGutter > pageSize) newPage();
        shelf = std::max(shelf, c.height);
        const Raster& r = *c.raster;
        BakedGlyph glyph;
        glyph.code = r.code;
        glyph.page = static_cast<int>(font.pages.size()) - 1;
        glyph.x = x;
        glyph.y = y;
        glyph.width = c.width;
        glyph.height = c.height;
        glyph.advance = r.advance + spec.extraAdvance;
        glyph.offsetX = -c.margin;
        glyph.offsetY = offsetY - c.grow;
        const int column = r.left + c.margin;
        const int row = baseline - r.top - offsetY + c.grow;
        if (row < 0 || row + r.rows > c.height)
            throw std::runtime_error(spec.name + ": glyph " + Named(r.code) +
                                     " does not fit its cell");
        BakedPage& page = font.pages.back();
        for (int gy = 0; gy < r.rows; ++gy)
            for (int gx = 0; gx < r.width; ++gx)
            {
                const std::size_t at =
                    (static_cast<std::size_t>(y + row + gy) * pageSize + (x + column + gx)) * 4;
                page.rgba[at + 3] = r.coverage[static_cast<std::size_t>(gy * r.width + gx)];
            }
        font.glyphs.push_back(glyph);
        x += c.width + kGutter;
    }
    return font;
}

std::vector<std::uint8_t> FontBaker::Describe(const BakedFont& font)
{
    std::vector<std::uint8_t> out;
    std::vector<const BakedGlyph*> narrow, wide;
    for (const BakedGlyph& g : font.glyphs) (g.code < 256 ? narrow : wide).push_back(&g);
    PutU32(out, static_cast<std::uint32_t>(font.pages.size()));
    PutU32(out, static_cast<std::uint32_t>(narrow.size()));
    auto record = [&out](const BakedGlyph& g) {
        PutU32(out, static_cast<std::uint32_t>(g.page));
        PutF32(out, static_cast<float>(g.x));
        PutF32(out, static_cast<float>(g.y));
        PutF32(out, static_cast<float>(g.width - 1));
        PutF32(out, static_cast<float>(g.height - 1));
        PutU32(out, static_cast<std::uint32_t>(g.advance));
        PutU32(out, static_cast<std::uint32_t>(g.offsetX));
        PutU32(out, static_cast<std::uint32_t>(g.offsetY));
    };
    for (const BakedGlyph* g : narrow)
    {
        out.push_back(static_cast<std::uint8_t>(g->code));
        record(*g);
    }
    // Earlier readers stop after the counted records and never see this part.
    if (!wide.empty())
    {
        for (char c : std::string("WIDE")) out.push_back(static_cast<std::uint8_t>(c));
        PutU32(out, static_cast<std::uint32_t>(wide.size()));
        for (const BakedGlyph* g : wide)
        {
            PutU32(out, static_cast<std::uint32_t>(g->code));
            record(*g);
        }
    }
    return out;
}
