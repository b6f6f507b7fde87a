#include "render/Graphics.h"

#include "render/CursorManager.h"
#include "render/DebugFont.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "render/GLTestDevice.h"
#include "render/HWTester.h"
#include "render/GraphicDevice.h"
#include "render/GraphicsHost.h"
#include "base/IOBuffer.h"
#include "render/Image.h"
#include "base/ParseXML.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"
#include "render/software/SWHelper.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
// False once the global device is destroyed, so that objects destroyed later at
// exit do not reach into it.
bool gDeviceAlive = false;
// The thread that owns the GL context (set again by every Startup).
std::thread::id gMainThread;

// The adapter description of the headless backend, as data\devices.xml names it.
constexpr const char* kHeadlessAdapter = "Headless Software Frame";
// Where the "graphics runtime missing" question sends the player.
constexpr const char* kRuntimeHelpAddress = "https://www.khronos.org/opengl/wiki/Getting_Started";

uint32_t Pack(const Color& c)
{
    auto channel = [](float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); };
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

bool ParseDecimal(const std::string& text, int& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    out = int(v);
    return true;
}

// Where a software frame of this size is shown: its letterbox in the window.
platform::FrameRect SoftwarePlacement(int width, int height)
{
    int w = 0, h = 0;
    platform::SoftwareTargetSize(w, h);
    Letterbox box(width, height, w, h);
    return {box.X(), box.Y(), box.Width(), box.Height()};
}

String TrimmedRight(const std::string& text)
{
    String s(text);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
    return s;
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
        confirmHardwarePending = false;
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

void Graphics::SetClip(float x, float y, float w, float h) { clip = Rect(x + offsetX, y + offsetY, w, h); }
void Graphics::ClearClip() { clip = Rect(0, 0, float(logicalWidth), float(logicalHeight)); }
void Graphics::PushClip() { clipStack.push_back(clip); }

void Graphics::PopClip()
{
    if (clipStack.empty()) return;
    Rect r = clipStack.back();
    clipStack.pop_back();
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

void Graphics::ReportVideoMemoryFailure()
{
    if (!safeModeRecommended)
    {
        MakeFolders(DataPath("HardwareTestResults\\"));
        Registry results;
        results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
        results.SetBool("HWTEST::SafeModeRequired", true);
        results.SetBool("HWTEST::SafeModeRecommended", true);
        results.Save();
        safeModeRequired = safeModeRecommended = true;
    }
    if (++videoMemoryFailures >= 2 && !software)
    {
        RequestModeChange(true, screenWidth, screenHeight);
        if (host) host->Restart();
    }
}

// ---------------------------------------------------------------- startup and modes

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
        bool safeModeSet = Registry::ParseBool(Registry::Peek(DataPath("Profiles\\CONFIG.CFG"), "DX::SafeMode"));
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
        if (!haveDisplay)
        {
            String title = host ? host->Title() : String("This program");
            String text = String::Format(
                "%s needs a graphical display with a working graphics driver in order to run.  Would you like "
                "to read how to set one up now? (Clicking YES will open the help page in a browser window)",
                title.c_str());
            if (platform::AskYesNo(text, "Graphics Setup Needed")) platform::OpenURL(kRuntimeHelpAddress);
            std::exit(0);
        }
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

void Graphics::LoadConfig()
{
    Registry results;
    results.readOnly = true;
    results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
    bool changed = results.GetBool("HWTEST::DXVersionChanged") || results.GetBool("HWTEST::CardChanged");

    Registry config;
    config.Load(DataPath("Profiles\\CONFIG.CFG"));
    if (!config.Has("DX::ColorDepth") || changed)
        ReadDeviceDefaults(platform::IsHeadless() ? std::string(kHeadlessAdapter) : platform::GLRendererName());

    if (!config.Has("DX::ScreenWidth")) config.SetInt("DX::ScreenWidth", defaultWidth);
    if (!config.Has("DX::ScreenHeight")) config.SetInt("DX::ScreenHeight", defaultHeight);
    if (!config.Has("DX::ColorDepth")) config.SetInt("DX::ColorDepth", defaultDepth);
    if (!config.Has("DX::Fullscreen")) config.SetBool("DX::Fullscreen", defaultFullscreen);
    if (!config.Has("DX::UseCustomCursors")) config.SetBool("DX::UseCustomCursors", false);
    // A GL that rasterises in software is answered by our own renderer at full
    // size (see CreateDevice), so that recommendation alone keeps safe mode off.
    if (!config.Has("DX::SafeMode"))
        config.SetBool("DX::SafeMode", safeModeRequired || (safeModeRecommended && !softwareRasterizer));
    confirmHardwarePending = config.GetBool("DX::ConfirmHardware");

    screenWidth = config.GetInt("DX::ScreenWidth");
    screenHeight = config.GetInt("DX::ScreenHeight");
    colorDepth = config.GetInt("DX::ColorDepth");
    fullscreen = config.GetBool("DX::Fullscreen");
    safeMode = config.GetBool("DX::SafeMode");
    customCursorSetting = config.GetBool("DX::UseCustomCursors");
    // Checked against the desktop once it is known (ChooseWindowSize).
    windowWidth = config.GetInt("DX::WindowWidth");
    windowHeight = config.GetInt("DX::WindowHeight");
    if (screenWidth == 0 || screenHeight == 0 || colorDepth == 0)
    {
        screenWidth = 800;
        screenHeight = 600;
        colorDepth = 16;
        fullscreen = true;
        safeMode = false;
    }
    // Negative or absurd values from a damaged file fall back to the default mode.
    if (screenWidth < 0 || screenHeight < 0 || screenWidth > 16384 || screenHeight > 16384)
    {
        screenWidth = defaultWidth;
        screenHeight = defaultHeight;
    }
    if (colorDepth != 16 && colorDepth != 32) colorDepth = 16;
    chosenWidth = screenWidth;
    chosenHeight = screenHeight;
    config.Save();
    configLoaded = true;
}

void Graphics::ReadDeviceDefaults(const std::string& adapterDescription)
{
    String description = TrimmedRight(adapterDescription);
    Registry results;
    results.readOnly = true;
    results.Load(DataPath("HardwareTestResults\\Hardware.registry"));
    String recordedVersion = results.GetString("HWTEST::DXVersion");

    ParseXML file;
    file.Open("data\\devices.xml");
    for (ParseXMLTag card = file.NextTag(); card.IsValid(); card = file.NextTag())
    {
        if (!card.name.EqualsNoCase("CARD") || card.AttributeCount() < 1) continue;
        ParseXMLTag nameAttribute = card.GetAttribute(0);
        if (!nameAttribute.name.EqualsNoCase("name") || !nameAttribute.content.EqualsNoCase(description)) continue;

        ParseXML inner;
        inner.SetText(card.content);
        for (ParseXMLTag item = inner.NextTag(); item.IsValid(); item = inner.NextTag())
        {
            if (item.name.EqualsNoCase("DEFAULTCOLORDEPTH"))
            {
                int depth = 16;
                ParseDecimal(item.content, depth);
                defaultDepth = (depth == 16 || depth == 32) ? depth : 16;
            }
            else if (item.name.EqualsNoCase("DEFAULTRESOLUTION"))
            {
                size_t x = item.content.find('x');
                int w = 0, h = 0;
                if (x != std::string::npos && ParseDecimal(item.content.substr(0, x), w) &&
                    ParseDecimal(item.content.substr(x + 1), h) && IsModeSupported(w, h))
                {
                    defaultWidth = w;
                    defaultHeight = h;
                }
            }
            else if (item.name.EqualsNoCase("DEFAULTFULLSCREEN"))
            {
                defaultFullscreen = Registry::ParseBool(item.content);
            }
            else if (item.name.EqualsNoCase("FORCESAFEMODE"))
            {
                if (!Registry::ParseBool(item.content)) continue;
                bool applies = true;
                for (int i = 0; i < item.AttributeCount(); i++)
                {
                    ParseXMLTag a = item.GetAttribute(i);
                    if (!a.name.EqualsNoCase("dxversion")) continue;
                    applies = recordedVersion.size() >= a.content.size() &&
                              EqualsNoCase(recordedVersion.substr(0, a.content.size()), a.content);
                }
                if (applies) safeModeRequired = safeModeRecommended = true;
            }
        }
    }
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
        desktopMessage = "Your desktop resolution must be set higher than 640x480";
    }
    if (desktopBits != 16 && desktopBits != 32)
    {
        desktopUnsuitable = true;
        desktopMessage = "Your desktop color depth must be set to 16 bit or 32 bit color";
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

void Graphics::Fatal(const char* text, const char* title)
{
    gLog.Write("%s", text);
    platform::MessageBox(text, title);
    std::exit(EXIT_FAILURE);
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
                Fatal("Failed: display->SetCooperativeLevel.  The program may still run properly.", "Graphics Error!");
        }
        else
        {
            platform::SetWindowFullscreenMode(false);
            int w = 0, h = 0, bits = 0;
            platform::GetDesktop(w, h, bits);
            if (bits != 16 && bits != 32)
            {
                desktopMessage = "Your desktop color depth must be set to 16 bit or 32 bit color";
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
                // The window surface and a GL context cannot share one window.
                if (platform::GLHasContext())
                {
                    Texture::RefillDroppedTexels();
                    platform::GLDestroyContext();
                    contextGeneration++;
                }
                hasGL = false;
                software = true;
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
            // The window surface and a GL context cannot share one window.
            if (platform::GLHasContext())
            {
                Texture::RefillDroppedTexels();
                platform::GLDestroyContext();
                contextGeneration++;
            }
            hasGL = false;
            software = true;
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
                Fatal("Failed: display->CreateSurface().  A primary surface could not be created.  The "
                      "program cannot continue.");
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

void Graphics::RequestModeChange(bool safe, int width, int height)
{
    modeChangePending = true;
    pendingSafeMode = safe;
    pendingWidth = width;
    pendingHeight = height;
}

void Graphics::ConfirmHardwareNextRun()
{
    Registry config;
    config.Load(DataPath("Profiles\\CONFIG.CFG"));
    config.SetBool("DX::ConfirmHardware", true);
    config.Save();
    confirmHardwarePending = false;
}

void Graphics::ClearHardwareConfirmation()
{
    Registry config;
    config.Load(DataPath("Profiles\\CONFIG.CFG"));
    config.SetBool("DX::ConfirmHardware", false);
    config.Save();
    confirmHardwarePending = false;
}

void Graphics::ForceSafeModeAfterCrash(bool duringStartup)
{
    if (safeMode) return;
    if (!duringStartup && !(confirmHardwarePending && safeModeRecommended)) return;
    gLog.Write("Safe mode after a crash %s", duringStartup ? "during the start" : "of a run awaiting confirmation");
    Registry config;
    config.Load(DataPath("Profiles\\CONFIG.CFG"));
    config.SetBool("DX::SafeMode", true);
    // The crash has answered the confirmation question.
    config.SetBool("DX::ConfirmHardware", false);
    config.Save();
}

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
    if (modeChangePending)
    {
        bool pathChanges = pendingSafeMode != safeMode;
        safeMode = pendingSafeMode;
        screenWidth = chosenWidth = pendingWidth;
        screenHeight = chosenHeight = pendingHeight;
        modeChangePending = false;
        if (pathChanges)
        {
            // The other drawing path starts at its own default window size:
            // safe mode's frame is 640 x 480, the hardware path's the chosen resolution.
            int keepWidth = screenWidth, keepHeight = screenHeight;
            if (safeMode) screenWidth = 640, screenHeight = 480;
            windowWidth = windowHeight = 0;
            ChooseWindowSize();
            screenWidth = keepWidth;
            screenHeight = keepHeight;
        }
    }
    SaveConfig();
}

void Graphics::SaveConfig()
{
    if (!configLoaded) return;
    Registry config;
    config.Load(DataPath("Profiles\\CONFIG.CFG"));
    // In safe mode the frame is 640 x 480 whatever the player chose: the choice is kept.
    config.SetInt("DX::ScreenWidth", ChosenWidth());
    config.SetInt("DX::ScreenHeight", ChosenHeight());
    config.SetInt("DX::ColorDepth", colorDepth);
    config.SetBool("DX::Fullscreen", fullscreen);
    // 0 (not chosen yet) lets the next run pick its default size.
    config.SetInt("DX::WindowWidth", windowWidth);
    config.SetInt("DX::WindowHeight", windowHeight);
    config.SetBool("DX::UseCustomCursors", customCursorSetting);
    if (confirmHardwarePending && !safeMode && safeModeRecommended)
    {
        bool keep = platform::AskYesNo(
            "Hardware Acceleration was switched on during your last session.\r\nIf this resulted in slower "
            "performance, or graphical errors, it should be switched off.\r\nWould you like to keep Hardware "
            "Acceleration switched on?",
            "Hardware Acceleration Confirmation");
        if (!keep) safeMode = true;
        config.SetBool("DX::ConfirmHardware", false);
        confirmHardwarePending = false;
    }
    config.SetBool("DX::SafeMode", safeMode);
    config.Save();
}

int Graphics::VideoMemoryMB() const
{
    if (!started && !hasGL && !software) return 0;
    double bytes = double(screenWidth) * double(screenHeight) * double(std::max(desktopBits, 16) / 8);
    return int(bytes / 1048576.0);
}

// ---------------------------------------------------------------- frame

void Graphics::BeginFrame()
{
    // Still layers are planned afresh by each frame's probe.
    passPlanned = false;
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
            if (w > 0 && h > 0 && !platform::PresentSoftwareFrame(pixels, w, h, w, error, true, &place))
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

// ---------------------------------------------------------------- drawing

void Graphics::BeginDraw2D()
{
    if (in2D) return;
    in2D = true;
    deviceBlend = deviceAdditive = -1;
}

void Graphics::SetDrawMatrix(const Matrix& matrix) { drawMatrix = matrix; }

bool Graphics::IsUntransformedDraw() const
{
    return drawMatrix.IsTranslationOnly() && !IsViewTransformed() && targetWidth == logicalWidth &&
           targetHeight == logicalHeight;
}

Compatibility::SWHelper* Graphics::SoftwareRenderer() const { return software ? swHelper.get() : nullptr; }

uint32_t Graphics::MaterialColor() const
{
    Color diffuse = currentShader.diffuse * color, ambient = currentShader.ambient * color;
    return Pack(Color(ambient.r, ambient.g, ambient.b, diffuse.a));
}

void Graphics::ApplyShader(const Shader& shader)
{
    Texture* texture = shader.texture && !shader.texture->IsEmpty() ? shader.texture : nullptr;
    if (!texture)
    {
        blending = color.a != 1 || shader.blend;
        if (currentTexture)
        {
            textureSwitches++;
            if (!probing) swHelper->UnbindTexture();
        }
        currentTexture = nullptr;
    }
    else
    {
        if (texture != currentTexture)
        {
            textureSwitches++;
            if (!probing) swHelper->BindTexture(texture);
            currentTexture = texture;
        }
        // Decided on every draw, not only when the bound texture changes: a fade of
        // an opaque texture must blend even when the texture stayed bound.
        blending = texture->HasAlpha() || shader.blend || color.a != 1;
    }
    currentShader = shader;
    if (software && !probing)
    {
        Color diffuse = shader.diffuse * color, ambient = shader.ambient * color;
        swHelper->SetMaterial(Color(ambient.r, ambient.g, ambient.b, diffuse.a));
    }
}

void Graphics::FillRect(float x, float y, float w, float h)
{
    if (color.a <= 0) return;
    uint32_t packed = Pack(color);
    Vertex2D v[4];
    v[0].x = 0, v[0].y = 0;
    v[1].x = w, v[1].y = 0;
    v[2].x = 0, v[2].y = h;
    v[3].x = w, v[3].y = h;
    for (Vertex2D& vx : v) vx.color = packed;
    SetDrawMatrix(Matrix::Translation(x, y));
    BeginDraw2D();
    ApplyShader(Shader(color));
    DrawStrip(v, 4, true);
}

void Graphics::FillQuad(const Point points[4], const Color colors[4])
{
    Vertex2D v[4];
    bool translucent = false;
    for (int i = 0; i < 4; i++)
    {
        v[i].x = points[i].x;
        v[i].y = points[i].y;
        v[i].color = Pack(colors[i]);
        if (colors[i].a < 1) translucent = true;
    }
    SetDrawMatrix(Matrix());
    BeginDraw2D();
    Shader shader(color);
    // Transparent corners blend even when the current colour is opaque.
    if (translucent) shader.blend = true;
    ApplyShader(shader);
    DrawStrip(v, 4, true);
}

void Graphics::FillQuad(const Point& p1, const Point& p2, const Point& p3, const Point& p4, const Color& c1,
                        const Color& c2, const Color& c3, const Color& c4)
{
    const Point points[4] = {p1, p2, p3, p4};
    const Color colors[4] = {c1, c2, c3, c4};
    FillQuad(points, colors);
}

void Graphics::Clear(const Color& c)
{
    if (!started) return;
    if (probing)
    {
        ProbeMix(2, &c, sizeof(c));
        ProbeCallEnd(true);
        return;
    }
    DrawCall call;
    if (call.Skip()) return;
    if (software) swHelper->ClearFrame(c);
    else if (drawableBox.HasBars())
        platform::GLClearRect(Pack(Color(c.r, c.g, c.b, 1)), drawableBox.X(), drawableBox.Y(), targetWidth, targetHeight);
    else platform::GLClear(Pack(Color(c.r, c.g, c.b, 1)));
}

void Graphics::DrawStrip(const Vertex2D* vertices, int count, bool colored, bool fan)
{
    if (!started || !frameOpen || !vertices || count < 3) return;
    if (probing)
    {
        const int shape[3] = {count, colored ? 1 : 0, fan ? 1 : 0};
        ProbeMix(3, shape, sizeof(shape));
        ProbeMix(4, vertices, size_t(count) * sizeof(Vertex2D));
        ProbeCallEnd(false);
        return;
    }
    DrawCall call;
    if (call.Skip()) return;
    Matrix world = drawMatrix * Matrix::Translation(offsetX, offsetY);
    if (software)
    {
        Matrix toFrame = world * viewMatrix;
        bool untransformed = world.IsTranslationOnly() && !IsViewTransformed();
        swHelper->SetTransform(toFrame, untransformed);
        swHelper->SetClip(clip, scaleX, scaleY);
        swHelper->DrawStrip(vertices, count, colored, fan);
        return;
    }
    DrawOnDevice(vertices, count, colored, fan, world);
}

void Graphics::ApplyBlendState()
{
    int wantBlend = blending ? 1 : 0, wantAdditive = additive == 1 ? 1 : 0;
    if (wantBlend == deviceBlend && (!blending || wantAdditive == deviceAdditive)) return;
    platform::GLSetBlend(blending, wantAdditive == 1);
    deviceBlend = wantBlend;
    deviceAdditive = wantAdditive;
}

void Graphics::ApplyTextureState(bool plainDraw)
{
    uint32_t handle = currentTexture ? currentTexture->DeviceHandle() : 0;
    int smooth = smoothing == 0 ? 0 : 1;
    // Scaled to the window, pictures that are only moved look as they do at
    // their own size: whole multiples pixel for pixel, other sizes filtered.
    if (plainDraw && !IsViewTransformed() && (targetWidth != logicalWidth || targetHeight != logicalHeight))
        smooth = drawableBox.WholeScale() > 1 ? 0 : 1;
    int address = currentTexture ? currentTexture->addressMode : 1;
    if (deviceTextureKnown && handle == deviceTexture && (handle == 0 || (smooth == deviceSmooth && address == deviceAddress)))
        return;
    platform::GLBindTexture(handle, smooth == 1, address);
    deviceTexture = handle;
    deviceSmooth = smooth;
    deviceAddress = address;
    deviceTextureKnown = true;
}

namespace
{
// Pixels to normalised device coordinates, y down. The half-pixel shift puts
// pixel centres on whole coordinates, as the software renderer has them, so that
// both paths cover the same pixels and sample the same texels.
void Projection(int width, int height, float out[16])
{
    for (int i = 0; i < 16; i++) out[i] = 0;
    float w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
    out[0] = 2.0f / w;
    out[5] = -2.0f / h;
    // Slightly less than half a pixel, so that edges on whole coordinates never
    // tie with a pixel centre, whose tie rule GL leaves to the implementation.
    const float shift = 0.5f - 1.0f / 256.0f;
    out[12] = 2.0f * shift / w - 1.0f;
    out[13] = 1.0f - 2.0f * shift / h;
    out[15] = 1.0f;
}

bool Inside(const Rect& clip, float x, float y)
{
    return clip.x <= x && x <= clip.x + clip.width && clip.y <= y && y <= clip.y + clip.height;
}

void ToGpu(const Vertex2D* in, int count, std::vector<platform::GpuVertex>& out)
{
    out.resize(size_t(count));
    for (int i = 0; i < count; i++) out[size_t(i)] = {in[i].x, in[i].y, in[i].z, in[i].color, in[i].u, in[i].v};
}
} // namespace

void Graphics::DrawOnDevice(const Vertex2D* vertices, int count, bool colored, bool fan, const Matrix& world)
{
    if (!platform::GLHasContext()) return;
    ApplyTextureState(world.IsTranslationOnly());
    ApplyBlendState();
    // A bound texture wins over vertex colours, as in the software renderer.
    bool vertexColors = colored && currentTexture == nullptr;
    uint32_t constant = MaterialColor();
    float projection[16];
    Projection(targetWidth, targetHeight, projection);
    static thread_local std::vector<platform::GpuVertex> gpu;

    // The device clips with a scissor box, which cannot turn with the view: a
    // turned or zoomed view clips in software instead.
    if (hardwareClipping && !IsViewTransformed())
    {
        Matrix modelView = world * viewMatrix;
        platform::GLSetMatrices(projection, modelView.Data());
        int x0 = int(std::ceil(float(int(clip.x)) * scaleX)), y0 = int(std::ceil(float(int(clip.y)) * scaleY));
        int x1 = int(std::ceil(float(int(clip.x + clip.width)) * scaleX));
        int y1 = int(std::ceil(float(int(clip.y + clip.height)) * scaleY));
        platform::GLSetScissor(true, drawableBox.X() + x0, drawableBox.Y() + y0, x1 - x0, y1 - y0);
        ToGpu(vertices, count, gpu);
        platform::GLDraw(gpu.data(), count, fan, vertexColors, constant);
        return;
    }

    platform::GLSetScissor(false, 0, 0, 0, 0);
    platform::GLSetMatrices(projection, viewMatrix.Data());
    transformed.assign(vertices, vertices + count);
    bool allInside = true;
    for (Vertex2D& v : transformed)
    {
        Point p = world.Transform(v.x, v.y);
        v.x = p.x;
        v.y = p.y;
        if (!Inside(clip, p.x, p.y)) allInside = false;
    }
    if (allInside)
    {
        ToGpu(transformed.data(), count, gpu);
        platform::GLDraw(gpu.data(), count, fan, vertexColors, constant);
        return;
    }
    auto drawClipped = [&](const std::vector<Vertex2D>& polygon) {
        ClipPolygon(polygon, clip, workOut);
        if (workOut.size() > 2)
        {
            ToGpu(workOut.data(), int(workOut.size()), gpu);
            platform::GLDraw(gpu.data(), int(workOut.size()), true, vertexColors, constant);
        }
    };
    if (count == 4 && !fan)
    {
        // The quad as a polygon in drawing order.
        workIn = {transformed[0], transformed[1], transformed[3], transformed[2]};
        drawClipped(workIn);
        return;
    }
    if (fan)
    {
        workIn.assign(transformed.begin(), transformed.end());
        drawClipped(workIn);
        return;
    }
    for (int i = 0; i + 2 < count; i++)
    {
        const Vertex2D* t = &transformed[size_t(i)];
        bool inside = Inside(clip, t[0].x, t[0].y) && Inside(clip, t[1].x, t[1].y) && Inside(clip, t[2].x, t[2].y);
        if (inside)
        {
            ToGpu(t, 3, gpu);
            platform::GLDraw(gpu.data(), 3, false, vertexColors, constant);
            continue;
        }
        workIn.assign(t, t + 3);
        drawClipped(workIn);
    }
}

void Graphics::ClipPolygon(const std::vector<Vertex2D>& in, const Rect& c, std::vector<Vertex2D>& out)
{
    // Working lists start with room for 100 vertices and grow as needed.
    std::vector<Vertex2D> a(in), b;
    a.reserve(100);
    b.reserve(100);
    const float edges[4] = {float(int(c.x)), float(int(c.y)), float(int(c.x + c.width)), float(int(c.y + c.height))};
    auto lerp = [](const Vertex2D& p, const Vertex2D& q, float t) {
        Vertex2D r;
        r.x = p.x + (q.x - p.x) * t;
        r.y = p.y + (q.y - p.y) * t;
        r.z = p.z + (q.z - p.z) * t;
        r.u = p.u + (q.u - p.u) * t;
        r.v = p.v + (q.v - p.v) * t;
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            float cp = float((p.color >> shift) & 0xFF), cq = float((q.color >> shift) & 0xFF);
            color |= uint32_t(std::clamp(int(std::lround(cp + (cq - cp) * t)), 0, 255)) << shift;
        }
        r.color = color;
        return r;
    };
    for (int edge = 0; edge < 4 && a.size() > 2; edge++)
    {
        auto distance = [&](const Vertex2D& v) {
            switch (edge)
            {
            case 0: return v.x - edges[0];
            case 1: return v.y - edges[1];
            case 2: return edges[2] - v.x;
            default: return edges[3] - v.y;
            }
        };
        b.clear();
        for (size_t i = 0; i < a.size(); i++)
        {
            const Vertex2D& p = a[i];
            const Vertex2D& q = a[(i + 1) % a.size()];
            float dp = distance(p), dq = distance(q);
            if (dp >= 0) b.push_back(p);
            if ((dp >= 0) != (dq >= 0)) b.push_back(lerp(p, q, dp / (dp - dq)));
        }
        a.swap(b);
    }
    out.swap(a);
    if (out.size() < 3) out.clear();
}

// ---------------------------------------------------------------- debug text and capture

void Graphics::DrawDebugText(const std::string& text, int x, int y)
{
    if (!started || text.empty()) return;
    if (probing)
    {
        const int at[2] = {x, y};
        ProbeMix(5, at, sizeof(at));
        ProbeMix(6, text.data(), text.size());
        ProbeCallEnd(false);
        return;
    }
    DrawCall call;
    if (call.Skip()) return;
    if (software)
    {
        swHelper->DrawDebugText(text.c_str(), x, y);
        return;
    }
    if (!frameOpen || !platform::GLHasContext()) return;
    int w = 0, h = 0;
    DebugFont::Measure(text, w, h);
    if (w <= 0 || h <= 0) return;
    Image cells;
    cells.Create(w, h);
    DebugFont::Render(cells.Pixels(), w, h, w, text, 0, 0);
    if (!debugTexture) debugTexture = std::make_unique<Texture>();
    debugTexture->Create(w, h, true);
    debugTexture->Upload(cells);
    uint32_t handle = debugTexture->DeviceHandle();
    if (!handle) return;
    // Screen pixels: no view transform, no clip, no blending.
    float projection[16];
    Projection(targetWidth, targetHeight, projection);
    Matrix identity;
    platform::GLSetScissor(false, 0, 0, 0, 0);
    platform::GLSetMatrices(projection, identity.Data());
    platform::GLSetBlend(false, false);
    platform::GLBindTexture(handle, false, 2);
    float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    platform::GpuVertex quad[4] = {{fx, fy, 0, 0xFFFFFFFF, 0, 0},
                                   {fx + fw, fy, 0, 0xFFFFFFFF, 1, 0},
                                   {fx, fy + fh, 0, 0xFFFFFFFF, 0, 1},
                                   {fx + fw, fy + fh, 0, 0xFFFFFFFF, 1, 1}};
    platform::GLDraw(quad, 4, false, false, 0xFFFFFFFF);
    deviceTextureKnown = false;
    deviceBlend = -1;
}

bool Graphics::CaptureFrame(Image& out)
{
    if (!started) return false;
    if (software)
    {
        int w = swHelper->Width(), h = swHelper->Height();
        if (w <= 0 || h <= 0) return false;
        out.Create(w, h);
        uint32_t* p = out.Pixels();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) p[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | swHelper->PixelAt(x, y);
        return true;
    }
    if (!platform::GLHasContext() || targetWidth <= 0 || targetHeight <= 0) return false;
    out.Create(targetWidth, targetHeight);
    if (!platform::GLReadPixels(out.Pixels(), targetWidth, targetHeight, false, drawableBox.X(), drawableBox.Y()))
        return false;
    for (int i = 0; i < targetWidth * targetHeight; i++) out.Pixels()[i] |= 0xFF000000u;
    return true;
}

bool Graphics::SaveScreenshot(const std::string& path)
{
    Image frame;
    if (!CaptureFrame(frame)) return false;
    int w = frame.Width(), h = frame.Height();
    int rowBytes = (w * 3 + 3) & ~3;
    IOBuffer bmp;
    auto u16 = [&](int v) {
        bmp.WriteByte(uint8_t(v));
        bmp.WriteByte(uint8_t(v >> 8));
    };
    bmp.WriteByte('B');
    bmp.WriteByte('M');
    bmp.WriteInt(14 + 40 + rowBytes * h);
    bmp.WriteInt(0);
    bmp.WriteInt(14 + 40);
    bmp.WriteInt(40);
    bmp.WriteInt(w);
    bmp.WriteInt(h);
    u16(1);
    u16(24);
    bmp.WriteInt(0);
    bmp.WriteInt(rowBytes * h);
    bmp.WriteInt(2835);
    bmp.WriteInt(2835);
    bmp.WriteInt(0);
    bmp.WriteInt(0);
    // Rows bottom to top, bytes blue, green, red, padded to four bytes.
    for (int y = h - 1; y >= 0; y--)
    {
        const uint32_t* row = frame.Pixels() + size_t(y) * size_t(w);
        for (int x = 0; x < w; x++)
        {
            bmp.WriteByte(uint8_t(row[x]));
            bmp.WriteByte(uint8_t(row[x] >> 8));
            bmp.WriteByte(uint8_t(row[x] >> 16));
        }
        for (int pad = w * 3; pad < rowBytes; pad++) bmp.WriteByte(0);
    }
    return bmp.SaveToFile(path);
}

String Graphics::ErrorName(uint32_t code)
{
    switch (code)
    {
    case 0: return "OK";
    case 0x80004001: return "E_NOTIMPL";
    case 0x80004002: return "E_NOINTERFACE";
    case 0x80004005: return "E_FAIL";
    case 0x80040110: return "CLASS_E_NOAGGREGATION";
    case 0x800401F0: return "CO_E_NOTINITIALIZED";
    case 0x8007000E: return "E_OUTOFMEMORY";
    case 0x80070057: return "E_INVALIDARG";
    default: return String::Format("0x%.8x", code);
    }
}
