// Resizing the real window (SDL on an X server, Xvfb in CI): the picture keeps
// its aspect in the middle of the window with black bars beside it, the mouse
// maps through the same rectangle, the windowed size survives a trip to
// fullscreen. Skips when no display is reachable.
#include "App.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"
#include "TestSupport.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

class ResizeTest : public RealWindowTest
{
protected:
    void Start(bool keepGL, bool safeMode)
    {
        // Without this a GL that rasterises in software gives way to our renderer.
        if (keepGL) setenv("GLOOB_GL", "1", 1);
        else unsetenv("GLOOB_GL");
        WriteFileText(data / "Profiles/config.cfg",
                      String::Format("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                     "DX::Fullscreen=0\r\nDX::SafeMode=%s\r\n",
                                     safeMode ? "true" : "false"));
        app = std::make_unique<App>();
        app->SetName(String::Format("gloob resize test %d", int(getpid())));
        app->windowedWithCaption = true;
        app->Startup();
        unsetenv("GLOOB_GL");
    }

    // Hands the window system's messages to the application until the window
    // really has this size (or a second has passed).
    bool ResizeTo(int width, int height)
    {
        platform::SetMainWindowSize(width, height);
        for (int i = 0; i < 100; i++)
        {
            platform::PumpMessages([this](const platform::Event& e) {
                app->WindowProc(e.message, e.wParam, e.lParam);
                return true;
            });
            platform::WindowGeometry g;
            int w = 0, h = 0;
            platform::GetMainWindowSize(w, h);
            if (platform::GetMainWindowGeometry(g) && g.width == width && g.height == height && w == width && h == height)
            {
                // One more round for messages the last change sent.
                platform::PumpMessages([this](const platform::Event& e) {
                    app->WindowProc(e.message, e.wParam, e.lParam);
                    return true;
                });
                return true;
            }
            platform::SleepMs(10);
        }
        return false;
    }

    // Draws a red frame and checks it on the hardware path: the picture red,
    // the bars (when there are any) black.
    void ExpectRedPictureAndBlackBars(const Letterbox& box)
    {
        gGraphics.BeginFrame();
        gGraphics.Clear(Color(1, 0, 0, 1));
        gGraphics.EndFrame();
        Image frame;
        ASSERT_TRUE(gGraphics.CaptureFrame(frame));
        EXPECT_EQ(frame.PixelAt(0, 0) & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(frame.PixelAt(frame.Width() - 1, frame.Height() - 1) & 0xFFFFFFu, 0xFF0000u);
        if (!gGraphics.UsesSoftwareRenderer())
        {
            EXPECT_EQ(frame.Width(), box.Width());
            EXPECT_EQ(frame.Height(), box.Height());
            if (box.X() > 0)
            {
                uint32_t left = 0, right = 0;
                ASSERT_TRUE(platform::GLReadPixels(&left, 1, 1, false, box.X() - 1, box.Height() / 2));
                ASSERT_TRUE(platform::GLReadPixels(&right, 1, 1, false, box.X() + box.Width(), box.Height() / 2));
                EXPECT_EQ(left & 0xFFFFFFu, 0u);
                EXPECT_EQ(right & 0xFFFFFFu, 0u);
            }
        }
        gGraphics.Present();
    }

};

TEST_F(ResizeTest, PictureAndMouseFollowTheWindowOnBothPaths)
{
    struct Case
    {
        const char* name;
        bool keepGL, safeMode;
    };
    for (Case c : {Case{"GL", true, false}, Case{"software, full size", false, false}, Case{"safe mode", false, true}})
    {
        SCOPED_TRACE(c.name);
        Start(c.keepGL, c.safeMode);
        ASSERT_TRUE(gGraphics.IsStarted());
        if (c.keepGL && gGraphics.UsesSoftwareRenderer())
        {
            // No GL on this display: nothing to check on that path.
            app.reset();
            platform::DestroyMainWindow();
            continue;
        }
        EXPECT_EQ(gGraphics.IsSafeMode(), c.safeMode);
        ASSERT_FALSE(gGraphics.IsFullscreen());

        // Wider than the picture: bars left and right, the picture at its own height.
        ASSERT_TRUE(ResizeTo(1000, 600));
        EXPECT_EQ(gGraphics.WindowWidth(), 1000);
        Letterbox box = gGraphics.WindowLetterbox();
        EXPECT_EQ(box.X(), 100);
        EXPECT_EQ(box.Width(), 800);
        ExpectRedPictureAndBlackBars(box);
        EXPECT_EQ(gGraphics.WindowToLogical(500, 300), Point(400, 300));
        EXPECT_EQ(gGraphics.WindowToLogical(100, 0), Point(0, 0));
        EXPECT_EQ(gGraphics.WindowToLogical(30, 599), Point(0, 599));   // left bar
        EXPECT_EQ(gGraphics.WindowToLogical(960, 10), Point(799, 10));  // right bar

        // Half the size: everything at half scale, no bars.
        ASSERT_TRUE(ResizeTo(400, 300));
        box = gGraphics.WindowLetterbox();
        EXPECT_FALSE(box.HasBars());
        ExpectRedPictureAndBlackBars(box);
        EXPECT_EQ(gGraphics.WindowToLogical(200, 150), Point(400, 300));

        // Fullscreen covers the display; back in a window the size is as it was.
        gGraphics.SetFullscreen(true);
        int desktopW = 0, desktopH = 0, bits = 0;
        platform::GetDesktop(desktopW, desktopH, bits);
        platform::WindowGeometry g;
        ASSERT_TRUE(platform::GetMainWindowGeometry(g));
        EXPECT_EQ(g.width, desktopW);
        EXPECT_EQ(g.height, desktopH);
        box = gGraphics.WindowLetterbox();
        EXPECT_EQ(box.WindowWidth(), desktopW);
        ExpectRedPictureAndBlackBars(box);
        gGraphics.SetFullscreen(false);
        ASSERT_TRUE(platform::GetMainWindowGeometry(g));
        EXPECT_EQ(g.width, 400);
        EXPECT_EQ(g.height, 300);
        EXPECT_EQ(gGraphics.WindowWidth(), 400);

        // The size the player left the window at is there at the next start.
        app->Quit();
        app.reset();
        platform::DestroyMainWindow();
        Registry config;
        config.readOnly = true;
        config.Load(data / "Profiles/config.cfg");
        EXPECT_EQ(config.GetInt("DX::WindowWidth"), 400);
        EXPECT_EQ(config.GetInt("DX::WindowHeight"), 300);
    }
}
