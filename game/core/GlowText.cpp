#include "core/GlowText.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Font.h"
#include "render/TextAudit.h"
#include "base/IOBuffer.h"
#include "base/Random.h"
#include "render/Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace
{
// One pass of a box blur of the given radius along rows (horizontal) or columns.
void BoxBlur(std::vector<float>& values, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0) return;
    std::vector<float> out(values.size(), 0.0f);
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    const float norm = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; line++)
    {
        auto at = [&](int i) -> float& {
            return horizontal ? values[size_t(line) * size_t(width) + size_t(i)]
                              : values[size_t(i) * size_t(width) + size_t(line)];
        };
        auto put = [&](int i, float v) {
            if (horizontal) out[size_t(line) * size_t(width) + size_t(i)] = v;
            else out[size_t(i) * size_t(width) + size_t(line)] = v;
        };
        float sum = 0;
        for (int i = -radius; i <= radius; i++)
            if (i >= 0 && i < length) sum += at(i);
        for (int i = 0; i < length; i++)
        {
            put(i, sum * norm);
            int leaving = i - radius, entering = i + radius + 1;
            if (leaving >= 0) sum -= at(leaving);
            if (entering < length) sum += at(entering);
        }
    }
    values.swap(out);
}

Color GlowColourAt(const std::vector<Color>& colours, float t)
{
    if (colours.empty()) return Color(1, 1, 1, 1);
    if (colours.size() == 1) return colours[0];
    float pos = std::clamp(t, 0.0f, 1.0f) * float(colours.size() - 1);
    size_t i = std::min(colours.size() - 2, size_t(pos));
    float f = pos - float(i);
    const Color& a = colours[i];
    const Color& b = colours[i + 1];
    return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}

uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A glyph's coverage (0..1 per pixel).
struct Coverage
{
    int width = 0, height = 0;
    std::vector<float> alpha;
};

// The glyphs of a font read from its files: the description lists each
// glyph's page and rectangle, the pages hold the pixels (coverage is red times
// alpha, as the font makes its pages white). Drawn glyphs live in textures
// whose texels the renderers may keep scaled or not at all, so the pictures
// are made from the files. Only the glyphs some text has asked for are kept,
// each read once: glowing texts are titles and figures of a few letters,
// while a font holds hundreds in several scripts over several pages.
using GlyphSet = std::map<char32_t, Coverage>;

struct FontGlyphFile
{
    bool described = false;
    int pageCount = 0;
    // Each character's records in the description's order; the first whose
    // page reads gives the glyph.
    std::map<char32_t, std::vector<Font::GlyphRecord>> records;
    GlyphSet glyphs;
};

Coverage CutCoverage(const Image& source, const Font::GlyphRecord& r)
{
    const int w = int(r.wMinus1) + 1, h = int(r.hMinus1) + 1;
    Coverage glyph;
    glyph.width = w;
    glyph.height = h;
    glyph.alpha.assign(size_t(w) * size_t(h), 0.0f);
    for (int gy = 0; gy < h; gy++)
        for (int gx = 0; gx < w; gx++)
        {
            uint32_t pixel = source.PixelAt(int(r.x) + gx, int(r.y) + gy);
            float red = float((pixel >> 16) & 0xFF) / 255.0f, alpha = float(pixel >> 24) / 255.0f;
            glyph.alpha[size_t(gy) * size_t(w) + size_t(gx)] = red * alpha;
        }
    return glyph;
}

// The font's glyphs, with every character of `needed` read (a character
// without a glyph reads as empty). Only the pages holding characters not yet
// read are decoded, and let go of again once those are cut.
const GlyphSet& FontGlyphs(const std::string& fontName, const std::u32string& needed)
{
    static std::map<std::string, FontGlyphFile> cache;
    std::string key = fontName;
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    FontGlyphFile& file = cache[key];
    if (!file.described)
    {
        file.described = true;
        std::vector<Font::GlyphRecord> records;
        if (Font::ReadDescription(fontName, file.pageCount, records) && file.pageCount <= 64)
            for (const Font::GlyphRecord& r : records)
            {
                // advance and the offsets are left out: the font's own metrics place the glyphs.
                if (r.page < 0 || r.page >= file.pageCount) continue;
                if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.wMinus1) || !std::isfinite(r.hMinus1))
                    continue;
                int w = int(r.wMinus1) + 1, h = int(r.hMinus1) + 1;
                if (w <= 0 || h <= 0 || w > 1024 || h > 1024) continue;
                file.records[r.codePoint].push_back(r);
            }
    }
    std::map<int, Image> pages;
    for (char32_t c : needed)
    {
        if (file.glyphs.count(c)) continue;
        Coverage& glyph = file.glyphs[c];
        auto found = file.records.find(c);
        if (found == file.records.end()) continue;
        for (const Font::GlyphRecord& r : found->second)
        {
            auto page = pages.find(r.page);
            if (page == pages.end())
            {
                page = pages.emplace(r.page, Image()).first;
                page->second.Load(String::Format("%s\\data%d", fontName.c_str(), r.page));
            }
            if (page->second.IsEmpty()) continue;
            glyph = CutCoverage(page->second, r);
            break;
        }
    }
    return file.glyphs;
}

Coverage GlyphCoverage(Font* font, const GlyphSet& fromFiles, char32_t c)
{
    // Fonts described in text keep their glyph images; the others are read from their files.
    if (const Image* image = font->CharImage(c); image && !image->IsEmpty())
    {
        Coverage out;
        out.width = image->Width();
        out.height = image->Height();
        out.alpha.resize(size_t(out.width) * size_t(out.height));
        for (int y = 0; y < out.height; y++)
            for (int x = 0; x < out.width; x++)
                out.alpha[size_t(y) * size_t(out.width) + size_t(x)] = float(image->AlphaAt(x, y)) / 255.0f;
        return out;
    }
    auto found = fromFiles.find(c);
    return found == fromFiles.end() ? Coverage() : found->second;
}
} // namespace

GlowText::GlowText() = default;
GlowText::~GlowText() = default;

void GlowText::Clear()
{
    picture.Empty();
    sprite.reset();
    text.clear();
    textWidth = 0;
    letterAlpha.clear();
}

void GlowText::Render(const std::string& fontName, const std::string& value, const Style& style)
{
    Clear();
    text = value;
    Font* font = ResourcesBound() ? Res().GetFont(fontName) : nullptr;
    if (!font || !font->IsLoaded() || value.empty()) return;
    if (TextAudit::Enabled()) TextAudit::Note(fontName, value, Rect(), font->MissingGlyphs(value));

    // Where every glyph lands, relative to the first pen position.
    std::vector<Point> positions;
    font->GetCharPositions(value, positions);
    const std::u32string characters = Font::CodePoints(value);
    const GlyphSet& fromFiles = FontGlyphs(fontName, characters);
    std::vector<Coverage> glyphs(characters.size());
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (size_t i = 0; i < characters.size() && i < positions.size(); i++)
    {
        const char32_t c = characters[i];
        if (c == ' ' || c == '\n') continue;
        glyphs[i] = GlyphCoverage(font, fromFiles, c);
        const Coverage& glyph = glyphs[i];
        if (glyph.width <= 0 || glyph.height <= 0) continue;
        float x0 = positions[i].x, y0 = positions[i].y;
        float x1 = x0 + float(glyph.width), y1 = y0 + float(glyph.height);
        if (!any) minX = x0, minY = y0, maxX = x1, maxY = y1;
        minX = std::min(minX, x0), minY = std::min(minY, y0);
        maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
        any = true;
    }
    textWidth = float(font->TextWidth(value));
    if (!any) return;

    const int pad = std::max(0, style.radius) + 1;
    const int width = int(std::ceil(maxX - minX)) + 2 * pad;
    const int height = int(std::ceil(maxY - minY)) + 2 * pad;
    penX = pad - int(std::floor(minX));
    penY = pad - int(std::floor(minY));

    // The letters' coverage.
    std::vector<float> letters(size_t(width) * size_t(height), 0.0f);
    for (size_t i = 0; i < characters.size() && i < positions.size(); i++)
    {
        const Coverage& glyph = glyphs[i];
        if (glyph.width <= 0 || glyph.height <= 0) continue;
        int gx = penX + int(std::lround(positions[i].x)), gy = penY + int(std::lround(positions[i].y));
        for (int y = 0; y < glyph.height; y++)
            for (int x = 0; x < glyph.width; x++)
            {
                int tx = gx + x, ty = gy + y;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                float a = glyph.alpha[size_t(y) * size_t(glyph.width) + size_t(x)];
                float& dst = letters[size_t(ty) * size_t(width) + size_t(tx)];
                dst = std::max(dst, a);
            }
    }

    // The glow: the coverage blurred twice (a soft falloff reaching `radius`).
    std::vector<float> glow = letters;
    int blur = std::max(1, style.radius / 2);
    if (style.radius > 0)
        for (int pass = 0; pass < 2; pass++)
        {
            BoxBlur(glow, width, height, blur, true);
            BoxBlur(glow, width, height, blur, false);
        }
    else std::fill(glow.begin(), glow.end(), 0.0f);

    picture.Create(width, height);
    letterAlpha.assign(letters.size(), 0);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            size_t i = size_t(y) * size_t(width) + size_t(x);
            Color g = GlowColourAt(style.glow, width > 1 ? float(x) / float(width - 1) : 0.0f);
            float ta = letters[i] * style.text.a;
            float ga = std::min(1.0f, glow[i] * style.strength) * g.a;
            float oa = ta + ga * (1 - ta);
            letterAlpha[i] = ToByte(letters[i]);
            if (oa <= 0) continue;
            auto mix = [&](float t, float gl) { return (t * ta + gl * ga * (1 - ta)) / oa; };
            uint32_t pixel = uint32_t(ToByte(oa)) << 24 | uint32_t(ToByte(mix(style.text.r, g.r))) << 16 |
                             uint32_t(ToByte(mix(style.text.g, g.g))) << 8 | uint32_t(ToByte(mix(style.text.b, g.b)));
            picture.SetPixel(x, y, pixel);
        }
    sprite = std::make_unique<Sprite>();
    sprite->LoadImage(picture);
}

void GlowText::DrawCentered(float x, float y, float scale, float degrees) const
{
    if (sprite) Draw::Centered(sprite.get(), x, y, scale, degrees);
}

void GlowText::Draw(float x, float y) const
{
    if (sprite) Draw::TopLeft(sprite.get(), x - float(penX), y - float(penY));
}

bool GlowText::RandomLetterPixel(Random& generator, Point& offset) const
{
    if (picture.IsEmpty()) return false;
    const int width = picture.Width(), height = picture.Height();
    // A handful of tries finds a letter pixel on any real text; the centre otherwise.
    for (int tries = 0; tries < 200; tries++)
    {
        int x = generator.Get(width), y = generator.Get(height);
        if (letterAlpha[size_t(y) * size_t(width) + size_t(x)] >= 128)
        {
            offset = Point(float(x) - float(width) / 2, float(y) - float(height) / 2);
            return true;
        }
    }
    offset = Point(0, 0);
    return true;
}
