// Helpers of the drawing tests: a headless application with the software
// renderer started, frames bracketed around a drawing function, small images
// and files made on the spot.
#pragma once

#include "App.h"
#include "base/DiagnosticLog.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"
#include "render/software/SWHelper.h"
#include "TestSupport.h"

#include <functional>
#include <memory>
#include <vector>

class RenderTest : public HeadlessTest
{
protected:
    void TearDown() override
    {
        app.reset();
        platform::SetHeadlessDesktop(1024, 768, 32, {{640, 480}, {800, 600}, {1024, 768}});
        HeadlessTest::TearDown();
    }

    // Writes display settings before the device starts ("DX::" keys).
    void WriteConfig(const std::string& lines) { WriteFileText(data / "Profiles/CONFIG.CFG", lines); }

    // Builds the application and starts the device on the headless backend.
    void Start(bool useCache = false)
    {
        app = std::make_unique<App>();
        app->useCacheDirectory = useCache;
        app->Startup();
    }

    // Ends the run as the player does (Quit: the end-of-run question, then
    // everything saved), then the application goes.
    void End()
    {
        if (app) app->Quit();
        app.reset();
    }

    // Draws one frame and leaves it in the software renderer for inspection.
    void Frame(const std::function<void()>& draw, const Color& background = Color(0, 0, 0, 1))
    {
        gGraphics.BeginFrame();
        gGraphics.Clear(background);
        gGraphics.offsetX = gGraphics.offsetY = 0;
        gGraphics.ResetColor();
        draw();
        gGraphics.EndFrame();
    }

    static uint32_t Pixel(int x, int y) { return gGraphics.SoftwareRenderer()->PixelAt(x, y); }
    static int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
    static int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
    static int Blue(uint32_t p) { return int(p & 0xFF); }

    // An image whose pixels come from a function of (x, y).
    static Image MakeImage(int w, int h, const std::function<uint32_t(int, int)>& pixel)
    {
        Image image(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) image.SetPixel(x, y, pixel(x, y));
        return image;
    }

    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        WriteFileText(path, std::string(bytes.begin(), bytes.end()));
    }

    std::unique_ptr<App> app;
};

// A render test whose expected failures (missing files, broken pictures) keep
// the log quiet.
class QuietRenderTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        gLog.SetQuiet(true);
    }
    void TearDown() override
    {
        gLog.SetQuiet(false);
        RenderTest::TearDown();
    }
};
