// Properties of the generated pictures that the game relies on: tinted layers
// are grey, strips have a picture in every frame, button frames differ, effect
// art has a transparent background, the border's window is clear and the
// screen-transition stars have the solid core and hole the transition needs.

#include "textures_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace texture_test;

namespace
{
bool FrameHasPixels(const Image& img, int frames, int f)
{
    const int fw = img.width / frames;
    for (int y = 0; y < img.height; ++y)
        for (int x = f * fw; x < (f + 1) * fw; ++x)
            if (img.At(x, y)[3] > 8)
                return true;
    return false;
}

bool FramesDiffer(const Image& img, int frames, int a, int b)
{
    const int fw = img.width / frames;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < fw; ++x)
            for (int c = 0; c < 4; ++c)
                if (img.At(a * fw + x, y)[c] != img.At(b * fw + x, y)[c])
                    return true;
    return false;
}
} // namespace

TEST(TextureArt, TintedLayersAreGrey)
{
    int checked = 0;
    for (const Entry& e : Manifest())
    {
        if (!e.tinted)
            continue;
        SCOPED_TRACE(e.name);
        const Image img = LoadTexture(e.name);
        ASSERT_TRUE(img.ok);
        int coloured = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
            {
                const uint8_t* p = img.At(x, y);
                coloured += p[3] > 0 && (p[0] != p[1] || p[1] != p[2]);
            }
        EXPECT_EQ(coloured, 0) << "pixels with colour in a layer the game tints";
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(TextureArt, EveryFrameOfAStripHasAPicture)
{
    for (const Entry& e : Manifest())
    {
        if (e.frames < 2 || (e.optional && !ImageFiles().count(Key(e.name))))
            continue;
        SCOPED_TRACE(e.name);
        const Image img = LoadTexture(e.name);
        ASSERT_TRUE(img.ok);
        for (int f = 0; f < e.frames; ++f)
            EXPECT_TRUE(FrameHasPixels(img, e.frames, f)) << "frame " << f << " is empty";
    }
}

TEST(TextureArt, ButtonFramesShowHoverAndPress)
{
    for (const Entry& e : Manifest())
    {
        if (e.kit != "buttons")
            continue;
        SCOPED_TRACE(e.name);
        const Image img = LoadTexture(e.name);
        ASSERT_TRUE(img.ok);
        for (int f = 1; f < e.frames; ++f)
            EXPECT_TRUE(FramesDiffer(img, e.frames, 0, f)) << "frame " << f << " looks like frame 0";
    }
}

TEST(TextureArt, LightEffectsSitOnTransparentBackgrounds)
{
    // Additive and glowing art: the corners are clear and something is visible.
    for (const char* name :
         {"Textures\\fizzystar", "Textures\\LockGlint", "Textures\\LevelupLight", "Textures\\zenlight",
          "Textures\\burst", "textures\\wonderglare", "Textures\\Shockwave", "Textures\\RainbowSplode",
          "Textures\\rainbowchaser", "Textures\\rainbowbonus", "Textures\\MessageDot", "Textures\\RetroCircle",
          "Textures\\hintbutton_halo", "Textures\\star", "Textures\\mindbenderlevelup", "Textures\\DragRainbow"})
    {
        SCOPED_TRACE(name);
        const Image img = LoadTexture(name);
        ASSERT_TRUE(img.ok);
        EXPECT_EQ(img.At(0, 0)[3], 0);
        EXPECT_EQ(img.At(img.width - 1, 0)[3], 0);
        EXPECT_EQ(img.At(0, img.height - 1)[3], 0);
        EXPECT_EQ(img.At(img.width - 1, img.height - 1)[3], 0);
        EXPECT_TRUE(FrameHasPixels(img, 1, 0));
    }
}

TEST(TextureArt, BorderLeavesTheBoardVisible)
{
    const Image img = LoadTexture("Textures\\border");
    ASSERT_TRUE(img.ok);
    // The board shows through a window at (26, 28) of 480 x 480; only a soft lip
    // and the rounded corners may overlap its edge.
    for (int y = 28 + 16; y < 28 + 480 - 16; y += 7)
        for (int x = 26 + 16; x < 26 + 480 - 16; x += 7)
            ASSERT_EQ(img.At(x, y)[3], 0) << "border covers the board at " << x << "," << y;
    // The frame itself is solid.
    EXPECT_EQ(img.At(12, img.height / 2)[3], 255);
    EXPECT_EQ(img.At(img.width / 2, 12)[3], 255);
}

TEST(TextureArt, TransitionStarsHaveTheirCoreAndHole)
{
    const Image star = LoadTexture("Textures\\TransitionStar1");
    const Image hole = LoadTexture("Textures\\TransitionStar2");
    ASSERT_TRUE(star.ok && hole.ok);
    const double cx = star.width / 2.0, cy = star.height / 2.0;
    for (int y = 0; y < star.height; ++y)
        for (int x = 0; x < star.width; ++x)
        {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const uint8_t* s = star.At(x, y);
            const uint8_t* h = hole.At(x, y);
            // Visible pixels are the pure yellow of the cover fill.
            if (s[3] > 0)
            {
                ASSERT_TRUE(s[0] == 255 && s[1] == 255 && s[2] == 0) << x << "," << y;
            }
            if (h[3] > 0)
            {
                ASSERT_TRUE(h[0] == 255 && h[1] == 255 && h[2] == 0) << x << "," << y;
            }
            // At scale 4 the first star must cover the whole screen: a solid core of radius 125.
            if (d <= 125)
            {
                ASSERT_EQ(s[3], 255) << "star core not solid at " << x << "," << y;
            }
            // At scale 5 the hole of the second must show the whole screen: clear within radius 100.
            if (d <= 100)
            {
                ASSERT_EQ(h[3], 0) << "hole not clear at " << x << "," << y;
            }
        }
    EXPECT_EQ(hole.At(0, 0)[3], 255);
    EXPECT_EQ(hole.At(hole.width - 1, hole.height - 1)[3], 255);
}

TEST(TextureArt, ColourBlindSymbolsDifferInShape)
{
    // Compare the symbols' silhouettes (alpha only): no two may match.
    for (const char* name : {"Textures\\ColorblindSymbols", "Textures\\ColorblindSymbolsSmall"})
    {
        SCOPED_TRACE(name);
        const Image img = LoadTexture(name);
        ASSERT_TRUE(img.ok);
        const int frames = 7, fw = img.width / frames;
        for (int a = 0; a < frames; ++a)
            for (int b = a + 1; b < frames; ++b)
            {
                int diff = 0;
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < fw; ++x)
                        diff += std::abs(int(img.At(a * fw + x, y)[3] > 127) - int(img.At(b * fw + x, y)[3] > 127));
                EXPECT_GT(diff, fw * img.height / 25) << "symbols " << a << " and " << b << " look alike";
            }
    }
}
