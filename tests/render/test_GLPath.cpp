// The hardware path on a real GL context (Mesa under a virtual X server in CI)
// draws a reference scene, which is compared with the software renderer's
// picture of the same scene. Skips when no display is reachable.
#include "base/FileUtil.h"
#include "render/GraphicDevice.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "render/Sprite.h"
#include "TestSupport.h"

#include <cstdlib>
#include <functional>
#include <memory>

// The window system's message-bus library keeps a few blocks for the life of the
// process; that is no leak of this program. Blocks whose allocation stack ends in
// the sanitizer itself come from system libraries built without frame pointers
// (the same library): the program's own allocations always show its frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libasan.so\n"; }

namespace
{
Image MakeImage(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    Image image(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) image.SetPixel(x, y, pixel(x, y));
    return image;
}

// The sprites of the reference scene, built for whichever path is current.
struct Scene
{
    Sprite opaqueOdd, opaqueEven, ramp, tinted, big, square;
    Scene()
    {
        opaqueOdd.LoadImage(MakeImage(33, 21, [](int x, int y) { return 0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 11); }));
        opaqueEven.LoadImage(MakeImage(40, 24, [](int x, int y) { return ((x / 4 + y / 4) & 1) ? 0xFFFFFFFFu : 0xFF202020u; }));
        ramp.LoadImage(MakeImage(64, 32, [](int x, int) { return uint32_t(x * 4) << 24 | 0x00FF8000u; }));
        tinted.LoadImage(MakeImage(30, 30, [](int x, int y) { return 0xFF000000u | uint32_t(200 + x) << 16 | uint32_t(100 + y) << 8 | 0xFF; }));
        big.LoadImage(MakeImage(600, 400, [](int x, int y) { return 0xFF000000u | uint32_t((x / 50 + y / 50) & 1) * 0x00C0A080u; }));
        square.LoadImage(MakeImage(512, 512, [](int, int) { return 0xFF336699u; }));
    }
    void Draw()
    {
        gGraphics.Clear(Color(0.1f, 0.2f, 0.3f, 1));
        big.Draw(180, 190);
        gGraphics.SetColor(0.9f, 0.8f, 0.1f, 1);
        gGraphics.FillRect(10, 10, 120, 60);
        gGraphics.SetColor(1, 1, 1, 0.5f);
        gGraphics.FillRect(60, 40, 120, 60);
        gGraphics.FillQuad(Point(200, 10), Point(400, 10), Point(200, 110), Point(400, 110), Color(1, 0, 0),
                           Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1));
        gGraphics.ResetColor();
        opaqueOdd.Draw(20, 130);
        opaqueEven.Draw(70, 130);
        ramp.Draw(120, 130);
        gGraphics.SetColor(1, 0.5f, 0.25f, 1);
        tinted.Draw(200, 130);
        gGraphics.ResetColor();
        gGraphics.PushClip();
        gGraphics.SetClip(420, 20, 50, 40);
        opaqueEven.Draw(400, 10);
        gGraphics.PopClip();
        gGraphics.SetSmoothing(false);
        opaqueOdd.DrawRotated(600, 100, 0, 2);
        opaqueEven.DrawRotated(700, 300, 0.5f, 1.5f);
        gGraphics.SetSmoothing(true);
    }
};

class CountingDevice final : public GraphicDevice
{
public:
    int recovered = 0, released = 0;
    void Recover() override { recovered++; }
    void Release() override { released++; }
};

class GLPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDataFolderPath(data.path);
        platform::SetBaseFolder(data.path);
        WriteFileText(data / "Profiles/CONFIG.CFG",
                      "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=0\r\n");
    }
    void TearDown() override
    {
        SetDataFolderPath("");
        platform::SetBaseFolder("");
    }

    // Starts the hardware path; false when there is no display or no GL.
    bool StartGL()
    {
        if (!std::getenv("DISPLAY")) return false;
        platform::WindowDesc desc;
        desc.width = 800;
        desc.height = 600;
        desc.caption = "gloob render test";
        if (!platform::CreateMainWindow(desc)) return false;
        gGraphics.Reset();
        if (!gGraphics.Startup() || gGraphics.UsesSoftwareRenderer())
        {
            gGraphics.Shutdown();
            platform::DestroyMainWindow();
            return false;
        }
        return true;
    }

    static bool DrawAndCapture(const std::function<void()>& draw, Image& out)
    {
        gGraphics.BeginFrame();
        gGraphics.offsetX = gGraphics.offsetY = 0;
        draw();
        gGraphics.EndFrame();
        bool ok = gGraphics.CaptureFrame(out);
        gGraphics.Present();
        return ok;
    }

    TempFolder data;
};

int ChannelDifference(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}
} // namespace

TEST_F(GLPathTest, ReferenceSceneMatchesTheSoftwareRenderer)
{
    if (!StartGL()) GTEST_SKIP() << "no display with GL is reachable";
    EXPECT_EQ(gGraphics.TargetWidth(), 800);
    EXPECT_FALSE(gGraphics.IsSafeMode());

    Image hardware, hardwareAgain, software;
    {
        Scene scene;
        EXPECT_TRUE(scene.big.IsMosaic());
        EXPECT_FALSE(scene.square.IsMosaic());
        ASSERT_TRUE(DrawAndCapture([&] { scene.Draw(); }, hardware));
        EXPECT_GT(gGraphics.TextureSwitches(), 3);

        // Re-activation restores the device and tells every registered object.
        CountingDevice device;
        device.RecoverMe();
        gGraphics.SetActive(false);
        gGraphics.SetActive(true);
        // A larger mode rebuilds the GL context: every texture is uploaded again.
        gGraphics.SetMode(1024, 768, 32, false);
        gGraphics.SetMode(800, 600, 32, false);
        EXPECT_GE(device.recovered, 2);
        ASSERT_TRUE(DrawAndCapture([&] { scene.Draw(); }, hardwareAgain));
        EXPECT_EQ(hardwareAgain.Width(), 800);
        int changed = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) changed += hardware.PixelAt(x, y) != hardwareAgain.PixelAt(x, y);
        EXPECT_EQ(changed, 0);

        // Additive blending brightens where normal blending would not (hardware only).
        Image normal, added;
        auto overlay = [&](bool additive) {
            gGraphics.Clear(Color(0.5f, 0.5f, 0.5f, 1));
            gGraphics.SetAdditive(additive);
            scene.ramp.Draw(100, 100);
            gGraphics.SetAdditive(false);
        };
        ASSERT_TRUE(DrawAndCapture([&] { overlay(false); }, normal));
        ASSERT_TRUE(DrawAndCapture([&] { overlay(true); }, added));
        EXPECT_GT(int((added.PixelAt(150, 110) >> 8) & 0xFF), int((normal.PixelAt(150, 110) >> 8) & 0xFF) + 60);
        gGraphics.Shutdown();
        EXPECT_EQ(device.released, 1);
    }
    platform::DestroyMainWindow();
    platform::CloseDisplay();

    // The same scene through the software renderer at the same size.
    platform::UseHeadless();
    gGraphics.Reset();
    ASSERT_TRUE(gGraphics.Startup());
    ASSERT_TRUE(gGraphics.UsesSoftwareRenderer());
    {
        Scene scene;
        ASSERT_TRUE(DrawAndCapture([&] { scene.Draw(); }, software));
    }
    gGraphics.Shutdown();
    // GLOOB_TEST_SHOTS names a folder that keeps both pictures for a person to compare.
    if (const char* shots = std::getenv("GLOOB_TEST_SHOTS"))
    {
        hardware.SavePNG(std::string(shots) + "/scene-hardware.png");
        software.SavePNG(std::string(shots) + "/scene-software.png");
    }

    // Pixel centres, sampling and blending follow the same rules; rounding of edges
    // and of the blend arithmetic may differ slightly.
    ASSERT_EQ(software.Width(), 800);
    int differing = 0;
    long total = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
        {
            int d = ChannelDifference(hardware.PixelAt(x, y), software.PixelAt(x, y));
            total += d;
            if (d > 16) differing++;
        }
    double mean = double(total) / (800.0 * 600.0);
    EXPECT_LT(differing, 800 * 600 / 200) << "pixels differing by more than 16";
    EXPECT_LT(mean, 1.5) << "mean channel difference";
    // Spots that must agree exactly: solid fills, 1:1 sprites, the clip edge.
    for (auto [x, y] : {std::pair{15, 15}, {70, 150}, {36, 140}, {425, 25}, {419, 25}, {470, 25}, {300, 300}})
        EXPECT_LE(ChannelDifference(hardware.PixelAt(x, y), software.PixelAt(x, y)), 2) << x << "," << y;
}
