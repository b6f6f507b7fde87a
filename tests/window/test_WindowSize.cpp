// Which window size a start chooses: the remembered one while it is sound and
// fits the desktop, else the largest whole multiple of the frame that fits
// comfortably; the size is kept for the next run. Headless: the desktop is the
// one the test sets.
#include "render/RenderSupport.h"

#include <string>

class WindowSizeTest : public RenderTest
{
protected:
    int SavedInt(const std::string& key)
    {
        Registry config;
        config.readOnly = true;
        config.Load(data / "Profiles/CONFIG.CFG");
        return config.GetInt(key);
    }
};

TEST_F(WindowSizeTest, FirstStartTakesTheLargestWholeMultipleThatFitsComfortably)
{
    struct Case
    {
        int desktopW, desktopH;
        bool safeMode;
        int screenW, screenH;
        int wantW, wantH;
    };
    const Case cases[] = {
        {1024, 768, false, 800, 600, 800, 600},      // an ordinary desktop: the frame's own size
        {1920, 1080, false, 800, 600, 800, 600},     // twice would be too tall
        {2048, 1536, false, 800, 600, 1600, 1200},   // high density: twice
        {2560, 1600, false, 800, 600, 1600, 1200},
        {3840, 2160, false, 800, 600, 2400, 1800},   // three times
        {2048, 1536, true, 800, 600, 1280, 960},     // safe mode: multiples of its 640 x 480 frame
        {1024, 768, true, 800, 600, 640, 480},
        {2560, 1600, false, 1024, 768, 1024, 768},   // a chosen resolution is no multiple: kept as it is
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.desktopW << " x " << c.desktopH << (c.safeMode ? " safe" : ""));
        platform::SetHeadlessDesktop(c.desktopW, c.desktopH, 32, {{640, 480}, {800, 600}, {1024, 768}});
        WriteConfig("DX::ScreenWidth=" + std::to_string(c.screenW) + "\r\nDX::ScreenHeight=" +
                    std::to_string(c.screenH) + "\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=" +
                    (c.safeMode ? "1" : "0") + "\r\n");
        Start();
        EXPECT_EQ(gGraphics.WindowWidth(), c.wantW);
        EXPECT_EQ(gGraphics.WindowHeight(), c.wantH);
        End();
        // Remembered for the next run.
        EXPECT_EQ(SavedInt("DX::WindowWidth"), c.wantW);
        EXPECT_EQ(SavedInt("DX::WindowHeight"), c.wantH);
    }
}

TEST_F(WindowSizeTest, RememberedSizeIsKeptUnlessItIsUnsound)
{
    struct Case
    {
        const char *width, *height;
        int wantW, wantH;
    };
    // The desktop is 2048 x 1536, whose default window is 1600 x 1200.
    const Case cases[] = {
        {"1000", "700", 1000, 700},       // a size the player dragged: kept
        {"2048", "1536", 2048, 1536},     // as large as the desktop
        {"0", "0", 1600, 1200},
        {"-800", "600", 1600, 1200},
        {"banana", "600", 1600, 1200},
        {"12", "9", 1600, 1200},          // too small to use
        {"99999", "99999", 1600, 1200},
        {"3000", "2000", 1600, 1200},     // larger than the desktop now
        {"1000", "", 1600, 1200},
    };
    platform::SetHeadlessDesktop(2048, 1536, 32, {{640, 480}, {800, 600}, {1024, 768}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        WriteConfig(std::string("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                                "DX::WindowWidth=") +
                    c.width + "\r\nDX::WindowHeight=" + c.height + "\r\n");
        Start();
        EXPECT_EQ(gGraphics.WindowWidth(), c.wantW);
        EXPECT_EQ(gGraphics.WindowHeight(), c.wantH);
        End();
    }
}

TEST_F(WindowSizeTest, SwitchingThePathStartsTheNextRunAtItsDefaultSize)
{
    platform::SetHeadlessDesktop(2048, 1536, 32, {{640, 480}, {800, 600}, {1024, 768}});
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                "DX::SafeMode=0\r\nDX::WindowWidth=1600\r\nDX::WindowHeight=1200\r\n");
    Start();
    ASSERT_EQ(gGraphics.WindowWidth(), 1600);
    gGraphics.RequestModeChange(true, 640, 480);
    End();
    Start();
    EXPECT_TRUE(gGraphics.IsSafeMode());
    EXPECT_EQ(gGraphics.WindowWidth(), 1280);
    EXPECT_EQ(gGraphics.WindowHeight(), 960);
}

TEST_F(WindowSizeTest, HeadlessPointsMapThroughTheFrame)
{
    // Headless, the frame stands for the window: the logical screen itself, or
    // the safe-mode frame at four fifths of it.
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe mode" : "full size");
        WriteConfig(std::string("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                                "DX::SafeMode=") +
                    (safe ? "1" : "0") + "\r\n");
        Start();
        float scale = safe ? 0.8f : 1.0f;
        for (Point p : {Point(0, 0), Point(400, 300), Point(795, 595), Point(-10000, -10000)})
        {
            Point window = gGraphics.LogicalToWindow(p);
            EXPECT_FLOAT_EQ(window.x, p.x * scale);
            EXPECT_FLOAT_EQ(window.y, p.y * scale);
            Point back = gGraphics.WindowToLogical(int(window.x), int(window.y));
            EXPECT_FLOAT_EQ(back.x, p.x);
            EXPECT_FLOAT_EQ(back.y, p.y);
        }
        End();
    }
}

// Hardware acceleration off and on again, a restart each: the resolution the
// player chose comes back, and each start's window size is a real one (the
// safe-mode frame is always 640 x 480, but it is no choice of the player's).
TEST_F(WindowSizeTest, ChosenResolutionSurvivesASpellInSafeMode)
{
    platform::SetHeadlessDesktop(2048, 1536, 32, {{640, 480}, {800, 600}, {1024, 768}});
    WriteConfig("DX::ScreenWidth=1024\r\nDX::ScreenHeight=768\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                "DX::SafeMode=0\r\n");
    Start();
    ASSERT_EQ(gGraphics.ScreenWidth(), 1024);
    // The options screen asks for the switch with the resolution it shows.
    gGraphics.RequestModeChange(true, gGraphics.ChosenWidth(), gGraphics.ChosenHeight());
    End();
    EXPECT_GT(SavedInt("DX::WindowWidth"), 0);
    EXPECT_GT(SavedInt("DX::WindowHeight"), 0);

    Start();
    ASSERT_TRUE(gGraphics.IsSafeMode());
    EXPECT_EQ(gGraphics.ScreenWidth(), 640);
    EXPECT_EQ(gGraphics.ChosenWidth(), 1024);
    EXPECT_EQ(gGraphics.ChosenHeight(), 768);
    // Fullscreen and back, and the options' own resolution, leave the choice alone.
    gGraphics.SetFullscreen(true);
    gGraphics.SetFullscreen(false);
    gGraphics.SetMode(gGraphics.ChosenWidth(), gGraphics.ChosenHeight(), 32, false);
    EXPECT_EQ(gGraphics.ScreenWidth(), 640);
    EXPECT_EQ(gGraphics.ChosenWidth(), 1024);
    EXPECT_EQ(gGraphics.ChosenHeight(), 768);
    End();
    // A run in safe mode keeps the choice in the settings.
    EXPECT_EQ(SavedInt("DX::ScreenWidth"), 1024);
    EXPECT_EQ(SavedInt("DX::ScreenHeight"), 768);

    Start();
    gGraphics.RequestModeChange(false, gGraphics.ChosenWidth(), gGraphics.ChosenHeight());
    End();
    EXPECT_EQ(SavedInt("DX::ScreenWidth"), 1024);
    EXPECT_EQ(SavedInt("DX::WindowWidth"), 1024);
    EXPECT_EQ(SavedInt("DX::WindowHeight"), 768);

    Start();
    EXPECT_FALSE(gGraphics.IsSafeMode());
    EXPECT_EQ(gGraphics.ScreenWidth(), 1024);
    EXPECT_EQ(gGraphics.ScreenHeight(), 768);
    EXPECT_EQ(gGraphics.WindowWidth(), 1024);
}
