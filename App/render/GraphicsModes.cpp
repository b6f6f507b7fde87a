// Graphics: display modes. Choosing the GL or our own renderer, the window
// size against the desktop, creating the device for a mode, switching modes
// and fullscreen, losing and regaining the display, the cursor.
#include "render/Graphics.h"
#include "base/Translation.h"

#include "render/CursorManager.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "render/GraphicDevice.h"
#include "render/GraphicsHost.h"
#include "render/HWTester.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"
#include "render/software/SWHelper.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstdlib>

bool Graphics::KeepsClearOfGL() const
{
    if (!host || !replaceSoftwareGL || platform::IsHeadless()) return false;
    if (host->CommandLine().find("-hwtest") != std::string::npos) return false;
    Registry results;
    results.readOnly = true;
    results.Load(DataPath(Compatibility::HWTester::kResultsFile));
    return results.GetInt("HWTEST::HWTesterVersion") == 1 &&
           Compatibility::HWTester::IsSoftwareRasterizer(results.GetString("HWTEST::DeviceDescription"));
}

void Graphics::SetDefaultMode(int width, int height, int depth, bool full)
{
    defaultWidth = width;
    defaultHeight = height;
    defaultDepth = depth;
    defaultFullscreen = full;
}

bool Graphics::IsModeSupported(int width, int height)
{
    if (!haveModes)
    {
        supportedModes = platform::DisplayModes();
        haveModes = true;
    }
    for (const auto& mode : supportedModes)
        if (mode.first == width && mode.second == height) return true;
    return false;
}

void Graphics::CheckDesktop()
{
    platform::GetDesktop(desktopWidth, desktopHeight, desktopBits);
    if (desktopWidth < 800)
    {
        desktopUnsuitable = true;
        desktopMessage = Tr("Your desktop resolution must be set higher than 640x480");
    }
    if (desktopBits != 16 && desktopBits != 32)
    {
        desktopUnsuitable = true;
        desktopMessage = Tr("Your desktop color depth must be set to 16 bit or 32 bit color");
    }
    if (desktopUnsuitable) fullscreen = true;
}

void Graphics::FitWindow()
{
    CheckDesktop();
    static const int kChain[][2] = {{1024, 768}, {800, 600}, {640, 480}};
    while (!fullscreen && (screenWidth > desktopWidth - 50 || screenHeight > desktopHeight - 50) && screenWidth > 640)
    {
        // The next size of the chain below the current width; sizes the display
        // does not offer are passed over, and 640 x 480 always serves.
        size_t step = 0;
        while (step < 2 && kChain[step][0] >= screenWidth) step++;
        while (step < 2 && !IsModeSupported(kChain[step][0], kChain[step][1])) step++;
        screenWidth = kChain[step][0];
        screenHeight = kChain[step][1];
    }
    ChooseWindowSize();
}

void Graphics::ChooseWindowSize()
{
    int usableWidth = 0, usableHeight = 0;
    platform::GetDesktopUsableArea(usableWidth, usableHeight);
    // A remembered size is kept while the whole window still fits the desktop;
    // anything else (damaged values, a smaller desktop now) starts afresh.
    bool valid = windowWidth >= 64 && windowHeight >= 64 && windowWidth <= std::max(desktopWidth, usableWidth) &&
                 windowHeight <= std::max(desktopHeight, usableHeight);
    if (valid) return;
    // The mode's own size, or the largest whole multiple of the frame that fits
    // comfortably on the desktop: on a high-density display the picture stays
    // sharp and large enough to read.
    windowWidth = screenWidth;
    windowHeight = screenHeight;
    int frameWidth = safeMode ? 640 : logicalWidth, frameHeight = safeMode ? 480 : logicalHeight;
    if (screenWidth != frameWidth || screenHeight != frameHeight) return;
    for (int k = 2; k * frameWidth <= usableWidth * 85 / 100 && k * frameHeight <= usableHeight * 85 / 100; k++)
    {
        windowWidth = k * frameWidth;
        windowHeight = k * frameHeight;
    }
}

void Graphics::SwitchToSoftwareFrame()
{
    // The window surface and a GL context cannot share one window.
    if (platform::GLHasContext())
    {
        Texture::RefillDroppedTexels();
        platform::GLDestroyContext();
        contextGeneration++;
    }
    hasGL = false;
    software = true;
}

void Graphics::Fatal(const char* text, const char* title)
{
    if (!title) title = Tr("Graphics Error");
    gLog.Write("%s", text);
    // The player's games and settings are written before anything else can go
    // wrong; the box then says what happened.
    if (host) host->SaveAll();
    platform::MessageBox(text, title);
    // Ends at once: the drawing device is in no state to be shut down, and the
    // program's static objects must not be torn down around it.
    std::_Exit(EXIT_FAILURE);
}

void Graphics::ReleaseDeviceObjects()
{
    swHelper->UnlockFrame();
    swHelper->ReleaseFrame();
    frameOpen = false;
}

void Graphics::CreateDevice()
{
    started = false;
    platform::SleepMs(1);
    ReleaseDeviceObjects();
    bool headless = platform::IsHeadless();
    bool hardwareFailed = false;

    if (safeMode)
    {
        screenWidth = 640;
        screenHeight = 480;
    }
    FitWindow();

    if (headless)
    {
        // No display: the software renderer draws a frame of the logical size (the
        // safe-mode frame when safe mode is set), which tests and tools capture.
        software = true;
        hasGL = false;
        targetWidth = safeMode ? 640 : logicalWidth;
        targetHeight = safeMode ? 480 : logicalHeight;
        swHelper->CreateFrame(targetWidth, targetHeight, 32);
    }
    else
    {
        if (fullscreen)
        {
            bool granted = false;
            for (int attempt = 0; attempt < 5 && !granted; attempt++)
            {
                granted = platform::SetWindowFullscreenMode(true);
                if (granted || attempt == 4) break;
                for (int i = 0; i < 100; i++)
                {
                    platform::PumpMessages([this](const platform::Event& e) {
                        if (host) host->WindowProc(e.message, e.wParam, e.lParam);
                        return true;
                    });
                    if (host && host->IsQuitting()) return;
                    platform::SleepMs(10);
                }
            }
            if (!granted)
                Fatal(Tr("Failed: display->SetCooperativeLevel.  The program may still run properly."), Tr("Graphics Error!"));
        }
        else
        {
            platform::SetWindowFullscreenMode(false);
            int w = 0, h = 0, bits = 0;
            platform::GetDesktop(w, h, bits);
            if (bits != 16 && bits != 32)
            {
                desktopMessage = Tr("Your desktop color depth must be set to 16 bit or 32 bit color");
                desktopUnsuitable = true;
                fullscreen = true;
                CreateDevice();
                return;
            }
        }

        if (!safeMode)
        {
            std::string error;
            bool fresh = false;
            if (!softwareRasterizer && (!platform::GLHasContext() || rebuildPrimary))
            {
                // A new context starts without textures: take back what only the old one holds.
                Texture::RefillDroppedTexels();
                fresh = platform::GLCreateContext(error);
                if (!fresh) gLog.Write("Could not create the 3D device: %s", error.c_str());
            }
            if (softwareRasterizer)
            {
                // The GL draws in software, several times slower than our own
                // renderer: ours draws the full-size frame, as headless runs do.
                SwitchToSoftwareFrame();
                targetWidth = logicalWidth;
                targetHeight = logicalHeight;
                if (!swHelper->CreateFrame(targetWidth, targetHeight, 32)) safeMode = true;
                else
                {
                    std::vector<uint32_t> black(size_t(targetWidth) * size_t(targetHeight), 0);
                    std::string shown;
                    if (!platform::PresentSoftwareFrame(black.data(), targetWidth, targetHeight, targetWidth, shown))
                    {
                        gLog.Write("Software frame cannot be shown: %s", shown.c_str());
                        safeMode = true;
                    }
                }
            }
            else if (fresh || platform::GLHasContext())
            {
                if (fresh) contextGeneration++;
                hasGL = true;
                software = false;
            }
            else
            {
                safeMode = true;
                hardwareFailed = true;
            }
        }
        rebuildPrimary = false;

        if (safeMode)
        {
            SwitchToSoftwareFrame();
            screenWidth = 640;
            screenHeight = 480;
            int depth = fullscreen ? (colorDepth == 16 ? 16 : 32) : (desktopBits == 16 ? 16 : 32);
            if (!swHelper->CreateFrame(640, 480, depth)) swHelper->CreateFrame(640, 480, 32);
            targetWidth = 640;
            targetHeight = 480;
            std::vector<uint32_t> black(640 * 480, 0);
            std::string error;
            bool shown = false;
            for (int attempt = 0; attempt < 3 && !shown; attempt++)
            {
                if (attempt) platform::SleepMs(500);
                shown = platform::PresentSoftwareFrame(black.data(), 640, 480, 640, error);
            }
            if (!shown)
            {
                gLog.Write("Error[display->CreateSurface(1)]: %s", error.c_str());
                Fatal(Tr("Failed: display->CreateSurface().  A primary surface could not be created.  The "
                         "program cannot continue."));
            }
        }
        ApplyWindowStyle();
        if (hasGL)
        {
            // The logical screen is drawn into the largest rectangle of its
            // aspect that the drawable holds.
            drawableBox = Letterbox();
            targetWidth = screenWidth;
            targetHeight = screenHeight;
            FitDrawable();
            // Some drivers resize the back buffer to a changed window only at a buffer swap.
            platform::GLClear(0xFFFFFFFF);
            platform::GLSwap();
            platform::GLClear(0xFFFFFFFF);
        }
    }

    DetermineDeviceLimits();
    ComputeScales();
    frameCounter = 0;
    // A new device (a start, a mode change) is checked for being on screen afresh.
    windowSeenOnScreen = false;
    InvalidateShownFrame();
    ResetRenderState();
    if (hardwareFailed)
    {
        started = true;
        SetResolution(640, 480, fullscreen, true);
    }
    started = true;
}

void Graphics::ApplyWindowStyle()
{
    if (platform::IsHeadless()) return;
    // Fullscreen: the mode switch has put the borderless window over the display;
    // it must also be on screen with the focus, or nothing would ever be seen.
    if (fullscreen) platform::BringMainWindowToFront();
    else
    {
        // A window that would reach past the desktop's edge is moved back onto it.
        int right = std::max(desktopWidth, 64), bottom = std::max(desktopHeight, 64);
        if (windowX + windowWidth > right) windowX = std::max(0, right - windowWidth);
        if (windowY + windowHeight > bottom) windowY = std::max(0, bottom - windowHeight);
        windowHeld = holdWindowUntilFirstFrame && software && frameCounter == 0 && !platform::IsMainWindowShown();
        gLog.Write("Window placed at %d,%d, %d x %d, %s", windowX, windowY, windowWidth, windowHeight,
                   windowHeld ? "held until the first frame" : "shown");
        platform::PlaceWindow(true, windowX, windowY, windowWidth, windowHeight, !windowHeld);
    }
}

void Graphics::DetermineDeviceLimits()
{
    if (software)
    {
        minTextureWidth = minTextureHeight = 1;
        maxTextureWidth = maxTextureHeight = 32767;
        maxTextureAspect = 2048;
        return;
    }
    int maximum = platform::GLMaxTextureSize();
    if (maximum <= 0)
    {
        minTextureWidth = minTextureHeight = 2;
        maxTextureWidth = maxTextureHeight = 256;
    }
    else
    {
        minTextureWidth = minTextureHeight = 1;
        maxTextureWidth = maxTextureHeight = float(std::max(maximum, 256));
    }
    // GL sets no aspect limit of its own: any shape up to the maximum side is fine.
    maxTextureAspect = maxTextureWidth;
}

void Graphics::SetMode(int width, int height, int depth, bool full, bool force)
{
    if (modeChangeInProgress) return;
    modeChangeInProgress++;
    if (desktopUnsuitable) full = true;
    // Safe mode keeps its 640 x 480 frame whatever resolution is asked for;
    // the player's choice waits for hardware acceleration (a switch back
    // brings its resolution along, see RequestModeChange).
    if (safeMode && started)
    {
        width = screenWidth;
        height = screenHeight;
    }
    bool same = width == screenWidth && height == screenHeight && depth == colorDepth && full == fullscreen;
    if (!same || force)
    {
        if (width * height > screenWidth * screenHeight) rebuildPrimary = true;
        // Leaving a window: remember where it was and how large, to come back there.
        if (started && full && !fullscreen && !platform::IsHeadless())
        {
            platform::GetWindowPosition(windowX, windowY);
            platform::WindowGeometry shown;
            if (platform::GetMainWindowGeometry(shown) && shown.visible && shown.width > 0 && shown.height > 0)
                windowWidth = shown.width, windowHeight = shown.height;
        }
        // A resolution chosen in the options is the window's new size.
        if (width != screenWidth || height != screenHeight) windowWidth = width, windowHeight = height;
        if (!safeMode) chosenWidth = width, chosenHeight = height;
        screenWidth = width;
        screenHeight = height;
        colorDepth = depth;
        fullscreen = full;
        if (started)
        {
            CreateDevice();
            modeChangeInProgress--;
            Restore();
            modeChangeInProgress++;
        }
    }
    modeChangeInProgress--;
}

void Graphics::SetResolution(int width, int height, bool full, bool force)
{
    SetMode(width, height, colorDepth, full, force);
}

void Graphics::SetFullscreen(bool full, bool force) { SetMode(screenWidth, screenHeight, colorDepth, full, force); }

void Graphics::SetActive(bool active)
{
    if (active)
    {
        if (!modeChangeInProgress) restorePending = true;
    }
    else
    {
        restorePending = false;
    }
}

void Graphics::SetUseCustomCursors(bool use)
{
    customCursorSetting = use;
    if (host) host->UpdateCursor();
}

bool Graphics::UseCustomCursors() const { return customCursorSetting && cursorManager && cursorManager->IsReady(); }

void Graphics::SetCursorIndex(int index)
{
    cursorIndex = index;
    if (cursorManager) cursorManager->SetFrame(index);
}

bool Graphics::ShowCustomCursor() { return cursorManager && cursorManager->Show(); }

void Graphics::SetCursorHidden(bool hidden) { cursorHidden = hidden; }

void Graphics::Restore()
{
    if (!started || presentationLost) return;
    if (host && !host->IsActive() && fullscreen) return;
    if (fullscreen && !restoring)
    {
        restoring = true;
        SetFullscreen(true, true);
        restoring = false;
    }
    std::vector<GraphicDevice*> devices;
    {
        std::lock_guard<std::mutex> guard(deviceMutex);
        devices = recoveryList;
    }
    for (GraphicDevice* device : devices) device->Recover();
    ResetRenderState();
    InvalidateShownFrame();
    if (host) host->ResetTiming();
    restorePending = false;
}

void Graphics::Reactivate()
{
    if (host && !host->IsActive()) return;
    if (modeChangeInProgress) return;
    FitWindow();
    presentationLost = false;
    SetFullscreen(fullscreen, true);
    restorePending = false;
    if (host) host->ResetTiming();
}

void Graphics::ResetRenderState()
{
    deviceBlend = deviceAdditive = -1;
    deviceSmooth = deviceAddress = -1;
    deviceTextureKnown = false;
    additive = -1;
    in2D = false;
    currentTexture = nullptr;
    swHelper->UnbindTexture();
    drawMatrix = Matrix();
    BuildViewMatrix();
    if (hasGL) platform::GLSetViewport(drawableBox.X(), drawableBox.Y(), targetWidth, targetHeight);
}

void Graphics::FitDrawable()
{
    if (!hasGL || software) return;
    int w = 0, h = 0;
    platform::GLDrawableSize(w, h);
    Letterbox fitted(logicalWidth, logicalHeight, w, h);
    // A minimised window has no drawable to speak of: the last fit stands.
    if (fitted.IsEmpty() || fitted == drawableBox) return;
    drawableBox = fitted;
    targetWidth = fitted.Width();
    targetHeight = fitted.Height();
    ComputeScales();
    BuildViewMatrix();
    InvalidateShownFrame();
}

int Graphics::VideoMemoryMB() const
{
    if (!started && !hasGL && !software) return 0;
    double bytes = double(screenWidth) * double(screenHeight) * double(std::max(desktopBits, 16) / 8);
    return int(bytes / 1048576.0);
}
