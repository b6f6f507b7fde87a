#include "render/FXImage.h"
#include "render/Font.h"
#include "base/IOBuffer.h"
#include "RenderSupport.h"

namespace
{
struct GlyphRecord
{
    uint8_t code;
    int page;
    float x, y, wMinus1, hMinus1;
    int advance, xOffset, yOffset;
};
} // namespace

class FontTest : public QuietRenderTest
{
protected:
    // A binary font: every listed character an 8 x 12 white box, advance 10,
    // offsets (1, 2); the space advances 10 too.
    void WriteBinaryFont(const std::string& folder, const std::string& characters, std::vector<GlyphRecord> extra = {},
                         std::vector<std::pair<char32_t, GlyphRecord>> wide = {})
    {
        std::vector<GlyphRecord> records;
        int slot = 0;
        for (char c : characters)
        {
            float x = float((slot % 20) * 12), y = float((slot / 20) * 14);
            records.push_back({uint8_t(c), 0, x, y, 7, 11, 10, 1, 2});
            slot++;
        }
        records.insert(records.end(), extra.begin(), extra.end());
        IOBuffer out;
        out.WriteInt(1);
        out.WriteInt(int(records.size()));
        for (const GlyphRecord& r : records)
        {
            out.WriteByte(r.code);
            out.WriteInt(r.page);
            out.WriteFloat(r.x);
            out.WriteFloat(r.y);
            out.WriteFloat(r.wMinus1);
            out.WriteFloat(r.hMinus1);
            out.WriteInt(r.advance);
            out.WriteInt(r.xOffset);
            out.WriteInt(r.yOffset);
        }
        // The characters beyond Latin-1, as the font tool writes them after the one-byte records.
        if (!wide.empty())
        {
            for (char c : std::string("WIDE")) out.WriteByte(uint8_t(c));
            out.WriteInt(int(wide.size()));
            for (const auto& [code, r] : wide)
            {
                out.WriteInt(int(code));
                out.WriteInt(r.page);
                out.WriteFloat(r.x);
                out.WriteFloat(r.y);
                out.WriteFloat(r.wMinus1);
                out.WriteFloat(r.hMinus1);
                out.WriteInt(r.advance);
                out.WriteInt(r.xOffset);
                out.WriteInt(r.yOffset);
            }
        }
        ASSERT_TRUE(out.SaveToFile(data / (folder + "/font.description")));
        // Grey page: red carries the coverage, so boxes are white at full strength.
        std::vector<GlyphRecord> inked = records;
        for (const auto& [code, r] : wide) inked.push_back(r);
        Image page = MakeImage(256, 256, [&](int x, int y) {
            for (const GlyphRecord& r : inked)
                if (x >= r.x && x <= r.x + r.wMinus1 && y >= r.y && y <= r.y + r.hMinus1) return 0xFFFFFFFFu;
            return 0xFF000000u;
        });
        ASSERT_TRUE(page.SavePNG(data / (folder + "/data0.png")));
    }
};

TEST_F(FontTest, BinaryFontMetrics)
{
    Start();
    std::string chars = " abcdefghijklmnopqrstuvwxyzAB-\xE9";
    WriteBinaryFont("Fonts/plain", chars, {{'a', 0, 0, 0, 7, 11, 99, 0, 0}});  // a repeat: ignored
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\plain"));
    EXPECT_FLOAT_EQ(font.LineHeight(), 11);
    EXPECT_EQ(font.CharWidth('a'), 10);
    EXPECT_EQ(font.CharWidth(' '), 10);
    EXPECT_EQ(font.CharWidth('%'), 0);
    EXPECT_EQ(font.CharWidth(0xE9), 10);  // codes above 127 index by their unsigned value
    EXPECT_EQ(font.TextWidth("ab\nabc"), 30);
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth("\xE9\xE9"), 20);
    Point size = font.MeasureText("ab\nabc\n");
    EXPECT_FLOAT_EQ(size.x, 30);
    EXPECT_FLOAT_EQ(size.y, 22);
    EXPECT_EQ(font.MeasureText("").x, 0);

    std::vector<Point> positions;
    font.GetCharPositions("a b\nc", positions);
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_EQ(positions[0], Point(1, 2));
    EXPECT_EQ(positions[1], Point(10, 0));
    EXPECT_EQ(positions[2], Point(21, 2));
    EXPECT_EQ(positions[3], Point(0, 11));
    EXPECT_EQ(positions[4], Point(1, 13));

    font.PushMetrics();
    font.ScaleMetrics(1);
    EXPECT_EQ(font.CharAdvance('a'), 10);  // 10.5 truncated
    EXPECT_EQ(font.CharOffset('a'), Point(1.5f, 2.5f));
    EXPECT_EQ(font.TextWidth("aa"), 21);
    font.AdjustSpacing(2, 3);
    EXPECT_FLOAT_EQ(font.LineHeight(), 14);
    font.PopMetrics();
    EXPECT_EQ(font.CharOffset('a'), Point(1, 2));
    EXPECT_EQ(font.TextWidth("aa"), 20);
    EXPECT_FLOAT_EQ(font.LineHeight(), 11);
    font.PopMetrics();  // nothing saved: no change
    EXPECT_EQ(font.TextWidth("aa"), 20);
}

TEST_F(FontTest, LatinOneGlyphsDrawAndATallerAccentedCellKeepsTheLine)
{
    Start();
    // 'A' and 'e' as usual; an A with a ring whose cell reaches 2 rows further
    // up and down (as the font tool bakes accented capitals), and e acute.
    WriteBinaryFont("Fonts/latin", " Ae\xE9", {{0xC5, 0, 100, 100, 7, 15, 12, 1, 0}});
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\latin"));
    EXPECT_FLOAT_EQ(font.LineHeight(), 11) << "the line is the height most cells share, not the tallest";
    for (unsigned char c : {uint8_t(0xC5), uint8_t(0xE9)})
    {
        SCOPED_TRACE(int(c));
        EXPECT_TRUE(font.IsDefined(c));
        EXPECT_NE(font.CharSprite(c), nullptr);
    }
    EXPECT_EQ(font.CharOffset(0xC5), Point(1, 0));
    EXPECT_EQ(font.TextWidth("\xC5" "e\xE9"), 32);
    EXPECT_FLOAT_EQ(font.MeasureText("\xC5\n\xE9").y, 22);
}

TEST_F(FontTest, UtfEightTextFindsGlyphsByCodePoint)
{
    Start();
    // ASCII and e acute in one-byte records; Polish l-stroke (U+0142, advance 14)
    // and Cyrillic Zhe (U+0416, advance 20) in the section of wide glyphs.
    WriteBinaryFont("Fonts/wide", " ab\xE9", {},
                    {{U'\u0142', {0, 0, 120, 0, 7, 11, 14, 1, 2}}, {U'\u0416', {0, 0, 140, 0, 9, 11, 20, 1, 2}}});
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\wide"));
    EXPECT_TRUE(font.IsDefined(U'\u0142'));
    EXPECT_TRUE(font.IsDefined(U'\u0416'));
    EXPECT_FALSE(font.IsDefined(U'\u0417'));
    EXPECT_NE(font.CharSprite(U'\u0416'), nullptr);
    struct Case
    {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"a\xC5\x82" "b", 34},           // a, l-stroke in UTF-8, b
        {"\xD0\x96\xD0\x96", 40},        // two Zhe: one glyph each, not four bytes
        {"\xC3\xA9", 10},                // e acute in UTF-8
        {"\xE9", 10},                     // e acute as a Latin-1 byte of an old name
        {"a\xD0\x97" "b", 20},           // a letter the font lacks takes no room
        {"\xD0\x96\n\xC5\x82", 20},      // the widest line
    };
    for (const Case& c : cases) EXPECT_EQ(font.TextWidth(c.text), c.width) << c.text;
    EXPECT_EQ(font.MissingGlyphs("a\xD0\x97\xD0\x96\xD0\x97\n"), std::u32string(U"\u0417"));
    EXPECT_EQ(font.MissingGlyphs("ab \xC5\x82"), std::u32string());
    // One position per character, wide ones included.
    std::vector<Point> positions;
    font.GetCharPositions("\xD0\x96" "a\xC5\x82", positions);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[1], Point(21, 2));
    EXPECT_EQ(positions[2], Point(31, 2));
    // Wrapping breaks between whole characters, never inside one.
    EXPECT_EQ(font.WrapText("\xD0\x96\xD0\x96\xD0\x96", 45), "\xD0\x96\xD0\x96\n\xD0\x96");
    EXPECT_EQ(font.WrapText("ab \xD0\x96\xD0\x96", 60), "ab\n\xD0\x96\xD0\x96");
    // Drawn: the Zhe box lands at its pen plus offset.
    Frame([&] {
        gGraphics.SetColor(1, 1, 1, 1);
        font.Draw("a\xD0\x96", 100, 50);
    });
    EXPECT_NE(Pixel(111, 52), 0u);
    EXPECT_NE(Pixel(120, 63), 0u);
    EXPECT_EQ(Pixel(121, 52), 0u);
}

TEST_F(FontTest, WrapTextBreaksAtSpacesHyphensAndLongWords)
{
    Start();
    WriteBinaryFont("Fonts/plain", " abcdefghijklmnopqrstuvwxyz-");
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\plain"));
    struct Case
    {
        const char* text;
        float width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"one two three", 80, "one two\nthree"},
        {"one two  three", 80, "one two\nthree"},     // no leading space on the new line
        {"abcdefgh", 30, "abc\ndef\ngh"},             // a long word keeps every letter
        {"well-known", 60, "well-\nknown"},          // the hyphen stays on its line
        {"ab cd\nef gh", 55, "ab cd\nef gh"},
        {"ab c\nefghij", 45, "ab c\nefgh\nij"},  // a break never reaches back past an existing one
        {"abcd efgh\nab cd ef", 45, "abcd\nefgh\nab\ncd\nef"},
        {"short", 500, "short"},
    };
    for (const Case& c : cases) EXPECT_EQ(font.WrapText(c.text, c.width), c.wrapped) << c.text;
    // Every wrapped line fits (measured by TextWidth).
    String wrapped = font.WrapText("the quick brown fox jumps over the lazy dog again and again", 95);
    size_t start = 0;
    while (start <= wrapped.size())
    {
        size_t end = wrapped.find('\n', start);
        std::string line = wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(font.TextWidth(line), 95) << line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

TEST_F(FontTest, DrawPlacesGlyphsAndLinesInTheCurrentColour)
{
    Start();
    WriteBinaryFont("Fonts/plain", " AB");
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\plain"));
    Frame([&] {
        gGraphics.SetColor(1, 0, 0, 1);
        font.Draw("A\nB", 100, 50);
    });
    // A at (101, 52) .. (108, 63); B one line (11) lower.
    // Tinting multiplies each byte and shifts by 8: full red is 254.
    EXPECT_EQ(Pixel(101, 52), 0xFE0000u);
    EXPECT_EQ(Pixel(108, 63), 0xFE0000u);
    EXPECT_EQ(Pixel(100, 52), 0u);
    EXPECT_EQ(Pixel(101, 63 + 11), 0xFE0000u);
    EXPECT_EQ(Pixel(109, 70), 0u);

    Font missing;
    EXPECT_FALSE(missing.Load("Fonts\\nothing"));
    EXPECT_EQ(missing.TextWidth("abc"), 0);
    EXPECT_EQ(missing.MeasureText("abc").x, 0);
    Frame([&] { missing.Draw("abc", 0, 0); });
    EXPECT_EQ(Pixel(1, 2), 0u);
}

TEST_F(FontTest, ScaledDownInSafeModeLettersKeepTheirSpacing)
{
    // Safe mode draws the 800 x 600 screen into 640 x 480: font pages are
    // scaled by four fifths, so every glyph's rectangle starts at a fraction
    // of a texel. Ten glyphs, each a 5-pixel box advancing 7, lie in the page
    // at starts whose fractions all differ; set side by side they must keep
    // even gaps (1.6 pixels scaled), not a letter standing off from the next.
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    Start();
    ASSERT_TRUE(gGraphics.IsSafeMode());
    std::vector<GlyphRecord> boxes;
    for (int k = 0; k < 10; k++) boxes.push_back({uint8_t('a' + k), 0, float(3 + 9 * k), 0, 4, 11, 7, 0, 0});
    WriteBinaryFont("Fonts/narrow", " ", boxes);
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\narrow"));
    for (float start : {100.0f, 100.3f, 100.5f, 100.8f})
    {
        SCOPED_TRACE(testing::Message() << "text at " << start);
        Frame([&] {
            gGraphics.SetColor(1, 1, 1, 1);
            font.Draw("abcdefghij", start, 50);
        });
        // Runs of lit pixels along the middle of the boxes.
        std::vector<int> gaps;
        int runs = 0, lastLit = -1;
        for (int x = 60; x < 160; x++)
        {
            if (Pixel(x, 45) == 0) continue;
            if (lastLit >= 0 && x - lastLit > 1) gaps.push_back(x - lastLit - 1);
            if (lastLit < 0 || x - lastLit > 1) runs++;
            lastLit = x;
        }
        EXPECT_EQ(runs, 10);
        for (int gap : gaps) EXPECT_LE(gap, 2);
    }
}

TEST_F(FontTest, DamagedDescriptionNeverCrashes)
{
    Start();
    WriteFileText(data / "Fonts/bad/font.description", std::string("\x01\0\0\0\xff\xff\xff\x7f", 8));
    Font font;
    EXPECT_FALSE(font.Load("Fonts\\bad"));
    // Page index out of range and a short file: the glyphs that exist load.
    IOBuffer out;
    out.WriteInt(1);
    out.WriteInt(3);
    for (uint8_t code : {uint8_t('a'), uint8_t('b')})
    {
        out.WriteByte(code);
        out.WriteInt(code == 'a' ? 5 : 0);
        for (float f : {0.0f, 0.0f, 3.0f, 3.0f}) out.WriteFloat(f);
        for (int i : {6, 0, 0}) out.WriteInt(i);
    }
    ASSERT_TRUE(out.SaveToFile(data / "Fonts/short/font.description"));
    Font partial;
    ASSERT_TRUE(partial.Load("Fonts\\short"));
    EXPECT_EQ(partial.TextWidth("ab"), 12);
    Frame([&] { partial.Draw("ab", 0, 0); });
}

TEST_F(FontTest, TextDescriptionCutsCroppedGlyphsIntoTheAtlas)
{
    Start();
    // The glyph 'x' occupies page pixels (2..4, 3..6) inside its 6 x 8 rectangle at (10, 0).
    Image page = MakeImage(32, 16, [](int x, int y) {
        return (x >= 12 && x <= 14 && y >= 3 && y <= 6) ? 0xFF0000FFu : 0x00000000u;
    });
    ASSERT_TRUE(page.SavePNG(data / "Fonts/tinypage.png"));
    WriteFileText(data / "Fonts/tiny.txt",
                  "Define CharList ('x', ' ', 'y')\r\n"
                  "Define WidthList (3, 4, 5)\r\n"
                  "Define RectList ((10, 0, 6, 8), (0, 0, 1, 1), (20, 0, 2, 2))\r\n"
                  "Define OffsetList ((1, 2), (0, 0), (0, 0))\r\n"
                  "Comment ignored\r\n"
                  "LayerSetImage Main 'tinypage.png'\r\n");
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\tiny"));
    EXPECT_FLOAT_EQ(font.SpaceWidth(), 4);
    EXPECT_FLOAT_EQ(font.LineHeight(), 8);
    const Image* glyph = font.CharImage('x');
    ASSERT_NE(glyph, nullptr);
    // White, alpha kept, cropped from an even corner with one clear column and row.
    EXPECT_EQ(glyph->Width(), 5);
    EXPECT_EQ(glyph->Height(), 5);
    EXPECT_EQ(glyph->PixelAt(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(font.CharOffset('x'), Point(2, 5));
    ASSERT_NE(font.CharSprite('x'), nullptr);
    EXPECT_TRUE(font.CharSprite('x')->GetTexture()->IsRegion());
    // The image is wider than the advance (3): the difference is added.
    EXPECT_FLOAT_EQ(font.MeasureText("x").x, 5);
    Frame([&] { font.Draw("x", 100, 100); });
    EXPECT_EQ(Pixel(102 + 1, 103 + 2), 0xFFFFFFu);  // page pixel (12, 3) = cell (2, 3)
    EXPECT_EQ(Pixel(104 + 1, 106 + 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(101 + 1, 103 + 2), 0u);

    FXImage picture;
    picture.Create(20, 20);
    picture.DrawText(font, "x", Color(0, 1, 0, 1), 0, 0);
    EXPECT_EQ(picture.PixelAt(3, 5), 0xFF00FF00u);
}
