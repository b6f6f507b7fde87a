// The hardware tester: decides, once per graphics card and driver version,
// whether the hardware drawing path can be trusted on this machine.
//
// When a test is due (first start, another card or driver, "-hwtest") it draws
// small test patterns off screen on the 3D device, reads them back, measures
// them and compares them with what our own software renderer draws for the
// same patterns. The outcome goes to "HardwareTestResults\Hardware.registry":
// safe mode required (a fatal problem) or recommended (warnings), why, and
// which card and driver it saw. Graphics turns "required" into safe mode and
// uses "recommended" for the hardware-acceleration confirmation.
//
// A GL implementation that rasterises in software (llvmpipe, softpipe,
// swrast...) is no hardware at all: it recommends our software renderer, which
// draws the same frames several times faster.
#pragma once
#include "base/Registry.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Compatibility
{
class HWTester
{
public:
    // A failure ends the run; its text is recorded as the fail reason.
    class TestException : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // One textured quad of a test pattern, in target pixels.
    struct Quad
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int texture = 0;        // index into the pattern's textures
        bool blend = true;      // source alpha, one minus source alpha
        bool additive = false;  // source alpha, one (with blend)
    };
    // A texture of a pattern: 0xAARRGGBB texels, rows top to bottom.
    struct PatternTexture
    {
        int width = 0, height = 0;
        std::vector<uint32_t> texels;
    };
    // What one visual test draws: quads on a target cleared to opaque black.
    struct Pattern
    {
        int width = 0, height = 0;
        std::vector<PatternTexture> textures;
        std::vector<Quad> quads;
    };

    // The 3D device under test. The game's is the OpenGL context (GLDevice);
    // tests hand in their own.
    class Device
    {
    public:
        virtual ~Device() = default;
        // The implementation's identity: GL_VENDOR, GL_RENDERER, GL_VERSION.
        virtual std::string Vendor() = 0;
        virtual std::string Renderer() = 0;
        virtual std::string Version() = 0;
        // Total video memory in bytes; negative when the device cannot tell.
        virtual int64_t VideoMemoryBytes() = 0;
        virtual int MaxTextureSize() = 0;
        // Draws the pattern off screen and reads it back (0x00RRGGBB or with
        // alpha, rows top to bottom). False when the device failed; `call` then
        // names what failed.
        virtual bool Render(const Pattern& pattern, std::vector<uint32_t>& out, std::string& call) = 0;
    };

    // The results file, relative to the data folder.
    static constexpr const char* kResultsFile = "HardwareTestResults\\Hardware.registry";

    HWTester() = default;
    virtual ~HWTester() = default;
    HWTester(const HWTester&) = delete;
    HWTester& operator=(const HWTester&) = delete;

    // Runs the whole procedure on the device; the thresholds are in MB.
    // Afterwards the two safe-mode flags hold the recorded results.
    void Run(Device& device, int minimumMB, int recommendedMB);

    // The 16 bytes that identify a card and its driver (a hash of the three strings).
    static void CardGUID(const std::string& vendor, const std::string& renderer, const std::string& version,
                         uint8_t out[16]);
    // True for a GL whose renderer string names a software rasteriser.
    static bool IsSoftwareRasterizer(const std::string& renderer);
    // What our software renderer draws for a pattern (normal blending only; it
    // has no additive rule).
    static void RenderReference(const Pattern& pattern, std::vector<uint32_t>& out);

    // Set from the command line ("-hwtest"): test whatever the records say, beep
    // once, and save every test's pictures.
    bool force = false;
    // The desktop's bits per pixel and size, for the video memory figure.
    int desktopBits = 32, desktopWidth = 1024, desktopHeight = 768;

    bool safeModeRequired = false;
    bool safeModeRecommended = false;
    // Every warning of the last run, joined with ", ".
    std::string warnings;
    // A test ran at this start.
    bool tested = false;

private:
    bool TestIsDue(Device& device);
    void DeviceSetup(Device& device, int minimumMB, int recommendedMB);
    void SupportedCardCheck(Device& device);
    void AlphaTest(Device& device);
    void AdditiveTest(Device& device, bool withAlpha);
    void TextureSwitchingTest(Device& device);
    void ClippingTest(Device& device);
    // Draws a pattern on the device (a failure throws) and, when forced, saves the pictures.
    std::vector<uint32_t> Draw(Device& device, const Pattern& pattern, const char* primaryFile,
                               const char* textureFile);
    // Warns when the device's picture of a pattern strays from the software renderer's.
    void CompareWithReference(const Pattern& pattern, const std::vector<uint32_t>& drawn, const char* what);
    void Warning(const std::string& text);
    void Failure(const std::string& text);

    Registry results;
};
} // namespace Compatibility
