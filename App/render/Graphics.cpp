// Graphics: the device's life (construction, start and shut-down), its
// drawing state (colour, clip, smoothing, view), the objects it rebuilds after
// a new context, device textures, and the frame bracket with presentation.
// Display modes are in GraphicsModes.cpp, the stored display settings in
// GraphicsSettings.cpp, the draw calls in GraphicsDraw.cpp.
#include "render/Graphics.h"
#include "base/Translation.h"

#include "base/SettingsStore.h"
#include "render/CursorManager.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "render/GLTestDevice.h"
#include "render/HWTester.h"
#include "render/GraphicDevice.h"
#include "render/GraphicsHost.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"
#include "render/software/SWHelper.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
// False once the global device is destroyed, so that objects destroyed later at
// exit do not reach into it.
bool gDeviceAlive = false;
// The thread that owns the GL context (set again by every Startup).
std::thread::id gMainThread;

// Where the "graphics runtime missing" question sends the player.
constexpr const char* kRuntimeHelpAddress = "https://www.khronos.org/opengl/wiki/Getting_Started";

// Where a software frame of this size is shown: its letterbox in the window.
platform::FrameRect SoftwarePlacement(int width, int height)
{
    int w = 0, h = 0;
    platform::SoftwareTargetSize(w, h);
    Letterbox box(width, height, w, h);
    return {box.X(), box.Y(), box.Width(), box.Height()};
}
} // namespace

// Defined after the file's other globals, which it uses while it is constructed.
Graphics gGraphics;

Graphics::Graphics() : swHelper(std::make_unique<Compatibility::SWHelper>())
{
    gDeviceAlive = true;
    gMainThread = std::this_thread::get_id();
    Reset();
}

Graphics::~Graphics()
{
    Shutdown();
    gDeviceAlive = false;
}

void Graphics::Reset()
{
    if (!started)
    {
        shutDown = false;
        safeMode = safeModeRequired = safeModeRecommended = false;
        softwareRasterizer = replaceSoftwareGL = false;
        modeChangePending = false;
        confirmHardwarePending = confirmationAnswered = false;
        desktopUnsuitable = false;
        desktopMessage.clear();
        videoMemoryFailures = 0;
        windowWidth = windowHeight = 0;
        drawableBox = Letterbox();
    }
    logicalWidth = 800;
    logicalHeight = 600;
    defaultWidth = 800;
    defaultHeight = 600;
    defaultDepth = 16;
    defaultFullscreen = false;
    ComputeScales();
    color = Color(1, 1, 1, 1);
    colorStack.clear();
    colorStack.reserve(50);
    clipStack.clear();
    clipStack.reserve(50);
    smoothingStack.clear();
    smoothingStack.reserve(50);
    offsetX = offsetY = 0;
    additive = -1;
    smoothing = 1;
    viewRotation = 0;
    viewZoom = 1;
    hardwareClipping = true;
    currentShader = Shader();
    currentTexture = nullptr;
    textureSwitches = 0;
    drawMatrix = Matrix();
    batchingOverride.clear();
    currentSplatter = nullptr;
    BuildViewMatrix();
    ClearClip();
}

// ---------------------------------------------------------------- colour state

void Graphics::SetAlpha(float alpha) { color = Color(1, 1, 1, alpha); }
void Graphics::ResetColor() { color = Color(1, 1, 1, 1); }
void Graphics::SetColor(float r, float g, float b, float a) { color = Color(r, g, b, a); }
void Graphics::SetColor(const Color& c, float alpha) { color = Color(c.r, c.g, c.b, alpha); }
void Graphics::SetColor(const Color& c) { color = c; }
void Graphics::PushColor() { colorStack.push_back(color); }

void Graphics::PopColor()
{
    if (colorStack.empty()) return;
    color = colorStack.back();
    colorStack.pop_back();
}

void Graphics::PushSmoothing() { smoothingStack.push_back(smoothing); }

void Graphics::PopSmoothing()
{
    if (smoothingStack.empty()) return;
    int saved = smoothingStack.back();
    smoothingStack.pop_back();
    if (saved >= 0) SetSmoothing(saved != 0);
    else smoothing = saved;
}

// ---------------------------------------------------------------- clip and state

// A clip is kept where it lands on the frame: under a zoomed view (and no
// rotation, which no rectangle follows) the rectangle is zoomed as the
// drawing is, about the middle of the logical space.
Rect Graphics::ViewedClip(const Rect& r) const
{
    if (viewZoom == 1 || viewRotation != 0) return r;
    const float cx = float(logicalWidth) / 2, cy = float(logicalHeight) / 2;
    return Rect(cx + (r.x - cx) * viewZoom, cy + (r.y - cy) * viewZoom, r.width * viewZoom,
                r.height * viewZoom);
}

void Graphics::SetClip(float x, float y, float w, float h)
{
    clip = ViewedClip(Rect(x + offsetX, y + offsetY, w, h));
}
void Graphics::ClearClip() { clip = ViewedClip(Rect(0, 0, float(logicalWidth), float(logicalHeight))); }
void Graphics::PushClip() { clipStack.push_back(clip); }

void Graphics::PopClip()
{
    if (clipStack.empty()) return;
    Rect r = clipStack.back();
    clipStack.pop_back();
    // A zoomed rectangle is put back as it was (going through SetClip would zoom it again).
    if (viewZoom != 1 && viewRotation == 0) clip = r;
    else
        SetClip(float(int(r.x - offsetX)), float(int(r.y - offsetY)), float(int(r.width)), float(int(r.height)));
}

void Graphics::SetAdditive(bool on)
{
    int wanted = on ? 1 : 0;
    if (additive == wanted) return;
    additive = wanted;
}

void Graphics::SetSmoothing(bool smooth)
{
    int wanted = smooth ? 1 : 0;
    if (smoothing == wanted) return;
    smoothing = wanted;
}

void Graphics::SetViewRotation(float radians)
{
    viewRotation = radians;
    BuildViewMatrix();
}

void Graphics::SetViewZoom(float zoom)
{
    viewZoom = zoom;
    BuildViewMatrix();
}

void Graphics::SetHardwareClipping(bool on) { hardwareClipping = on; }

void Graphics::SetLogicalSize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    logicalWidth = width;
    logicalHeight = height;
    ComputeScales();
    BuildViewMatrix();
}

Letterbox Graphics::WindowLetterbox() const
{
    int w = targetWidth, h = targetHeight;
    if (!platform::IsHeadless() && platform::HasMainWindow()) platform::GetMainWindowSize(w, h);
    return Letterbox(logicalWidth, logicalHeight, w, h);
}

Point Graphics::WindowToLogical(int x, int y) const { return WindowLetterbox().ToSource(float(x), float(y)); }

Point Graphics::LogicalToWindow(const Point& logical) const { return WindowLetterbox().ToWindow(logical.x, logical.y); }

void Graphics::WindowResized()
{
    if (!started || platform::IsHeadless()) return;
    // The size is read from the window now rather than taken from the message:
    // messages of a switch to or from fullscreen arrive after it, carrying sizes
    // that no longer hold.
    // Only a window that the window system shows has a size worth keeping: a
    // window still held back (or never mapped) reports the size it was made
    // with, which must not replace the remembered one.
    platform::WindowGeometry shown;
    if (!fullscreen && !modeChangeInProgress && !windowHeld && !platform::IsMainWindowMinimised() &&
        platform::GetMainWindowGeometry(shown) && shown.visible && shown.width > 0 && shown.height > 0)
    {
        windowWidth = shown.width;
        windowHeight = shown.height;
    }
    // The window's content is gone with its old size: the next frame is drawn and shown.
    InvalidateShownFrame();
}

void Graphics::ComputeScales()
{
    scaleX = float(targetWidth) / float(logicalWidth);
    scaleY = float(targetHeight) / float(logicalHeight);
    softwareScaleX = software ? scaleX : 640.0f / float(logicalWidth);
    softwareScaleY = software ? scaleY : 480.0f / float(logicalHeight);
}

void Graphics::BuildViewMatrix()
{
    Matrix m;
    if (IsViewTransformed())
    {
        float cx = float(logicalWidth) / 2, cy = float(logicalHeight) / 2;
        m = Matrix::Translation(-cx, -cy);
        if (viewRotation != 0) m.Rotate(viewRotation);
        if (viewZoom != 1) m.Scale(viewZoom, viewZoom, viewZoom);
        m.Translate(cx, cy);
    }
    m.Scale(scaleX, scaleY, 1);
    viewMatrix = m;
}

String Graphics::CacheFolder() const
{
    bool scaled = software && (std::fabs(softwareScaleX - 1) > 1e-4f || std::fabs(softwareScaleY - 1) > 1e-4f);
    return DataPath(scaled ? "cached\\safemode\\" : "cached\\hwmode\\");
}

// ---------------------------------------------------------------- recovery list

void Graphics::Register(GraphicDevice* device)
{
    if (!gDeviceAlive || !device) return;
    std::lock_guard<std::mutex> guard(gGraphics.deviceMutex);
    if (device->registered) return;
    gGraphics.recoveryList.push_back(device);
    device->registered = true;
}

void Graphics::Unregister(GraphicDevice* device)
{
    if (!gDeviceAlive || !device) return;
    std::lock_guard<std::mutex> guard(gGraphics.deviceMutex);
    auto& list = gGraphics.recoveryList;
    // Recently made objects are the ones usually destroyed first.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == device)
        {
            list.erase(list.begin() + long(i));
            break;
        }
    device->registered = false;
}

void Graphics::QueueTextureDelete(uint32_t handle, int generation)
{
    if (!gDeviceAlive || !handle) return;
    std::lock_guard<std::mutex> guard(gGraphics.deviceMutex);
    gGraphics.pendingDeletes.push_back({handle, generation});
}

void Graphics::FlushTextureDeletes()
{
    std::vector<std::pair<uint32_t, int>> deletes;
    {
        std::lock_guard<std::mutex> guard(deviceMutex);
        deletes.swap(pendingDeletes);
    }
    for (auto& [handle, generation] : deletes) DeleteDeviceTexture(handle, generation);
}

bool Graphics::HasDeviceContext() const
{
    return hasGL && !software && std::this_thread::get_id() == gMainThread && platform::GLHasContext();
}

uint32_t Graphics::CreateDeviceTexture(int width, int height)
{
    if (!HasDeviceContext()) return 0;
    uint32_t handle = platform::GLCreateTexture(width, height);
    if (!handle)
    {
        gLog.Write("CreateTexture Error: %s", ErrorName(0x8007000E).c_str());
        ReportVideoMemoryFailure();
    }
    deviceTextureKnown = false;
    return handle;
}

void Graphics::UploadDeviceTexture(uint32_t handle, int width, int height, const uint32_t* pixels)
{
    if (!HasDeviceContext() || !handle) return;
    platform::GLUploadTexture(handle, 0, 0, width, height, pixels, width);
    deviceTextureKnown = false;
}

bool Graphics::ReadDeviceTexture(uint32_t handle, int width, int height, uint32_t* out)
{
    if (!HasDeviceContext() || !handle) return false;
    deviceTextureKnown = false;
    return platform::GLReadTexture(handle, width, height, out);
}

void Graphics::DeleteDeviceTexture(uint32_t handle, int generation)
{
    if (!handle) return;
    if (std::this_thread::get_id() != gMainThread)
    {
        QueueTextureDelete(handle, generation);
        return;
    }
    // Handles of an earlier context died with it.
    if (generation != contextGeneration || !platform::GLHasContext()) return;
    platform::GLDeleteTexture(handle);
    if (deviceTexture == handle) deviceTextureKnown = false;
}

// ---------------------------------------------------------------- start and shut-down

void Graphics::NoDisplay(bool save)
{
    String title = host ? host->Title() : String(Tr("This program"));
    std::string why = platform::DisplayProblem();
    if (why.empty()) why = Tr("the window could not be made");
    std::fprintf(stderr, "%s cannot open its window: %s\n", title.c_str(), why.c_str());
    std::fflush(stderr);
    if (save && host) host->SaveAll();
    // The question needs a display to be asked on; without one the message
    // above is all the player can be given.
    if (platform::DisplayReachable())
    {
        // TRANSLATORS: {1} is the program's name.
        String text = Fill(Tr("{1} needs a graphical display with a working graphics driver in order to run.  Would "
                              "you like to read how to set one up now? (Clicking YES will open the help page in a "
                              "browser window)"),
                           title);
        if (platform::AskYesNo(text, Tr("Graphics Setup Needed"))) platform::OpenURL(kRuntimeHelpAddress);
    }
    std::exit(EXIT_FAILURE);
}

bool Graphics::Startup()
{
    shutDown = false;
    haveModes = false;
    gMainThread = std::this_thread::get_id();
    bool headless = platform::IsHeadless();
    softwareRasterizer = false;
    // A run that crashed left the fault handler's marker: read once, then gone.
    bool crashed = false, crashedStarting = false;
    {
        std::vector<uint8_t> marker;
        String markerPath = DataPath(kCrashMarker);
        if (platform::PathExists(markerPath) && platform::ReadWholeFile(markerPath, marker))
        {
            crashed = true;
            crashedStarting = std::string(marker.begin(), marker.end()).rfind(kCrashDuringStartup, 0) == 0;
            platform::RemoveFile(markerPath);
            gLog.Write("The last run crashed %s", crashedStarting ? "while starting" : "while running");
        }
    }
    if (!headless)
    {
        platform::GetWindowPosition(windowX, windowY);
        std::string error;
        bool haveDisplay = platform::HasMainWindow();
        // When the last test found a GL that rasterises in software, our own
        // renderer draws anyway: loading that GL again would cost tens of MB and
        // a fifth of a second for nothing. "-hwtest" looks at it again.
        bool skipGL = !platform::GLHasContext() && KeepsClearOfGL();
        // Safe mode draws without GL, and a driver that crashed the last start
        // must not be loaded again: a GL that fails at every start would
        // otherwise leave no way in. "-hwtest" looks at it again.
        bool retest = host && host->CommandLine().find("-hwtest") != std::string::npos;
        bool safeModeSet = Registry::ParseBool(Registry::Peek(DataPath(kSettingsFile), "DX::SafeMode"));
        bool keepOffGL = !platform::GLHasContext() && !retest && (crashedStarting || safeModeSet);
        if (skipGL)
        {
            // Nothing was looked at, so nothing was seen to change.
            Registry results;
            results.Load(DataPath(Compatibility::HWTester::kResultsFile));
            results.SetBool("HWTEST::CardChanged", false);
            results.SetBool("HWTEST::DXVersionChanged", false);
            results.Save();
            softwareRasterizer = true;
        }
        if (haveDisplay && !skipGL && !keepOffGL && !platform::GLHasContext() && !platform::GLCreateContext(error))
            gLog.Write("No GL context: %s", error.c_str());
        if (!haveDisplay) NoDisplay();
    }

    // The hardware tester looks at the GL once per card and driver (or when
    // "-hwtest" asks); its records, and texture-memory failures, decide below.
    if (!headless && host && platform::GLHasContext())
    {
        Compatibility::HWTester tester;
        tester.force = host && host->CommandLine().find("-hwtest") != std::string::npos;
        platform::GetDesktop(tester.desktopWidth, tester.desktopHeight, tester.desktopBits);
        Compatibility::GLTestDevice device;
        tester.Run(device, 6, 14);
        softwareRasterizer = replaceSoftwareGL && Compatibility::HWTester::IsSoftwareRasterizer(device.Renderer());
        gLog.Write("Graphics: %s (%s), tested %s, warnings: %s", device.Renderer().c_str(), device.Version().c_str(),
                   tester.tested ? "now" : "before", tester.warnings.empty() ? "none" : tester.warnings.c_str());
    }
    {
        Registry results;
        results.readOnly = true;
        results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
        safeModeRequired = results.GetBool("HWTEST::SafeModeRequired");
        safeModeRecommended = results.GetBool("HWTEST::SafeModeRecommended");
    }
    LoadConfig();
    if (safeModeRequired) safeMode = true;
    if (crashed)
    {
        // Safe mode from this start on when the crash calls for it.
        ForceSafeModeAfterCrash(crashedStarting);
        LoadConfig();
        if (safeModeRequired) safeMode = true;
    }

    CheckDesktop();
    int border = 0, caption = 0;
    platform::GetWindowFrameMetrics(border, caption);
    windowFrameHeight = 2 * border + caption;

    modeChangeInProgress++;
    CreateDevice();
    modeChangeInProgress--;

    batchingEnabled = software || (maxTextureWidth >= 2048 && maxTextureHeight >= 2048 && VideoMemoryMB() > 19);
    started = true;
    if (!cursorManager) cursorManager = std::make_unique<Sys::CursorManager>();
    cursorManager->Start();
    cursorManager->SetFrame(cursorIndex);
    return safeMode || software || hasGL;
}

void Graphics::Shutdown()
{
    if (shutDown) return;
    shutDown = true;
    started = false;
    colorStack.clear();
    smoothingStack.clear();

    std::vector<GraphicDevice*> devices;
    {
        std::lock_guard<std::mutex> guard(deviceMutex);
        devices.swap(recoveryList);
        for (GraphicDevice* device : devices) device->registered = false;
    }
    for (GraphicDevice* device : devices) device->Release();
    FlushTextureDeletes();
    if (cursorManager) cursorManager->Shutdown();

    ReleaseDeviceObjects();
    if (platform::GLHasContext())
    {
        platform::GLDestroyContext();
        contextGeneration++;
    }
    hasGL = false;
}

// ---------------------------------------------------------------- frame

void Graphics::BeginFrame()
{
    // Still layers and partial redraws are planned afresh by each frame's probe.
    passPlanned = false;
    EndPartialRedraw();
    presentHintValid = false;
    textureSwitches = 0;
    currentTexture = nullptr;
    FlushTextureDeletes();
    frameOpen = false;
    if (!started) return;
    if (restorePending)
    {
        Restore();
        if (restorePending) return;
    }
    if (software)
    {
        swHelper->LockFrame();
    }
    else
    {
        if (!platform::GLHasContext())
        {
            restorePending = true;
            return;
        }
        FitDrawable();
        // The bars beside the picture: the back buffer holds nothing defined after a swap.
        if (drawableBox.HasBars()) platform::GLClear(0xFF000000u);
        platform::GLSetViewport(drawableBox.X(), drawableBox.Y(), targetWidth, targetHeight);
        platform::GLBindTexture(0, true, 1);
        deviceTexture = 0;
        deviceTextureKnown = true;
    }
    in2D = false;
    deviceSmooth = -1;
    smoothing = 1;
    ClearClip();
    frameOpen = true;
}

void Graphics::EndFrame()
{
    if (!restorePending && !presentationLost && frameOpen)
    {
        if (software)
        {
            swHelper->UnlockFrame();
        }
        else
        {
            platform::GLBindTexture(0, true, 1);
            deviceTextureKnown = false;
            // Wait for the frame to finish so that queued work does not distort the next frame's timing.
            platform::GLFinish();
        }
    }
    EndPartialRedraw();
    frameOpen = false;
}

void Graphics::Present()
{
    if (presentationLost)
    {
        Reactivate();
        if (presentationLost) return;
    }
    if (restorePending)
    {
        Restore();
        if (restorePending) return;
    }
    if (!started) return;
    if (windowHeld)
    {
        // The first frame is drawn: the window appears with it.
        windowHeld = false;
        platform::PlaceWindow(true, windowX, windowY, windowWidth, windowHeight, true);
        gLog.Write("Window shown with the first frame");
    }
    if (!platform::IsHeadless())
    {
        if (software && swHelper->PixelFormat() == Compatibility::SWHelper::Format::XRGB8888)
        {
            // 32-bit frames go to the window as they are; the edge is blacked there.
            std::string error;
            const auto* pixels = reinterpret_cast<const uint32_t*>(swHelper->FrameBytes().data());
            int w = swHelper->Width(), h = swHelper->Height();
            platform::FrameRect place = SoftwarePlacement(w, h);
            static std::vector<platform::FrameRect> changedParts;
            changedParts.clear();
            for (const PixelBox& r : presentHint) changedParts.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
            const std::vector<platform::FrameRect>* changed = presentHintValid ? &changedParts : nullptr;
            if (w > 0 && h > 0 && !platform::PresentSoftwareFrame(pixels, w, h, w, error, true, &place, changed))
                presentationLost = true;
        }
        else if (software)
        {
            swHelper->CopyToBackBuffer(backBuffer);
            int w = swHelper->Width(), h = swHelper->Height();
            if (w > 0 && h > 0)
            {
                for (int x = 0; x < w; x++) backBuffer[size_t(x)] = backBuffer[size_t(h - 1) * size_t(w) + size_t(x)] = 0;
                for (int y = 0; y < h; y++) backBuffer[size_t(y) * size_t(w)] = backBuffer[size_t(y) * size_t(w) + size_t(w - 1)] = 0;
                std::string error;
                platform::FrameRect place = SoftwarePlacement(w, h);
                if (!platform::PresentSoftwareFrame(backBuffer.data(), w, h, w, error, false, &place))
                    presentationLost = true;
            }
        }
        else
        {
            platform::GLSwap();
        }
    }
    frameCounter++;
    if (!platform::IsHeadless() && !windowHeld) CheckWindowOnScreen();
}

void Graphics::CheckWindowOnScreen()
{
    // A few times soon after the first frame, until the window has been seen on
    // screen once. Later the player (or a desktop that hides windows of other
    // workspaces) decides where it is.
    if (windowSeenOnScreen) return;
    if (frameCounter != 1 && frameCounter != 10 && frameCounter != 50 && frameCounter != 200) return;
    platform::WindowGeometry g;
    if (!platform::GetMainWindowGeometry(g)) return;
    if (g.visible)
    {
        if (!windowSeenOnScreen)
            gLog.Write("Window on screen after %d frames: %d,%d, %d x %d, %s", frameCounter, g.x, g.y, g.width, g.height,
                       fullscreen ? "fullscreen" : "windowed");
        windowSeenOnScreen = true;
        return;
    }
    if (platform::IsMainWindowMinimised()) return;
    gLog.Write("Window not on screen after %d frames (%s, %d x %d, SDL counts it %s): shown again", frameCounter,
               fullscreen ? "fullscreen" : "windowed", g.width, g.height,
               platform::IsMainWindowShown() ? "shown" : "hidden");
    platform::ShowMainWindowAgain();
}
