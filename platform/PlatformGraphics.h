// What the drawing device needs from the machine: an OpenGL context on the main
// window for the hardware path, a way to show a software-rendered frame, the
// display's modes and fullscreen switching. One line of contract per function.
//
// Texture handles are plain numbers (0 = none). Every GL function must be called
// on the thread that created the context (the main thread) and does nothing
// without a context. Pixels are 32-bit values 0xAARRGGBB (bytes blue, green,
// red, alpha in memory), rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

// One vertex of the hardware path: position, packed colour 0xAARRGGBB, texture coordinate.
struct GpuVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

// ---- Hardware path (OpenGL through SDL) ----

// Creates the GL context on the main window and makes it current. False (with
// the reason in `error`) when the window has no GL or no context can be made.
bool GLCreateContext(std::string& error);
// Destroys the context; every texture handle becomes invalid.
void GLDestroyContext();
bool GLHasContext();
// Size of the window's drawable in pixels.
void GLDrawableSize(int& width, int& height);
// Sends drawing to an off-screen colour buffer of width x height (a framebuffer
// object where the GL has them; `ownBuffer` tells). Without one the back buffer
// serves, which is never shown before the next whole frame. Viewport, scissor,
// drawable size and GLReadPixels then refer to that buffer. False without a
// context or when the back buffer is too small.
bool GLBeginOffscreen(int width, int height, bool& ownBuffer);
// Back to the window's buffers; frees the off-screen buffer.
void GLEndOffscreen();
// Shows the back buffer (buffer swap).
void GLSwap();
// Waits until every queued GL command has finished.
void GLFinish();
// Largest texture side the context accepts; 0 without a context.
int GLMaxTextureSize();
// The renderer's description string (the adapter description), "" without a context.
std::string GLRendererName();
// Video memory in bytes where the driver tells (NVX_gpu_memory_info,
// ATI_meminfo); -1 otherwise or without a context.
int64_t GLVideoMemoryBytes();
// The implementation's vendor and version strings, "" without a context.
std::string GLVendorName();
std::string GLVersionName();

// Viewport in drawable pixels, origin at the top-left corner of the drawable.
void GLSetViewport(int x, int y, int width, int height);
// Projection and model-view matrices, 16 floats in row-vector order (m[12..14] is the translation).
void GLSetMatrices(const float projection[16], const float modelView[16]);
// Restricts drawing to a rectangle of drawable pixels (top-left origin), or lifts it.
void GLSetScissor(bool enabled, int x, int y, int width, int height);
// Fills the whole drawable with a colour, ignoring clipping.
void GLClear(uint32_t argb);
// Fills a rectangle of drawable pixels (top-left origin) with a colour, ignoring clipping.
void GLClearRect(uint32_t argb, int x, int y, int width, int height);
// Blending: off, normal (source alpha, one minus source alpha) or additive (source alpha, one).
void GLSetBlend(bool enabled, bool additive);

// A texture of exactly width x height texels with undefined content; 0 on failure.
uint32_t GLCreateTexture(int width, int height);
// Copies a block of pixels into the texture at (x, y); pitch in pixels.
void GLUploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* pixels, int pitch);
// Reads the whole texture (width x height texels, top row first) into `out`.
// False without a context or when the GL refuses.
bool GLReadTexture(uint32_t texture, int width, int height, uint32_t* out);
void GLDeleteTexture(uint32_t texture);
// Binds a texture (0 unbinds) with its sampling: bilinear or nearest, and the
// addressing mode 1 wrap, 2 clamp, 3 mirror.
void GLBindTexture(uint32_t texture, bool smooth, int addressMode);
// Draws a triangle strip (or fan) of vertices. With `useVertexColors` false the
// whole primitive takes `constantColor` (0xAARRGGBB) instead of the vertex colours.
void GLDraw(const GpuVertex* vertices, int count, bool fan, bool useVertexColors, uint32_t constantColor);
// Reads width x height pixels from (x, y) of the back buffer (front buffer when
// `front`), top-left origin, into `out`, top row first.
bool GLReadPixels(uint32_t* out, int width, int height, bool front, int x = 0, int y = 0);

// ---- Software path ----

// A rectangle of window pixels, top-left origin.
struct FrameRect
{
    int x = 0, y = 0, width = 0, height = 0;
};
// Pixel size of what a software frame is shown on (the window's client area).
void SoftwareTargetSize(int& width, int& height);
// Shows a software frame (0x00RRGGBB pixels, pitch in pixels) in the main window:
// in `placement` with the rest of the window black, or stretched to the whole
// client area without one. Whole multiples of the frame's size are copied
// pixel for pixel (sharp), other sizes are filtered (smooth). With
// `blackBorder` the outermost pixels of the picture are shown black. False
// when nothing could be shown. A frame at the window's own size is compared
// with the one shown and only the tiles that changed are sent (the whole
// frame after an expose or a resize, and once a second). `changed`, when
// given, holds every part of the frame that may differ from the frame last
// shown; the rest is not even compared.
bool PresentSoftwareFrame(const uint32_t* pixels, int width, int height, int pitch, std::string& error,
                          bool blackBorder = false, const FrameRect* placement = nullptr,
                          const std::vector<FrameRect>* changed = nullptr);
// Stretches a software frame (0x00RRGGBB, pitches in pixels) bilinearly over a
// target of another size, writing only the target pixels in `part`: each comes
// out as in a stretch of the whole frame (SDL's linear stretch, to the byte).
void StretchFramePart(const uint32_t* source, int sourceWidth, int sourceHeight, int sourcePitch, uint32_t* target,
                      int targetWidth, int targetHeight, int targetPitch, const FrameRect& part);
// Whether the stretch runs its wide loops (AVX2, where the processor has it),
// and a switch to keep it on the narrow ones, for tests and benchmarks: both
// give the same pixels.
bool StretchUsesWideLoops();
void AllowWideStretchLoops(bool allowed);
// The target pixels a change in the source rectangle `changed` can reach in
// such a stretch (a little more, never less); empty for an empty change.
FrameRect StretchedArea(const FrameRect& changed, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// How many software frames were sent in part, and how often a frame is sent
// whole anyway (1000 ms; tests set it longer so that a slow run stays in part).
int SoftwareFramesSentInPart();
void SetSoftwareWholeFrameInterval(uint32_t ms);
// Drops whatever the software presentation holds for the window (before a GL context is made).
void ReleaseSoftwareFrame();

// ---- Display ----

// The refresh rate of the display the main window is on, in Hz; 0 when
// unknown (and always headless).
int DisplayRefreshRate();
// The desktop's mode. Headless: 1024 x 768 x 32 unless SetHeadlessDesktop chose another.
void GetDesktop(int& width, int& height, int& bitsPerPixel);
// The part of the desktop that windows may use (less its panels). Headless: the whole desktop.
void GetDesktopUsableArea(int& width, int& height);
// Headless/test hook: the desktop and the display's mode list that headless runs report.
void SetHeadlessDesktop(int width, int height, int bitsPerPixel, const std::vector<std::pair<int, int>>& modes);
// Every (width, height) the display offers, without duplicates. Headless: the hook's list.
std::vector<std::pair<int, int>> DisplayModes();
// Makes the main window cover its display at the desktop's own resolution (no
// mode switch), or turns it back into a window. False when the window system refused.
bool SetWindowFullscreenMode(bool fullscreen);
// Makes the window a bordered, resizable window with a caption (or borderless),
// sets its client size, places it and shows it.
void PlaceWindow(bool caption, int x, int y, int width, int height, bool visible);
// Current position of the window's client area on the desktop.
void GetWindowPosition(int& x, int& y);
// Closes the connection to the window system for good (after the main window is
// gone, at the end of a program or test that used the display); frees what the
// system libraries keep for it.
void CloseDisplay();
// System border height and caption height of a decorated window (0 when unknown).
void GetWindowFrameMetrics(int& border, int& caption);

} // namespace platform
