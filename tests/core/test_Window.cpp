// The real window path (SDL on an X server, Xvfb in CI): whatever the stored
// display settings say, every start shows the window at the size of its mode,
// and switching fullscreen <-> windowed at run time resizes the real window on
// both drawing paths. The window system itself is asked where the window is,
// since SDL's own record reports the requested size even when nothing moved.
// Skips when no display is reachable.
#include "App.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "TestSupport.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <unistd.h>

// The window system's message-bus library keeps a few blocks for the life of the
// process; that is no leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libasan.so\n"; }

namespace
{
struct Expected
{
    int x, y, width, height;
};
} // namespace

class WindowTest : public RealWindowTest
{
protected:
    // Starts the application the way the game does, on these stored settings.
    void Start(bool fullscreen, bool safeMode)
    {
        WriteFileText(data / "Profiles/config.cfg",
                      String::Format("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                     "DX::Fullscreen=%s\r\nDX::SafeMode=%s\r\n",
                                     fullscreen ? "true" : "false", safeMode ? "true" : "false"));
        app = std::make_unique<App>();
        // A name of its own, so that parallel runs never find each other's instance lock.
        app->SetName(String::Format("gloob window test %d", int(getpid())));
        app->windowedWithCaption = true;
        app->Startup();
    }

    // A display of its own for a test that reads the window's picture back
    // from the X server: a window of a test running beside it must not lie
    // over it. Frames go in part however slowly the test runs. The
    // application and its window go before their display does.
    struct OwnDisplay
    {
        explicit OwnDisplay(std::unique_ptr<App>& owner) : app(owner)
        {
            if (!server.Display().empty()) setenv("DISPLAY", server.Display().c_str(), 1);
            platform::SetSoftwareWholeFrameInterval(600000);
        }
        ~OwnDisplay()
        {
            platform::SetSoftwareWholeFrameInterval(1000);
            app.reset();
            platform::DestroyMainWindow();
        }
        bool Started() const { return !server.Display().empty(); }
        OwnXServer server;
        std::unique_ptr<App>& app;
    };

    // Presents the frame just drawn and expects the window system to show it
    // whole, its outermost pixels black. False when the window's picture
    // cannot be read back.
    static bool PresentAndCompare()
    {
        Image frame;
        EXPECT_TRUE(gGraphics.CaptureFrame(frame));
        gGraphics.Present();
        int width = 0, height = 0;
        std::vector<uint32_t> shown;
        if (!platform::ReadMainWindowPicture(width, height, shown)) return false;
        EXPECT_EQ(width, frame.Width());
        EXPECT_EQ(height, frame.Height());
        if (width != frame.Width() || height != frame.Height()) return true;
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                uint32_t want = edge ? 0 : frame.PixelAt(x, y) & 0xFFFFFFu;
                if (shown[size_t(y) * size_t(width) + size_t(x)] != want && wrong++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(wrong, 0) << "first wrong pixel at " << firstX << ", " << firstY;
        return true;
    }

    Expected Desktop() const
    {
        int width = 0, height = 0, bits = 0;
        platform::GetDesktop(width, height, bits);
        return {0, 0, width, height};
    }

    // The window is on screen where and as large as expected, and the frame fills it.
    void ExpectShown(const Expected& want, bool positioned, const std::string& step)
    {
        SCOPED_TRACE(step);
        platform::WindowGeometry g;
        ASSERT_TRUE(platform::GetMainWindowGeometry(g));
        EXPECT_TRUE(g.visible);
        EXPECT_EQ(g.width, want.width);
        EXPECT_EQ(g.height, want.height);
        if (positioned)
        {
            EXPECT_EQ(g.x, want.x);
            EXPECT_EQ(g.y, want.y);
        }
        if (!gGraphics.UsesSoftwareRenderer())
        {
            EXPECT_EQ(gGraphics.TargetWidth(), want.width);
            EXPECT_EQ(gGraphics.TargetHeight(), want.height);
        }
        // A frame can be drawn and shown in the new mode.
        gGraphics.BeginFrame();
        gGraphics.Clear(Color(1, 0, 0, 1));
        gGraphics.EndFrame();
        Image frame;
        ASSERT_TRUE(gGraphics.CaptureFrame(frame));
        gGraphics.Present();
        EXPECT_EQ(frame.Width(), gGraphics.TargetWidth());
        EXPECT_EQ(frame.PixelAt(frame.Width() - 1, frame.Height() - 1) & 0xFFFFFFu, 0xFF0000u);
    }

};

// The game's window is shown together with its first frame, never empty
// before it (our own renderer, here in safe mode).
TEST_F(WindowTest, TheGameWindowAppearsWithItsFirstFrame)
{
    gGraphics.holdWindowUntilFirstFrame = true;
    Start(false, true);
    gGraphics.holdWindowUntilFirstFrame = false;
    ASSERT_TRUE(gGraphics.UsesSoftwareRenderer());
    platform::WindowGeometry g;
    ASSERT_TRUE(platform::GetMainWindowGeometry(g));
    EXPECT_FALSE(g.visible) << "shown before anything was drawn";

    gGraphics.BeginFrame();
    gGraphics.Clear(Color(1, 0, 0, 1));
    gGraphics.EndFrame();
    gGraphics.Present();
    ASSERT_TRUE(platform::GetMainWindowGeometry(g));
    EXPECT_TRUE(g.visible);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
}

TEST_F(WindowTest, EveryStartShowsTheWindowAndModeSwitchesResizeIt)
{
    struct Case
    {
        const char* name;
        bool fullscreen, safeMode;
    };
    for (Case c : {Case{"fullscreen", true, false}, Case{"windowed", false, false}, Case{"safe fullscreen", true, true},
                   Case{"safe windowed", false, true}})
    {
        SCOPED_TRACE(c.name);
        Start(c.fullscreen, c.safeMode);
        ASSERT_TRUE(platform::HasMainWindow());
        ASSERT_TRUE(gGraphics.IsStarted());
        if (!c.safeMode && gGraphics.UsesSoftwareRenderer())
        {
            // No GL on this display: the hardware cases have nothing to check.
            app.reset();
            platform::DestroyMainWindow();
            continue;
        }
        ASSERT_EQ(gGraphics.IsFullscreen(), c.fullscreen);
        // Safe mode always shows 640 x 480 in a window.
        Expected window = c.safeMode ? Expected{0, 0, 640, 480} : Expected{0, 0, 800, 600};
        Expected full = Desktop();

        // A fullscreen window covers the display from its corner; a window may be
        // anywhere the window system likes.
        bool atCorner = c.fullscreen;
        ExpectShown(c.fullscreen ? full : window, atCorner, "start");
        gGraphics.SetFullscreen(!c.fullscreen);
        ExpectShown(c.fullscreen ? window : full, !atCorner, "first switch");
        gGraphics.SetFullscreen(c.fullscreen);
        ExpectShown(c.fullscreen ? full : window, atCorner, "switched back");

        if (!c.safeMode)
        {
            gGraphics.SetResolution(640, 480, false);
            ExpectShown({0, 0, 640, 480}, false, "smaller window");
            gGraphics.SetResolution(800, 600, true);
            ExpectShown(full, true, "fullscreen again");
            gGraphics.SetResolution(800, 600, false);
            ExpectShown(window, false, "window again");
        }
        app.reset();
        platform::DestroyMainWindow();
    }
}

// SDL keeps the screensaver off from the start unless told otherwise: on a
// real display the desktop keeps it until the game holds it off, and gets it
// back when the game lets go.
// A software frame at the window's own size is sent in part: only the tiles
// that changed since the frame shown. What the window system shows must still
// be the whole frame, its outermost pixels black, after every one of a run of
// frames that change little, much, nothing, and at the window's edges.
TEST_F(WindowTest, FramesSentInPartLeaveTheWholePictureOnScreen)
{
    OwnDisplay display(app);
    if (!display.Started()) GTEST_SKIP() << "no Xvfb of its own could start";
    Start(false, true);
    ASSERT_TRUE(gGraphics.UsesSoftwareRenderer());
    struct Step
    {
        const char* name;
        float x, y, w, h;  // a rectangle drawn over the last frame; w == 0: the frame alone
        Color color;
    } steps[] = {
        {"first frame", 0, 0, 640, 480, Color(0.8f, 0.1f, 0.1f, 1)},
        {"a small change", 100, 90, 20, 15, Color(0.1f, 0.2f, 0.9f, 1)},
        {"nothing changed", 0, 0, 0, 0, Color()},
        {"across tile edges", 30, 30, 70, 40, Color(0.1f, 0.9f, 0.2f, 1)},
        {"at the window's edges", 600, 440, 40, 40, Color(1, 1, 0, 1)},
        {"the top-left corner", 0, 0, 5, 5, Color(1, 1, 1, 1)},
        {"most of the frame", 10, 10, 600, 400, Color(0.3f, 0.3f, 0.3f, 1)},
        {"a change after a big one", 200, 200, 3, 3, Color(0, 0, 0, 1)},
    };
    std::vector<std::pair<Rect, Color>> drawn;
    const int sentInPartBefore = platform::SoftwareFramesSentInPart();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        if (step.w > 0) drawn.push_back({Rect(step.x, step.y, step.w, step.h), step.color});
        gGraphics.BeginFrame();
        for (const auto& [rect, color] : drawn)
        {
            gGraphics.SetColor(color);
            gGraphics.FillRect(rect.x, rect.y, rect.width, rect.height);
        }
        gGraphics.ResetColor();
        gGraphics.EndFrame();
        if (!PresentAndCompare()) GTEST_SKIP() << "the window's picture cannot be read back";
    }
    // Every frame after the first went in part, except "most of the frame"
    // (past half the tiles the whole frame is cheaper).
    EXPECT_EQ(platform::SoftwareFramesSentInPart() - sentInPartBefore, 6);
}

TEST_F(WindowTest, FramesRepaintedInPartReachTheWindowWhole)
{
    // As above; the frames go through the probe as the game's loop draws
    // them, so that the changed places are repainted alone and only they are
    // compared and sent.
    OwnDisplay display(app);
    if (!display.Started()) GTEST_SKIP() << "no Xvfb of its own could start";
    Start(false, true);
    ASSERT_TRUE(gGraphics.UsesSoftwareRenderer());
    // A still background of stripes, a square that moves across tile edges,
    // and one that comes and goes.
    auto scene = [](int step) {
        gGraphics.Clear(Color(0.1f, 0.1f, 0.3f, 1));
        for (int i = 0; i < 8; i++)
        {
            gGraphics.SetColor(0.2f + 0.1f * float(i), 0.4f, 0.2f, 1);
            gGraphics.FillRect(float(i * 80), 0, 40, 480);
        }
        gGraphics.SetColor(1, 0.9f, 0.1f, 1);
        gGraphics.FillRect(float(50 + 23 * step), float(60 + 11 * step), 30, 30);
        if (step % 2 == 1)
        {
            gGraphics.SetColor(0.9f, 0.2f, 0.9f, 0.5f);
            gGraphics.FillRect(500, 300, 45, 45);
        }
        gGraphics.ResetColor();
    };
    const uint64_t inPartBefore = gGraphics.FramesDrawnInPart();
    for (int step = 0; step < 8; step++)
    {
        SCOPED_TRACE(step);
        gGraphics.BeginFrame();
        gGraphics.BeginProbe();
        scene(step);
        bool same = gGraphics.EndProbe();
        if (!same) scene(step);
        gGraphics.EndFrame();
        ASSERT_FALSE(same);
        if (!PresentAndCompare()) GTEST_SKIP() << "the window's picture cannot be read back";
    }
    EXPECT_EQ(gGraphics.FramesDrawnInPart() - inPartBefore, 7u) << "every frame after the first was repainted in part";
}

TEST_F(WindowTest, TheScreensaverIsTheDesktopsUntilTheGameHoldsItOff)
{
    platform::HoldOffScreenSaver(false);
    Start(false, true);
    EXPECT_FALSE(platform::IsScreenSaverHeldOff()) << "held off from the start";
    platform::HoldOffScreenSaver(true);
    EXPECT_TRUE(platform::IsScreenSaverHeldOff());
    platform::HoldOffScreenSaver(false);
    EXPECT_FALSE(platform::IsScreenSaverHeldOff());
}
