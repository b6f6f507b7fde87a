// font_preview: draws sample text with the generated bitmap fonts, the way the game
// places glyphs, so a person can look at the result.
//
// Input:  the program folder; reads Fonts/<name>/font.description and data<n>.png for
//         the fonts named on the command line (folder/name, e.g. Fonts/bauhaus9316).
// Output: one PNG sheet: per font, a line drawn glyph by glyph at pen + offset, and
//         under it the same line drawn with each glyph centred in its cell (pen +
//         advance / 2, line top + line height / 2, offsets ignored); a grey bar marks
//         each line box. Metric adjustments can be given as name:dx:dy.
// Limits: 8-bit RGBA pages only; glyphs are copied, not filtered; sheet 1000 px wide.
#include "PngWriter.h"

#include <png.h> // Required for: png_image_begin_read_from_file

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// Loads bitmap fonts from a font.description file and its data<n>.png pages into Font values, then
// composites sample text onto a Sheet. Load reads the page count and glyph count, decodes every
// page, and then reads that many 33-byte glyph records into a 256-slot table indexed by the 8-bit
// code. It also picks the most frequent cell height as the line height. main must load every font
// before it creates the Sheet, because the sheet height is summed from the line heights. After
// that it draws two passes per font and saves the sheet through PngWriter.
struct Glyph
{
    bool defined = false;
    int page = 0;
    float x = 0, y = 0, w = 0, h = 0;
    int advance = 0, ox = 0, oy = 0;
};

struct Page
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Font
{
    // Only the first count records are read, so anything stored after them in the file is never
    // looked at.
    Glyph glyphs[256];
    std::vector<Page> pages;
    float line = 0, space = 0;
};

// Throws when fewer than sizeof(T) bytes remain; otherwise it copies the value and moves at past
// it.
template <typename T> T Read(const std::vector<char>& bytes, std::size_t& at)
{
    T value{};
    if (at + sizeof(T) > bytes.size()) throw std::runtime_error("font.description is short");
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

Font Load(const std::string& dir)
{
    std::ifstream in(dir + "/font.description", std::ios::binary);
    if (!in) throw std::runtime_error("no font.description in " + dir);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    Font font;
    const int pages = Read<std::int32_t>(bytes, at);
    const int count = Read<std::int32_t>(bytes, at);
    for (int p = 0; p < pages; ++p)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = dir + "/data" + std::to_string(p) + ".png";
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            throw std::runtime_error("cannot read " + path);
        // Asking for RGBA makes libpng convert any page to 4 bytes per pixel, which is the layout
        // PNG_IMAGE_SIZE sizes and Blit indexes.
        image.format = PNG_FORMAT_RGBA;
        Page page;
        page.width = static_cast<int>(image.width);
        page.height = static_cast<int>(image.height);
        page.rgba.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, page.rgba.data(), 0, nullptr);
        font.pages.push_back(std::move(page));
    }
    // The line height the game takes: the cell height most glyphs share.
    std::map<float, int> heights;
    for (int i = 0; i < count; ++i)
    {
        const auto code = Read<std::uint8_t>(bytes, at);
        Glyph g;
        g.page = Read<std::int32_t>(bytes, at);
        g.x = Read<float>(bytes, at);
        g.y = Read<float>(bytes, at);
        // Blit copies w x h pixels, so a stored height of 17 draws 18 rows; the heights tally keys
        // the stored value.
        g.w = Read<float>(bytes, at) + 1;
        g.h = Read<float>(bytes, at) + 1;
        g.advance = Read<std::int32_t>(bytes, at);
        g.ox = Read<std::int32_t>(bytes, at);
        g.oy = Read<std::int32_t>(bytes, at);
        g.defined = true;
        // A repeated code keeps its first record, and the repeats are neither stored nor counted
        // toward the line height.
        if (!font.glyphs[code].defined)
        {
            heights[g.h - 1]++;
            font.glyphs[code] = g;
            if (code == ' ') font.space = static_cast<float>(g.advance);
        }
    }
    int most = 0;
    for (const auto& [height, glyphs] : heights)
        if (glyphs >= most)
        {
            most = glyphs;
            font.line = height;
        }
    return font;
}

class Sheet
{
  public:
    // The background is opaque dark grey, 40 in each colour channel.
    Sheet(int width, int height)
        : width_(width), height_(height), rgba_(static_cast<std::size_t>(width) * height * 4, 40)
    {
        for (std::size_t i = 3; i < rgba_.size(); i += 4)
            rgba_[i] = 255;
    }
    // Coverage is source red times source alpha; each target channel moves toward white by it.
    // With coverage 128, 40 becomes 40 + 215 * 128 / 255 = 147. Target pixels off the sheet are
    // skipped.
    void Blit(const Page& page, const Glyph& g, int dx, int dy)
    {
        for (int y = 0; y < static_cast<int>(g.h); ++y)
            for (int x = 0; x < static_cast<int>(g.w); ++x)
            {
                const int sx = static_cast<int>(g.x) + x, sy = static_cast<int>(g.y) + y;
                const int tx = dx + x, ty = dy + y;
                if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
                const std::size_t s = (static_cast<std::size_t>(sy) * page.width + sx) * 4;
                const int alpha = page.rgba[s + 3] * page.rgba[s] / 255;
                std::uint8_t* d = &rgba_[(static_cast<std::size_t>(ty) * width_ + tx) * 4];
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>(d[c] + (255 - d[c]) * alpha / 255);
            }
    }
    // Only the colour is set; alpha stays at 255.
    void Bar(int x, int y, int w, int h)
    {
        for (int ty = std::max(0, y); ty < std::min(height_, y + h); ++ty)
            for (int tx = std::max(0, x); tx < std::min(width_, x + w); ++tx)
            {
                std::uint8_t* d = &rgba_[(static_cast<std::size_t>(ty) * width_ + tx) * 4];
                d[0] = 70;
                d[1] = 60;
                d[2] = 90;
            }
    }
    void Save(const std::string& path) const { PngWriter::WriteRgba(path, width_, height_, rgba_); }

  private:
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: font_preview PROGRAM_FOLDER OUT.png FONT[:dx:dy]...\n");
        return 2;
    }
    try
    {
        // ASCII, then Latin-1 names (the game's 8-bit text): "Jürgen Ødegård, Åsa Núñez, Çelik ß".
        const std::string text = "Gloobs pop! 0123456789 {Quick fox} ~ #@$% J\xFCrgen \xD8" "deg\xE5rd, \xC5sa N\xFA\xF1" "ez, \xC7" "elik \xDF";
        std::vector<std::pair<std::string, Font>> fonts;
        // Each font adds two lines of line + 10 plus a 10-pixel gap, matching the top increments
        // in the drawing loop.
        int height = 10;
        for (int i = 3; i < argc; ++i)
        {
            std::string spec = argv[i];
            int dx = 0, dy = 0;
            const std::size_t colon = spec.find(':');
            if (colon != std::string::npos)
            {
                // Parsing starts at the colon, so "Fonts/x:1:-2" gives dx 1 and dy -2; a missing
                // dy stays 0.
                std::sscanf(spec.c_str() + colon, ":%d:%d", &dx, &dy);
                spec.erase(colon);
            }
            Font font = Load(std::string(argv[1]) + "/" + spec);
            for (Glyph& g : font.glyphs)
                if (g.defined) g.advance += dx;
            font.space += static_cast<float>(dx);
            font.line += static_cast<float>(dy);
            height += static_cast<int>(font.line) * 2 + 30;
            fonts.emplace_back(spec, std::move(font));
        }
        Sheet sheet(1000, height);
        int top = 10;
        for (auto& [name, font] : fonts)
        {
            for (int pass = 0; pass < 2; ++pass)
            {
                sheet.Bar(0, top, 6, static_cast<int>(font.line));
                float pen = 10;
                // unsigned char keeps Latin-1 bytes at 128..255 so they index the glyph table
                // without going negative.
                for (unsigned char c : text)
                {
                    const Glyph& g = font.glyphs[c];
                    // A character without a glyph draws nothing and does not move the pen.
                    if (!g.defined) continue;
                    if (c == ' ')
                    {
                        pen += font.space;
                        continue;
                    }
                    if (pass == 0)
                        sheet.Blit(font.pages[g.page], g, static_cast<int>(pen) + g.ox, top + g.oy);
                    else
                        sheet.Blit(font.pages[g.page], g,
                                   static_cast<int>(pen + g.advance / 2.0f - g.w / 2.0f),
                                   static_cast<int>(top + font.line / 2.0f - g.h / 2.0f));
                    pen += static_cast<float>(g.advance);
                }
                top += static_cast<int>(font.line) + 10;
            }
            top += 10;
        }
        sheet.Save(argv[2]);
        return 0;
    }
    catch (const std::exception& e)
    {
        // Short descriptions, unreadable pages and failed writes all end here with exit code 1.
        std::fprintf(stderr, "font_preview: error: %s\n", e.what());
        return 1;
    }
}
