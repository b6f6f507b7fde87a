/*
 * Answers the hardware tester's questions. Identity strings and limits come straight from the
 * platform's GL calls. Render draws a pattern off screen in a fixed order: begin offscreen, create
 * and fill one texture per pattern texture, set the viewport, matrices and a black clear, draw
 * each quad, read the pixels back, delete the textures and end offscreen. On a failure, `call`
 * names the failing step and false is returned.
 */
#include "render/GLTestDevice.h"

#include "PlatformGraphics.h"

namespace Compatibility
{
std::string GLTestDevice::Vendor() { return platform::GLVendorName(); }
std::string GLTestDevice::Renderer() { return platform::GLRendererName(); }
std::string GLTestDevice::Version() { return platform::GLVersionName(); }
int64_t GLTestDevice::VideoMemoryBytes() { return platform::GLVideoMemoryBytes(); }
int GLTestDevice::MaxTextureSize() { return platform::GLMaxTextureSize(); }

bool GLTestDevice::Render(const HWTester::Pattern& pattern, std::vector<uint32_t>& out, std::string& call)
{
    bool ownBuffer = false;
    if (!platform::GLBeginOffscreen(pattern.width, pattern.height, ownBuffer))
    {
        call = "GLBeginOffscreen";
        return false;
    }
    std::vector<uint32_t> handles;
    for (const HWTester::PatternTexture& t : pattern.textures)
    {
        uint32_t handle = platform::GLCreateTexture(t.width, t.height);
        if (!handle)
        {
            call = "GLCreateTexture(theTexture)";
            // The textures already made are deleted and offscreen drawing ended before returning,
            // so none are left behind.
            for (uint32_t h : handles) platform::GLDeleteTexture(h);
            platform::GLEndOffscreen();
            return false;
        }
        platform::GLUploadTexture(handle, 0, 0, t.width, t.height, t.texels.data(), t.width);
        handles.push_back(handle);
    }
    // Target pixels to normalised coordinates, y down, pixel centres on whole
    // coordinates less a hair, exactly as the game's frames are drawn.
    float projection[16] = {};
    // Pixel x maps to 2(x + shift)/width − 1, so x = 0 lands 0.496 pixels in, just short of the
    // first column's centre; y is mirrored the same way.
    const float shift = 0.5f - 1.0f / 256.0f;
    projection[0] = 2.0f / float(pattern.width);
    projection[5] = -2.0f / float(pattern.height);
    projection[12] = 2.0f * shift / float(pattern.width) - 1.0f;
    projection[13] = 1.0f - 2.0f * shift / float(pattern.height);
    projection[15] = 1.0f;
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    platform::GLSetViewport(0, 0, pattern.width, pattern.height);
    platform::GLSetScissor(false, 0, 0, 0, 0);
    platform::GLSetMatrices(projection, identity);
    platform::GLClear(0xFF000000u);
    for (const HWTester::Quad& q : pattern.quads)
    {
        // A quad naming a texture index outside the pattern's list is skipped.
        if (q.texture < 0 || size_t(q.texture) >= handles.size()) continue;
        platform::GLSetBlend(q.blend, q.additive);
        platform::GLBindTexture(handles[size_t(q.texture)], false, 2);
        platform::GpuVertex quad[4] = {{q.x0, q.y0, 0, 0xFFFFFFFFu, 0, 0},
                                       {q.x1, q.y0, 0, 0xFFFFFFFFu, 1, 0},
                                       {q.x0, q.y1, 0, 0xFFFFFFFFu, 0, 1},
                                       {q.x1, q.y1, 0, 0xFFFFFFFFu, 1, 1}};
        platform::GLDraw(quad, 4, false, false, 0xFFFFFFFFu);
    }
    platform::GLBindTexture(0, true, 1);
    platform::GLSetBlend(false, false);
    // Out is sized width × height and zeroed before the read, so it has its full size even when
    // the read fails.
    out.assign(size_t(pattern.width) * size_t(pattern.height), 0);
    bool read = platform::GLReadPixels(out.data(), pattern.width, pattern.height, false);
    // The textures are deleted whether or not the read worked.
    for (uint32_t h : handles) platform::GLDeleteTexture(h);
    // The back buffer, when it served, is cleared again for the first frame.
    if (!ownBuffer) platform::GLClear(0xFF000000u);
    platform::GLEndOffscreen();
    if (!read) call = "GLReadPixels(theTarget)";
    return read;
}
} // namespace Compatibility
