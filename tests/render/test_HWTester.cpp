// The hardware tester against devices that draw right and devices with one
// fault each: the verdict, the reason and the records of the results file.
#include "render/HWTester.h"
#include "base/Registry.h"
#include "TestSupport.h"

#include <algorithm>
#include <functional>

using Compatibility::HWTester;

namespace
{
// A device that draws patterns by the plain rules (nearest texel, source-alpha
// blending, additive adding), with switches that break one thing at a time.
class FakeDevice : public HWTester::Device
{
public:
    // The renderer string decides the known-card verdict. The default passes with no warning, and
    // the cases replace it to get an unknown card or a card that draws in software.
    std::string vendor = "Fake Vendor", renderer = "NVIDIA Fake 9000", version = "4.6 Fake 1.0";
    // The default of -1 gives no memory verdict in the first case. The cases set 10 MB to get "Low
    // video memory" and 5 MB to make safe mode required.
    int64_t videoBytes = -1;
    // 4096 passes the large-texture check, while the case with 512 makes the tester require safe
    // mode.
    int maxTexture = 4096;
    // Each flag breaks one rule in Render. blends false draws every texel opaque, adds false mixes
    // additive quads like normal ones, switchesTextures false samples texture 0 for every quad,
    // clipsRight false drops quads that reach past the target, and fails makes Render report a
    // failed call.
    bool blends = true, adds = true, switchesTextures = true, clipsRight = true, fails = false;
    bool alphaOnOff = false;  // alpha is only a test: a texel is drawn whole or not at all
    // Counted once per Render call, so tests can see how many patterns the tester drew before
    // stopping, or that it drew none.
    int patternsDrawn = 0;

    std::string Vendor() override { return vendor; }
    std::string Renderer() override { return renderer; }
    std::string Version() override { return version; }
    int64_t VideoMemoryBytes() override { return videoBytes; }
    int MaxTextureSize() override { return maxTexture; }

    // Quads are drawn in order over a target cleared to zero, so later quads blend over earlier
    // ones. Only the three colour bytes are written, and the top byte of each output pixel stays
    // zero. A false return names the failed call in call, and the tester's reason becomes that
    // call followed by ": failed".
    bool Render(const HWTester::Pattern& p, std::vector<uint32_t>& out, std::string& call) override
    {
        patternsDrawn++;
        if (fails)
        {
            call = "SetTexture(theTexture)";
            return false;
        }
        out.assign(size_t(p.width) * size_t(p.height), 0);
        for (const HWTester::Quad& q : p.quads)
        {
            // A device that clips badly drops every quad reaching past the target.
            if (!clipsRight && (q.x0 < 0 || q.y0 < 0 || q.x1 > float(p.width) || q.y1 > float(p.height))) continue;
            // With switching broken, every quad samples the first texture, so a pattern using
            // several textures draws the wrong texels.
            const HWTester::PatternTexture& t = p.textures[size_t(switchesTextures ? q.texture : 0)];
            // Rows and columns run from the truncated corners, clamped to the target, so a quad
            // that is partly outside is drawn only where it overlaps the target.
            for (int y = std::max(0, int(q.y0)); y < std::min(p.height, int(q.y1)); y++)
                for (int x = std::max(0, int(q.x0)); x < std::min(p.width, int(q.x1)); x++)
                {
                    // The nearest texel is the pixel's offset inside the quad, scaled by texture
                    // size over quad size. For example, a 64-wide quad at x0 0 showing a 16-texel
                    // texture maps pixel 37 to texel 37 * 16 / 64 = 9.
                    int tx = int(float(x) - q.x0) * t.width / int(q.x1 - q.x0);
                    int ty = int(float(y) - q.y0) * t.height / int(q.y1 - q.y0);
                    uint32_t s = t.texels[size_t(ty) * size_t(t.width) + size_t(tx)];
                    uint32_t& d = out[size_t(y) * size_t(p.width) + size_t(x)];
                    // Alpha comes from the texel's top byte only when both the quad and the device
                    // blend; otherwise the texel replaces the destination.
                    int a = q.blend && blends ? int(s >> 24) : 255;
                    // A texel with alpha 127 vanishes and one with 128 is drawn whole, and the
                    // tester must reject this as "No alpha blending detected".
                    if (alphaOnOff) a = a >= 128 ? 255 : 0;
                    uint32_t mixed = 0;
                    for (int shift = 0; shift <= 16; shift += 8)
                    {
                        int sc = int((s >> shift) & 0xFF), dc = int((d >> shift) & 0xFF);
                        // For example, with source 200, destination 100 and alpha 128, additive
                        // gives min(255, 100 + 25600 / 255) = 200, while normal gives (25600 +
                        // 12700) / 255 = 150.
                        int c = q.additive && adds ? std::min(255, dc + sc * a / 255) : (sc * a + dc * (255 - a)) / 255;
                        mixed |= uint32_t(c) << shift;
                    }
                    d = mixed;
                }
        }
        return true;
    }
};

class HWTesterTest : public HeadlessTest
{
protected:
    // What a run left in the tester.
    struct Outcome
    {
        bool tested = false, safeModeRequired = false, safeModeRecommended = false;
        std::string warnings;
    };
    // Runs a tester with the desktop left out of the memory figure.
    Outcome Run(FakeDevice& device, bool force = false)
    {
        // Each call builds a new tester, so a later call learns about an earlier one only through
        // the results file under the data folder.
        HWTester tester;
        tester.force = force;
        tester.desktopWidth = tester.desktopHeight = 0;
        tester.Run(device, 6, 14);
        return {tester.tested, tester.safeModeRequired, tester.safeModeRecommended, tester.warnings};
    }
    std::string Result(const std::string& key)
    {
        Registry results;
        results.readOnly = true;
        results.Load(DataPath(HWTester::kResultsFile));
        return results.GetString(key);
    }
    // Flags are parsed with Registry's own rule, so the test reads them as the program would.
    bool ResultBool(const std::string& key) { return Registry::ParseBool(Result(key)); }
};
} // namespace

TEST_F(HWTesterTest, EachFaultGivesItsVerdictAndReason)
{
    struct Case
    {
        const char* what;
        std::function<void(FakeDevice&)> setup;
        bool required, recommended;
        const char* failReason;
        const char* warnings;
    };
    // Each case changes one thing on a device that otherwise draws right. "(none)" is the stored
    // text for an empty reason or warning list, and several warnings are joined by ", " in the
    // order shown. The trailing spaces of the unknown card are absent from its warning.
    const Case cases[] = {
        {"a card that draws right", [](FakeDevice&) {}, false, false, "(none)", "(none)"},
        {"Intel in any letter case", [](FakeDevice& d) { d.renderer = "Mesa intel(R) UHD Graphics"; }, false, false,
         "(none)", "(none)"},
        {"an unknown card", [](FakeDevice& d) { d.renderer = "Acme Blitter 3D  "; }, false, true, "(none)",
         "\"Acme Blitter 3D\" is an unsupported card"},
        {"a GL that rasterises in software", [](FakeDevice& d) { d.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)"; },
         false, true, "(none)",
         "\"llvmpipe (LLVM 15.0.6, 256 bits)\" is an unsupported card, \"llvmpipe (LLVM 15.0.6, 256 bits)\" draws in "
         "software"},
        {"no alpha blending", [](FakeDevice& d) { d.blends = false; }, true, true, "No alpha blending detected",
         "(none)"},
        {"alpha only on or off", [](FakeDevice& d) { d.alphaOnOff = true; }, true, true, "No alpha blending detected",
         "(none)"},
        {"no additive blending", [](FakeDevice& d) { d.adds = false; }, false, true, "(none)",
         "No additive blending detected, No alpha+additive blending detected"},
        {"texture switching broken", [](FakeDevice& d) { d.switchesTextures = false; }, true, true,
         "Texture Switching Failed", "(none)"},
        {"clipping broken", [](FakeDevice& d) { d.clipsRight = false; }, true, true, "3D Clipping problem detected",
         "(none)"},
        {"small textures only", [](FakeDevice& d) { d.maxTexture = 512; }, true, true, "Large textures not supported",
         "(none)"},
        {"10 MB of video memory", [](FakeDevice& d) { d.videoBytes = 10 << 20; }, false, true, "(none)",
         "Low video memory"},
        {"5 MB of video memory", [](FakeDevice& d) { d.videoBytes = 5 << 20; }, true, true, "Not enough video memory",
         "(none)"},
        {"a device call that fails", [](FakeDevice& d) { d.fails = true; }, true, true,
         "SetTexture(theTexture): failed", "(none)"},
    };
    for (const Case& c : cases)
    {
        // Clearing what the last case left keeps each case a first run, so the tester draws its
        // patterns; the check that tested is true depends on this.
        std::filesystem::remove_all(data / "HardwareTestResults");
        FakeDevice device;
        c.setup(device);
        Outcome tester = Run(device);
        EXPECT_TRUE(tester.tested) << c.what;
        EXPECT_EQ(tester.safeModeRequired, c.required) << c.what;
        EXPECT_EQ(tester.safeModeRecommended, c.recommended) << c.what;
        EXPECT_EQ(Result("HWTEST::FailReason"), c.failReason) << c.what;
        EXPECT_EQ(Result("HWTEST::Warnings"), c.warnings) << c.what;
        EXPECT_EQ(ResultBool("HWTEST::SafeModeRequired"), c.required) << c.what;
        EXPECT_EQ(ResultBool("HWTEST::SafeModeRecommended"), c.recommended) << c.what;
        // The setup failures come before the card's description is read.
        EXPECT_EQ(Result("HWTEST::DeviceDescription").empty(), device.maxTexture < 1024 || device.videoBytes == 5 << 20)
            << c.what;
    }
}

TEST_F(HWTesterTest, AFailureEndsTheRunBeforeTheLaterTests)
{
    FakeDevice device;
    device.blends = false;
    Run(device);
    // Exactly one pattern is drawn, so the alpha pattern comes first and its failure stops the
    // rest.
    EXPECT_EQ(device.patternsDrawn, 1);
}

TEST_F(HWTesterTest, ASecondStartTestsOnlyWhenCardRuntimeOrRequestChanged)
{
    FakeDevice device;
    device.renderer = "Acme Blitter 3D";
    // The first run records this unknown card with safe mode recommended, which is the verdict the
    // next run must reuse.
    ASSERT_TRUE(Run(device).tested);

    // Same card and runtime: no test, the recorded verdict applies.
    device.patternsDrawn = 0;
    // With the same renderer and version, the stored verdict and warnings come back without
    // drawing a single pattern.
    Outcome again = Run(device);
    EXPECT_FALSE(again.tested);
    EXPECT_EQ(device.patternsDrawn, 0);
    EXPECT_TRUE(again.safeModeRecommended);
    EXPECT_EQ(again.warnings, "\"Acme Blitter 3D\" is an unsupported card");
    EXPECT_FALSE(ResultBool("HWTEST::CardChanged"));
    EXPECT_FALSE(ResultBool("HWTEST::DXVersionChanged"));

    // A new driver: tested again.
    device.version = "4.6 Fake 2.0";
    // A changed version alone is counted both as a card change and as a runtime change, and the
    // new version string is stored.
    EXPECT_TRUE(Run(device).tested);
    EXPECT_TRUE(ResultBool("HWTEST::CardChanged"));
    EXPECT_TRUE(ResultBool("HWTEST::DXVersionChanged"));
    EXPECT_EQ(Result("HWTEST::DXVersion"), "4.6 Fake 2.0");

    // Another card with the same driver.
    device.renderer = "NVIDIA Fake 9000";
    // The version equals the previous run's, so only the card counts as changed, and the known
    // card drops the recommendation.
    Outcome other = Run(device);
    EXPECT_TRUE(other.tested);
    EXPECT_FALSE(other.safeModeRecommended);
    EXPECT_FALSE(ResultBool("HWTEST::DXVersionChanged"));

    // The player's list of accepted cards wins over the makers' names.
    device.renderer = "Acme Blitter 3D";
    {
        // A writable Registry is loaded and saved here to put the player's list into the file that
        // later runs read.
        Registry results;
        results.Load(DataPath(HWTester::kResultsFile));
        results.SetString("HWTEST::SupportedCards", "nothing, blitter");
        results.Save();
    }
    // "blitter" matches "Acme Blitter 3D" despite the letter case and being only part of the name,
    // while "nothing" matches no card.
    EXPECT_FALSE(Run(device).safeModeRecommended);
}

TEST_F(HWTesterTest, AForcedRunBeepsAndKeepsEveryPicture)
{
    FakeDevice device;
    // The first run stores a verdict, so only force makes the second run test again. The beep
    // count rises by exactly one.
    Run(device);
    int beeps = platform::BeepCount();
    Outcome forced = Run(device, true);
    EXPECT_TRUE(forced.tested);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    for (const char* name : {"IsAlphaCapable_Primary", "IsAlphaCapable_Texture", "IsAdditiveCapable_Primary",
                             "IsAdditiveCapable_Texture", "IsAdditiveAlphaCapable_Primary",
                             "IsAdditiveAlphaCapable_Texture", "IsTextureSwitchingOK_Primary", "IsClipProblem_Primary"})
    {
        std::string bytes = ReadFileText(data / ("HardwareTestResults/" + std::string(name) + ".bmp"));
        // Each file must be larger than the 54 bytes of a BMP's file and info headers and start
        // with the BMP signature.
        ASSERT_GT(bytes.size(), 54u) << name;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    }
}

TEST_F(HWTesterTest, OurSoftwareRendererPassesTheSamePatterns)
{
    // The reference the GL is compared with must itself draw what the measures expect.
    HWTester::Pattern p;
    p.width = 64;
    p.height = 8;
    HWTester::PatternTexture ramp;
    ramp.width = 64;
    ramp.height = 8;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 64; x++) ramp.texels.push_back(uint32_t(x * 4) << 24 | 0xFFFFFFu);
    p.textures.push_back(ramp);
    // One quad covers the whole 64 by 8 target with texture 0.
    p.quads.push_back({0, 0, 64, 8, 0, true, false});
    std::vector<uint32_t> out;
    HWTester::RenderReference(p, out);
    ASSERT_EQ(out.size(), 64u * 8u);
    // White over the zeroed target at alpha x * 4 gives x * 4 in each colour: 0 at x 0, 128 at x
    // 32 and 252 at x 63. The tolerance of 3 allows for rounding.
    EXPECT_EQ(out[0] & 0xFFFFFF, 0u);
    EXPECT_NEAR(int(out[32] & 0xFF), 128, 3);
    EXPECT_NEAR(int(out[63] & 0xFF), 252, 3);
}

TEST(SoftwareRasterizerNames, AreRecognisedInAnyCase)
{
    // Names are recognised anywhere in the string and in any letter case, and an empty string
    // counts as hardware.
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Softpipe", "Mesa X11 swrast", "SwiftShader Device"})
        EXPECT_TRUE(HWTester::IsSoftwareRasterizer(name)) << name;
    for (const char* name : {"NVIDIA GeForce GTX 1080/PCIe/SSE2", "AMD Radeon RX 580 (radeonsi)", ""})
        EXPECT_FALSE(HWTester::IsSoftwareRasterizer(name)) << name;
}
