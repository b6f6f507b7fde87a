// The drawing device's share of the thin layer: an OpenGL context on the SDL
// window (fixed-function pipeline, vertex arrays), software frames shown
// through the window surface (scaled to any window size), desktop modes and
// fullscreen switching.
#include "PlatformGraphics.h"
#include "Platform.h"
#include "PlatformInternal.h"

#include <SDL_opengl.h>  // Required for: the GL 1.x entry points and enums

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_MIRRORED_REPEAT
#define GL_MIRRORED_REPEAT 0x8370
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNSIGNED_INT_8_8_8_8_REV
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#endif

namespace platform
{
namespace
{
SDL_GLContext context = nullptr;
SDL_Window* contextWindow = nullptr;

std::mutex headlessMutex;
int headlessWidth = 1024, headlessHeight = 768, headlessBits = 32;
std::vector<std::pair<int, int>> headlessModes = {{640, 480}, {800, 600}, {1024, 768}};

// One vertex as GL reads it: colour bytes in R, G, B, A order.
struct GLVertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};
std::vector<GLVertex> scratch;

void ToRGBA(uint32_t argb, uint8_t out[4])
{
    out[0] = uint8_t(argb >> 16);
    out[1] = uint8_t(argb >> 8);
    out[2] = uint8_t(argb);
    out[3] = uint8_t(argb >> 24);
}

bool Ready() { return context != nullptr && contextWindow == internal::MainWindow(); }

// The off-screen target of GLBeginOffscreen: a framebuffer object with its
// colour texture where the GL has them (GL 3.0 or ARB_framebuffer_object).
using GenFramebuffers = void (*)(GLsizei, GLuint*);
using BindFramebuffer = void (*)(GLenum, GLuint);
using FramebufferTexture2D = void (*)(GLenum, GLenum, GLenum, GLuint, GLint);
using CheckFramebufferStatus = GLenum (*)(GLenum);
using DeleteFramebuffers = void (*)(GLsizei, const GLuint*);
constexpr GLenum kFramebuffer = 0x8D40, kColorAttachment0 = 0x8CE0, kFramebufferComplete = 0x8CD5;
GLuint offscreenFramebuffer = 0, offscreenTexture = 0;
int offscreenWidth = 0, offscreenHeight = 0;
bool offscreenActive = false;

void* Proc(const char* name, const char* fallback)
{
    void* p = SDL_GL_GetProcAddress(name);
    return p ? p : SDL_GL_GetProcAddress(fallback);
}
} // namespace

namespace
{
std::string displayProblem;

// The drivers that run without showing anything: SDL falls back to them
// silently when no display can be opened.
bool ShowsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

std::string LowerCase(std::string text)
{
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names the driver.
bool AskedForByName(const std::string& driver)
{
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!wanted) return false;
    std::string list = LowerCase(wanted);
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (list.substr(start, end - start) == driver) return true;
        start = end + 1;
    }
    return false;
}
} // namespace

namespace internal
{
bool AcceptVideoDriver(const char* driver)
{
    std::string name = LowerCase(driver ? driver : "");
    if (!ShowsNothing(name) || AskedForByName(name)) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string reached = (x11 && x11[0]) || (wayland && wayland[0])
                              ? "the display named by DISPLAY or WAYLAND_DISPLAY could not be opened"
                              : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    SetDisplayProblem("no display is reachable (" + reached + "), and the \"" + name +
                      "\" video driver SDL would use instead shows nothing. Run the game on a desktop, or set "
                      "SDL_VIDEODRIVER=" + name + " or use --headless to run it without a window.");
    return false;
}

void SetDisplayProblem(const std::string& problem) { displayProblem = problem; }
} // namespace internal

std::string DisplayProblem() { return displayProblem; }

bool DisplayReachable() { return !internal::headless && internal::EnsureVideo(); }

bool GLCreateContext(std::string& error)
{
    GLDestroyContext();
    SDL_Window* window = internal::MainWindow();
    if (!window)
    {
        error = "no window";
        return false;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
        error = "the window has no GL support";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    context = SDL_GL_CreateContext(window);
    if (!context)
    {
        error = SDL_GetError();
        return false;
    }
    contextWindow = window;
    SDL_GL_MakeCurrent(window, context);
    // The display's vertical sync where there is one (adaptive first, so that a
    // late frame is shown at once rather than a whole refresh later). The loop
    // still draws at most once per update; a swap that waits simply lets the
    // next updates catch up.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    return true;
}

void GLDestroyContext()
{
    if (!context) return;
    GLEndOffscreen();
    SDL_GL_DeleteContext(context);
    context = nullptr;
    contextWindow = nullptr;
}

bool GLHasContext() { return Ready(); }

void GLDrawableSize(int& width, int& height)
{
    width = height = 0;
    if (offscreenActive)
    {
        width = offscreenWidth;
        height = offscreenHeight;
        return;
    }
    if (SDL_Window* window = internal::MainWindow()) SDL_GL_GetDrawableSize(window, &width, &height);
}

bool GLBeginOffscreen(int width, int height, bool& ownBuffer)
{
    ownBuffer = false;
    if (!Ready() || width <= 0 || height <= 0) return false;
    GLEndOffscreen();
    auto gen = reinterpret_cast<GenFramebuffers>(Proc("glGenFramebuffers", "glGenFramebuffersEXT"));
    auto bind = reinterpret_cast<BindFramebuffer>(Proc("glBindFramebuffer", "glBindFramebufferEXT"));
    auto attach = reinterpret_cast<FramebufferTexture2D>(Proc("glFramebufferTexture2D", "glFramebufferTexture2DEXT"));
    auto status = reinterpret_cast<CheckFramebufferStatus>(Proc("glCheckFramebufferStatus", "glCheckFramebufferStatusEXT"));
    if (gen && bind && attach && status)
    {
        glGenTextures(1, &offscreenTexture);
        glBindTexture(GL_TEXTURE_2D, offscreenTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        gen(1, &offscreenFramebuffer);
        bind(kFramebuffer, offscreenFramebuffer);
        attach(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, offscreenTexture, 0);
        if (status(kFramebuffer) == kFramebufferComplete) ownBuffer = true;
        else
        {
            bind(kFramebuffer, 0);
            auto drop = reinterpret_cast<DeleteFramebuffers>(Proc("glDeleteFramebuffers", "glDeleteFramebuffersEXT"));
            if (drop) drop(1, &offscreenFramebuffer);
            glDeleteTextures(1, &offscreenTexture);
            offscreenFramebuffer = offscreenTexture = 0;
        }
    }
    if (ownBuffer)
    {
        offscreenWidth = width;
        offscreenHeight = height;
        offscreenActive = true;
        return true;
    }
    // Without framebuffer objects the back buffer serves: it is never shown
    // before the next whole frame replaces it. It must hold the pattern.
    int drawW = 0, drawH = 0;
    GLDrawableSize(drawW, drawH);
    return drawW >= width && drawH >= height;
}

void GLEndOffscreen()
{
    if (!offscreenActive && !offscreenFramebuffer) return;
    offscreenActive = false;
    if (!Ready()) return;
    auto bind = reinterpret_cast<BindFramebuffer>(Proc("glBindFramebuffer", "glBindFramebufferEXT"));
    auto drop = reinterpret_cast<DeleteFramebuffers>(Proc("glDeleteFramebuffers", "glDeleteFramebuffersEXT"));
    if (bind) bind(kFramebuffer, 0);
    if (drop && offscreenFramebuffer) drop(1, &offscreenFramebuffer);
    if (offscreenTexture) glDeleteTextures(1, &offscreenTexture);
    offscreenFramebuffer = offscreenTexture = 0;
}

void GLSwap()
{
    if (Ready()) SDL_GL_SwapWindow(contextWindow);
}

void GLFinish()
{
    if (Ready()) glFinish();
}

int GLMaxTextureSize()
{
    if (!Ready()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return int(size);
}

int64_t GLVideoMemoryBytes()
{
    if (!Ready()) return -1;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string list = extensions ? extensions : "";
    GLint value[4] = {0, 0, 0, 0};
    while (glGetError() != GL_NO_ERROR) {}
    if (list.find("GL_NVX_gpu_memory_info") != std::string::npos)
    {
        glGetIntegerv(0x9047, value);  // dedicated video memory, KiB
        if (glGetError() == GL_NO_ERROR && value[0] > 0) return int64_t(value[0]) * 1024;
    }
    if (list.find("GL_ATI_meminfo") != std::string::npos)
    {
        glGetIntegerv(0x87FC, value);  // free texture memory, KiB
        if (glGetError() == GL_NO_ERROR && value[0] > 0) return int64_t(value[0]) * 1024;
    }
    return -1;
}

std::string GLVendorName()
{
    if (!Ready()) return {};
    const GLubyte* name = glGetString(GL_VENDOR);
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::string GLVersionName()
{
    if (!Ready()) return {};
    const GLubyte* name = glGetString(GL_VERSION);
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::string GLRendererName()
{
    if (!Ready()) return {};
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

void GLSetViewport(int x, int y, int width, int height)
{
    if (!Ready()) return;
    int drawW = 0, drawH = 0;
    GLDrawableSize(drawW, drawH);
    // GL counts rows from the bottom.
    glViewport(x, drawH - (y + height), width, height);
}

void GLSetMatrices(const float projection[16], const float modelView[16])
{
    if (!Ready()) return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
}

void GLSetScissor(bool enabled, int x, int y, int width, int height)
{
    if (!Ready()) return;
    if (!enabled)
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    int drawW = 0, drawH = 0;
    GLDrawableSize(drawW, drawH);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, drawH - (y + height), width > 0 ? width : 0, height > 0 ? height : 0);
}

void GLClear(uint32_t argb)
{
    if (!Ready()) return;
    uint8_t c[4];
    ToRGBA(argb, c);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void GLClearRect(uint32_t argb, int x, int y, int width, int height)
{
    if (!Ready() || width <= 0 || height <= 0) return;
    int drawW = 0, drawH = 0;
    GLDrawableSize(drawW, drawH);
    uint8_t c[4];
    ToRGBA(argb, c);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint saved[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, saved);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, drawH - (y + height), width, height);
    glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(saved[0], saved[1], saved[2], saved[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

void GLSetBlend(bool enabled, bool additive)
{
    if (!Ready()) return;
    if (!enabled)
    {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

uint32_t GLCreateTexture(int width, int height)
{
    if (!Ready() || width <= 0 || height <= 0) return 0;
    GLuint id = 0;
    glGetError();
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &id);
        return 0;
    }
    return id;
}

void GLUploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* pixels, int pitch)
{
    if (!Ready() || !texture || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool GLReadTexture(uint32_t texture, int width, int height, uint32_t* out)
{
    if (!Ready() || !texture || width <= 0 || height <= 0 || !out) return false;
    glGetError();
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w != width || h != height) return false;
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    return glGetError() == GL_NO_ERROR;
}

void GLDeleteTexture(uint32_t texture)
{
    if (!Ready() || !texture) return;
    GLuint id = texture;
    glDeleteTextures(1, &id);
}

void GLBindTexture(uint32_t texture, bool smooth, int addressMode)
{
    if (!Ready()) return;
    if (!texture)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = addressMode == 2 ? GL_CLAMP_TO_EDGE : addressMode == 3 ? GL_MIRRORED_REPEAT : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void GLDraw(const GpuVertex* vertices, int count, bool fan, bool useVertexColors, uint32_t constantColor)
{
    if (!Ready() || count < 3) return;
    scratch.resize(size_t(count));
    for (int i = 0; i < count; i++)
    {
        GLVertex& out = scratch[size_t(i)];
        out.x = vertices[i].x;
        out.y = vertices[i].y;
        out.z = vertices[i].z;
        ToRGBA(vertices[i].color, out.rgba);
        out.u = vertices[i].u;
        out.v = vertices[i].v;
    }
    const GLsizei stride = sizeof(GLVertex);
    glVertexPointer(3, GL_FLOAT, stride, &scratch[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &scratch[0].u);
    if (useVertexColors)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, scratch[0].rgba);
    }
    else
    {
        glDisableClientState(GL_COLOR_ARRAY);
        uint8_t c[4];
        ToRGBA(constantColor, c);
        glColor4ub(c[0], c[1], c[2], c[3]);
    }
    glDrawArrays(fan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, 0, count);
    if (useVertexColors) glDisableClientState(GL_COLOR_ARRAY);
}

bool GLReadPixels(uint32_t* out, int width, int height, bool front, int x, int y)
{
    if (!Ready() || width <= 0 || height <= 0) return false;
    int drawW = 0, drawH = 0;
    GLDrawableSize(drawW, drawH);
    std::vector<uint32_t> rows(size_t(width) * size_t(height));
    if (!offscreenActive) glReadBuffer(front ? GL_FRONT : GL_BACK);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(x, drawH - (y + height), width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // GL returns the bottom row first.
    for (int y = 0; y < height; y++)
        std::copy_n(&rows[size_t(height - 1 - y) * size_t(width)], width, out + size_t(y) * size_t(width));
    return glGetError() == GL_NO_ERROR;
}

namespace
{
uint32_t* SurfaceRow(SDL_Surface* surface, int y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
}

bool Is32BitRGB(const SDL_Surface* surface)
{
    uint32_t format = surface->format ? surface->format->format : 0;
    return format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Fills a rectangle of a 32-bit surface (clipped to it) with black.
void FillBlack(SDL_Surface* surface, int x, int y, int width, int height)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, surface->w), y1 = std::min(y + height, surface->h);
    for (int row = y0; row < y1; row++)
        if (x1 > x0) std::fill(SurfaceRow(surface, row) + x0, SurfaceRow(surface, row) + x1, 0u);
}

// Each frame pixel becomes a k x k block at (x, y): the picture stays as sharp
// as it is at its own size. `target` is a locked 32-bit surface that holds the block.
void CopyWholeMultiple(const uint32_t* pixels, int width, int height, int pitch, SDL_Surface* target, int x, int y,
                       int k)
{
    for (int row = 0; row < height; row++)
    {
        const uint32_t* source = pixels + size_t(row) * size_t(pitch);
        uint32_t* first = SurfaceRow(target, y + row * k) + x;
        if (k == 1)
        {
            std::memcpy(first, source, size_t(width) * 4);
            continue;
        }
        uint32_t* out = first;
        for (int column = 0; column < width; column++)
        {
            std::fill_n(out, k, source[column]);
            out += k;
        }
        for (int copy = 1; copy < k; copy++)
            std::memcpy(SurfaceRow(target, y + row * k + copy) + x, first, size_t(width) * size_t(k) * 4);
    }
}
// Sending only what changed (a window at the frame's own size). The window
// surface still holds the frame shown last, so the new frame is compared with
// it in tiles; only the tiles that differ are copied and sent to the window
// system. A new or resized surface, an exposed window and, once a second,
// every frame are sent whole, so that nothing the window system lost stays
// lost for long.
constexpr int kTile = 32;
std::atomic<uint32_t> wholeFrameEveryMs{1000};
std::atomic<bool> exposed{true};
SDL_Surface* lastTarget = nullptr;
int lastTargetWidth = 0, lastTargetHeight = 0;
uint32_t lastWholeMs = 0;
FrameRect lastPlace;

// The picture's outermost frame pixels black, as wide as one of them is shown.
void BlackenPictureBorder(SDL_Surface* target, const FrameRect& place, int width, int height)
{
    if (place.width <= 0 || place.height <= 0) return;
    int thick = std::max(1, std::min(place.width / width, place.height / height));
    FillBlack(target, place.x, place.y, place.width, thick);
    FillBlack(target, place.x, place.y + place.height - thick, place.width, thick);
    FillBlack(target, place.x, place.y, thick, place.height);
    FillBlack(target, place.x + place.width - thick, place.y, thick, place.height);
}
std::atomic<int> partialFrames{0};

// Copies the tiles of the frame that differ from the surface and lists their
// rectangles (runs of tiles in a band joined). With `border` the surface
// shows the frame's outermost pixels black (see PresentSoftwareFrame): they
// are left out of the comparison and blacked again in the tiles copied.
// False when so much changed that sending the whole frame is cheaper.
bool CopyChangedTiles(const uint32_t* pixels, int width, int height, int pitch, SDL_Surface* target, bool border,
                      const std::vector<FrameRect>* hint, std::vector<SDL_Rect>& rects)
{
    const int columns = (width + kTile - 1) / kTile, bands = (height + kTile - 1) / kTile;
    const int inner0 = border ? 1 : 0, inner1 = border ? width - 1 : width;
    std::vector<char> changed(static_cast<size_t>(columns), 0);
    // Tiles the frame's maker says may have changed; without a word from it, all.
    static std::vector<char> candidate;
    candidate.assign(size_t(columns) * size_t(bands), hint ? 0 : 1);
    if (hint)
        for (const FrameRect& r : *hint)
        {
            int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
            int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
            for (int band = y0 / kTile; y1 > y0 && x1 > x0 && band <= (y1 - 1) / kTile; band++)
                for (int column = x0 / kTile; column <= (x1 - 1) / kTile; column++)
                    candidate[size_t(band) * size_t(columns) + size_t(column)] = 1;
        }
    size_t changedTiles = 0;
    rects.clear();
    auto source = [&](int y) { return pixels + size_t(y) * size_t(pitch); };
    for (int top = 0; top < height; top += kTile)
    {
        const int rows = std::min(kTile, height - top);
        std::fill(changed.begin(), changed.end(), 0);
        for (int column = 0; column < columns; column++)
        {
            if (!candidate[size_t(top / kTile) * size_t(columns) + size_t(column)]) continue;
            const int a = std::max(column * kTile, inner0), b = std::min(column * kTile + kTile, inner1);
            for (int row = 0; row < rows && b > a && !changed[size_t(column)]; row++)
            {
                const int y = top + row;
                if (border && (y == 0 || y == height - 1)) continue;
                if (std::memcmp(SurfaceRow(target, y) + a, source(y) + a, size_t(b - a) * 4) != 0)
                    changed[size_t(column)] = 1;
            }
            if (changed[size_t(column)]) changedTiles++;
        }
        // Past half the frame the tiles cost more than the whole.
        if (changedTiles * 2 > size_t(columns) * size_t(bands)) return false;
        for (int column = 0; column < columns;)
        {
            if (!changed[size_t(column)])
            {
                column++;
                continue;
            }
            int end = column;
            while (end < columns && changed[size_t(end)]) end++;
            const int left = column * kTile, span = std::min(end * kTile, width) - left;
            for (int row = 0; row < rows; row++)
            {
                const int y = top + row;
                uint32_t* out = SurfaceRow(target, y) + left;
                if (border && (y == 0 || y == height - 1))
                {
                    std::fill_n(out, span, 0u);
                    continue;
                }
                std::memcpy(out, source(y) + left, size_t(span) * 4);
                if (border && left == 0) out[0] = 0;
                if (border && left + span == width) out[span - 1] = 0;
            }
            rects.push_back(SDL_Rect{left, top, span, rows});
            column = end;
        }
    }
    return true;
}
} // namespace

namespace internal
{
void NoteWindowExposed() { exposed = true; }
} // namespace internal

int SoftwareFramesSentInPart() { return partialFrames; }
void SetSoftwareWholeFrameInterval(uint32_t ms) { wholeFrameEveryMs = ms; }

void SoftwareTargetSize(int& width, int& height)
{
    width = height = 0;
    if (internal::headless) return;
    SDL_Window* window = internal::MainWindow();
    if (!window) return;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window))
    {
        width = surface->w;
        height = surface->h;
    }
}

bool PresentSoftwareFrame(const uint32_t* pixels, int width, int height, int pitch, std::string& error, bool blackBorder,
                          const FrameRect* placement, const std::vector<FrameRect>* changed)
{
    if (internal::headless) return true;
    SDL_Window* window = internal::MainWindow();
    if (!window)
    {
        error = "no window";
        return false;
    }
    if (!pixels || width <= 0 || height <= 0)
    {
        error = "no frame";
        return false;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
    {
        error = SDL_GetError();
        return false;
    }
    // A window without area shows nothing, and nothing is lost by that.
    if (target->w <= 0 || target->h <= 0) return true;
    FrameRect place = placement ? *placement : FrameRect{0, 0, target->w, target->h};
    bool wholeWindow = place.x == 0 && place.y == 0 && place.width == target->w && place.height == target->h;
    // The placement was worked out for the surface as it was when asked; a
    // resize since then leaves nothing sensible to draw into, so the frame is
    // stretched over the new surface until the next one is placed afresh.
    bool fits = place.width > 0 && place.height > 0 && place.x >= 0 && place.y >= 0 &&
                place.x + place.width <= target->w && place.y + place.height <= target->h;
    if (!fits)
    {
        place = FrameRect{0, 0, target->w, target->h};
        wholeWindow = true;
    }
    int result = 0;
    bool rgb32 = Is32BitRGB(target);
    int whole = 0;
    if (place.width % width == 0 && place.height % height == 0 && place.width / width == place.height / height)
        whole = place.width / width;
    // A frame at the window's own size, or stretched over it, goes out in
    // part: only what changed is sent. Anything that may have spoilt the
    // picture on screen (a new surface, size or place, the window system
    // losing it) and the whole-frame interval send it whole.
    // Paths that can send in part; the stretched one needs word of what changed.
    const bool partCapable = rgb32 && ((whole == 1 && wholeWindow) || whole == 0);
    const bool inPart = partCapable && (whole == 1 || changed);
    const uint32_t now = SDL_GetTicks();
    bool sendWhole = true;
    if (inPart)
    {
        const bool samePlace = place.x == lastPlace.x && place.y == lastPlace.y && place.width == lastPlace.width &&
                               place.height == lastPlace.height;
        sendWhole = exposed.exchange(false) || target != lastTarget || target->w != lastTargetWidth ||
                    target->h != lastTargetHeight || !samePlace || now - lastWholeMs >= wholeFrameEveryMs;
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    // The bars around the picture; a picture sent in part has them already.
    if (rgb32 && !wholeWindow && sendWhole)
    {
        FillBlack(target, 0, 0, target->w, place.y);
        FillBlack(target, 0, place.y + place.height, target->w, target->h - place.y - place.height);
        FillBlack(target, 0, place.y, place.x, place.height);
        FillBlack(target, place.x + place.width, place.y, target->w - place.x - place.width, place.height);
    }
    static std::vector<SDL_Rect> rects;
    // A frame sent in part: the surface is complete, the rectangles go out.
    auto sendRects = [&] {
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        partialFrames++;
        if (rects.empty() || SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size())) == 0) return true;
        error = SDL_GetError();
        return false;
    };
    if (inPart && !sendWhole && whole == 1 &&
        CopyChangedTiles(pixels, width, height, pitch, target, blackBorder, changed, rects))
        return sendRects();
    uint32_t* placed = rgb32 ? static_cast<uint32_t*>(target->pixels) + size_t(place.y) * size_t(target->pitch / 4) +
                                   size_t(place.x)
                             : nullptr;
    if (inPart && !sendWhole && whole == 0)
    {
        // Stretched only where the frame changed, each part exactly as in a
        // stretch of the whole frame.
        rects.clear();
        for (const FrameRect& r : *changed)
        {
            FrameRect area = StretchedArea(r, width, height, place.width, place.height);
            if (area.width <= 0 || area.height <= 0) continue;
            StretchFramePart(pixels, width, height, pitch, placed, place.width, place.height, target->pitch / 4, area);
            rects.push_back(SDL_Rect{place.x + area.x, place.y + area.y, area.width, area.height});
        }
        if (blackBorder) BlackenPictureBorder(target, place, width, height);
        return sendRects();
    }
    // The whole picture goes out now: later frames may go in part on top of it.
    if (partCapable)
    {
        lastTarget = target;
        lastTargetWidth = target->w;
        lastTargetHeight = target->h;
        lastPlace = place;
        lastWholeMs = now;
    }
    else
    {
        lastTarget = nullptr;
    }
    if (rgb32 && whole == 0)
    {
        StretchFramePart(pixels, width, height, pitch, placed, place.width, place.height, target->pitch / 4,
                         FrameRect{0, 0, place.width, place.height});
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    }
    else if (rgb32 && whole > 0)
    {
        // The window's own pixel layout: rows are copied as they are, without
        // a conversion pass (the unused top byte is ignored by the window system).
        CopyWholeMultiple(pixels, width, height, pitch, target, place.x, place.y, whole);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    }
    else
    {
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        // A source in the target's own layout lets the filtered stretch run
        // (it takes surfaces of one format only); both layouts read the same bytes.
        uint32_t sourceFormat = rgb32 ? target->format->format : uint32_t(SDL_PIXELFORMAT_XRGB8888);
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                                  pitch * 4, sourceFormat);
        if (!source)
        {
            error = SDL_GetError();
            return false;
        }
        // The frame replaces what is there; its top byte is no alpha.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect to{place.x, place.y, place.width, place.height};
        if (whole == 1) result = SDL_BlitSurface(source, nullptr, target, &to);
        else if (whole > 1) result = SDL_BlitScaled(source, nullptr, target, &to);  // nearest: stays sharp
        else result = SDL_BlitScaled(source, nullptr, target, &to);
        if (!rgb32 && !wholeWindow)
        {
            SDL_Rect bars[4] = {{0, 0, target->w, place.y},
                                {0, place.y + place.height, target->w, target->h - place.y - place.height},
                                {0, place.y, place.x, place.height},
                                {place.x + place.width, place.y, target->w - place.x - place.width, place.height}};
            SDL_FillRects(target, bars, 4, SDL_MapRGB(target->format, 0, 0, 0));
        }
        SDL_FreeSurface(source);
    }
    if (blackBorder && place.width > 0 && place.height > 0 && target->format->BytesPerPixel == 4)
    {
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        BlackenPictureBorder(target, place, width, height);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    }
    if (result != 0 || SDL_UpdateWindowSurface(window) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void ReleaseSoftwareFrame()
{
    // The window surface belongs to the window; SDL frees it with the window or on resize.
}

int DisplayRefreshRate()
{
    if (internal::headless) return 0;
    SDL_Window* window = internal::MainWindow();
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void GetDesktop(int& width, int& height, int& bitsPerPixel)
{
    if (internal::headless)
    {
        std::lock_guard<std::mutex> guard(headlessMutex);
        width = headlessWidth;
        height = headlessHeight;
        bitsPerPixel = headlessBits;
        return;
    }
    GetDesktopMode(width, height, bitsPerPixel);
}

void GetDesktopUsableArea(int& width, int& height)
{
    int bits = 0;
    GetDesktop(width, height, bits);
    if (internal::headless || !internal::EnsureVideo()) return;
    SDL_Window* window = internal::MainWindow();
    int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
    {
        width = usable.w;
        height = usable.h;
    }
}

void SetHeadlessDesktop(int width, int height, int bitsPerPixel, const std::vector<std::pair<int, int>>& modes)
{
    std::lock_guard<std::mutex> guard(headlessMutex);
    headlessWidth = width;
    headlessHeight = height;
    headlessBits = bitsPerPixel;
    headlessModes = modes;
}

std::vector<std::pair<int, int>> DisplayModes()
{
    if (internal::headless || !internal::EnsureVideo())
    {
        std::lock_guard<std::mutex> guard(headlessMutex);
        return headlessModes;
    }
    std::vector<std::pair<int, int>> modes;
    SDL_Window* window = internal::MainWindow();
    int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; i++)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        std::pair<int, int> size(mode.w, mode.h);
        if (std::find(modes.begin(), modes.end(), size) == modes.end()) modes.push_back(size);
    }
    return modes;
}

namespace
{
// Gives the window system a moment to carry out a move or resize (a window
// manager answers asynchronously) so that the next frame sees the result.
// `at` (optional) is the client position to wait for.
void WaitForGeometry(SDL_Window* window, const SDL_Point* at, int width, int height)
{
    for (int i = 0; i < 60; i++)
    {
        SDL_PumpEvents();
        int gx = 0, gy = 0, gw = 0, gh = 0;
        bool mapped = false;
        if (internal::QueryWindowGeometry(window, gx, gy, gw, gh, mapped) && mapped && gw == width && gh == height &&
            (!at || (gx == at->x && gy == at->y)))
            return;
        SDL_Delay(5);
    }
}
} // namespace

bool SetWindowFullscreenMode(bool fullscreen)
{
    if (internal::headless) return true;
    SDL_Window* window = internal::MainWindow();
    if (!window) return false;
    uint32_t flags = SDL_GetWindowFlags(window);
    bool isFullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (!fullscreen) return !isFullscreen || SDL_SetWindowFullscreen(window, 0) == 0;

    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
        bounds = SDL_Rect{0, 0, mode.w, mode.h};
    }
    int gx = 0, gy = 0, gw = 0, gh = 0;
    bool mapped = false;
    bool inPlace = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP &&
                   internal::QueryWindowGeometry(window, gx, gy, gw, gh, mapped) && mapped && gx == bounds.x &&
                   gy == bounds.y && gw == bounds.w && gh == bounds.h;
    if (!inPlace)
    {
        // A fullscreen window keeps its size and place in SDL's eyes only; leave
        // fullscreen so that the window itself can be moved and sized.
        if (isFullscreen) SDL_SetWindowFullscreen(window, 0);
        // Put the window over the display before asking for fullscreen: a window
        // manager would do it, but without one nobody else will, and the window
        // would stay at its old size while the game draws for the display's.
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_ShowWindow(window);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    }
    // A fullscreen window must be on screen and own the keyboard.
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    SDL_Point origin{bounds.x, bounds.y};
    WaitForGeometry(window, &origin, bounds.w, bounds.h);
    return true;
}

void PlaceWindow(bool caption, int x, int y, int width, int height, bool visible)
{
    SDL_Window* window = internal::MainWindow();
    if (!window) return;
    SDL_SetWindowBordered(window, caption ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window, caption ? SDL_TRUE : SDL_FALSE);
    // A window made for fullscreen stays above everything else; a placed window must not.
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, x, y);
    if (visible) SDL_ShowWindow(window);
    else SDL_HideWindow(window);
    // The window system applies the size a little later; the next frame must
    // already see the new drawable, so wait for it (briefly).
    if (!visible) return;
    WaitForGeometry(window, nullptr, width, height);
    // A window manager adds its frame only once the window is shown; placed
    // before that, the client would end up off by the frame (and creep further
    // at every switch back from fullscreen). Placed again now, SDL knows the
    // frame and puts the client itself at (x, y).
    SDL_SetWindowPosition(window, x, y);
    SDL_Point at{x, y};
    WaitForGeometry(window, &at, width, height);
}

void GetWindowPosition(int& x, int& y)
{
    x = y = 64;
    if (SDL_Window* window = internal::MainWindow()) SDL_GetWindowPosition(window, &x, &y);
}

void CloseDisplay()
{
    if (internal::headless) return;
    GLDestroyContext();
    SDL_Quit();
}

void GetWindowFrameMetrics(int& border, int& caption)
{
    border = caption = 0;
    SDL_Window* window = internal::MainWindow();
    if (!window) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0)
    {
        border = bottom;
        caption = top - bottom;
    }
}

} // namespace platform
