#include "FontBaker.h"

#include <ft2build.h> // Required for: FreeType headers
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr int kGutter = 2;
constexpr int kMaxPage = 512;

struct Raster
{
    unsigned char code;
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

BakedFont FontBaker::Bake(const FontSpec& spec)
{
    const FreeTypeFace holder(spec.facePath, spec.pixelSize, spec.slant);
    const FT_Face face = holder.face();
    std::vector<Raster> rasters;
    for (int code = 32; code <= 126; ++code)
    {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        if (index == 0 && code != ' ')
        {
            if (spec.required.find(static_cast<char>(code)) != std::string::npos)
                throw std::runtime_error(spec.name + ": the face has no glyph for '" +
                                         std::string(1, static_cast<char>(code)) + "'");
            continue;
        }
        Raster raster{static_cast<unsigned char>(code), 0, 0, 0, 0, 0, {}};
        if (index == 0)
            raster.advance = std::max(1, spec.pixelSize / 3); // a face without a space glyph
        else
        {
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
                throw std::runtime_error(spec.name + ": FreeType cannot render character " +
                                         std::to_string(code));
            const FT_GlyphSlot slot = face->glyph;
            raster.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
            if (code != ' ' && slot->bitmap.width > 0)
            {
                raster.left = slot->bitmap_left;
                raster.top = slot->bitmap_top;
                raster.width = static_cast<int>(slot->bitmap.width);
                raster.rows = static_cast<int>(slot->bitmap.rows);
                for (int y = 0; y < raster.rows; ++y)
                    for (int x = 0; x < raster.width; ++x)
                        raster.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
            }
            // Some faces map characters they lack to a blank glyph; the game skips
            // characters without a record, which is better than drawing nothing.
            if (code != ' ' && std::none_of(raster.coverage.begin(), raster.coverage.end(),
                                            [](std::uint8_t v) { return v > 128; }))
            {
                if (spec.required.find(static_cast<char>(code)) != std::string::npos)
                    throw std::runtime_error(spec.name + ": the face draws nothing for '" +
                                             std::string(1, static_cast<char>(code)) + "'");
                continue;
            }
        }
        rasters.push_back(std::move(raster));
    }

    // Line geometry: baseline below the tallest ink, line tall enough for the deepest ink.
    int baseline = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    for (const Raster& r : rasters)
        baseline = std::max(baseline, r.top);
    int line = static_cast<int>(std::lround(face->size->metrics.height / 64.0));
    line = std::max(line, baseline + static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0)));
    for (const Raster& r : rasters)
        line = std::max(line, baseline - r.top + r.rows);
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
    };
    std::vector<Cell> cells;
    for (const Raster& r : rasters)
    {
        const int margin = std::max({0, -r.left, r.left + r.width - r.advance}) + 1;
        cells.push_back({&r, r.advance + 2 * margin, margin});
    }

    // Shelf packing on the smallest square page that holds everything, at most 512 pixels.
    int pageSize = 64;
    auto fits = [&](int size)
    {
        int x = kGutter, y = kGutter;
        for (const Cell& c : cells)
        {
            if (c.width + 2 * kGutter > size || cellHeight + 2 * kGutter > size) return false;
            if (x + c.width + kGutter > size)
            {
                x = kGutter;
                y += cellHeight + kGutter;
            }
            if (y + cellHeight + kGutter > size) return false;
            x += c.width + kGutter;
        }
        return true;
    };
    while (pageSize < kMaxPage && !fits(pageSize))
        pageSize *= 2;

    int x = kGutter, y = kGutter;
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
    };
    newPage();
    for (const Cell& c : cells)
    {
        if (c.width + 2 * kGutter > pageSize)
            throw std::runtime_error(spec.name + ": glyph wider than a page");
        if (x + c.width + kGutter > pageSize)
        {
            x = kGutter;
            y += cellHeight + kGutter;
        }
        if (y + cellHeight + kGutter > pageSize) newPage();
        const Raster& r = *c.raster;
        BakedGlyph glyph;
        glyph.code = r.code;
        glyph.page = static_cast<int>(font.pages.size()) - 1;
        glyph.x = x;
        glyph.y = y;
        glyph.width = c.width;
        glyph.height = cellHeight;
        glyph.advance = r.advance + spec.extraAdvance;
        glyph.offsetX = -c.margin;
        glyph.offsetY = offsetY;
        const int column = r.left + c.margin;
        const int row = baseline - r.top - offsetY;
        if (row < 0 || row + r.rows > cellHeight)
            throw std::runtime_error(spec.name + ": glyph " + std::to_string(r.code) +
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
    PutU32(out, static_cast<std::uint32_t>(font.pages.size()));
    PutU32(out, static_cast<std::uint32_t>(font.glyphs.size()));
    for (const BakedGlyph& g : font.glyphs)
    {
        out.push_back(g.code);
        PutU32(out, static_cast<std::uint32_t>(g.page));
        PutF32(out, static_cast<float>(g.x));
        PutF32(out, static_cast<float>(g.y));
        PutF32(out, static_cast<float>(g.width - 1));
        PutF32(out, static_cast<float>(g.height - 1));
        PutU32(out, static_cast<std::uint32_t>(g.advance));
        PutU32(out, static_cast<std::uint32_t>(g.offsetX));
        PutU32(out, static_cast<std::uint32_t>(g.offsetY));
    }
    return out;
}
