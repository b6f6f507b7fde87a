// The game's own cursors: frames cut from the art, the hot spot, the built-in
// picture when there is no art, and the frame following the application's cursor.
#include "render/CursorManager.h"
#include "RenderSupport.h"

#include <set>

namespace
{
class CursorManagerTest : public RenderTest
{
};
} // namespace

TEST_F(CursorManagerTest, FramesAreCutFromTheArtWithTheHotSpotAboveTheCentre)
{
    struct Case
    {
        int width, height, frameWidth, frameHeight, hotX, hotY;
    };
    const Case cases[] = {{320, 64, 64, 64, 32, 29}, {160, 32, 32, 32, 16, 13}, {104, 40, 20, 40, 10, 17}};
    for (const Case& c : cases)
    {
        // Each frame filled with its own colour, so a wrong cut shows.
        Image art = MakeImage(c.width, c.height, [&](int x, int) { return 0xFF000000u | uint32_t(x / c.frameWidth + 1); });
        Sys::CursorManager cursors;
        cursors.SetPicture(art);
        EXPECT_TRUE(cursors.IsReady());
        EXPECT_EQ(cursors.FrameWidth(), c.frameWidth);
        EXPECT_EQ(cursors.FrameHeight(), c.frameHeight);
        EXPECT_EQ(cursors.HotX(), c.hotX);
        EXPECT_EQ(cursors.HotY(), c.hotY);
        for (int f = 0; f < Sys::CursorManager::kFrames; f++)
        {
            const std::vector<uint32_t>& pixels = cursors.FramePixels(f);
            ASSERT_EQ(pixels.size(), size_t(c.frameWidth) * size_t(c.frameHeight));
            EXPECT_EQ(std::set<uint32_t>(pixels.begin(), pixels.end()), std::set<uint32_t>{0xFF000000u | uint32_t(f + 1)})
                << c.width << " wide, frame " << f;
        }
    }
}

TEST_F(CursorManagerTest, WithoutArtTheBuiltInPictureServes)
{
    std::vector<uint8_t> picture = Sys::CursorManager::BuiltInPicture();
    ASSERT_EQ(picture.size(), 320u * 64u);
    for (int f = 0; f < 5; f++)
    {
        std::set<uint8_t> codes;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) codes.insert(picture[size_t(y) * 320 + size_t(f * 64 + x)]);
        // Every shape is white inside a black outline, on transparency.
        EXPECT_EQ(codes, (std::set<uint8_t>{0, 1, 2})) << "frame " << f;
    }
    // The arrow's tip is the hot spot.
    EXPECT_NE(picture[size_t(29) * 320 + 32], 2);

    Sys::CursorManager cursors;
    cursors.Start();  // the scratch data folder has no Textures\customcursors
    EXPECT_TRUE(cursors.IsReady());
    EXPECT_EQ(cursors.FrameWidth(), 64);
    EXPECT_EQ(cursors.FramePixels(0)[size_t(29) * 64 + 32] >> 24, 0xFFu);
    cursors.SetImage("Textures\\nothing-here");
    EXPECT_TRUE(cursors.IsReady());
    EXPECT_EQ(cursors.FrameWidth(), 64);
}

TEST_F(CursorManagerTest, TheShownFrameFollowsTheApplicationsCursorAndTheSetting)
{
    Start();
    Sys::CursorManager* cursors = gGraphics.Cursors();
    ASSERT_NE(cursors, nullptr);
    EXPECT_FALSE(gGraphics.UseCustomCursors());
    gGraphics.SetUseCustomCursors(true);
    EXPECT_TRUE(gGraphics.UseCustomCursors());
    const std::pair<CursorKind, int> kinds[] = {
        {CursorKind::Hand, 2}, {CursorKind::Grab, 4}, {CursorKind::IBeam, 3}, {CursorKind::Blank, 3}, {CursorKind::Arrow, 0}};
    for (const auto& [kind, frame] : kinds)
    {
        app->SetCursor(kind);
        EXPECT_EQ(cursors->Frame(), frame) << int(kind);
    }
    app->SetBusy(true);
    EXPECT_EQ(cursors->Frame(), 1) << "busy shows the wait frame";
    app->SetBusy(false);
    gGraphics.SetUseCustomCursors(false);
    EXPECT_FALSE(gGraphics.UseCustomCursors());
}
