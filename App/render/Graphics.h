// The one drawing device of the program (gGraphics).
//
// Everything is drawn in a logical space, 800 x 600 by default, that the device
// scales to fit the window (or the display in fullscreen) with its aspect kept;
// black bars fill the rest (see Letterbox). Two paths draw: the hardware path (textured,
// vertex-coloured triangle strips on an OpenGL context) and the software
// renderer (Compatibility::SWHelper) of safe mode, a 640 x 480 frame. The
// headless backend always uses the software renderer, at the logical size
// (800 x 600, or 640 x 480 when the settings ask for safe mode), so that a
// headless run can capture exactly what the player would see.
//
// The device owns the drawing state that gadgets use (colour, clip and
// smoothing stacks, the drawing offset, blending), the frame bracket, the
// display mode and its "DX::" settings, and the list of objects to rebuild
// after the device was recreated.
#pragma once

#include "base/Color.h"
#include "render/Letterbox.h"
#include "base/Matrix.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "base/SettingsStore.h"
#include "render/Shader.h"
#include "base/String.h"
#include "render/VertexBuffer2D.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class GraphicDevice;
class GraphicsHost;
class Image;
class Texture;
class TextureSplatter;
namespace Compatibility
{
class SWHelper;
}
namespace Sys
{
class CursorManager;
}

class Graphics
{
public:
    Graphics();
    // Shuts the device down.
    virtual ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Every flag and stack back to its initial value; logical space 800 x 600,
    // defaults 800 x 600, windowed, 16 bits.
    virtual void Reset();
    // Tears the device down; runs once per Startup. Writes nothing: the
    // display settings are saved with everything else (StoreSettings).
    virtual void Shutdown();

    // ---- Colour state ----
    // Current colour becomes (1, 1, 1, alpha).
    virtual void SetAlpha(float alpha);
    // Current colour becomes opaque white.
    virtual void ResetColor();
    virtual void SetColor(float r, float g, float b, float a = 1);
    // The colour's red, green and blue with the given alpha.
    virtual void SetColor(const Color& color, float alpha);
    virtual void SetColor(const Color& color);
    // Save / restore the current colour; popping an empty stack does nothing.
    virtual void PushColor();
    virtual void PopColor();
    // Save / restore the smoothing state.
    virtual void PushSmoothing();
    virtual void PopSmoothing();

    // ---- Life and display modes ----
    // Starts the device on the main window (headless: the software frame). True
    // when safe mode is on or a hardware device exists. May end the process with
    // a message when the display cannot be used at all.
    bool Startup();
    // Changes the display mode; fullscreen is forced on an unsuitable desktop.
    // Nothing happens when nothing changed and `force` is false.
    void SetMode(int width, int height, int depth, bool fullscreen, bool force = false);
    void SetResolution(int width, int height, bool fullscreen, bool force = false);
    // Switches fullscreen <-> window (Alt+Enter).
    void SetFullscreen(bool fullscreen, bool force = false);
    // Sets the logical space and recomputes the scales.
    void SetLogicalSize(int width, int height);
    // True when the display offers width x height (modes are read on first use).
    bool IsModeSupported(int width, int height);
    // A switch for the next start: it takes effect when the run ends
    // (StoreSettings), before the settings are written.
    void RequestModeChange(bool safeMode, int width, int height);
    // At the ordinary end of a run that switched hardware drawing on against
    // the hardware test's advice: asks whether to keep it ("No" means safe
    // mode next time). Never asked on an emergency path (display lost, fatal
    // error): the question then waits for the next ordinary end.
    void AskToKeepHardware();
    // Puts the display settings, as the next start is to find them, into the
    // store (writing it is the caller's). Called once the run is ending: a
    // requested mode change takes effect here. Asks nothing.
    void StoreSettings(SettingsStore& store);
    // Stores "DX::ConfirmHardware" true / false now.
    void ConfirmHardwareNextRun();
    void ClearHardwareConfirmation();
    // After a crash in a hardware run that still awaits confirmation, or in a
    // hardware run that crashed before its first frame (duringStartup): safe
    // mode for the next start ("DX::SafeMode" written true). The start after a
    // crash calls it (see kCrashMarker) before it reads the settings again.
    void ForceSafeModeAfterCrash(bool duringStartup = false);
    // The file in the data folder that the fault handler writes at a crash;
    // its text says whether the run had shown its first frame.
    static constexpr const char* kCrashMarker = "CrashedRun.txt";
    static constexpr const char* kCrashDuringStartup = "start-up";
    static constexpr const char* kCrashWhileRunning = "running";
    // Activation from the application; the device restores itself on the next frame.
    void SetActive(bool active);
    void SetUseCustomCursors(bool use);
    void SetCursorHidden(bool hidden);
    void SetMinimised(bool value) { minimised = value; }
    // Which standard cursor the custom cursors show (0 arrow ... 4 grab).
    void SetCursorIndex(int index);
    // Shows the custom cursor of the current index. False when there is none.
    bool ShowCustomCursor();
    // Rebuilds device state after activation or a mode change; tells every
    // registered GraphicDevice to recover.
    void Restore();
    // After presentation was lost: fits the window and applies the mode again.
    void Reactivate();
    // The default mode used for absent settings (from data\devices.xml or the partner file).
    void SetDefaultMode(int width, int height, int depth, bool fullscreen);
    // Reads data\devices.xml for the card with this description (trailing blanks
    // ignored) and applies its defaults and safe-mode flags. Missing file: nothing.
    void ReadDeviceDefaults(const std::string& adapterDescription);

    // ---- Frame ----
    void BeginFrame();
    void EndFrame();
    void Present();

    // ---- Clip, blending, filtering, view ----
    // Clip rectangle = (x + offset x, y + offset y, w, h).
    // Under a zoomed view the rectangle is zoomed with the drawing (see ViewedClip).
    void SetClip(float x, float y, float w, float h);
    // Clip = the whole logical space.
    void ClearClip();
    void PushClip();
    // Re-applies the saved rectangle through SetClip, the current offset subtracted.
    void PopClip();
    // Additive (destination factor 1) or normal (1 - source alpha) blending.
    void SetAdditive(bool additive);
    // Bilinear (true) or nearest texel filtering.
    void SetSmoothing(bool smooth);
    // Whole-screen rotation (radians) and zoom about the logical centre.
    void SetViewRotation(float radians);
    void SetViewZoom(float zoom);
    // On: clip on the device; off: clip every primitive in software.
    void SetHardwareClipping(bool on);

    // ---- Primitives ----
    // Fills the whole render target, ignoring clip and offset.
    void Clear(const Color& color);
    // Untextured rectangle in the current colour at (x, y) + offset; nothing at alpha 0.
    void FillRect(float x, float y, float w, float h);
    // Untextured quadrilateral, one colour per corner (drawn in the order given: a strip).
    void FillQuad(const Point points[4], const Color colors[4]);
    void FillQuad(const Point& p1, const Point& p2, const Point& p3, const Point& p4, const Color& c1, const Color& c2,
                  const Color& c3, const Color& c4);
    // Makes the shader the state of the next draws.
    void ApplyShader(const Shader& shader);
    // Text in the built-in debug font, white on black, at screen pixel (x, y).
    void DrawDebugText(const std::string& text, int x, int y);
    // Writes the last drawn frame as an uncompressed 24-bit BMP. Returns success.
    bool SaveScreenshot(const std::string& path);
    // The last drawn frame as an image of the render target's size. On the
    // hardware path call it after EndFrame and before Present.
    bool CaptureFrame(Image& out);
    // Name of a platform result code, for log lines.
    static String ErrorName(uint32_t code);
    // Screen area plus texture memory in MB; 0 before the device exists.
    int VideoMemoryMB() const;

    // ---- Drawing interface of sprites, fonts and batches ----
    // Puts the device in its 2D state (costs nothing when already there).
    void BeginDraw2D();
    // The draw matrix of the next primitives; the drawing offset is added to it.
    void SetDrawMatrix(const Matrix& matrix);
    // Draws a triangle strip (or fan) with the current draw matrix, shader and clip.
    void DrawStrip(const Vertex2D* vertices, int count, bool colored, bool fan = false);
    // True when the draw matrix has no rotation or scale, no view transform is
    // active and the logical size equals the render target's.
    bool IsUntransformedDraw() const;
    // The software renderer while it is the device, else null.
    Compatibility::SWHelper* SoftwareRenderer() const;
    // Safe mode, or the headless backend: the software renderer draws.
    bool UsesSoftwareRenderer() const { return software; }
    // Render target pixels per logical pixel of the software frame (0.8 in safe mode).
    float SoftwareScaleX() const { return softwareScaleX; }
    float SoftwareScaleY() const { return softwareScaleY; }
    // The folder of converted images for the current path, with a trailing backslash.
    String CacheFolder() const;

    // Atlas: while a splatter is current, new textures become its regions.
    void SetCurrentSplatter(TextureSplatter* splatter) { currentSplatter = splatter; }
    TextureSplatter* CurrentSplatter() const { return currentSplatter; }
    // Large-texture batching allowed (device decision, overridable with the stack).
    bool IsBatchingEnabled() const { return batchingOverride.empty() ? batchingEnabled : batchingOverride.back(); }
    void PushBatching(bool on) { batchingOverride.push_back(on); }
    void PopBatching()
    {
        if (!batchingOverride.empty()) batchingOverride.pop_back();
    }

    // ---- Unchanged frames ----
    // A probe pass runs a frame's drawing without touching a pixel and folds
    // every draw call, with the drawing state it uses, into a hash. When the
    // hash equals that of the frame on screen, the frame need not be drawn nor
    // presented again (a paused game, a still menu).
    // True when a probe may stand in for a frame: a window is shown and the
    // last real frame is recent (a full redraw happens at least once a second).
    bool CanSkipUnchangedFrames() const;
    void BeginProbe();
    // Ends the probe pass and restores the drawing state of BeginProbe. True
    // when the probed frame equals the one on screen; false means the caller
    // draws it now, and it becomes the frame on screen.
    bool EndProbe();
    bool IsProbing() const { return probing; }
    // Folds one draw call of the probe pass, with the current drawing state, into its hash.
    void ProbeMix(uint32_t tag, const void* data, size_t size);
    // The same for a call that depends on nothing of the drawing state (a clear).
    void ProbeMixAlone(uint32_t tag, const void* data, size_t size);
    // A rectangle of frame pixels; x1 and y1 are exclusive.
    struct PixelBox
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
        PixelBox Meet(const PixelBox& o) const
        {
            return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        }
        bool operator==(const PixelBox&) const = default;
    };
    // The limit of a draw call that may paint anywhere.
    static constexpr PixelBox kAnywhere{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
    // Ends one draw call of the probe pass. `box` holds every frame pixel the
    // call may paint; `covers` when it paints every pixel of the frame (nothing
    // drawn before it shows); `opaque` when it also replaces each pixel
    // outright, whatever lay below.
    void ProbeCallEnd(bool covers, const PixelBox& box, bool opaque = false);
    // The whole frame and the clip, in frame pixels.
    PixelBox FrameBox() const;
    PixelBox ClipBox() const;
    // Partial redraw: on the software renderer a frame that differs from the
    // one on screen in a few places repaints only the 32-pixel tiles around
    // them. The probe pass knows, for each draw call, its hash and the pixels
    // it may paint; calls that differ from the previous frame's (or moved)
    // mark their old and new boxes, and the drawing pass replays only the calls
    // that reach a marked tile, each limited to those tiles.
    void SetPartialRedraw(bool on) { partialRedraw = on; }
    // Frame pixels the last drawing pass repainted (all of them when drawn whole).
    long long RedrawnPixels() const { return redrawnPixels; }
    // Frames drawn in part since the start, and the share of the frame's
    // pixels all drawn frames repainted on average (1 when all were whole).
    uint64_t FramesDrawnInPart() const { return framesInPart; }
    double AverageRedrawnShare() const { return framesPlanned ? redrawnShareSum / double(framesPlanned) : 1.0; }
    // The parts of the frame the current draw call may paint: the whole frame,
    // or the marked tiles it reaches during a partial redraw.
    const std::vector<PixelBox>& CallLimits() const { return callLimits; }
    // Still layers: on the software renderer the leading draw calls that repeat
    // the previous frame (backdrop, panels) are kept as a copy of the frame
    // after them, and later frames start from that copy instead of drawing them.
    // Brackets one draw call of the drawing pass; Skip() when the copy holds it.
    class DrawCall
    {
    public:
        DrawCall();
        ~DrawCall();
        DrawCall(const DrawCall&) = delete;
        DrawCall& operator=(const DrawCall&) = delete;
        bool Skip() const { return skip; }

    private:
        bool skip = false;
        bool counted = false;
    };
    // Draw calls of the last frame that came from the copy of still layers.
    int StillCallsReused() const { return stillUsed; }
    // Texels changed somewhere: no earlier frame can be trusted to repeat.
    static void NoteTextureChange();
    // The next frame is drawn whatever a probe says (exposure, device changes).
    void InvalidateShownFrame();
    // ---- Device objects ----
    // Recovery list membership (GraphicDevice uses these).
    static void Register(GraphicDevice* device);
    static void Unregister(GraphicDevice* device);
    // Deletes a GL texture on the main thread at the next frame (stale generations are dropped).
    static void QueueTextureDelete(uint32_t handle, int generation);
    bool HasDeviceContext() const;
    int ContextGeneration() const { return contextGeneration; }
    uint32_t CreateDeviceTexture(int width, int height);
    void UploadDeviceTexture(uint32_t handle, int width, int height, const uint32_t* pixels);
    void DeleteDeviceTexture(uint32_t handle, int generation);
    // Reads a GL texture of this context back into `out` (width x height). Main thread only.
    bool ReadDeviceTexture(uint32_t handle, int width, int height, uint32_t* out);
    // On the GL path the GL holds every uploaded picture, so textures let go of
    // their own copy once uploaded (see Texture::DeviceHandle).
    bool DropsUploadedTexels() const { return HasDeviceContext() && keepUploadedTexels == 0; }
    // Tools and tests that read texels back on the GL path keep them while this is above 0.
    int keepUploadedTexels = 0;
    // The game's window stays hidden until its first frame is drawn, and is shown
    // with it (our own renderer only: a GL window must be on screen to be drawn
    // into), so that it never stands empty while the first screen is prepared.
    bool holdWindowUntilFirstFrame = false;
    // Texture memory ran out: records safe mode as required; a repeat restarts in safe mode.
    void ReportVideoMemoryFailure();

    // ---- Queries ----
    bool IsStarted() const { return started; }
    bool IsLost() const { return presentationLost; }
    bool IsRestorePending() const { return restorePending; }
    bool IsMinimised() const { return minimised; }
    bool IsFullscreen() const { return fullscreen; }
    bool IsSafeMode() const { return safeMode; }
    bool IsSafeModeRequired() const { return safeModeRequired; }
    bool IsSafeModeRecommended() const { return safeModeRecommended; }
    // The GL on this machine rasterises in software, so the software renderer
    // draws the full-size frame even with hardware acceleration on.
    bool IsSoftwareRasterizer() const { return softwareRasterizer; }
    // Where the logical screen lands in the window's client area, in window
    // pixels (headless, the render target stands for the window).
    Letterbox WindowLetterbox() const;
    // A window client point as a logical point, through the letterbox: points in
    // the bars clamp to the screen's edge, points outside the window do not.
    Point WindowToLogical(int x, int y) const;
    // A logical point as a window client point (for scripted input).
    Point LogicalToWindow(const Point& logical) const;
    // The window's client area changed size (dragged by the player, or set by
    // the window system): the next frame fits the new size, and a windowed size
    // is remembered for the next run.
    void WindowResized();
    // The size the window has when it is not fullscreen (0 before Startup).
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    bool IsDesktopUnsuitable() const { return desktopUnsuitable; }
    const String& DesktopMessage() const { return desktopMessage; }
    // "DX::UseCustomCursors" is on and the game's cursors could be made.
    bool UseCustomCursors() const;
    // The game's own cursors, or null before Startup.
    Sys::CursorManager* Cursors() const { return cursorManager.get(); }
    // The stored "DX::UseCustomCursors" value.
    bool CustomCursorSetting() const { return customCursorSetting; }
    int LogicalWidth() const { return logicalWidth; }
    int LogicalHeight() const { return logicalHeight; }
    int ScreenWidth() const { return screenWidth; }
    // The resolution the settings hold: the screen size, except in safe mode,
    // whose frame is always 640 x 480 while the player's choice is kept for
    // when hardware acceleration comes back.
    int ChosenWidth() const { return safeMode ? chosenWidth : screenWidth; }
    int ChosenHeight() const { return safeMode ? chosenHeight : screenHeight; }
    int ScreenHeight() const { return screenHeight; }
    // The render target: window drawable or software frame.
    int TargetWidth() const { return targetWidth; }
    int TargetHeight() const { return targetHeight; }
    int ColorDepth() const { return colorDepth; }
    int DefaultWidth() const { return defaultWidth; }
    int DefaultHeight() const { return defaultHeight; }
    int DefaultDepth() const { return defaultDepth; }
    bool DefaultFullscreen() const { return defaultFullscreen; }
    float ScaleX() const { return scaleX; }
    float ScaleY() const { return scaleY; }
    int FrameCounter() const { return frameCounter; }
    int TextureSwitches() const { return textureSwitches; }
    const Color& CurrentColor() const { return color; }
    const Rect& ClipRect() const { return clip; }
    bool IsAdditive() const { return additive == 1; }
    bool IsSmoothing() const { return smoothing != 0; }
    float ViewRotation() const { return viewRotation; }
    float ViewZoom() const { return viewZoom; }
    bool IsViewTransformed() const { return viewRotation != 0 || viewZoom != 1; }
    bool IsHardwareClipping() const { return hardwareClipping; }
    const Shader& CurrentShader() const { return currentShader; }
    float MinTextureWidth() const { return minTextureWidth; }
    float MinTextureHeight() const { return minTextureHeight; }
    float MaxTextureWidth() const { return maxTextureWidth; }
    float MaxTextureHeight() const { return maxTextureHeight; }
    float MaxTextureAspect() const { return maxTextureAspect; }

    // Clips a convex polygon (corners in drawing order) against the integer edges
    // of a clip rectangle: left, top, right, bottom. Positions, texture
    // coordinates and each 8-bit colour channel are interpolated at the cuts.
    static void ClipPolygon(const std::vector<Vertex2D>& in, const Rect& clip, std::vector<Vertex2D>& out);

    // True when the last hardware test found a GL that rasterises in software
    // and none is forced now: the device will draw with our renderer, and the
    // window need not load the GL at all. Call after replaceSoftwareGL is set.
    bool KeepsClearOfGL() const;
    // Set by the application before Startup: a GL that rasterises in software
    // is replaced by our own renderer at full size (tools and tests that start
    // the device themselves keep the GL they asked for).
    bool replaceSoftwareGL = false;
    // The application around the device, or null (see GraphicsHost).
    void SetHost(GraphicsHost* application) { host = application; }
    GraphicsHost* Host() const { return host; }
    // Logs and shows the message, then ends the process with a failure status:
    // the device cannot go on. No title: "Graphics Error" in the player's language.
    [[noreturn]] void Fatal(const char* text, const char* title = nullptr);
    // No window could be made (no display, or one that shows nothing): says
    // why on standard error, saves (when `save`: a start that has read nothing
    // yet must write nothing), offers the set-up help where a box can be
    // shown, and ends the process with a failure status.
    [[noreturn]] void NoDisplay(bool save = true);
    // Added to every draw; gadgets add their position and restore it.
    float offsetX = 0, offsetY = 0;

private:
    GraphicsHost* host = nullptr;
    void LoadConfig();
    void ApplyPendingModeChange();
    // Our own renderer takes over the window: a GL context goes (with its textures taken back).
    void SwitchToSoftwareFrame();
    // Stores "DX::ConfirmHardware" now (ConfirmHardwareNextRun, ClearHardwareConfirmation).
    void WriteHardwareConfirmation(bool ask);
    void CreateDevice();
    void FitWindow();
    void FitDrawable();
    void ChooseWindowSize();
    void CheckDesktop();
    void ApplyWindowStyle();
    void ResetRenderState();
    void ComputeScales();
    void DetermineDeviceLimits();
    void ReleaseDeviceObjects();
    void ApplyBlendState();
    // `plainDraw`: the primitive is only moved, not turned or scaled.
    void ApplyTextureState(bool plainDraw);
    void BuildViewMatrix();
    Rect ViewedClip(const Rect& r) const;
    void DrawTransformed(const Vertex2D* vertices, int count, bool colored, bool fan);
    void DrawOnDevice(const Vertex2D* vertices, int count, bool colored, bool fan, const Matrix& world);
    void FlushTextureDeletes();
    uint32_t MaterialColor() const;

    // Mode
    int screenWidth = 800, screenHeight = 600, colorDepth = 16;
    int chosenWidth = 800, chosenHeight = 600;
    int targetWidth = 800, targetHeight = 600;
    bool fullscreen = false;
    bool safeMode = false;
    bool software = false;
    bool minimised = false;
    bool customCursorSetting = false;
    bool cursorHidden = false;
    int cursorIndex = 0;
    int logicalWidth = 800, logicalHeight = 600;
    float scaleX = 1, scaleY = 1;
    float softwareScaleX = 0.8f, softwareScaleY = 0.8f;
    // Defaults
    int defaultWidth = 800, defaultHeight = 600, defaultDepth = 16;
    bool defaultFullscreen = false;
    // Desktop
    int desktopWidth = 0, desktopHeight = 0, desktopBits = 0;
    bool desktopUnsuitable = false;
    String desktopMessage;
    int windowFrameHeight = 0;
    int windowX = 64, windowY = 64;
    // The window's client size when not fullscreen ("DX::WindowWidth" and
    // "DX::WindowHeight"); 0 until chosen.
    int windowWidth = 0, windowHeight = 0;
    // Hardware path: where the render target lies in the window's drawable.
    Letterbox drawableBox;
    // Hardware decisions
    bool safeModeRequired = false, safeModeRecommended = false;
    // The GL rasterises in software (llvmpipe and the like): our renderer draws instead.
    bool softwareRasterizer = false;
    bool confirmHardwarePending = false;
    bool modeChangePending = false, pendingSafeMode = false;
    // The hardware question was answered this run (see AskToKeepHardware).
    bool confirmationAnswered = false;
    int pendingWidth = 0, pendingHeight = 0;
    bool configLoaded = false;
    int videoMemoryFailures = 0;
    // Device limits
    float minTextureWidth = 1, minTextureHeight = 1, maxTextureWidth = 2048, maxTextureHeight = 2048;
    float maxTextureAspect = 2048;
    bool batchingEnabled = false;
    std::vector<bool> batchingOverride;
    TextureSplatter* currentSplatter = nullptr;
    // Life
    bool started = false;
    bool shutDown = false;
    bool restorePending = false;
    bool presentationLost = false;
    bool frameOpen = false;
    bool restoring = false;
    int modeChangeInProgress = 0;
    bool rebuildPrimary = false;
    bool windowHeld = false;  // hidden until the next Present (holdWindowUntilFirstFrame)
    bool windowSeenOnScreen = false;  // the window system has shown the window at least once
    // After the first shown frames: makes sure that the window system really
    // has the window on screen, says so in the log, and asks again when not.
    void CheckWindowOnScreen();
    bool haveModes = false;
    std::vector<std::pair<int, int>> supportedModes;
    int contextGeneration = 0;
    bool hasGL = false;
    std::unique_ptr<Compatibility::SWHelper> swHelper;
    std::unique_ptr<Sys::CursorManager> cursorManager;
    std::vector<uint32_t> backBuffer;

    // Drawing state
    Color color{1, 1, 1, 1};
    std::vector<Color> colorStack;
    Rect clip;
    std::vector<Rect> clipStack;
    int additive = -1;   // -1 unknown, 0 normal, 1 additive
    int smoothing = 1;   // -1 unknown, 0 pixel, 1 smooth
    std::vector<int> smoothingStack;
    float viewRotation = 0, viewZoom = 1;
    bool hardwareClipping = true;
    bool in2D = false;
    Shader currentShader;
    Texture* currentTexture = nullptr;
    bool blending = false;
    int textureSwitches = 0;
    int frameCounter = 0;
    Matrix drawMatrix;
    Matrix viewMatrix;     // logical -> render target pixels
    // Device state caches (-1 unknown)
    int deviceBlend = -1, deviceAdditive = -1;
    uint32_t deviceTexture = 0;
    int deviceSmooth = -1, deviceAddress = -1;
    bool deviceTextureKnown = false;
    std::vector<Vertex2D> workIn, workOut;
    std::vector<Vertex2D> transformed;
    std::unique_ptr<Texture> debugTexture;

    // Probe pass (see BeginProbe): the state it saved, its hash, the frame on screen.
    struct ProbeSaved
    {
        Color color;
        std::vector<Color> colorStack;
        Rect clip;
        std::vector<Rect> clipStack;
        float offsetX = 0, offsetY = 0;
        int additive = -1, smoothing = 1;
        std::vector<int> smoothingStack;
        float viewRotation = 0, viewZoom = 1;
        bool hardwareClipping = true, in2D = false, blending = false;
        Shader shader;
        Texture* texture = nullptr;
        int textureSwitches = 0;
        Matrix drawMatrix;
        int deviceBlend = -1, deviceAdditive = -1;
    };
    bool probing = false;
    ProbeSaved probeSaved;
    // Still layers (see DrawCall): running hashes after each call of this probe
    // and of the previous one, the first call that covers the frame, the copy.
    void PlanStillLayers(bool partialAllowed);
    std::vector<uint64_t> probeCalls, previousCalls;
    int probeCover = -1, previousCover = -1;
    std::vector<uint8_t> stillCopy;
    int stillCalls = 0;
    uint64_t stillHash = 0;
    int stillUsed = 0, stillTakeAt = -1, passCall = 0, callDepth = 0;
    bool passPlanned = false;
    // Partial redraw (see SetPartialRedraw): each call's own hash and box for
    // this probe and the previous one, the first call that replaces the whole
    // frame, the marked tiles as rectangles, the limits of the current call.
    bool PlanPartialRedraw(int base);
    bool LimitCall(int index);
    void EndPartialRedraw();
    uint64_t callHash = 0;
    std::vector<uint64_t> probeCallHashes, previousCallHashes;
    std::vector<PixelBox> probeBoxes, previousBoxes;
    int probeOpaqueCover = -1, previousOpaqueCover = -1;
    uint32_t shownEpoch = 0;
    bool partialRedraw = true, partialActive = false;
    int partialBase = 0;
    std::vector<uint8_t> markedTiles;
    std::vector<PixelBox> damageRects, callLimits{kAnywhere};
    long long redrawnPixels = 0;
    uint64_t framesInPart = 0, framesPlanned = 0;
    // What the last drawing pass repainted, for the presentation (valid after
    // a partial redraw only).
    std::vector<PixelBox> presentHint;
    bool presentHintValid = false;
    double redrawnShareSum = 0;
    uint64_t probeHash = 0;
    uint64_t shownHash = 0;
    bool shownValid = false;
    uint32_t lastFullFrameMs = 0;
    // Recovery list and deferred texture deletes, shared with other threads.
    std::mutex deviceMutex;
    std::vector<GraphicDevice*> recoveryList;
    std::vector<std::pair<uint32_t, int>> pendingDeletes;
};

extern Graphics gGraphics;
