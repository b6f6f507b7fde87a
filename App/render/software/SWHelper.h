// The software renderer: draws into a frame in system memory instead of the 3D
// device. It takes the device's place in safe mode (a 640 x 480 frame) and on
// the headless backend (a frame of the logical size). Its rules are simpler than
// the device's: nearest texels with wrap-around, no additive blending, no
// bilinear filtering, fixed alpha thresholds. On 32-bit frames vector loops do
// the work (SSE2 on any x86-64 processor, AVX2 and AVX-512 where it has them),
// each giving the very pixels of the one-pixel rules.
#pragma once

#include "base/Color.h"
#include "base/Matrix.h"
#include "base/Rect.h"
#include "render/VertexBuffer2D.h"

#include <cstdint>
#include <vector>

class Texture;

namespace Compatibility
{

// A horizontal run of visible texels of a sprite: start x and row in the sprite,
// length, and the index of its first texel in the texture's texel array.
struct OpaqueSpan
{
    int x = 0, row = 0, length = 0, offset = 0;
};

class SWHelper
{
public:
    // 0x00RRGGBB, 5-6-5 or 5-5-5 pixels; None draws nothing.
    enum class Format
    {
        None,
        XRGB8888,
        RGB565,
        RGB555,
    };

    SWHelper();
    virtual ~SWHelper();
    SWHelper(const SWHelper&) = delete;
    SWHelper& operator=(const SWHelper&) = delete;

    // Creates the frame: 32 bits per pixel, 16 (5-6-5) or 15 (5-5-5); any other
    // depth gives a frame whose drawing does nothing. Logs and returns false on failure.
    bool CreateFrame(int width, int height, int bitsPerPixel);
    void ReleaseFrame();
    // Frame pixels are only drawn to between LockFrame and UnlockFrame.
    void LockFrame();
    // Unbinds the texture, then unlocks the frame.
    void UnlockFrame();
    // Fills the whole frame with the colour's red, green and blue, ignoring clip.
    void ClearFrame(const Color& color);
    // The frame as 0x00RRGGBB pixels (converted from 16-bit frames).
    void CopyToBackBuffer(std::vector<uint32_t>& out) const;

    // The texture whose texels the next draws read; nothing when already bound.
    void BindTexture(Texture* texture);
    void UnbindTexture();
    // The full transform from drawing coordinates to frame pixels, and whether
    // world x view is only the frame scale plus a translation.
    void SetTransform(const Matrix& toFrame, bool untransformed);
    // The material colour of the last applied shader (the tint).
    void SetMaterial(const Color& material);
    // The clip rectangle in logical units; the renderer scales it to the frame.
    void SetClip(const Rect& logicalClip, float scaleX, float scaleY);

    // Copies a texture's texels unblended with the top-left corner at frame pixel (x, y).
    void BlitSprite(const Texture& texture, int x, int y, int width, int height);
    // Draws a sprite's visible runs with its top-left corner at frame pixel (x, y),
    // clipped to the clip window; `alphaFlag` when the texture has alpha.
    void DrawSpans(int x, int y, const std::vector<OpaqueSpan>& spans, const Texture& texture, bool alphaFlag);
    // One run: `count` texels to frame pixel (x, y), unclipped (the caller clips).
    void DrawSpan(int x, int y, const uint32_t* texels, int count, bool alphaFlag);
    // A triangle strip (or fan) in drawing coordinates; coloured vertices carry
    // their own colour, plain ones use the bound texture and the material.
    void DrawStrip(const Vertex2D* vertices, int count, bool colored, bool fan = false);

    // Writes text in the built-in debug font, white on black, at frame pixel (x, y).
    void DrawDebugText(const char* text, int x, int y);

    // The widest vector loops that may run, in pixels: 16 (AVX-512), 8 (AVX2) or
    // 4 (SSE2), each only where the processor has it; 16, the default, allows
    // all. Every width gives the same pixels: the tests draw with each.
    static void LimitLoopWidth(int pixels);
    // The width of the loops in use: 16, 8, 4, or 1 without vector units.
    static int LoopWidth();

    bool HasFrame() const { return format != Format::None && !frame.empty(); }
    // The frame's bytes, rows packed (for keeping and restoring a copy of it).
    std::vector<uint8_t>& FrameBytes() { return frame; }
    bool IsLocked() const { return locked; }
    bool IsUntransformed() const { return untransformed; }
    int Width() const { return width; }
    int Height() const { return height; }
    Format PixelFormat() const { return format; }
    // The frame pixel at (x, y) as 0x00RRGGBB; 0 outside.
    uint32_t PixelAt(int x, int y) const;
    // The raw stored value at (x, y) in the frame's own format.
    uint32_t RawPixelAt(int x, int y) const;
    // A 0x00RRGGBB colour in the frame's format.
    uint32_t Convert(uint32_t rgb) const;
    // Clip window in frame pixels (left, top inclusive; right, bottom exclusive).
    void ClipWindow(float& x0, float& y0, float& x1, float& y1) const;

private:
    struct Corner;
    // Probe helpers: the clip is the whole frame; opaque runs fill every pixel.
    bool ClipCoversFrame() const;
    bool CoversFrame(int x, int y, const std::vector<OpaqueSpan>& spans) const;
    void FillPolygon(Corner* corners, int count);
    template <class F> void DrawSpanIn(int x, int y, const uint32_t* texels, int count, int rule);
    template <class F> void FillTriangle(const Corner& a, const Corner& b, const Corner& c);
    template <class F> void ClearIn(uint32_t value);

    std::vector<uint8_t> frame;
    int width = 0, height = 0, pitch = 0;
    Format format = Format::None;
    bool locked = false;

    Texture* bound = nullptr;
    const uint32_t* texels = nullptr;
    int texWidth = 0, texHeight = 0;
    bool textureAlpha = false;

    Matrix transform;
    bool untransformed = true;
    uint8_t tint[4] = {255, 255, 255, 255};  // r, g, b, a bytes
    bool tinted = false;
    float clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    // The part of the frame the current pass over a draw call may paint (one
    // of Graphics::CallLimits); unlike the clip it never changes the geometry,
    // so a pixel comes out the same whichever limits it was painted under.
    int limitX0 = 0, limitY0 = 0, limitX1 = 0, limitY1 = 0;
    template <class Body> void ForEachLimit(Body body);
};

} // namespace Compatibility
