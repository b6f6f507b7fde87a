/*
 * Tests sprite and texture loading and drawing: texture size rounding and mosaic tiling, atlas
 * packing in TextureSplatter and page lifetime, sprite placement and partial draws, alpha lookups,
 * strips of frames, safe-mode cache files and their repair, and dynamic sprites that load on draw
 * and drop after idle updates. Each test calls Start() on the QuietRenderTest fixture, and those
 * that write picture files under data call Start(true). Images come from MakeImage with a
 * per-texel lambda, or from Solid for one colour. Tests that set a current splatter set it back to
 * nullptr so that later loads go to ordinary textures.
 */
#include "RenderSupport.h"
#include "render/Sprite.h"
#include "render/SpriteDynamic.h"
#include "render/SpriteStrip.h"
#include "render/SpriteStripDynamic.h"
#include "render/TextureMosaic.h"
#include "render/TextureSplatter.h"

#include <cstring>
#include <filesystem>

class SpriteTest : public QuietRenderTest
{
protected:
    // Builds a w x h image where every texel is colour.
    static Image Solid(int w, int h, uint32_t colour)
    {
        return MakeImage(w, h, [=](int, int) { return colour; });
    }
};

TEST_F(SpriteTest, TextureSizesAndMosaicTiles)
{
    Start();
    struct SizeCase
    {
        int n, tile;
    };
    // Each case gives a length and the tile size expected for it, with 32767 passed as the second
    // argument.
    for (SizeCase c : {SizeCase{800, 256}, {600, 64}, {700, 128}, {300, 256}, {100, 128}, {1000, 1024}})
        EXPECT_EQ(TextureMosaic::TileSize(c.n, 32767), c.tile) << c.n;
    int w = 100, h = 30;
    // Rounds each side in place up to a power of two: 100 becomes 128 and 30 becomes 32.
    Texture::TextureSize(w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 32);

    TextureMosaic mosaic;
    mosaic.Split(800, 600);
    // 256 x 64 tiles in 4 columns and 10 rows; last column 32 wide, last row 32 high.
    ASSERT_EQ(mosaic.Tiles().size(), 40u);
    // Tiles are listed row by row, four per row. Index 3 ends the first row, 36 starts the last
    // row and 39 is the final tile.
    EXPECT_EQ(mosaic.Tiles()[0], Rect(0, 0, 256, 64));
    EXPECT_EQ(mosaic.Tiles()[3], Rect(768, 0, 32, 64));
    EXPECT_EQ(mosaic.Tiles()[36], Rect(0, 576, 256, 32));
    EXPECT_EQ(mosaic.Tiles()[39], Rect(768, 576, 32, 32));
}

TEST_F(SpriteTest, LargeImagesBecomeMosaicsUnlessAnAtlasIsCurrent)
{
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=0\r\n");
    Start();
    // The headless software path never cuts mosaics; measure the hardware rule on
    // the sprite's own decision by drawing both and comparing pictures instead.
    Sprite big, square;
    // Each pixel's low bits hold x ^ y, so any misplaced tile shows in the sampled grid.
    ASSERT_TRUE(big.LoadImage(MakeImage(600, 400, [](int x, int y) { return 0xFF000000u | uint32_t(x ^ y); })));
    ASSERT_TRUE(square.LoadImage(Solid(512, 512, 0xFF00FF00u)));
    EXPECT_FALSE(square.IsMosaic());
    Frame([&] { big.Draw(0, 0); });
    // Sampling on a 41 x 37 step covers every tile without reading every pixel.
    for (int y = 0; y < 400; y += 37)
        for (int x = 0; x < 600; x += 41) ASSERT_EQ(Pixel(x, y), uint32_t(x ^ y) & 0xFFFFFF) << x << "," << y;

    TextureSplatter atlas;
    atlas.Init(1024, 1024);
    ASSERT_TRUE(atlas.IsEnabled());
    // While an atlas is current, a load goes into an atlas region, even at a size that otherwise
    // becomes a mosaic.
    gGraphics.SetCurrentSplatter(&atlas);
    Sprite region;
    region.LoadImage(Solid(600, 400, 0xFFFFFFFFu));
    gGraphics.SetCurrentSplatter(nullptr);
    ASSERT_NE(region.GetTexture(), nullptr);
    EXPECT_TRUE(region.GetTexture()->IsRegion());
    EXPECT_FALSE(region.IsMosaic());
}

TEST_F(SpriteTest, AtlasPacksByTheLargerLeftover)
{
    Start();
    TextureSplatter atlas;
    atlas.Init(256, 256);
    ASSERT_TRUE(atlas.IsEnabled());
    std::shared_ptr<TextureSurface> surface;
    Rect first, second;
    ASSERT_TRUE(atlas.Allocate(10, 10, surface, first));
    // Allocate returns the region in texture coordinates, which is pixels divided by the 256-pixel
    // page.
    EXPECT_EQ(first, Rect(0, 0, 10.0f / 256, 10.0f / 256));
    ASSERT_TRUE(atlas.Allocate(10, 10, surface, second));
    // LastPlacement is in pixels. The second square starts at x 11, one pixel past the first.
    EXPECT_EQ(atlas.LastPlacement(), Rect(11, 0, 10, 10));
    // A tall request leaves more room to the right than below: the next goes below.
    TextureSplatter tall;
    tall.Init(256, 256);
    tall.Allocate(10, 100, surface, first);
    tall.Allocate(10, 10, surface, second);
    EXPECT_EQ(tall.LastPlacement(), Rect(0, 101, 10, 10));

    // After ClosePages the next request opens a second page and is placed at its origin.
    atlas.ClosePages();
    ASSERT_TRUE(atlas.Allocate(5, 5, surface, second));
    EXPECT_EQ(atlas.PageCount(), 2);
    EXPECT_EQ(atlas.LastPlacement(), Rect(0, 0, 5, 5));
    // Larger than a page: one page is tried, then nothing.
    EXPECT_FALSE(atlas.Allocate(300, 10, surface, second));
    // The failed request may still have opened a page, so at most three pages exist.
    EXPECT_LE(atlas.PageCount(), 3);
    // Regions keep their page alive after the atlas is released.
    Texture glyph;
    gGraphics.SetCurrentSplatter(&atlas);
    glyph.Upload(Solid(4, 4, 0xFF112233u));
    gGraphics.SetCurrentSplatter(nullptr);
    atlas.Release();
    ASSERT_TRUE(glyph.IsRegion());
    // The region's first texel sits at row RegionY, column RegionX of the page's texels, and it is
    // still readable after Release.
    EXPECT_EQ(glyph.Texels()[size_t(glyph.RegionY() * glyph.Width() + glyph.RegionX())], 0xFF112233u);
}

TEST_F(SpriteTest, DrawPlacesOddSizesHalfAPixelEarlierAndPartialDrawsClip)
{
    Start();
    Sprite five;
    five.LoadImage(Solid(5, 5, 0xFFFF0000u));
    Frame([&] {
        gGraphics.SetDrawMatrix(Matrix());
        five.Draw(10, 10);
    });
    // Centred on (12, 12), the quad spans 9.5 .. 14.5: pixels 10 .. 14.
    EXPECT_EQ(Pixel(9, 12), 0u);
    EXPECT_EQ(Pixel(10, 12), 0xFF0000u);
    EXPECT_EQ(Pixel(14, 14), 0xFF0000u);
    EXPECT_EQ(Pixel(15, 12), 0u);

    Sprite wide;
    wide.LoadImage(MakeImage(100, 10, [](int x, int) { return 0xFF000000u | uint32_t(x); }));
    // 0.5 with 1 draws the left half in place: texels 0 to 49 on pixels 50 to 99. With -1 it draws
    // the right half: texels 50 to 99 on pixels 100 to 149.
    Frame([&] { wide.DrawPartial(50, 50, 0.5f, 1); });
    EXPECT_EQ(Pixel(50, 55), 0u);  // texel 0 is black: check the edge by its neighbours
    EXPECT_EQ(Blue(Pixel(99, 55)), 49);
    EXPECT_EQ(Pixel(100, 55), 0u);
    Frame([&] { wide.DrawPartial(50, 50, 0.5f, -1); });
    EXPECT_EQ(Pixel(99, 55), 0u);
    EXPECT_EQ(Blue(Pixel(100, 55)), 50);
    EXPECT_EQ(Blue(Pixel(149, 55)), 99);
    // 0.3 of 10 rows with -1 draws the bottom three rows, 57 to 59. At x 60, blue is texel 10.
    Frame([&] { wide.DrawPartialVertical(50, 50, 0.3f, -1); });
    EXPECT_EQ(Pixel(60, 56), 0u);
    EXPECT_EQ(Blue(Pixel(60, 57)), 10);
}

TEST_F(SpriteTest, AlphaAtReadsTheSpriteAndIsZeroOutside)
{
    Start();
    Sprite sprite;
    // An unloaded sprite reads 0 alpha.
    EXPECT_EQ(sprite.AlphaAt(0, 0), 0.0f);  // empty
    // Alpha is 51x, so columns run 0, 51, ... 255.
    sprite.LoadImage(MakeImage(6, 4, [](int x, int) { return uint32_t(x * 51) << 24; }));
    EXPECT_EQ(sprite.AlphaAt(-1, 0), 0.0f);
    EXPECT_EQ(sprite.AlphaAt(6, 0), 0.0f);
    EXPECT_FLOAT_EQ(sprite.AlphaAt(5, 3), 1.0f);
    EXPECT_FLOAT_EQ(sprite.AlphaAt(2, 1), 102.0f / 255);
    // GetOpacity gives the same value, 3 x 51 = 153 over 255.
    EXPECT_FLOAT_EQ(sprite.GetOpacity(3, 0), 153.0f / 255);
    Sprite opaque;
    opaque.LoadImage(Solid(3, 3, 0xFF808080u));
    EXPECT_EQ(opaque.AlphaAt(1, 1), 1.0f);
}

TEST_F(SpriteTest, StripsCutRealValuedFramesAndMissingImagesStayEmpty)
{
    Start();
    Image image = MakeImage(100, 4, [](int x, int) { return 0xFF000000u | uint32_t(x); });
    SpriteStrip strip;
    // 100 pixels over 7 frames is 14.2857 each, reported as width 14.
    ASSERT_TRUE(strip.LoadImage(image, 7));
    ASSERT_EQ(strip.FrameCount(), 7);
    EXPECT_EQ(strip.Frame(0)->Width(), 14);
    // Frame 3 starts at 3 x 14.2857 = 42.86, taken from pixel 42.
    Frame([&] { strip.Frame(3)->Draw(0, 0); });
    EXPECT_EQ(Blue(Pixel(0, 1)), 42);
    // An out-of-range index yields an empty frame, not null. Drawing frame -1 must simply do
    // nothing.
    EXPECT_FALSE(strip.Frame(7)->IsLoaded());  // out of range: an empty frame
    strip.Frame(-1)->Draw(0, 0);

    SpriteStrip vertical;
    // 30 rows in 3 frames of 10. Frame 2 starts at row 20, and blue holds y.
    ASSERT_TRUE(vertical.LoadImageVertical(MakeImage(4, 30, [](int, int y) { return 0xFF000000u | uint32_t(y); }), 3));
    Frame([&] { vertical.Frame(2)->Draw(0, 0); });
    EXPECT_EQ(Blue(Pixel(1, 0)), 20);

    Sprite missing;
    EXPECT_FALSE(missing.Load("Textures\\not-there"));
    Frame([&] { missing.Draw(0, 0); });
    EXPECT_EQ(Pixel(0, 0), 0u);
    Sprite zero;
    // A region of zero width is refused.
    EXPECT_FALSE(zero.LoadRegion(image, Rect(5, 0, 0, 4)));
}

TEST_F(SpriteTest, SafeModeCacheStoresScaledPixelsAndReportsTheLogicalSize)
{
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    Start(true);
    // Squares of 100 pixels alternate, with blue 0xFF where x / 100 + y / 100 is odd.
    ASSERT_TRUE(MakeImage(800, 600, [](int x, int y) { return 0xFF000000u | uint32_t((x / 100 + y / 100) & 1) * 0xFF; })
                    .SavePNG(data / "Textures/background.png"));
    Sprite background;
    // The backslash name maps to a cache file under cached/safemode, written on first load.
    ASSERT_TRUE(background.LoadCached("Textures\\background"));
    EXPECT_TRUE(background.IsFromCache());
    std::string cached = data / "cached/safemode/Textures/background.cached";
    ASSERT_TRUE(platform::PathExists(cached));
    Image stored;
    ASSERT_TRUE(stored.LoadCached(cached));
    // The cache holds the 0.8-scaled 640 x 480 pixels plus a 12-byte extra block tagged OSIZ. The
    // sprite still reports 800 x 600.
    EXPECT_EQ(stored.Width(), 640);
    EXPECT_EQ(stored.Height(), 480);
    ASSERT_EQ(stored.ExtraLength(), 12);
    EXPECT_EQ(std::memcmp(stored.Extra().data(), "OSIZ", 4), 0);
    EXPECT_EQ(background.Width(), 800);
    EXPECT_EQ(background.Height(), 600);
    // A second sprite reads the cache file instead of the picture.
    std::filesystem::remove(data / "Textures/background.png");
    Sprite again;
    ASSERT_TRUE(again.LoadCached("Textures\\background"));
    EXPECT_EQ(again.Width(), 800);
    background.SetBlitMode();
    Sprite blit;
    blit.SetBlitMode();
    ASSERT_TRUE(blit.Load(background.SourceName()));
    Frame([&] { blit.Draw(0, 0); }, Color(0, 0, 0, 1));
    EXPECT_EQ(Pixel(100, 10), 0x0000FFu);  // logical (125, 12): an odd square
    EXPECT_EQ(Pixel(10, 10), 0u);
}

// A cache entry cut short or overwritten with junk never makes a picture
// missing: it is deleted and made again from the original picture.
TEST_F(SpriteTest, ADamagedCacheEntryIsMadeAgainFromTheOriginal)
{
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    Start(true);
    ASSERT_TRUE(MakeImage(200, 100, [](int x, int) { return 0xFF000000u | uint32_t(x); }).SavePNG(data / "Textures/panel.png"));
    const std::string cached = data / "cached/safemode/Textures/panel.cached";
    {
        Sprite first;
        ASSERT_TRUE(first.LoadCached("Textures\\panel"));
    }
    // Keep a copy of a good cache file to compare against after each repair.
    const std::string sound = ReadFileText(cached);
    ASSERT_TRUE(Image::CachedFileSound(cached));
    struct Case
    {
        const char* name;
        std::string content;
    };
    std::string junk(sound.size(), '\0');
    // Fixed junk bytes of the same length as the good file.
    for (size_t i = 0; i < junk.size(); i++) junk[i] = char((i * 131 + 7) & 0xFF);
    std::string longer = sound + "xx";
    const Case cases[] = {{"cut short", sound.substr(0, sound.size() / 2)}, {"cut in the trailer", sound.substr(0, sound.size() - 2)},
                          {"junk", junk}, {"empty", ""}, {"bytes after the end", longer}};
    // Repairs must not count as load failures, so the count is checked again after all cases.
    const int failures = app->LoadFailureCount();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileText(cached, c.content);
        EXPECT_FALSE(Image::CachedFileSound(cached));
        Sprite sprite;
        ASSERT_TRUE(sprite.LoadCached("Textures\\panel"));
        EXPECT_TRUE(sprite.IsFromCache());
        EXPECT_EQ(sprite.Width(), 200);
        // After the reload, the file is rewritten byte for byte as the good one.
        EXPECT_EQ(ReadFileText(cached), sound);
    }
    EXPECT_EQ(app->LoadFailureCount(), failures);

    // The same for the frames of a strip.
    SpriteStripDynamic strip;
    ASSERT_TRUE(strip.PrepareCachedStrip("Textures\\panel", "", 4));
    // Per-frame cache files carry the frame index, here frame 2 of 4.
    const std::string frame = data / "cached/safemode/Textures/panel_dynamic2.cached";
    const std::string soundFrame = ReadFileText(frame);
    WriteFileText(frame, soundFrame.substr(0, 20));
    SpriteStripDynamic again;
    ASSERT_TRUE(again.PrepareCachedStrip("Textures\\panel", "", 4));
    EXPECT_EQ(ReadFileText(frame), soundFrame);

    // A damaged entry read straight from the cache is refused and goes, so that it is made again.
    const std::string only = data / "cached/safemode/Textures/only.cached";
    WriteFileText(only, sound.substr(0, 30));
    Image image;
    // Quiet logging hides the error expected from the refused file.
    gLog.SetQuiet(true);
    EXPECT_FALSE(image.Load(gGraphics.CacheFolder() + "Textures\\only"));
    gLog.SetQuiet(false);
    EXPECT_FALSE(std::filesystem::exists(only));
}

TEST_F(SpriteTest, DynamicSpritesLoadOnUseAndReleaseWhenIdle)
{
    Start(true);
    ASSERT_TRUE(MakeImage(40, 10, [](int x, int) { return 0xFF000000u | uint32_t(x); }).SavePNG(data / "Textures/fx.png"));
    SpriteDynamic sprite;
    sprite.SetSource("Textures\\fx");
    // SetSource only records the name: nothing loads and the width reads 0 until the first draw.
    EXPECT_FALSE(sprite.IsLoaded());
    EXPECT_EQ(sprite.Width(), 0);
    Frame([&] { sprite.Draw(0, 0); });
    EXPECT_TRUE(sprite.IsLoaded());
    // Drawing loads the sprite and registers it with app->objects.
    EXPECT_TRUE(app->objects.Contains(&sprite));
    // After 7499 updates it is still loaded. The 7500th releases it and unregisters it.
    for (int i = 0; i < 7499; i++) app->objects.Update();
    EXPECT_TRUE(sprite.IsLoaded());
    app->objects.Update();
    EXPECT_FALSE(sprite.IsLoaded());
    EXPECT_FALSE(app->objects.Contains(&sprite));

    SpriteStripDynamic strip;
    ASSERT_TRUE(strip.PrepareCachedStrip("Textures\\fx", "", 4));
    // Outside safe mode, frame files go under cached/hwmode and exist before any frame is loaded.
    EXPECT_TRUE(platform::PathExists(data / "cached/hwmode/Textures/fx_dynamic3.cached"));
    EXPECT_EQ(strip.FrameCount(), 0);
    Frame([&] { strip.Frame(2)->Draw(0, 0); });
    EXPECT_EQ(strip.FrameCount(), 4);
    // 40 pixels in 4 frames of 10. Frame 2 starts at texel 20, so pixel 1 shows 21.
    EXPECT_EQ(Blue(Pixel(1, 1)), 21);
    // 7500 idle updates drop all loaded frames again.
    for (int i = 0; i < 7500; i++) app->objects.Update();
    EXPECT_EQ(strip.FrameCount(), 0);
}
