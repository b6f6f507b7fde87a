// On the GL path a texture lets go of its own texels once the GL holds them:
// hit tests still read the right alpha, a new context gets the picture back,
// and a texture written again keeps its new texels. Real window (Xvfb in CI);
// skips where no GL is reachable.
#include "App.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"
#include "base/Registry.h"
#include "TestSupport.h"
#include "render/Texture.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{
// A picture whose every texel differs, with an alpha ramp across it.
Image Pattern(int width, int height, uint32_t seed)
{
    Image image;
    image.Create(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            uint32_t alpha = uint32_t(x * 255 / (width - 1));
            image.SetPixel(x, y, (alpha << 24) | ((uint32_t(x) * 7 + seed) & 0xFF) << 16 |
                                     ((uint32_t(y) * 11 + seed) & 0xFF) << 8 | ((uint32_t(x + y) + seed) & 0xFF));
        }
    return image;
}

// The content texels of a texture of its own against the picture it holds.
void ExpectHolds(const Texture& texture, const Image& image)
{
    const uint32_t* texels = texture.Texels();
    ASSERT_NE(texels, nullptr);
    int mismatches = 0;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++)
            if (texels[size_t(y) * size_t(texture.Width()) + size_t(x)] != image.PixelAt(x, y)) mismatches++;
    EXPECT_EQ(mismatches, 0);
}

void ExpectAlphaOf(const Texture& texture, const Image& image)
{
    Rect content(0, 0, float(image.Width()) / float(texture.Width()), float(image.Height()) / float(texture.Height()));
    std::vector<uint8_t> alpha = texture.ReadAlpha(content);
    ASSERT_EQ(alpha.size(), size_t(image.Width()) * size_t(image.Height()));
    int mismatches = 0;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++)
            if (alpha[size_t(y) * size_t(image.Width()) + size_t(x)] != image.AlphaAt(x, y)) mismatches++;
    EXPECT_EQ(mismatches, 0);
}
} // namespace

class UploadedTexelsTest : public RealWindowTest
{
protected:
    // True when the game draws through GL on this display.
    bool StartOnGL()
    {
        setenv("GLOOB_GL", "1", 1);
        WriteFileText(data / "Profiles/config.cfg", "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                                     "DX::Fullscreen=0\r\nDX::SafeMode=false\r\n");
        app = std::make_unique<App>();
        app->SetName(String::Format("gloob texel test %d", int(getpid())));
        app->windowedWithCaption = true;
        app->Startup();
        unsetenv("GLOOB_GL");
        return gGraphics.IsStarted() && !gGraphics.UsesSoftwareRenderer();
    }
};

TEST_F(UploadedTexelsTest, TheGLKeepsThePictureAndGivesItBackWhenNeeded)
{
    if (!StartOnGL()) GTEST_SKIP() << "no GL drawing on this display";
    Image first = Pattern(40, 30, 3);
    Texture texture(first);
    ExpectHolds(texture, first);

    // Uploaded: the texels are let go of, the GL answers hit tests.
    ASSERT_NE(texture.DeviceHandle(), 0u);
    EXPECT_TRUE(texture.TexelsDropped());
    EXPECT_EQ(texture.Texels(), nullptr);
    ExpectAlphaOf(texture, first);

    // A larger mode builds a new GL context: the picture is read back before
    // the old one goes, uploaded to the new one, and let go of again.
    int generation = gGraphics.ContextGeneration();
    gGraphics.SetResolution(1024, 768, false);
    ASSERT_NE(gGraphics.ContextGeneration(), generation) << "the mode change kept its context";
    ExpectHolds(texture, first);
    ASSERT_NE(texture.DeviceHandle(), 0u);
    EXPECT_TRUE(texture.TexelsDropped());
    ExpectAlphaOf(texture, first);

    // Written again soon after its upload: the new picture, kept from now on
    // (a texture that changes often would otherwise be copied back and forth).
    Image second = Pattern(40, 30, 90);
    texture.Upload(second);
    ExpectHolds(texture, second);
    ASSERT_NE(texture.DeviceHandle(), 0u);
    EXPECT_FALSE(texture.TexelsDropped());
    ExpectHolds(texture, second);
    ExpectAlphaOf(texture, second);
}
