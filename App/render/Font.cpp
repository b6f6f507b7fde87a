/*
 * Loads a bitmap font from either a binary description with numbered page files or a text
 * description with one page image, then draws, measures and wraps UTF-8 text with it. Load clears
 * the font, tries the binary form and then the text form, and sets `loaded` only when one of them
 * succeeds. The drawing and measuring calls all do nothing, or return zero, until then. Code
 * points below 256 live in the fixed `glyphs` array and higher ones in the `wide` map; Find and
 * Slot pick between the two. Glyph sprites point into `sprites`, `images` and the pages, so Clear
 * empties them in dependency order.
 */
#include "render/Font.h"

#include "base/DiagnosticLog.h"
#include "render/FXImage.h"
#include "render/FontPage.h"
#include "render/Graphics.h"
#include "base/IOBuffer.h"
#include "base/Utf8.h"
#include "Platform.h"
#include "render/TextAudit.h"
#include "render/TextureSplatter.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdlib>

namespace
{
// Sizes beyond these are a damaged description, not a font.
constexpr int kMaxPages = 256;
// Upper bounds checked against the header counts before any record is read.
constexpr int kMaxGlyphRecords = 65536;

// The glyph atlas shared by every text-format font.
TextureSplatter& SharedGlyphAtlas()
{
    // Created on first call and never destroyed, so every text font made later packs into the same
    // atlas, and the atlas stays valid through static destruction.
    static TextureSplatter* atlas = new TextureSplatter();
    return *atlas;
}

// The characters of a parenthesised list of quoted characters: ('a', 'b', '"').
// No glyph of a real font comes near these; a description that says otherwise
// is damaged, and its glyph is left out rather than cut from outside the page.
constexpr float kMaxGlyphExtent = 4096;

// True only when all four values are finite, the position is non-negative, the size is
// non-negative and none of them exceeds kMaxGlyphExtent.
bool GlyphFits(float x, float y, float w, float h)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && x >= 0 && y >= 0 &&
           x <= kMaxGlyphExtent && y <= kMaxGlyphExtent && w >= 0 && h >= 0 && w <= kMaxGlyphExtent &&
           h <= kMaxGlyphExtent;
}

// Collects the character after each single or double quote, from the first '(' at or after `from`
// up to the first ')'. For example, "('a', 'b')" gives a and b. A ')' written as a quoted
// character ends the list early.
std::vector<unsigned char> QuotedCharacters(const std::string& line, size_t from = 0)
{
    std::vector<unsigned char> out;
    size_t open = line.find('(', from);
    if (open == std::string::npos) return out;
    for (size_t i = open + 1; i < line.size(); i++)
    {
        char c = line[i];
        if (c == ')') break;
        if ((c == '\'' || c == '"') && i + 2 < line.size() + 1 && i + 1 < line.size())
        {
            out.push_back(static_cast<unsigned char>(line[i + 1]));
            // Skipping two lands on the closing quote, and the loop's increment then steps past
            // it, so a quoted ')' or quote is taken as a character.
            i += 2;  // the character and its closing quote
        }
    }
    return out;
}

// Every integer inside the first parenthesised part of the line, nested groups flattened.
std::vector<int> Numbers(const std::string& line)
{
    // Nesting depth counts the opening '(' itself, so the loop stops at the ')' that matches it.
    // For example, "(1, (2, -3)) 4" gives 1, 2, -3, and the 4 is never reached.
    std::vector<int> out;
    size_t open = line.find('(');
    if (open == std::string::npos) return out;
    int depth = 0;
    for (size_t i = open; i < line.size(); i++)
    {
        char c = line[i];
        if (c == '(') depth++;
        else if (c == ')')
        {
            if (--depth == 0) break;
        }
        else if ((c >= '0' && c <= '9') || (c == '-' && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9'))
        {
            char* end = nullptr;
            out.push_back(int(std::strtol(line.c_str() + i, &end, 10)));
            // strtol leaves `end` after the last digit; stepping back one lets the loop's
            // increment land on the first character after the number.
            i = size_t(end - line.c_str()) - 1;
        }
    }
    return out;
}

// Returns the first space-separated word after any leading spaces, and sets `rest` to the index
// after the space that ends it. For "  Define CharList", it returns "Define" and sets rest to 9.
String Keyword(const String& line, size_t& rest)
{
    size_t start = 0;
    while (start < line.size() && line[start] == ' ') start++;
    size_t space = line.find(' ', start);
    rest = space == std::string::npos ? line.size() : space + 1;
    return line.substr(start, space == std::string::npos ? std::string::npos : space - start);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

Font::Font() = default;

Font::~Font() { Clear(); }

// Page texels come from each FontPage. Each loaded glyph image is counted at four bytes per pixel.
size_t Font::TexelBytes() const
{
    size_t total = 0;
    for (const auto& page : pages) total += page->TexelBytes();
    for (const auto& image : images)
        if (image && image->Pixels()) total += size_t(image->Width()) * size_t(image->Height()) * 4;
    return total;
}

int Font::HeldPageCount() const
{
    return int(std::count_if(pages.begin(), pages.end(), [](const auto& page) { return page->IsHeld(); }));
}

void Font::SetUseClock(const std::atomic<int>* clock)
{
    // Every page gets the same clock, and ReleaseIdlePages compares against it.
    for (const auto& page : pages) page->SetUseClock(clock);
}

void Font::ReleasePages()
{
    for (const auto& page : pages) page->Release();
}

int Font::ReleaseIdlePages(int now, int idleUpdates)
{
    int released = 0;
    // Counts only the pages that actually let go of their texels on this call.
    for (const auto& page : pages)
        if (page->ReleaseIfIdle(now, idleUpdates)) released++;
    return released;
}

void Font::Clear()
{
    loaded = false;
    // Resets every Latin-1 slot in place, since the array has a fixed size. The wide glyphs are
    // removed entirely.
    for (Glyph& g : glyphs) g = Glyph();
    wide.clear();
    savedMetrics.clear();
    // The glyph sprites first: they point into the pages.
    sprites.clear();
    images.clear();
    pages.clear();
    spaceWidth = lineHeight = 0;
}

bool Font::Load(const std::string& name, bool keepColours)
{
    Clear();
    // The text form is tried only when the binary description could not be read. Its "<name>.txt"
    // lies beside the folder rather than inside it.
    if (!LoadBinary(name, keepColours) && !LoadText(name, keepColours))
    {
        gLog.Write("Could not load font: %s", name.c_str());
        // Clears a second time so that pages or glyphs left by a partly successful attempt are
        // dropped.
        Clear();
        return false;
    }
    loaded = true;
    fontName = name;
    return true;
}

void Font::DefineGlyph(char32_t c, int page, float x, float y, float wMinus1, float hMinus1, float advance,
                       float xOffset, float yOffset)
{
    // The first definition of a code point wins. Later records for the same character change
    // nothing.
    Glyph& g = Slot(c);
    if (g.defined) return;
    if (c == ' ')
    {
        // A space only advances the pen, so it gets no rect and no sprite.
        spaceWidth = advance;
        g.defined = true;
        g.advance = advance;
        return;
    }
    g.advance = advance;
    g.defined = true;
    g.xOffset = xOffset;
    g.yOffset = yOffset;
    g.rect = Rect(x, y, wMinus1 + 1, hMinus1 + 1);
    // A page index out of range, or a page not holding its texels, leaves the glyph defined but
    // without a sprite. Draw then skips it without advancing.
    if (page >= 0 && page < int(pages.size()) && pages[size_t(page)]->IsHeld())
    {
        const Image* unscaled = &pages[size_t(page)]->Unscaled();
        int gx = int(std::lround(x)), gy = int(std::lround(y));
        int gw = int(std::lround(wMinus1)) + 1, gh = int(std::lround(hMinus1)) + 1;
        // The cut is made only when the rounded rect lies wholly inside the unscaled page.
        // Otherwise the glyph is drawn from the page texture.
        if (unscaled && !unscaled->IsEmpty() && gx >= 0 && gy >= 0 && gw > 0 && gh > 0 &&
            gx + gw <= unscaled->Width() && gy + gh <= unscaled->Height())
        {
            // A page scaled down for a smaller frame cuts each glyph at a
            // fraction of a texel, so letters would come out a pixel wider or
            // narrower by where they lie in the page and stand unevenly apart
            // ("Musi c"). Each glyph is scaled on its own instead: every
            // letter starts on a whole pixel where it is drawn.
            Image glyph(gw, gh);
            for (int row = 0; row < gh; row++)
                std::copy(unscaled->Pixels() + size_t(gy + row) * size_t(unscaled->Width()) + size_t(gx),
                          unscaled->Pixels() + size_t(gy + row) * size_t(unscaled->Width()) + size_t(gx + gw),
                          glyph.Pixels() + size_t(row) * size_t(gw));
            auto sprite = std::make_unique<Sprite>();
            sprite->LoadImage(glyph);
            sprites.push_back(std::move(sprite));
        }
        else
        {
            // The glyph is a part of the page: the page is wanted whenever it is drawn.
            sprites.push_back(std::make_unique<Sprite>(pages[size_t(page)]->GetTexture(), g.rect));
            // Registers the page as the sprite's texel provider, so a page that has let its texels
            // go can bring them back when this glyph is drawn.
            sprites.back()->SetTexelProvider(pages[size_t(page)].get());
        }
        g.sprite = sprites.back().get();
    }
}

bool Font::ReadDescription(const std::string& name, int& pageCount, std::vector<GlyphRecord>& records)
{
    records.clear();
    IOBuffer in;
    // Eight bytes are the page count and glyph count of the header. A shorter file fails here.
    if (!in.LoadFromFile(String::Format("%s\\font.description", name.c_str())) || in.Size() < 8) return false;
    pageCount = in.ReadInt();
    int glyphCount = in.ReadInt();
    if (pageCount < 0 || pageCount > kMaxPages || glyphCount < 0 || glyphCount > kMaxGlyphRecords) return false;
    // A short file defines the glyphs it holds.
    glyphCount = std::min(glyphCount, (in.Size() - 8) / 33);
    auto readRest = [&](GlyphRecord& r) {
        r.page = in.ReadInt();
        r.x = in.ReadFloat(), r.y = in.ReadFloat(), r.wMinus1 = in.ReadFloat(), r.hMinus1 = in.ReadFloat();
        r.advance = in.ReadInt(), r.xOffset = in.ReadInt(), r.yOffset = in.ReadInt();
    };
    for (int i = 0; i < glyphCount; i++)
    {
        GlyphRecord r;
        // One-byte records can only hold code points 0 to 255.
        r.codePoint = in.ReadByte();
        readRest(r);
        records.push_back(r);
    }
    // The glyphs beyond Latin-1 follow, each with its whole code point.
    char tag[4] = {};
    // The tag and the wide count need 8 bytes together. Without them, the Latin-1 records alone
    // are the result.
    if (in.Size() - in.Position() >= 8)
    {
        in.ReadBytes(tag, 4);
        if (std::string(tag, 4) == "WIDE")
        {
            int wideCount = std::clamp(in.ReadInt(), 0, kMaxGlyphRecords);
            // Wide records are 36 bytes, because the code point takes a whole four-byte int.
            wideCount = std::min(wideCount, (in.Size() - in.Position()) / 36);
            for (int i = 0; i < wideCount; i++)
            {
                GlyphRecord r;
                r.codePoint = char32_t(uint32_t(in.ReadInt()));
                readRest(r);
                // Code points below 256 belong to the one-byte records, and those above 0x10FFFF
                // are not Unicode, so both are dropped silently.
                if (r.codePoint >= 256 && r.codePoint <= 0x10FFFF) records.push_back(r);
            }
        }
    }
    return true;
}

bool Font::LoadBinary(const std::string& name, bool keepColours)
{
    int pageCount = 0;
    std::vector<GlyphRecord> records;
    if (!ReadDescription(name, pageCount, records))
    {
        IOBuffer probe;
        if (probe.LoadFromFile(String::Format("%s\\font.description", name.c_str())))
            gLog.Write("Damaged font description: %s", name.c_str());
        return false;
    }
    for (int i = 0; i < pageCount; i++)
    {
        // Page i is loaded from "<name>\data<i>". The page count comes from the description, not
        // from the files present.
        pages.push_back(std::make_unique<FontPage>(String::Format("%s\\data%d", name.c_str(), i), keepColours));
        pages.back()->Load();
    }
    // The line height is the cell height most glyphs share (the taller one on a
    // tie): each cell spans the line, and only a glyph whose ink reaches beyond
    // it (an accented capital) has a taller cell.
    std::map<float, int> heights;
    for (const GlyphRecord& r : records)
    {
        // Records with a rect or metric out of range are skipped entirely. They neither define a
        // glyph nor count toward the line height.
        if (!GlyphFits(r.x, r.y, r.wMinus1 + 1, r.hMinus1 + 1) || std::abs(float(r.advance)) > kMaxGlyphExtent ||
            std::abs(float(r.xOffset)) > kMaxGlyphExtent || std::abs(float(r.yOffset)) > kMaxGlyphExtent)
            continue;
        // Repeats are left out of the height count as well as the definition, so a duplicated
        // record cannot sway the line height.
        if (IsDefined(r.codePoint)) continue;
        heights[r.hMinus1]++;
        DefineGlyph(r.codePoint, r.page, r.x, r.y, r.wMinus1, r.hMinus1, float(r.advance), float(r.xOffset),
                    float(r.yOffset));
    }
    lineHeight = 0;
    int most = 0;
    // The map iterates heights in ascending order, and `>=` lets a later, taller height win a tie.
    // For counts {11: 3, 14: 3, 9: 1} (hMinus1 values), the line height is 14.
    for (const auto& [height, count] : heights)
        if (count >= most)
        {
            most = count;
            lineHeight = height;
        }
    // Glyphs cut from unscaled pages hold their own texels.
    for (const auto& page : pages) page->DropUnscaled();
    return true;
}

bool Font::LoadText(const std::string& name, bool keepColours)
{
    IOBuffer in;
    if (!in.LoadFromFile(String::Format("%s.txt", name.c_str()))) return false;
    std::vector<unsigned char> chars;
    std::vector<int> widths, rects, offsets;
    String imageFile;
    int layerSpace = -1;
    unsigned char layerChar = 0;
    int layerAdvance = 0;
    bool haveLayerWidth = false;
    String line;
    while (in.ReadLine(line))
    {
        size_t rest = 0;
        // Only lines starting with Define, LayerSetImage or LayerSetCharWidths are read. Any other
        // line is ignored.
        String keyword = Keyword(line, rest);
        if (keyword == "Define")
        {
            size_t after = 0;
            // The second word names the list. The numbers are then read from the first
            // parenthesised part after the keyword.
            String list = Keyword(line.substr(rest), after);
            if (list == "CharList") chars = QuotedCharacters(line, rest);
            else if (list == "WidthList") widths = Numbers(line.substr(rest));
            else if (list == "RectList") rects = Numbers(line.substr(rest));
            else if (list == "OffsetList") offsets = Numbers(line.substr(rest));
        }
        else if (keyword == "LayerSetImage")
        {
            size_t open = line.find('\'', rest);
            size_t close = open == std::string::npos ? open : line.find('\'', open + 1);
            // The image name is the text between the first pair of single quotes after the
            // keyword. Without a closing quote, no image is set.
            if (close != std::string::npos) imageFile = line.substr(open + 1, close - open - 1);
        }
        else if (keyword == "LayerSetCharWidths")
        {
            std::vector<unsigned char> listed = QuotedCharacters(line, rest);
            size_t closeParen = line.find(')', rest);
            if (!listed.empty() && closeParen != std::string::npos)
            {
                size_t p = closeParen + 1;
                while (p < line.size() && IsBlank(line[p])) p++;
                layerChar = listed[0];
                // The width is the integer just after the ')' that closes the list. Only the first
                // listed character is used.
                layerAdvance = std::atoi(line.c_str() + p);
                haveLayerWidth = true;
            }
        }
    }

    // The page image sits beside the description.
    size_t slash = name.find_last_of("\\/");
    String folder = slash == std::string::npos ? String() : String(name.substr(0, slash)) + "\\";
    Image page;
    if (!imageFile.empty())
    {
        String path = String::Format("%s%s", folder.c_str(), imageFile.c_str());
        // A name with no dot after the folder goes to Image::Load, and one with an extension goes
        // to LoadFile.
        if (path.find('.', folder.size()) != std::string::npos) page.LoadFile(path);
        else page.Load(path);
    }
    if (page.IsEmpty()) gLog.Write("Font page image missing: %s", imageFile.c_str());

    Graphics& g = gGraphics;
    g.PushBatching(true);
    // Sprites are loaded while a splatter is current. When the caller has none, the shared atlas
    // is sized once and made current here, then unset at the end.
    TextureSplatter* previous = g.CurrentSplatter();
    if (!previous)
    {
        TextureSplatter& atlas = SharedGlyphAtlas();
        if (!atlas.IsEnabled()) atlas.Init(256, 256);
        g.SetCurrentSplatter(&atlas);
    }

    lineHeight = 0;
    std::vector<unsigned char> order;
    for (size_t i = 0; i < chars.size(); i++)
    {
        unsigned char c = chars[i];
        // Character i takes widths[i], offsets[2i] and offsets[2i+1], and rects[4i] to rects[4i+3]
        // as x, y, width and height. For i = 2, that is rects 8 to 11. A shorter list leaves
        // zeros.
        Glyph& glyph = glyphs[c];
        glyph.advance = i < widths.size() ? float(widths[i]) : 0;
        if (c == ' ') spaceWidth = glyph.advance, layerSpace = 1;
        glyph.xOffset = 2 * i + 1 < offsets.size() ? float(offsets[2 * i]) : 0;
        glyph.yOffset = 2 * i + 1 < offsets.size() ? float(offsets[2 * i + 1]) : 0;
        if (4 * i + 3 < rects.size() &&
            GlyphFits(float(rects[4 * i]), float(rects[4 * i + 1]), float(rects[4 * i + 2]), float(rects[4 * i + 3])))
            glyph.rect = Rect(float(rects[4 * i]), float(rects[4 * i + 1]), float(rects[4 * i + 2]), float(rects[4 * i + 3]));
        // Here the line height is simply the tallest glyph rect, unlike the most common height
        // used for binary fonts.
        lineHeight = std::max(lineHeight, glyph.rect.height);
        glyph.defined = true;
        // The glyph is defined even when it has no image. A space, a missing page or an empty rect
        // keeps only its metrics.
        if (c == ' ' || page.IsEmpty() || glyph.rect.width <= 0 || glyph.rect.height <= 0) continue;

        // Cut the glyph with a one-pixel border, make it white, and crop it to its
        // visible pixels from an even corner.
        int w = int(glyph.rect.width), h = int(glyph.rect.height);
        FXImage cell;
        cell.Create(w + 2, h + 2);
        cell.BlitRegion(page, int(glyph.rect.x), int(glyph.rect.y), w, h, 1, 1);
        uint32_t* p = cell.Pixels();
        for (int k = 0; k < cell.Width() * cell.Height(); k++) p[k] |= 0x00FFFFFFu;
        // The one-pixel border moves the glyph's pixels one to the right and down, which these
        // subtractions undo.
        glyph.xOffset -= 1;
        glyph.yOffset -= 1;
        Rect box = cell.BoundsOfVisible();
        // The crop corner is rounded down to even. For a visible box starting at x = 5, left is 4,
        // and a glyph with xOffset 3 ends at 3 - 1 + 4 = 6.
        int left = int(box.x) & ~1, top = int(box.y) & ~1;
        glyph.xOffset += float(left);
        glyph.yOffset += float(top);
        // Up to one transparent column and row past the visible box; the sprite
        // leaves them out.
        int right = std::min(cell.Width(), int(box.x + box.width) + 1);
        int bottom = std::min(cell.Height(), int(box.y + box.height) + 1);
        auto image = std::make_unique<Image>();
        image->CopyRegion(cell, left, top, right - left, bottom - top);
        glyph.image = image.get();
        images.push_back(std::move(image));
        order.push_back(c);
    }

    // Largest glyphs first, so that the packer places them best.
    auto area = [&](unsigned char c) { return glyphs[c].image->Width() * glyphs[c].image->Height(); };
    // A plain exchange sort by descending image area. The order decides only which glyph's sprite
    // is made first.
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (size_t i = 0; i + 1 < order.size(); i++)
            if (area(order[i]) < area(order[i + 1]))
            {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
    }
    for (unsigned char c : order)
    {
        const Image& image = *glyphs[c].image;
        auto sprite = std::make_unique<Sprite>();
        // The region's right and bottom are width - 1 and height - 1.
        sprite->LoadRegion(image, Rect(0, 0, float(image.Width() - 1), float(image.Height() - 1)));
        glyphs[c].sprite = sprite.get();
        sprites.push_back(std::move(sprite));
    }
    // The layer width sets the space only when CharList held no space (layerSpace is set to 1 when
    // one is listed).
    if (layerSpace < 0 && haveLayerWidth && layerChar == ' ') spaceWidth = float(layerAdvance);
    if (haveLayerWidth)
    {
        glyphs[layerChar].defined = true;
        // A listed space keeps its CharList width. Any other layer character, even one defined by
        // CharList, takes the layer advance.
        if (layerChar != ' ' || layerSpace < 0) glyphs[layerChar].advance = float(layerAdvance);
    }

    // The splatter is unset only when this call set it, so a splatter chosen by the caller stays
    // current.
    if (!previous) g.SetCurrentSplatter(nullptr);
    g.PopBatching();
    (void)keepColours;
    return true;
}

// ---------------------------------------------------------------- drawing

std::u32string Font::CodePoints(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    // Utf8::Next advances `at` by the whole sequence, so the result has one entry per character,
    // not per byte.
    for (size_t at = 0; at < text.size();) out += Utf8::Next(text, at);
    return out;
}

void Font::Draw(const std::string& text, float x, float y)
{
    // Text is noted for the audit before drawing, with its measured box and the characters the
    // font lacks.
    if (!loaded) return;
    // Text drawn fully transparent (credits scrolled out of their window) is not seen.
    if (TextAudit::Enabled() && gGraphics.CurrentColor().a > 0.02f)
    {
        const Point size = MeasureText(text);
        TextAudit::Note(fontName, text, Rect(x, y, size.x, size.y), MissingGlyphs(text));
    }
    float penX = x, penY = y;
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Utf8::Next(text, at);
        if (c == '\n')
        {
            penX = x;
            penY += lineHeight;
            continue;
        }
        const Glyph* g = Find(c);
        // Characters with no glyph, or an undefined one, are skipped without moving the pen.
        if (!g || !g->defined) continue;
        if (c == ' ')
        {
            // The space uses spaceWidth rather than its glyph's advance. After AdjustSpacing, the
            // two differ only if the space glyph was changed separately.
            penX += spaceWidth;
            continue;
        }
        if (g->sprite) g->sprite->Draw(penX + g->xOffset, penY + g->yOffset);
        penX += g->advance;
    }
}

void Font::DrawTransformed(const std::string& text, const Matrix& matrix)
{
    if (!loaded) return;
    // Turned or scaled text has no plain box; its characters are still checked.
    if (TextAudit::Enabled()) TextAudit::Note(fontName, text, Rect(), MissingGlyphs(text));
    // The pen works in untransformed units starting at the origin. Only each glyph's cell centre
    // goes through the matrix.
    float penX = 0, lineY = 0;
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Utf8::Next(text, at);
        if (c == '\n')
        {
            penX = 0;
            lineY += lineHeight;
            continue;
        }
        const Glyph* g = Find(c);
        if (!g || !g->defined) continue;
        if (c == ' ')
        {
            penX += spaceWidth;
            continue;
        }
        if (g->sprite)
        {
            // The centre is half the advance across and half the line height down. It is taken
            // through the matrix as a vector and added to entries (3,0) and (3,1) of a copy, which
            // the sprite is then drawn with.
            Point centre = matrix.TransformVector(penX + g->advance / 2, lineY + lineHeight / 2);
            Matrix m = matrix;
            m.At(3, 0) += centre.x;
            m.At(3, 1) += centre.y;
            g->sprite->Draw(m);
        }
        penX += g->advance;
    }
}

// ---------------------------------------------------------------- measuring

int Font::TextWidth(const std::string& text) const
{
    if (!loaded) return 0;
    float widest = 0, line = 0;
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Utf8::Next(text, at);
        if (c == '\n')
        {
            // Each line break closes a line, so the widest of all lines is kept.
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        const Glyph* g = Find(c);
        // A space adds spaceWidth even when the font has no space glyph, unlike Draw, which skips
        // it.
        if (c == ' ') line += spaceWidth;
        else if (g && g->defined) line += g->advance;
    }
    widest = std::max(widest, line);
    // Rounded to nearest: a widest line of 10.4 gives 10, and 10.5 gives 11.
    return int(widest + 0.5f);
}

Point Font::MeasureText(const std::string& text) const
{
    if (!loaded || text.empty()) return Point(0, 0);
    float penX = 0, widest = 0;
    // `lastLine` is the last line holding a drawn character, so trailing line breaks add no
    // height: "ab\n\n" measures one line tall.
    int lineNumber = 1, lastLine = 0;
    const Glyph* last = nullptr;
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Utf8::Next(text, at);
        if (c == '\n')
        {
            penX = 0;
            lineNumber++;
            continue;
        }
        const Glyph* g = Find(c);
        if (!g || !g->defined) continue;
        penX += c == ' ' ? spaceWidth : g->advance;
        widest = std::max(widest, penX);
        lastLine = lineNumber;
        last = g;
    }
    // When the last character's image is wider than its advance, the width grows by the overhang,
    // so its ink is inside the box.
    if (last && last->image && float(last->image->Width()) > last->advance)
        widest += float(last->image->Width()) - last->advance;
    return Point(widest, lineHeight * float(lastLine));
}

String Font::WrapText(const std::string& text, float width) const
{
    String out(text);
    if (!loaded) return out;
    float x = 0;
    bool justBroke = false;
    size_t lineStart = 0;
    // `b` is always the first byte of a character; `next` the first of the one after.
    for (size_t b = 0; b < out.size();)
    {
        size_t next = b;
        const char32_t c = Utf8::Next(out, next);
        float w = 0;
        if (c == '\n')
        {
            // A break already in the text starts a new line: later breaks never reach back past it.
            x = 0;
            lineStart = next;
            justBroke = false;
            b = next;
            continue;
        }
        const Glyph* g = Find(c);
        if (c != ' ' && g && g->defined)
        {
            w = g->advance;
            justBroke = false;
        }
        else if (c == ' ' && justBroke)
        {
            size_t end = b;
            while (end < out.size() && out[end] == ' ') end++;
            out.erase(b, end - b);
            continue;
        }
        else if (c == ' ')
        {
            w = spaceWidth;
        }
        if (width < x + w)
        {
            x = 0;
            size_t breakAt = std::string::npos;
            // Spaces and hyphens are single bytes that never occur inside a
            // UTF-8 sequence, so the search back can go byte by byte.
            for (size_t k = b; k-- > lineStart;)
            {
                if (out[k] == ' ')
                {
                    // The space is replaced rather than a break added, so the text keeps its
                    // length.
                    out[k] = '\n';
                    breakAt = k;
                    break;
                }
                if (out[k] == '-')
                {
                    // The hyphen stays at the end of its line.
                    out.insert(k + 1, 1, '\n');
                    breakAt = k + 1;
                    break;
                }
            }
            if (breakAt == std::string::npos)
            {
                // A word longer than the line: break before its overflowing character
                // (never at the very start of a line, which would loop forever).
                if (b > lineStart)
                {
                    out.insert(b, 1, '\n');
                    lineStart = b + 1;
                    justBroke = true;
                    // The loop measures the moved character next.
                    x = 0;
                    // After the insert, b + 1 is the overflowing character, now first on the new
                    // line.
                    b = b + 1;
                    continue;
                }
                x += w;
                b = next;
                continue;
            }
            lineStart = breakAt + 1;
            b = breakAt + 1;
            justBroke = true;
            x = w;
            continue;
        }
        x += w;
        b = next;
    }
    return out;
}

int Font::CharWidth(char32_t c) const
{
    // The space answers with spaceWidth even when it has no glyph. Both values are truncated
    // toward zero.
    if (c == ' ') return int(spaceWidth);
    const Glyph* g = Find(c);
    return g && g->defined ? int(g->advance) : 0;
}

int Font::CharAdvance(char32_t c) const
{
    const Glyph* g = Find(c);
    // Unlike CharWidth, the advance is returned for any Latin-1 code point, defined or not, and
    // for the space too.
    return g ? int(g->advance) : 0;
}

Point Font::CharOffset(char32_t c) const
{
    const Glyph* g = Find(c);
    return g ? Point(g->xOffset, g->yOffset) : Point(0, 0);
}

void Font::GetCharPositions(const std::string& text, std::vector<Point>& out) const
{
    out.clear();
    float penX = 0, penY = 0;
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Utf8::Next(text, at);
        if (c == '\n')
        {
            penX = 0;
            penY += lineHeight;
            // A line break gets its own entry at the start of the next line, keeping one entry per
            // code point.
            out.push_back(Point(0, penY));
            continue;
        }
        if (c == ' ')
        {
            out.push_back(Point(penX, penY));
            penX += spaceWidth;
            continue;
        }
        const Glyph* g = Find(c);
        // Only wide code points with no map entry reach here. An undefined Latin-1 glyph takes the
        // branch below with its stored metrics.
        if (!g)
        {
            out.push_back(Point(penX, penY));
            continue;
        }
        out.push_back(Point(penX + g->xOffset, penY + g->yOffset));
        penX += g->advance;
    }
}

Sprite* Font::CharSprite(char32_t c) const
{
    const Glyph* g = Find(c);
    return g && g->defined ? g->sprite : nullptr;
}

const Image* Font::CharImage(char32_t c) const
{
    const Glyph* g = Find(c);
    return g && g->defined ? g->image : nullptr;
}

std::u32string Font::MissingGlyphs(const std::string& text) const
{
    std::u32string missing;
    for (size_t at = 0; at < text.size();)
    {
        const char32_t c = Utf8::Next(text, at);
        // Each missing character is listed once, in the order it first appears.
        if (c != '\n' && !IsDefined(c) && missing.find(c) == std::u32string::npos) missing += c;
    }
    return missing;
}

void Font::AdjustSpacing(float dx, float dy)
{
    for (Glyph& g : glyphs)
        if (g.defined) g.advance += dx;
    // The wide glyphs are adjusted too, so every defined glyph moves by the same amount.
    for (auto& [c, g] : wide)
        if (g.defined) g.advance += dx;
    spaceWidth += dx;
    lineHeight += dy;
}

void Font::ScaleMetrics(float factor)
{
    // The results are not rounded to integers. For example, an advance of 7 with factor 1.5
    // becomes 11.0, and 7 with factor 1.2 becomes 8.9. The space width and line height are left as
    // they were.
    auto scale = [factor](Glyph& g) {
        if (!g.defined) return;
        g.advance = g.advance * factor + 0.5f;
        g.xOffset = g.xOffset * factor + 0.5f;
        g.yOffset = g.yOffset * factor + 0.5f;
    };
    for (Glyph& g : glyphs) scale(g);
    for (auto& [c, g] : wide) scale(g);
}

void Font::PushMetrics()
{
    // Saved sets stack at the front, so each PopMetrics restores the most recent PushMetrics.
    savedMetrics.emplace_front();
    Metrics& m = savedMetrics.front();
    m.spaceWidth = spaceWidth;
    m.lineHeight = lineHeight;
    // Copies whole Glyph records, sprite and image pointers included. Those pointers stay valid
    // only while the font is not cleared or reloaded.
    std::copy(std::begin(glyphs), std::end(glyphs), std::begin(m.glyphs));
    m.wide = wide;
}

void Font::PopMetrics()
{
    if (savedMetrics.empty()) return;
    const Metrics& m = savedMetrics.front();
    spaceWidth = m.spaceWidth;
    lineHeight = m.lineHeight;
    std::copy(std::begin(m.glyphs), std::end(m.glyphs), std::begin(glyphs));
    wide = m.wide;
    // The saved set is removed after it is restored.
    savedMetrics.pop_front();
}
