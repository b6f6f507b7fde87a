// Font pages that let go of their texels and bring them back must draw the
// same pixels as pages held all along.
#include "render/Font.h"
#include "render/FontPage.h"
#include "base/IOBuffer.h"
#include "RenderSupport.h"

#include <atomic>
#include <filesystem>

namespace
{
// Glyph 'A' lies on page 0, 'B' on page 1, each a 10 x 12 cell of graded
// coverage (every column a different strength, red and alpha both carrying
// it), so that any change in how a page is read, made white or placed shows
// in the drawn pixels.
constexpr int kCellW = 10, kCellH = 12;

struct Cell
{
    uint8_t code;
    int page;
    float x, y;
};
constexpr Cell kCells[] = {{'A', 0, 17, 5}, {'B', 1, 3, 40}, {'C', 1, 30, 40}};
} // namespace

class FontPageTest : public QuietRenderTest
{
protected:
    void WriteTwoPageFont(const std::string& folder)
    {
        IOBuffer out;
        out.WriteInt(2);
        out.WriteInt(int(std::size(kCells)) + 1);
        auto record = [&](uint8_t code, int page, float x, float y, float w, float h, int advance) {
            out.WriteByte(code);
            out.WriteInt(page);
            out.WriteFloat(x);
            out.WriteFloat(y);
            out.WriteFloat(w - 1);
            out.WriteFloat(h - 1);
            out.WriteInt(advance);
            out.WriteInt(1);
            out.WriteInt(2);
        };
        record(' ', 0, 0, 0, 1, 1, 6);
        for (const Cell& c : kCells) record(c.code, c.page, c.x, c.y, kCellW, kCellH, kCellW + 1);
        ASSERT_TRUE(out.SaveToFile(data / (folder + "/font.description")));
        for (int page = 0; page < 2; page++)
        {
            Image image = MakeImage(64, 64, [&](int x, int y) {
                for (const Cell& c : kCells)
                    if (c.page == page && x >= c.x && x < c.x + kCellW && y >= c.y && y < c.y + kCellH)
                    {
                        uint32_t red = uint32_t(40 + 20 * (x - int(c.x))), alpha = uint32_t(255 - 9 * (y - int(c.y)));
                        return (alpha << 24) | (red << 16) | 0x3311u;
                    }
                return 0x00000000u;
            });
            ASSERT_TRUE(image.SavePNG(data / (folder + "/data" + std::to_string(page) + ".png")));
        }
    }

    // The frame's pixels around the text drawn by `draw`.
    std::vector<uint32_t> Shot(const std::function<void()>& draw)
    {
        Frame([&] {
            gGraphics.SetColor(0.9f, 0.5f, 0.2f, 0.8f);
            draw();
        }, Color(0.1f, 0.3f, 0.2f, 1));
        std::vector<uint32_t> pixels;
        for (int y = 40; y < 100; y++)
            for (int x = 90; x < 180; x++) pixels.push_back(Pixel(x, y));
        return pixels;
    }
};

// Safe mode scales the pages (glyphs then hold texels of their own); the
// plain software frame draws straight from the pages.
TEST_F(FontPageTest, ReleasedPagesComeBackDrawingTheSamePixels)
{
    for (bool safeMode : {false, true})
    {
        SCOPED_TRACE(safeMode ? "safe mode" : "full frame");
        WriteConfig(std::string("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n") +
                    "DX::Fullscreen=0\r\n" + (safeMode ? "DX::SafeMode=1\r\n" : ""));
        Start();
        ASSERT_EQ(gGraphics.IsSafeMode(), safeMode);
        WriteTwoPageFont("Fonts/paged");
        Font font;
        ASSERT_TRUE(font.Load("Fonts\\paged"));
        ASSERT_EQ(font.HeldPageCount(), 2);
        Sprite* a = font.CharSprite('A');
        Sprite* b = font.CharSprite('B');
        const std::string text = "AB C\nCBA";
        auto draw = [&] {
            font.Draw(text, 100, 50);
            font.DrawTransformed("BA", Matrix::Translation(120, 80));
        };
        const std::vector<uint32_t> before = Shot(draw);
        ASSERT_NE(std::count(before.begin(), before.end(), before.front()), std::ptrdiff_t(before.size()))
            << "the text drew nothing";

        font.ReleasePages();
        EXPECT_EQ(font.HeldPageCount(), 0);
        EXPECT_EQ(font.TexelBytes(), 0u);
        EXPECT_EQ(font.CharSprite('A'), a);
        EXPECT_EQ(font.CharSprite('B'), b);
        EXPECT_EQ(Shot(draw), before);
        // Drawing from the pages brought back exactly those; safe mode's glyphs
        // hold their own texels and never want a page again.
        EXPECT_EQ(font.HeldPageCount(), safeMode ? 0 : 2);
        EXPECT_EQ(Shot(draw), before);
        app.reset();
    }
}

TEST_F(FontPageTest, OnlyThePagesDrawnComeBackAndIdleOnesGo)
{
    Start();
    WriteTwoPageFont("Fonts/paged");
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\paged"));
    std::atomic<int> clock{0};
    font.SetUseClock(&clock);
    const std::vector<uint32_t> bothAtFirst = Shot([&] { font.Draw("AB", 100, 50); });
    font.ReleasePages();

    // 'A' alone wants page 0 only.
    Shot([&] { font.Draw("AA", 100, 50); });
    EXPECT_EQ(font.HeldPageCount(), 1);
    clock = 100;
    Shot([&] { font.Draw("B", 100, 50); });
    EXPECT_EQ(font.HeldPageCount(), 2);
    // Page 0 was last drawn 150 updates ago, page 1 50 ago.
    clock = 150;
    EXPECT_EQ(font.ReleaseIdlePages(150, 100), 1);
    EXPECT_EQ(font.HeldPageCount(), 1);
    EXPECT_EQ(font.ReleaseIdlePages(150, 100), 0);
    EXPECT_EQ(font.ReleaseIdlePages(151, 0), 1);
    EXPECT_EQ(font.HeldPageCount(), 0);
    EXPECT_EQ(Shot([&] { font.Draw("AB", 100, 50); }), bothAtFirst);
}

TEST_F(FontPageTest, APageFileGoneBeforeItComesBackDrawsItsLettersClear)
{
    Start();
    WriteTwoPageFont("Fonts/paged");
    Font font;
    ASSERT_TRUE(font.Load("Fonts\\paged"));
    const std::vector<uint32_t> aOnly = Shot([&] { font.Draw("A", 100, 50); });
    font.ReleasePages();
    std::filesystem::remove(data / "Fonts/paged/data1.png");
    // 'B' of the lost page is drawn clear, 'A' as before, and nothing breaks.
    EXPECT_EQ(Shot([&] { font.Draw("A", 100, 50); font.Draw("B", 100 + kCellW + 1, 50); }), aOnly);
    EXPECT_EQ(font.HeldPageCount(), 2);
}
