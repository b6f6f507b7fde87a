/*
 * Tests the software rasteriser, mostly through the global gGraphics and once directly through
 * Compatibility::SWHelper. Each fixture test calls Start(), then draws inside Frame() with a
 * lambda (an optional second argument gives the background colour), then reads back pixels with
 * Pixel, Red and Blue. Zoom, rotation, clip and additive mode are global state on gGraphics, so
 * tests that change them set them back before ending. The cases cover clipping, texel and colour
 * alpha thresholds, texture wrapping, safe-mode scaling, 16- and 15-bit frame formats, debug text
 * and frame capture.
 */
#include "RenderSupport.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <cstdlib>

class SoftwareRendererTest : public RenderTest
{
};

TEST_F(SoftwareRendererTest, HeadlessDrawsAnUnscaledLogicalFrame)
{
    // Headless start picks the software path at the logical size, 800 x 600, with no scaling.
    Start();
    EXPECT_TRUE(gGraphics.UsesSoftwareRenderer());
    EXPECT_FALSE(gGraphics.IsSafeMode());
    EXPECT_EQ(gGraphics.TargetWidth(), 800);
    EXPECT_EQ(gGraphics.TargetHeight(), 600);
    EXPECT_FLOAT_EQ(gGraphics.ScaleX(), 1.0f);
}

// Under a zoomed view (a windowed replay draws the game smaller) a clip
// rectangle is zoomed with the drawing, about the middle; one pushed and
// popped comes back as it was, not zoomed twice; a turned view keeps clips as given.
TEST_F(SoftwareRendererTest, AZoomedViewZoomsTheClipWithTheDrawing)
{
    Start();
    Frame([] {
        gGraphics.SetViewZoom(0.5f);
        // (0, 0) to (200, 150), outside the zoomed picture as given: (200, 150) to (300, 225) once zoomed.
        gGraphics.SetClip(0, 0, 200, 150);
        // The push saves the zoomed clip; the pop must restore it as saved, not zoom it a second
        // time.
        gGraphics.PushClip();
        gGraphics.SetClip(400, 300, 100, 100);
        gGraphics.PopClip();
        gGraphics.FillRect(0, 0, 800, 600);  // white over the black background
        gGraphics.SetViewZoom(1);
    });
    // Red above 128 counts as white. (200, 150) and (299, 224) are the first and last pixels
    // inside the zoomed clip, so its right and bottom edges are exclusive. The next four cases sit
    // one pixel beyond each edge. (100, 100) lies inside the clip as given but outside its zoomed
    // form, and (500, 400) lies inside the second clip as given.
    struct Case { int x, y; bool white; };
    for (const Case& c : {Case{200, 150, true}, Case{299, 224, true}, Case{250, 200, true}, Case{199, 180, false},
                          Case{250, 149, false}, Case{300, 200, false}, Case{250, 225, false}, Case{100, 100, false},
                          Case{500, 400, false}})
        EXPECT_EQ(Red(Pixel(c.x, c.y)) > 128, c.white) << c.x << "," << c.y;
    // With a rotation set, ClipRect keeps the given values (x 0, width 400) rather than the zoomed
    // ones (200, 200).
    gGraphics.SetViewZoom(0.5f);
    gGraphics.SetViewRotation(0.1f);
    gGraphics.SetClip(0, 0, 400, 300);
    EXPECT_EQ(gGraphics.ClipRect().x, 0);
    EXPECT_EQ(gGraphics.ClipRect().width, 400);
    // Reset the global view state so that later tests start unzoomed and unclipped.
    gGraphics.SetViewRotation(0);
    gGraphics.SetViewZoom(1);
    gGraphics.ClearClip();
}

TEST_F(SoftwareRendererTest, GradientQuadIsCutExactlyAtTheIntegerClipEdges)
{
    Start();
    Frame([] {
        gGraphics.SetClip(20.6f, 10.2f, 40, 30);  // edges at int(20.6) = 20, int(60.6) = 60, 10 and 40
        // The points come in strip order. Colours are black on the x = 0 side and red on the x =
        // 100 side, so red grows as x * 255 / 100 (x 35 gives 89).
        gGraphics.FillQuad(Point(0, 0), Point(100, 0), Point(0, 100), Point(100, 100), Color(0, 0, 0), Color(1, 0, 0),
                           Color(0, 0, 0), Color(1, 0, 0));
    });
    // Inside the clip: red follows x across the whole unclipped quad.
    for (int x : {20, 35, 59})
        EXPECT_NEAR(Red(Pixel(x, 20)), x * 255 / 100, 3) << "x " << x;
    // Column 19 and row 9 lie just outside the clip, and column 60 and row 40 sit on its exclusive
    // far edges. Row 10 and row 39 are inside and show red (x 40 gives 102).
    EXPECT_EQ(Pixel(19, 20), 0u);
    EXPECT_EQ(Pixel(60, 20), 0u);
    EXPECT_NE(Pixel(40, 10), 0u);
    EXPECT_EQ(Pixel(40, 9), 0u);
    EXPECT_NE(Pixel(40, 39), 0u);
    EXPECT_EQ(Pixel(40, 40), 0u);

    // The software clipping of the hardware path interpolates the same way.
    std::vector<Vertex2D> quad(4);
    // Corners go round the square in turn, unlike the strip order given to FillQuad.
    const float corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; i++)
    {
        quad[size_t(i)].x = corners[i][0];
        quad[size_t(i)].y = corners[i][1];
        quad[size_t(i)].u = corners[i][0] / 100;
        quad[size_t(i)].v = corners[i][1] / 100;
        // ARGB with red in bits 16 to 23: opaque red on the right edge, opaque black on the left.
        quad[size_t(i)].color = corners[i][0] > 0 ? 0xFFFF0000u : 0xFF000000u;
    }
    std::vector<Vertex2D> clipped;
    Graphics::ClipPolygon(quad, Rect(20.6f, 10.2f, 40, 30), clipped);
    // The clipped polygon is the clip rectangle's own four corners, snapped to 20, 60, 10 and 40.
    ASSERT_EQ(clipped.size(), 4u);
    for (const Vertex2D& v : clipped)
    {
        EXPECT_TRUE(v.x == 20 || v.x == 60) << v.x;
        EXPECT_TRUE(v.y == 10 || v.y == 40) << v.y;
        // u and v stay linear in position, and red at x 20 is 51 and at x 60 is 153.
        EXPECT_FLOAT_EQ(v.u, v.x / 100);
        EXPECT_FLOAT_EQ(v.v, v.y / 100);
        EXPECT_NEAR(int((v.color >> 16) & 0xFF), int(v.x * 2.55f), 1);
    }
}

TEST_F(SoftwareRendererTest, ClippedSpriteSamplesTheSameTexelsAsUnclipped)
{
    Start();
    // Red is 4x and blue is 16y, so every texel has its own colour and any shift in sampling
    // shows.
    Image ramp = MakeImage(64, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 16); });
    Sprite sprite;
    ASSERT_TRUE(sprite.LoadImage(ramp));
    // Scaled, so that the rasteriser (not the span copy) draws it.
    auto draw = [&] { sprite.DrawRotated(200, 100, 0, 2.0f); };
    // Record the unclipped frame as the reference for the clipped one.
    Frame(draw);
    std::vector<uint32_t> whole;
    for (int y = 90; y < 110; y++)
        for (int x = 140; x < 260; x++) whole.push_back(Pixel(x, y));
    Frame([&] {
        gGraphics.SetClip(150, 95, 60, 10);
        draw();
    });
    size_t i = 0;
    for (int y = 90; y < 110; y++)
        for (int x = 140; x < 260; x++, i++)
        {
            // The clip spans x 150 to 209 and y 95 to 104. Inside it each pixel must match the
            // unclipped frame; outside it stays background.
            bool inside = x >= 150 && x < 210 && y >= 95 && y < 105;
            EXPECT_EQ(Pixel(x, y), inside ? whole[i] : 0u) << x << "," << y;
        }
}

TEST_F(SoftwareRendererTest, QuadWhollyOutsideTheClipDrawsNothing)
{
    Start();
    Frame([] {
        gGraphics.SetClip(0, 0, 100, 100);
        gGraphics.SetColor(1, 1, 1, 1);
        // One rectangle lies beyond the clip and the other ends at -30, off the screen, so neither
        // touches the clip.
        gGraphics.FillRect(200, 200, 50, 50);
        gGraphics.FillRect(-80, -80, 50, 50);
    });
    // Every seventh pixel in both directions is enough to catch a stray fill.
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7) ASSERT_EQ(Pixel(x, y), 0u) << x << "," << y;
}

TEST_F(SoftwareRendererTest, TexelAlphaThresholdsAndTheTintRule)
{
    Start();
    // One column per texel alpha: 8, 9, 128, 239, 240.
    const int alphas[5] = {8, 9, 128, 239, 240};
    // All texels are white, and column x carries alpha alphas[x].
    Image image = MakeImage(5, 3, [&](int x, int) { return uint32_t(alphas[x]) << 24 | 0xFFFFFF; });
    Sprite sprite;
    ASSERT_TRUE(sprite.LoadImage(image));
    auto check = [&](float alpha) {
        Frame(
            [&] {
                gGraphics.SetColor(1, 1, 1, alpha);
                // Rotated by a hair so that the rasteriser's rules apply, not the span copy.
                sprite.DrawRotated(102.5f, 51.5f, 0.0001f, 1);
            },
            Color(0, 0, 0, 1));
    };
    check(1.0f);
    // The thresholds are: alpha 8 or less is skipped and 240 or more is written as is. Alpha in
    // between mixes as 255 * a >> 8, giving 8 for alpha 9, 127 for 128 and 238 for 239.
    EXPECT_EQ(Pixel(100, 51), 0u);                      // alpha 8: skipped
    EXPECT_EQ(Red(Pixel(101, 51)), 9 * 255 >> 8);       // alpha 9: mixed
    EXPECT_EQ(Red(Pixel(102, 51)), 128 * 255 >> 8);
    EXPECT_EQ(Red(Pixel(103, 51)), 239 * 255 >> 8);
    EXPECT_EQ(Pixel(104, 51), 0xFFFFFFu);               // alpha 240: written

    // 0.95 x 255 = 242: not tinted, so the texels' own alpha alone counts.
    check(0.95f);
    EXPECT_EQ(Pixel(104, 51), 0xFFFFFFu);
    EXPECT_EQ(Red(Pixel(102, 51)), 128 * 255 >> 8);
    // 0.5 is tinted: texel alpha times colour alpha.
    check(0.5f);
    // 0.5 becomes alpha byte 127. 240 * 127 = 30480, >> 8 gives 119, and 255 * 119 >> 8 gives 118.
    int p = 240 * 127;  // alpha byte 240 x colour alpha byte 127
    EXPECT_EQ(Red(Pixel(104, 51)), (255 * (p >> 8)) >> 8);
}

TEST_F(SoftwareRendererTest, UntexturedPixelsFollowTheInterpolatedAlpha)
{
    Start();
    Frame([] {
        // Alpha 241 is at or above the 240 threshold, so it is written opaque. 100 mixes to 99,
        // and 0 draws nothing.
        gGraphics.SetColor(1, 1, 1, 241.0f / 255);
        gGraphics.FillRect(0, 0, 10, 10);
        gGraphics.SetColor(1, 1, 1, 100.0f / 255);
        gGraphics.FillRect(10, 0, 10, 10);
        gGraphics.SetColor(1, 1, 1, 0);
        gGraphics.FillRect(20, 0, 10, 10);
    });
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(Red(Pixel(15, 5)), (255 * 100) >> 8);
    EXPECT_EQ(Pixel(25, 5), 0u);
}

TEST_F(SoftwareRendererTest, CoordinatesWrapOnPowerOfTwoTextures)
{
    Start();
    Texture texture;
    // Both sides are powers of two, 64 and 4, as wrapping needs here.
    ASSERT_TRUE(texture.Create(64, 4));
    // Blue holds the column index, so a pixel's blue tells which texel was sampled.
    Image stripes = MakeImage(64, 4, [](int x, int) { return 0xFF000000u | uint32_t(x); });
    texture.Upload(stripes);
    Frame([&] {
        Shader shader = Shader::White();
        shader.texture = &texture;
        // An identity matrix makes the vertex positions pixel positions.
        gGraphics.SetDrawMatrix(Matrix());
        gGraphics.ApplyShader(shader);
        // u runs from 1.25 to 2.25 over 64 pixels: the first pixel samples texel 16.
        Vertex2D v[4];
        const float xy[4][2] = {{0, 0}, {64, 0}, {0, 4}, {64, 4}};
        for (int i = 0; i < 4; i++)
        {
            v[i].x = xy[i][0];
            v[i].y = xy[i][1];
            // At x 0, u is 1.25, whose fraction 0.25 is texel 16. At pixel 48, u reaches 2.0,
            // which wraps to texel 0.
            v[i].u = 1.25f + xy[i][0] / 64;
            v[i].v = xy[i][1] / 4;
        }
        gGraphics.DrawStrip(v, 4, false);
    });
    EXPECT_EQ(Blue(Pixel(0, 1)), 16);
    EXPECT_EQ(Blue(Pixel(48, 1)), 0);  // wrapped past the last texel
}

TEST_F(SoftwareRendererTest, AdditiveAndNormalBlendingMatch)
{
    Start();
    // Every texel is 0x80FF8040: alpha 128, red 255, green 128 and blue 64.
    Image dot = MakeImage(8, 8, [](int, int) { return 0x80FF8040u; });
    Sprite sprite;
    ASSERT_TRUE(sprite.LoadImage(dot));
    std::vector<uint32_t> frames[2];
    for (int additive = 0; additive < 2; additive++)
    {
        Frame(
            [&] {
                gGraphics.SetAdditive(additive == 1);
                sprite.DrawRotated(20, 20, 0.3f, 2);
                gGraphics.SetAdditive(false);
            },
            Color(0.2f, 0.2f, 0.2f, 1));
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 40; x++) frames[additive].push_back(Pixel(x, y));
    }
    // The software path is expected to produce identical pixels whether additive is on or off.
    EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(SoftwareRendererTest, SafeModeShowsTheLogicalSpaceScaledByFourFifths)
{
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    Start();
    ASSERT_TRUE(gGraphics.IsSafeMode());
    // Safe mode draws to a 640 x 480 target, which is 0.8 of the 800 x 600 logical space.
    EXPECT_EQ(gGraphics.TargetWidth(), 640);
    EXPECT_EQ(gGraphics.TargetHeight(), 480);
    EXPECT_FLOAT_EQ(gGraphics.ScaleX(), 0.8f);
    Frame([] {
        gGraphics.SetColor(0, 1, 0, 1);
        // The logical rectangle 100..200 by 100..150 maps to 80..160 by 80..120 on the target. The
        // checks probe one pixel on each side of those edges.
        gGraphics.FillRect(100, 100, 100, 50);
    });
    EXPECT_EQ(Pixel(79, 100), 0u);
    EXPECT_EQ(Pixel(80, 80), 0x00FF00u);
    EXPECT_EQ(Pixel(159, 119), 0x00FF00u);
    EXPECT_EQ(Pixel(160, 100), 0u);
    EXPECT_EQ(Pixel(100, 120), 0u);

    // An 80 x 80 sprite reports its logical size; its texels are scaled to 64 x 64.
    Sprite sprite;
    sprite.LoadImage(MakeImage(80, 80, [](int, int) { return 0xFFFF0000u; }));
    EXPECT_EQ(sprite.Width(), 80);
    Frame([&] { sprite.Draw(100, 100); });
    // The 80 x 80 sprite at logical 100 covers target pixels 80 to 143, that is, 64 pixels.
    EXPECT_EQ(Pixel(80, 80), 0xFF0000u);
    EXPECT_EQ(Pixel(143, 143), 0xFF0000u);
    EXPECT_EQ(Pixel(144, 100), 0u);
}

TEST(SoftwareFrameFormats, SixteenBitFramesKeepTheTopBits)
{
    // Uses the helper directly, with no started graphics, to test raw frame formats.
    Compatibility::SWHelper sw;
    ASSERT_TRUE(sw.CreateFrame(4, 4, 16));
    sw.ClearFrame(Color(1, 1, 1));
    // At 16 bits, pixels pack as 5-6-5, so white is 0xFFFF.
    EXPECT_EQ(sw.RawPixelAt(0, 0), 0xFFFFu);
    sw.ClearFrame(Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
    // Grey 128 keeps its top bits: 128 >> 3 = 16 for red and blue, and 128 >> 2 = 32 for green.
    uint32_t grey = sw.RawPixelAt(1, 1);
    EXPECT_EQ(grey >> 11, 16u);
    EXPECT_EQ((grey >> 5) & 63, 32u);
    EXPECT_EQ(grey & 31, 16u);

    ASSERT_TRUE(sw.CreateFrame(4, 4, 15));
    sw.ClearFrame(Color(1, 1, 1));
    // At 15 bits, pixels pack as 5-5-5, so white is 0x7FFF.
    EXPECT_EQ(sw.RawPixelAt(3, 3), 0x7FFFu);

    // Any other depth draws nothing and never crashes.
    ASSERT_TRUE(sw.CreateFrame(4, 4, 24));
    sw.LockFrame();
    Vertex2D v[3];
    v[1].x = 4;
    v[2].y = 4;
    // Both the strip draw and the clear must leave the 24-bit frame untouched, so PixelAt still
    // reads 0.
    sw.DrawStrip(v, 3, true);
    sw.ClearFrame(Color(1, 1, 1));
    EXPECT_EQ(sw.PixelAt(0, 0), 0u);
}

TEST_F(SoftwareRendererTest, TrianglesBetweenPixelRowsCoverNothing)
{
    Start();
    Frame([] {
        // The quad lies between y 10.2 and 10.8, which contains no whole row value. Rows 10 and 11
        // must stay empty.
        Point p[4] = {Point(10, 10.2f), Point(50, 10.2f), Point(10, 10.8f), Point(50, 10.8f)};
        Color c[4] = {Color(1, 1, 1), Color(1, 1, 1), Color(1, 1, 1), Color(1, 1, 1)};
        gGraphics.FillQuad(p, c);
    });
    for (int x = 0; x < 60; x++)
    {
        EXPECT_EQ(Pixel(x, 10), 0u);
        EXPECT_EQ(Pixel(x, 11), 0u);
    }
}

TEST_F(SoftwareRendererTest, DebugTextAndCaptureGiveTheFrame)
{
    Start();
    Frame([] { gGraphics.DrawDebugText("FPS: 60", 5, 5); });
    Image captured;
    ASSERT_TRUE(gGraphics.CaptureFrame(captured));
    ASSERT_EQ(captured.Width(), 800);
    int lit = 0;
    // Count pure-white pixels in a 45 x 9 box around the text. More than 20 shows that glyphs were
    // drawn into the captured frame.
    for (int y = 5; y < 14; y++)
        for (int x = 5; x < 50; x++) lit += (captured.PixelAt(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(lit, 20);
    EXPECT_TRUE(gGraphics.SaveScreenshot(data / "shot.bmp"));
    std::string bmp = ReadFileText(data / "shot.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // A 54-byte header plus 800 rows of 2400 bytes each. 2400 is a multiple of 4, so rows need no
    // padding.
    EXPECT_EQ(bmp.size(), 54u + 800u * 3u * 600u);
    // In a BMP, offset 28 holds bits per pixel.
    EXPECT_EQ(uint8_t(bmp[28]), 24);
}
