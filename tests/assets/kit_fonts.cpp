// Checks the generated bitmap fonts: each folder holds a description the game's
// loader reads, page images it can load, and glyphs for the characters the game
// draws, placed so that both ways the game draws text put the ink in the same spot.
#include "kit_paths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>

namespace
{
struct Record
{
    char32_t code;
    std::int32_t page;
    float x, y, w1, h1;
    std::int32_t advance, ox, oy;
};

struct Description
{
    bool valid = false;
    std::int32_t pages = 0;
    std::vector<Record> records;
};

Description ReadDescription(const std::filesystem::path& path)
{
    Description d;
    const std::string bytes = kit::ReadFile(path);
    if (bytes.size() < 8) return d;
    std::int32_t count = 0;
    std::memcpy(&d.pages, bytes.data(), 4);
    std::memcpy(&count, bytes.data() + 4, 4);
    if (count < 0 || bytes.size() < 8 + 33 * static_cast<std::size_t>(count)) return d;
    auto rest = [](const char* at, Record& r) {
        std::memcpy(&r.page, at, 4);
        std::memcpy(&r.x, at + 4, 4);
        std::memcpy(&r.y, at + 8, 4);
        std::memcpy(&r.w1, at + 12, 4);
        std::memcpy(&r.h1, at + 16, 4);
        std::memcpy(&r.advance, at + 20, 4);
        std::memcpy(&r.ox, at + 24, 4);
        std::memcpy(&r.oy, at + 28, 4);
    };
    for (std::int32_t i = 0; i < count; ++i)
    {
        const char* at = bytes.data() + 8 + 33 * i;
        Record r{};
        r.code = static_cast<unsigned char>(at[0]);
        rest(at + 1, r);
        d.records.push_back(r);
    }
    // The characters beyond Latin-1: "WIDE", a count, 36-byte records; nothing after them.
    std::size_t at = 8 + 33 * static_cast<std::size_t>(count);
    if (at < bytes.size())
    {
        std::int32_t wide = 0;
        if (bytes.size() < at + 8 || bytes.compare(at, 4, "WIDE") != 0) return d;
        std::memcpy(&wide, bytes.data() + at + 4, 4);
        at += 8;
        if (wide < 0 || bytes.size() != at + 36 * static_cast<std::size_t>(wide)) return d;
        for (std::int32_t i = 0; i < wide; ++i, at += 36)
        {
            Record r{};
            std::uint32_t code = 0;
            std::memcpy(&code, bytes.data() + at, 4);
            r.code = char32_t(code);
            rest(bytes.data() + at + 4, r);
            d.records.push_back(r);
        }
    }
    d.valid = true;
    return d;
}

struct Page
{
    bool loaded = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Page LoadPage(const std::filesystem::path& path)
{
    Page page;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return page;
    image.format = PNG_FORMAT_RGBA;
    page.width = static_cast<int>(image.width);
    page.height = static_cast<int>(image.height);
    page.rgba.resize(PNG_IMAGE_SIZE(image));
    page.loaded = png_image_finish_read(&image, nullptr, page.rgba.data(), 0, nullptr) != 0;
    return page;
}

// The game keeps alpha x red / 255 of each page pixel.
int Coverage(const Page& page, int x, int y)
{
    const std::uint8_t* p = &page.rgba[(static_cast<std::size_t>(y) * page.width + x) * 4];
    return p[3] * p[0] / 255;
}

struct FontCase
{
    const char* name;
    std::u32string needed;
    int advanceShrink; // the game's AdjustSpacing after loading
    int lineShrink;
    int maxLine; // largest line height the layout allows, 0 = any
};

// Every character the game's languages write: printable ASCII, Latin-1, Latin
// Extended-A (Polish, and the names of players), the basic Cyrillic letters
// (Russian), and typographic dashes, quotes and the ellipsis.
std::u32string Europe()
{
    std::u32string all;
    for (char32_t c = 32; c <= 126; ++c) all += c;
    for (char32_t c = 160; c <= 383; ++c)
        if (c != 0x149) all += c;
    for (char32_t c = 0x400; c <= 0x45F; ++c) all += c;
    all += U"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2026";
    return all;
}

// The line height the game's loader takes: the cell height most glyphs share
// (the taller on a tie).
float LineOf(const std::vector<Record>& records)
{
    std::map<float, int> heights;
    for (const Record& r : records)
        heights[r.h1]++;
    float line = 0;
    int most = 0;
    for (const auto& [height, count] : heights)
        if (count >= most)
        {
            most = count;
            line = height;
        }
    return line;
}

const FontCase kFonts[] = {
    {"Fonts\\bauhaus9316", Europe(), 0, 0, 0},
    {"Fonts\\bauhaus9310", Europe(), 0, 0, 0},
    {"Fonts\\bauhaus9348", Europe(), 0, 0, 0},
    {"Fonts\\bauhaus9336", Europe(), 0, 0, 0},
    {"fonts\\harlowsoliditalic28bold", Europe(), 4, 15, 0},
    // Seven segments show numbers only.
    {"Fonts\\texasled28", U"0123456789 ", 0, 0, 32},
    {"Fonts\\bauhaus9312", Europe(), 0, 0, 0},
};
} // namespace

TEST(KitFonts, EveryFontHasAReadableDescriptionPagesAndTheNeededGlyphs)
{
    for (const FontCase& font : kFonts)
    {
        SCOPED_TRACE(font.name);
        const auto description = kit::Find(std::string(font.name) + "\\font.description", "");
        ASSERT_TRUE(description.has_value());
        const Description d = ReadDescription(*description);
        ASSERT_TRUE(d.valid) << "size does not match 8 + 33 x glyph count (+ 8 + 36 x wide glyph count)";
        ASSERT_GE(d.pages, 1);
        std::vector<Page> pages;
        for (int p = 0; p < d.pages; ++p)
        {
            const auto file = kit::Find(std::string(font.name) + "\\data" + std::to_string(p), ".png");
            ASSERT_TRUE(file.has_value()) << "page " << p;
            pages.push_back(LoadPage(*file));
            ASSERT_TRUE(pages.back().loaded);
            EXPECT_LE(pages.back().width, 512);
            EXPECT_LE(pages.back().height, 512);
        }
        std::map<char32_t, Record> glyphs;
        const float line = LineOf(d.records);
        for (const Record& r : d.records)
        {
            EXPECT_TRUE(glyphs.emplace(r.code, r).second) << "character " << int(r.code) << " listed twice";
            ASSERT_GE(r.page, 0);
            ASSERT_LT(r.page, d.pages);
            const Page& page = pages[static_cast<std::size_t>(r.page)];
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.x + r.w1 + 1, static_cast<float>(page.width));
            EXPECT_LE(r.y + r.h1 + 1, static_cast<float>(page.height));
            // A cell is never shorter than the line: only ink beyond it makes one taller.
            EXPECT_GE(r.h1, line) << "character " << int(r.code);
        }
        for (char32_t c : font.needed) EXPECT_TRUE(glyphs.count(c)) << "no glyph for character " << int(c);
        EXPECT_GT(line - static_cast<float>(font.lineShrink), 0.0f)
            << "line height after the game's adjustment";
        if (font.maxLine)
        {
            EXPECT_LE(line, static_cast<float>(font.maxLine));
        }
    }
}

TEST(KitFonts, GlyphsHoldInkAndSitCentredOnTheirAdvance)
{
    for (const FontCase& font : kFonts)
    {
        SCOPED_TRACE(font.name);
        const auto description = kit::Find(std::string(font.name) + "\\font.description", "");
        ASSERT_TRUE(description.has_value());
        const Description d = ReadDescription(*description);
        ASSERT_TRUE(d.valid);
        std::vector<Page> pages;
        for (int p = 0; p < d.pages; ++p)
            pages.push_back(
                LoadPage(*kit::Find(std::string(font.name) + "\\data" + std::to_string(p), ".png")));
        const float realLine = LineOf(d.records) - static_cast<float>(font.lineShrink);
        for (const Record& r : d.records)
        {
            SCOPED_TRACE("character " + std::to_string(int(r.code)));
            const Page& page = pages[static_cast<std::size_t>(r.page)];
            int ink = 0;
            for (int y = static_cast<int>(r.y); y <= static_cast<int>(r.y + r.h1); ++y)
                for (int x = static_cast<int>(r.x); x <= static_cast<int>(r.x + r.w1); ++x)
                    ink += Coverage(page, x, y) > 128;
            if (r.code == ' ' || r.code == 0xA0)
            {
                EXPECT_EQ(ink, 0);
            }
            else
            {
                EXPECT_GT(ink, 0) << "blank glyph";
            }
            // Transformed text is drawn centred on (pen + advance / 2, line top + line height / 2),
            // ignoring offsets; plain text at pen + offset. Both must agree within a pixel.
            const float advance = static_cast<float>(r.advance - font.advanceShrink);
            EXPECT_NEAR(static_cast<float>(r.ox) + (r.w1 + 1) / 2, advance / 2, 1.0f);
            EXPECT_NEAR(static_cast<float>(r.oy) + (r.h1 + 1) / 2, realLine / 2, 1.0f);
        }
    }
}
