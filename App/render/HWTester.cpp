/*
 * Decides whether the hardware drawing path should be used by running a fixed sequence of checks
 * on a 3D device and recording the outcome in the hardware results registry. Run loads the records
 * and asks TestIsDue, which compares the card's identity hash, driver version string and tester
 * version with them. Only when something changed, or the run is forced, does Run go on to the
 * setup check, the card-name check and five drawing tests, in that order. Each drawing test builds
 * a Pattern, draws it through Draw, measures the pixels read back and may compare them with
 * RenderReference's software picture. Warning recommends safe mode and a thrown TestException ends
 * the sequence through Failure, which requires it. At the end both flags are read back from the
 * records, so a start without a test reports the last test's findings.
 */
#include "render/HWTester.h"

#include "base/FileUtil.h"
#include "base/IOBuffer.h"
#include "render/Image.h"
#include "base/Matrix.h"
#include "Platform.h"
#include "render/software/SWHelper.h"
#include "base/String.h"
#include "render/Texture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace Compatibility
{
namespace
{
constexpr int kTesterVersion = 1;
constexpr const char* kFolder = "HardwareTestResults\\";

// The cast keeps bytes above 127 from reaching toupper as negative values.
String Upper(const std::string& text)
{
    String out = text;
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Empty text, or text of only whitespace, gives an empty string.
String Trimmed(const std::string& text)
{
    size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? String() : String(text.substr(a, b - a + 1));
}

// One FNV-1a step per byte: xor the byte in, then multiply by the 64-bit FNV prime. The seed lets
// CardGUID make two different hashes of the same text.
uint64_t Fnv(const std::string& text, uint64_t seed)
{
    uint64_t h = seed;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// Channels of a pixel with red in bits 16 to 23; the top byte is ignored.
int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }

// White texels whose alpha rises from 0 to 255 along each row.
HWTester::PatternTexture AlphaRamp()
{
    // The index y * 256 + x relies on the width being 256; column x gets alpha x.
    HWTester::PatternTexture t;
    t.width = 256;
    t.height = 64;
    t.texels.resize(size_t(t.width) * size_t(t.height));
    for (int y = 0; y < t.height; y++)
        for (int x = 0; x < t.width; x++) t.texels[size_t(y) * 256 + size_t(x)] = (uint32_t(x) << 24) | 0xFFFFFFu;
    return t;
}

HWTester::PatternTexture Solid(uint32_t argb, int size)
{
    HWTester::PatternTexture t;
    t.width = t.height = size;
    t.texels.assign(size_t(size) * size_t(size), argb);
    return t;
}

// An uncompressed 24-bit BMP, bottom row first, as the test pictures are kept.
bool SaveBMP(const std::string& path, const uint32_t* pixels, int width, int height)
{
    // Rows are padded to a multiple of 4 bytes: a width of 10 takes 30 bytes, padded to 32. 54 is
    // the size of the BMP file and info headers together, so pixel data starts there.
    int rowBytes = (width * 3 + 3) & ~3;
    IOBuffer out;
    out.WriteByte('B');
    out.WriteByte('M');
    out.WriteInt(54 + rowBytes * height);
    out.WriteInt(0);
    out.WriteInt(54);
    out.WriteInt(40);
    out.WriteInt(width);
    out.WriteInt(height);
    out.WriteByte(1);
    out.WriteByte(0);
    out.WriteByte(24);
    out.WriteByte(0);
    for (int i = 0; i < 6; i++) out.WriteInt(0);
    // Rows go out from height - 1 down to 0, and each pixel is written blue, green, red.
    for (int y = height - 1; y >= 0; y--)
    {
        for (int x = 0; x < width; x++)
        {
            uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            out.WriteByte(uint8_t(Blue(p)));
            out.WriteByte(uint8_t(Green(p)));
            out.WriteByte(uint8_t(Red(p)));
        }
        for (int pad = width * 3; pad < rowBytes; pad++) out.WriteByte(0);
    }
    return out.SaveToFile(path);
}
} // namespace

void HWTester::CardGUID(const std::string& vendor, const std::string& renderer, const std::string& version,
                        uint8_t out[16])
{
    // The newline separators keep ("AB", "C") and ("A", "BC") from hashing alike. The two hashes
    // fill 16 bytes, each stored low byte first.
    std::string identity = vendor + '\n' + renderer + '\n' + version;
    uint64_t a = Fnv(identity, 0xCBF29CE484222325ull), b = Fnv(identity, 0x84222325CBF29CE4ull);
    for (int i = 0; i < 8; i++)
    {
        out[i] = uint8_t(a >> (8 * i));
        out[8 + i] = uint8_t(b >> (8 * i));
    }
}

// The names are matched as substrings of the upper-cased renderer string, so "llvmpipe" in any
// case and anywhere in it counts.
bool HWTester::IsSoftwareRasterizer(const std::string& renderer)
{
    static const char* const kNames[] = {"LLVMPIPE", "SOFTPIPE", "SWRAST", "SOFTWARE RASTERIZER", "SWIFTSHADER",
                                         "LAVAPIPE", "GDI GENERIC"};
    String upper = Upper(renderer);
    for (const char* name : kNames)
        if (upper.find(name) != std::string::npos) return true;
    return false;
}

void HWTester::Run(Device& device, int minimumMB, int recommendedMB)
{
    MakeFolders(DataPath(kFolder));
    results.readOnly = false;
    results.Load(DataPath(kResultsFile));
    // Reset so that a test that runs starts with no findings; only Warning and Failure raise the
    // flags during it.
    safeModeRequired = safeModeRecommended = false;
    tested = false;
    if (force) platform::Beep();

    // DeviceSetup's memory and texture-size checks come first. The first TestException skips every
    // later test, while warnings from earlier tests stay in the warnings text.
    if (TestIsDue(device))
    {
        tested = true;
        warnings.clear();
        try
        {
            DeviceSetup(device, minimumMB, recommendedMB);
            SupportedCardCheck(device);
            AlphaTest(device);
            AdditiveTest(device, false);
            AdditiveTest(device, true);
            TextureSwitchingTest(device);
            ClippingTest(device);
            // Reached only when no test threw; the fail reason becomes "(none)".
            results.SetBool("HWTEST::SafeModeRequired", safeModeRequired);
            results.SetBool("HWTEST::SafeModeRecommended", safeModeRecommended);
            results.SetString("HWTEST::FailReason", "(none)");
        }
        catch (const TestException& e)
        {
            Failure(e.what());
        }
    }
    // "(none)" stands for no warnings in the file and is turned back into empty text when read
    // below.
    if (tested) results.SetString("HWTEST::Warnings", warnings.empty() ? std::string("(none)") : warnings);
    // A start without a test keeps what the last test found.
    safeModeRequired = results.GetBool("HWTEST::SafeModeRequired");
    safeModeRecommended = results.GetBool("HWTEST::SafeModeRecommended");
    if (!tested)
    {
        String recorded = results.GetString("HWTEST::Warnings");
        warnings = recorded == "(none)" ? std::string() : std::string(recorded);
    }
    results.Save();
}

// The test is due unless the stored card hash matches, the tester version matches, the run is not
// forced and the driver version string is unchanged. A first start has no stored hash, so it is
// always due. The new identity is written whatever the outcome, so CardChanged (true also when
// forced) and DXVersionChanged describe this start for LoadConfig.
bool HWTester::TestIsDue(Device& device)
{
    int recordedTester = results.GetInt("HWTEST::HWTesterVersion");
    String recordedRuntime = results.GetString("HWTEST::DXVersion");
    std::string runtime = device.Version();
    bool runtimeChanged = recordedRuntime != runtime;
    uint8_t guid[16], recorded[16] = {};
    CardGUID(device.Vendor(), device.Renderer(), runtime, guid);
    results.GetBytes("HWTEST::CardGUID", recorded, 16);
    bool sameCard = results.Find("HWTEST::CardGUID") && std::equal(guid, guid + 16, recorded);
    bool due = !(sameCard && recordedTester == kTesterVersion && !force && !runtimeChanged);
    results.SetBytes("HWTEST::CardGUID", guid, 16);
    results.SetInt("HWTEST::HWTesterVersion", kTesterVersion);
    results.SetBool("HWTEST::CardChanged", due);
    results.SetString("HWTEST::DXVersion", runtime);
    results.SetBool("HWTEST::DXVersionChanged", runtimeChanged);
    return due;
}

void HWTester::DeviceSetup(Device& device, int minimumMB, int recommendedMB)
{
    // GL has no standard query for video memory; where the driver cannot tell,
    // there is nothing to judge (a shared-memory or software device).
    int64_t total = device.VideoMemoryBytes();
    if (total >= 0)
    {
        // A 32-bit desktop at 1024 x 768 adds 3,145,728 bytes (3 MB) to the device's total, so 128
        // MB reported gives 131. Below minimumMB the test fails; below recommendedMB it warns.
        double bytes = double(desktopBits) / 8.0 * double(desktopWidth) * double(desktopHeight) + double(total);
        int mb = int(bytes / 1048576.0);
        if (mb < minimumMB) throw TestException("Not enough video memory");
        if (mb < recommendedMB) Warning("Low video memory");
    }
    // A maximum texture size under 1024 fails the whole test.
    if (device.MaxTextureSize() < 1024) throw TestException("Large textures not supported");
}

void HWTester::SupportedCardCheck(Device& device)
{
    std::string description = device.Renderer();
    results.SetString("HWTEST::DeviceDescription", description);
    String upper = Upper(description);
    bool accepted = false;
    // A SupportedCards entry in the records replaces the built-in maker list. It is split at
    // commas, each entry is trimmed and upper-cased, and any non-empty entry found inside the
    // description accepts the card: "geforce, radeon" accepts "NVIDIA GeForce GTX".
    if (results.Find("HWTEST::SupportedCards"))
    {
        String list = results.GetString("HWTEST::SupportedCards");
        size_t start = 0;
        while (start <= list.size() && !accepted)
        {
            size_t comma = list.find(',', start);
            String entry = Upper(Trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (!entry.empty() && upper.find(entry) != std::string::npos) accepted = true;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    else
    {
        for (const char* maker : {"NVIDIA", "RADEON", "INTEL", "ATI"})
            if (upper.find(maker) != std::string::npos) accepted = true;
    }
    // Neither warning stops the test; each recommends safe mode.
    if (!accepted) Warning("\"" + Trimmed(description) + "\" is an unsupported card");
    // A rasteriser in software is slower than our own renderer at the same pictures.
    if (IsSoftwareRasterizer(description)) Warning("\"" + Trimmed(description) + "\" draws in software");
}

std::vector<uint32_t> HWTester::Draw(Device& device, const Pattern& pattern, const char* primaryFile,
                                     const char* textureFile)
{
    std::vector<uint32_t> out;
    std::string call;
    // A failed render, or a picture that is not width x height pixels, fails the test with the
    // device's failing call named, or "Render: failed" when it named none.
    if (!device.Render(pattern, out, call) || out.size() != size_t(pattern.width) * size_t(pattern.height))
        throw TestException(String::Format("%s: %s", call.empty() ? "Render" : call.c_str(), "failed"));
    // Pictures are saved only in forced runs; the texture picture shows the pattern's first
    // texture.
    if (force)
    {
        SaveBMP(DataPath(std::string(kFolder) + primaryFile), out.data(), pattern.width, pattern.height);
        if (textureFile && !pattern.textures.empty())
        {
            const PatternTexture& t = pattern.textures[0];
            SaveBMP(DataPath(std::string(kFolder) + textureFile), t.texels.data(), t.width, t.height);
        }
    }
    return out;
}

void HWTester::CompareWithReference(const Pattern& pattern, const std::vector<uint32_t>& drawn, const char* what)
{
    std::vector<uint32_t> reference;
    RenderReference(pattern, reference);
    // Rounding may differ by a step or two; a pixel off by more than a quarter
    // of the range is a different picture.
    int off = 0;
    // Only the overlapping length is compared. For 256 x 64 (16,384 pixels) the warning comes at
    // 164 differing pixels, so up to 1% may stray.
    for (size_t i = 0; i < drawn.size() && i < reference.size(); i++)
    {
        uint32_t a = drawn[i], b = reference[i];
        if (std::abs(Red(a) - Red(b)) > 64 || std::abs(Green(a) - Green(b)) > 64 || std::abs(Blue(a) - Blue(b)) > 64)
            off++;
    }
    if (off * 100 > int(drawn.size())) Warning(String::Format("%s differs from the software renderer", what));
}

void HWTester::AlphaTest(Device& device)
{
    Pattern p;
    p.width = 256;
    p.height = 64;
    p.textures.push_back(AlphaRamp());
    p.quads.push_back({0, 0, 256, 64, 0, true, false});
    std::vector<uint32_t> out =
        Draw(device, p, "IsAlphaCapable_Primary.bmp", "IsAlphaCapable_Texture.bmp");
    // Counted from black: the ramp's transparent start adds no step, so a
    // device whose alpha is only on or off shows one step, not two.
    int steps = 0, r = 0, g = 0, b = 0;
    // Only the top row is read. 2 to 11 rising steps give a warning.
    for (int x = 0; x < p.width; x++)
    {
        uint32_t px = out[size_t(x)];
        if (Red(px) > r && Green(px) > g && Blue(px) > b)
        {
            steps++;
            r = Red(px);
            g = Green(px);
            b = Blue(px);
        }
    }
    if (steps < 2) throw TestException("No alpha blending detected");
    if (steps <= 11) Warning("Poor alpha blending detected");
    CompareWithReference(p, out, "Alpha blending");
}

void HWTester::AdditiveTest(Device& device, bool withAlpha)
{
    Pattern p;
    p.width = 256;
    p.height = 64;
    // Mid-grey drawn twice: added it reaches white, blended normally it stays grey.
    p.textures.push_back(AlphaRamp());
    // Every texel becomes 0x80 grey, keeping the ramp's alpha or made opaque. Without alpha, two
    // additive passes of 128 reach about 255, well over 150, while normal blending would stay at
    // 128. With alpha, column x gets about 2 * 128 * x / 255, which passes 150 from about x = 150.
    for (uint32_t& t : p.textures[0].texels) t = (withAlpha ? (t & 0xFF000000u) : 0xFF000000u) | 0x808080u;
    p.quads.push_back({0, 0, 256, 64, 0, true, true});
    p.quads.push_back({0, 0, 256, 64, 0, true, true});
    std::vector<uint32_t> out =
        withAlpha ? Draw(device, p, "IsAdditiveAlphaCapable_Primary.bmp", "IsAdditiveAlphaCapable_Texture.bmp")
                  : Draw(device, p, "IsAdditiveCapable_Primary.bmp", "IsAdditiveCapable_Texture.bmp");
    int bright = 0;
    for (uint32_t px : out)
        if (Red(px) > 150 && Green(px) > 150 && Blue(px) > 150) bright++;
    // Both results only warn. No reference comparison follows, because the software reference
    // draws these quads without the additive rule.
    if (!withAlpha && bright < 55) Warning("No additive blending detected");
    if (withAlpha && bright < 56) Warning("No alpha+additive blending detected");
}

void HWTester::TextureSwitchingTest(Device& device)
{
    Pattern p;
    p.width = 128;
    p.height = 64;
    p.textures.push_back(Solid(0xFFFF0000u, 16));
    p.textures.push_back(Solid(0xFF0000FFu, 16));
    // Texture 0 (red) fills the left half and texture 1 (blue) the right. Both colours must appear
    // somewhere, so a device that keeps the first texture bound paints all red and fails.
    p.quads.push_back({0, 0, 64, 64, 0, false, false});
    p.quads.push_back({64, 0, 128, 64, 1, false, false});
    std::vector<uint32_t> out = Draw(device, p, "IsTextureSwitchingOK_Primary.bmp", nullptr);
    bool red = false, blue = false;
    for (uint32_t px : out)
    {
        if (Red(px) > 200 && Blue(px) < 50) red = true;
        if (Blue(px) > 200 && Red(px) < 50) blue = true;
    }
    if (!red || !blue) throw TestException("Texture Switching Failed");
    CompareWithReference(p, out, "Texture switching");
}

void HWTester::ClippingTest(Device& device)
{
    // A quad reaching past three edges of a target of another size.
    Pattern p;
    p.width = 96;
    p.height = 48;
    p.textures.push_back(Solid(0xFF00FF00u, 16));
    // The quad spans x from -40 to 70 and y from -30 to 200 on a 96 x 48 target. Columns 0 to 69
    // must be green over the full height and columns 70 to 95 the black clear colour. One pixel
    // off by more than 128 in any channel fails the test.
    p.quads.push_back({-40, -30, 70, 200, 0, false, false});
    std::vector<uint32_t> out = Draw(device, p, "IsClipProblem_Primary.bmp", nullptr);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
        {
            uint32_t expected = x < 70 ? 0x00FF00u : 0;
            uint32_t px = out[size_t(y) * size_t(p.width) + size_t(x)];
            if (std::abs(Red(px) - Red(expected)) > 128 || std::abs(Green(px) - Green(expected)) > 128 ||
                std::abs(Blue(px) - Blue(expected)) > 128)
                throw TestException("3D Clipping problem detected");
        }
}

void HWTester::RenderReference(const Pattern& pattern, std::vector<uint32_t>& out)
{
    SWHelper sw;
    // Sized and zeroed first, so a frame that cannot be created still yields an all-zero picture
    // of the right size.
    out.assign(size_t(std::max(0, pattern.width)) * size_t(std::max(0, pattern.height)), 0);
    if (!sw.CreateFrame(pattern.width, pattern.height, 32)) return;
    std::vector<std::unique_ptr<Texture>> textures;
    for (const PatternTexture& t : pattern.textures)
    {
        Image image(t.width, t.height);
        std::copy(t.texels.begin(), t.texels.end(), image.Pixels());
        auto texture = std::make_unique<Texture>();
        texture->Create(t.width, t.height, true);
        texture->Upload(image);
        textures.push_back(std::move(texture));
    }
    sw.LockFrame();
    sw.ClearFrame(Color(0, 0, 0, 1));
    sw.SetClip(Rect(0, 0, float(pattern.width), float(pattern.height)), 1, 1);
    sw.SetMaterial(Color(1, 1, 1, 1));
    for (const Quad& q : pattern.quads)
    {
        // Quads naming a missing texture are skipped. Each other quad is drawn as a 4-vertex strip
        // spanning the whole texture (u and v from 0 to 1) with white vertex colour; its blend
        // flags are not read.
        if (q.texture < 0 || size_t(q.texture) >= textures.size()) continue;
        sw.BindTexture(textures[size_t(q.texture)].get());
        sw.SetTransform(Matrix(), true);
        Vertex2D v[4];
        v[0].x = q.x0, v[0].y = q.y0, v[0].u = 0, v[0].v = 0;
        v[1].x = q.x1, v[1].y = q.y0, v[1].u = 1, v[1].v = 0;
        v[2].x = q.x0, v[2].y = q.y1, v[2].u = 0, v[2].v = 1;
        v[3].x = q.x1, v[3].y = q.y1, v[3].u = 1, v[3].v = 1;
        for (Vertex2D& vx : v) vx.color = 0xFFFFFFFFu;
        sw.DrawStrip(v, 4, false);
    }
    sw.UnlockFrame();
    // Copied row by row after unlocking, top row first, matching the device's read-back order.
    for (int y = 0; y < pattern.height; y++)
        for (int x = 0; x < pattern.width; x++) out[size_t(y) * size_t(pattern.width) + size_t(x)] = sw.PixelAt(x, y);
}

// Warnings accumulate joined with ", ", and each one only recommends safe mode.
void HWTester::Warning(const std::string& text)
{
    if (!warnings.empty()) warnings += ", ";
    warnings += text;
    safeModeRecommended = true;
}

// The flags go into the records at once, because Run's success path, which would write them, is
// skipped after a throw.
void HWTester::Failure(const std::string& text)
{
    safeModeRequired = safeModeRecommended = true;
    results.SetString("HWTEST::FailReason", text);
    results.SetBool("HWTEST::SafeModeRequired", true);
    results.SetBool("HWTEST::SafeModeRecommended", true);
}
} // namespace Compatibility
