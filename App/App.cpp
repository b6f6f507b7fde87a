#include "App.h"
#include "base/Translation.h"

#include "audio/Audio.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "render/FrameLock.h"
#include "render/Graphics.h"
#include "gui/Keyboard.h"
#include "net/VersionChecker.h"
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformGraphics.h"
#include "base/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

App* gApp = nullptr;

namespace
{
platform::Cursor ToPlatformCursor(CursorKind kind)
{
    switch (kind)
    {
    case CursorKind::Wait: return platform::Cursor::Wait;
    case CursorKind::Hand: return platform::Cursor::Hand;
    case CursorKind::IBeam: return platform::Cursor::IBeam;
    case CursorKind::Grab: return platform::Cursor::Grab;
    case CursorKind::Blank: return platform::Cursor::Blank;
    default: return platform::Cursor::Arrow;
    }
}

int LowSigned(uint32_t v) { return int(int16_t(uint16_t(v & 0xFFFF))); }
int HighSigned(uint32_t v) { return int(int16_t(uint16_t(v >> 16))); }
} // namespace

App::App()
{
    gGraphics.Reset();
    gApp = this;
    gGraphics.SetHost(this);
    ResourceHost::Install(this);
    ObjectManager::SetCurrent(&objects);
    Object::UseIdCounter(&objectIdCounter);
    router.Install(gadgets, *this);
    startTime = platform::Milliseconds();
    lastInputTime = startTime;
    ignoreMessagesBase = startTime - 5000;
    SetCursor(CursorKind::Arrow);
}

App::~App()
{
    if (ownsInstanceLock) platform::ReleaseInstanceLock();
    if (loader.joinable()) loader.join();
    gadgets.DeleteKilled();
    gAudio.Shutdown();
    gAudio.UseSettings(nullptr);
    gKeyboard.Shutdown();
    gInputManager.Shutdown();
    gGraphics.Shutdown();
    std::vector<InputRecord*> left(inputQueue.begin(), inputQueue.end());
    inputQueue.Clear();
    for (InputRecord* r : left) delete r;
    // Gadgets and objects that were never killed belong to their owners; the
    // managers only free their lists here.
    if (gApp == this)
    {
        gApp = nullptr;
        router.Uninstall();
        Object::UseIdCounter(nullptr);
        if (ObjectManager::Current() == &objects) ObjectManager::SetCurrent(nullptr);
        if (ResourceHost::Current() == this) ResourceHost::Install(nullptr);
        if (gGraphics.Host() == this) gGraphics.SetHost(nullptr);
    }
}

void App::ClaimInstance()
{
    // A second copy hands over to the running one and leaves, before it has
    // touched its data folder. Headless runs (tests, tools, self-play) never
    // block each other.
    if (platform::IsHeadless() || ownsInstanceLock) return;
    // The platform names the lock and the call after the program ("<name>Mutex", "<name>Notify").
    if (!platform::AcquireInstanceLock(name))
    {
        if (platform::NotifyRunningInstance(name))
            std::printf("%s is already running: the running game was brought forward.\n", name.c_str());
        else
            std::printf("%s is already running, but it did not answer the call to come forward.\n", name.c_str());
        std::fflush(stdout);
        std::exit(0);
    }
    ownsInstanceLock = true;
}

void App::OpenWindow(int argc, char** argv)
{
    if (windowCreated) return;
    commandLine.clear();
    for (int i = 0; i < argc; i++)
    {
        if (i) commandLine += ' ';
        commandLine += argv[i];
    }
    commandLine = commandLine.Lower();
    // GLOOB_GL=1 keeps a GL that rasterises in software (to measure that path).
    const char* keepGL = std::getenv("GLOOB_GL");
    gGraphics.replaceSoftwareGL = !(keepGL && std::strcmp(keepGL, "1") == 0);
    CreateAppWindow();
    // Files are saved only when they were read: an early call (before the
    // settings) writes nothing.
    if (!windowCreated) gGraphics.NoDisplay(settings.IsLoaded());
    ClaimInstance();
}

void App::Startup(int argc, char** argv)
{
    {
        std::lock_guard<std::mutex> guard(loadFailureMutex);
        collectLoadFailures = true;
    }
    OpenWindow(argc, argv);
    CreateCursors();
    CacheVersioning();

    if (!gGraphics.Startup()) Quit();
    gInputManager.Init();
    gKeyboard.Init();
    gAudio.UseSettings(&SettingsFile());
    gAudio.Init();
}

void App::SetName(const std::string& text)
{
    name = text;
    SetTitle(text);
}

void App::SetTitle(const std::string& text)
{
    title = text;
    if (windowCreated) platform::SetWindowCaption(String::Format("%s %s", title.c_str(), version.c_str()));
}

void App::SetCompany(const std::string& text) { company = text; }
void App::SetVersion(const std::string& text) { version = text; }

void App::CreateCursors()
{
    // The shapes come from the window system; the blank and grab cursors are
    // made on demand by the platform layer.
}

void App::Quit()
{
    if (quitting) return;
    // A windowed run's frames (a headless one draws every frame it is asked for).
    if (!platform::IsHeadless())
        gLog.Write("Frames: %llu drawn (%llu of them in part; %.0f%% of the pixels repainted on average), %llu "
                   "unchanged and not drawn again",
                   (unsigned long long)framesDrawn, (unsigned long long)gGraphics.FramesDrawnInPart(),
                   gGraphics.AverageRedrawnShare() * 100.0, (unsigned long long)framesUnchanged);
    // Only an ordinary end asks its questions; SaveAll itself never does, as
    // the emergency paths (display lost, fatal error) call it too.
    gGraphics.AskToKeepHardware();
    SaveAll();
    quitting = true;
    platform::DestroyMainWindow();
    windowCreated = false;
}

void App::CreateAppWindow()
{
    platform::WindowDesc desc;
    desc.caption = String::Format("%s %s", title.c_str(), version.c_str());
    if (gGraphics.IsFullscreen())
    {
        desc.x = desc.y = 1;
        desc.topmost = true;
        desc.visible = false;
    }
    else
    {
        desc.x = desc.y = 64;
        desc.caption_bar = windowedWithCaption;
        desc.visible = !windowedWithCaption;
    }
    desc.gl = !gGraphics.KeepsClearOfGL();
    windowCreated = platform::CreateMainWindow(desc);
    // Pending messages are pumped until none is left.
    PumpWindowMessages();
}

void App::SetCursor(CursorKind cursor)
{
    currentCursor = busyCount > 0 ? CursorKind::Wait : cursor;
    if (currentCursor != CursorKind::Blank) gGraphics.SetCursorIndex(int(currentCursor));
    UpdateCursor();
}

void App::UpdateCursor()
{
    // The game's own cursors are system colour cursors: the window system draws
    // them over the client area, and its own ones elsewhere.
    if (currentCursor != CursorKind::Blank && gGraphics.UseCustomCursors() && gGraphics.ShowCustomCursor()) return;
    platform::ShowCursorShape(ToPlatformCursor(currentCursor));
}

void App::SetActive(bool value)
{
    if (value && !active)
    {
        ResetTiming();
        // Bringing the window to the front is the player acting too.
        lastInputTime = platform::Milliseconds();
    }
    if (value != active)
    {
        if (!value)
        {
            MouseMove(-9999, -9999);
            MouseUp(-9999, -9999, -1);
        }
        gAudio.SetActive(value);
        gGraphics.SetActive(value);
        active = value;
        if (value) gKeyboard.Reset();
    }
    if (!value) WindowProc(platform::MsgPaint, 0, 0);
}

void App::MouseMove(int x, int y) { router.MouseMove(x, y); }
void App::MouseDrag(int x, int y) { router.MouseDrag(x, y); }
void App::MouseDown(int x, int y, int button) { router.MouseDown(x, y, button); }
void App::MouseDoubleClick(int x, int y, int button) { router.MouseDoubleClick(x, y, button); }
void App::MouseUp(int x, int y, int button) { router.MouseUp(x, y, button); }
void App::MouseWheel(int delta) { router.MouseWheel(delta); }
void App::CancelMouse() { router.CancelMouse(); }
void App::KeyDown(int key) { router.KeyDown(key); }
void App::KeyUp(int key) { router.KeyUp(key); }
void App::KeyChar(int key) { router.KeyChar(key); }

bool App::OpenURL(const std::string& address)
{
    MouseUp(-9999, -9999, -1);
    MouseMove(-9999, -9999);
    return platform::OpenURL(address);
}

void App::Restart()
{
    restartRequested = true;
    Quit();
}

void App::ProcessInput()
{
    while (!quitting && inputQueue.Count() > 0)
    {
        InputRecord* r = inputQueue.Get(0);
        inputQueue.RemoveAt(0);
        DispatchInput(r->message, r->wParam, r->lParam);
        delete r;
    }
}

void App::DispatchInput(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    // Input from anywhere (the window, a script, a replay) changes what is shown soon.
    cadence.Wake();
    if (quitting) return;
    currentMessage = message;
    int x = LowSigned(lParam), y = HighSigned(lParam);
    switch (message)
    {
    case platform::MsgKeyDown: KeyDown(int(wParam)); break;
    case platform::MsgKeyUp: KeyUp(int(wParam)); break;
    case platform::MsgChar: KeyChar(int(wParam)); break;
    case platform::MsgMouseMove:
        if (router.MoveIsDrag()) MouseDrag(x, y);
        else MouseMove(x, y);
        break;
    case platform::MsgLButtonDown: MouseDown(x, y, -1); break;
    case platform::MsgRButtonDown: MouseDown(x, y, 1); break;
    case platform::MsgMButtonDown: MouseDown(x, y, 0); break;
    case platform::MsgLButtonUp: MouseUp(x, y, -1); break;
    case platform::MsgRButtonUp: MouseUp(x, y, 1); break;
    case platform::MsgMButtonUp: MouseUp(x, y, 0); break;
    case platform::MsgLButtonDblClk: MouseDoubleClick(x, y, -1); break;
    case platform::MsgRButtonDblClk: MouseDoubleClick(x, y, 1); break;
    case platform::MsgMButtonDblClk: MouseDoubleClick(x, y, 0); break;
    case platform::MsgMouseWheel: MouseWheel(HighSigned(wParam)); break;
    default: break;
    }
    currentMessage = 0;
}

void App::QueueInput(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    if (quitting) return;
    lastInputTime = platform::Milliseconds();
    std::lock_guard<std::recursive_mutex> guard(FrameLock());
    inputQueue.Append(new InputRecord{message, wParam, lParam});
}

int App::WindowProc(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    using namespace platform;
    if (platform::Milliseconds() - ignoreMessagesBase < 1000)
    {
        if (message == MsgActivate || message == MsgActivateApp || message == MsgClose || message == MsgMouseMove)
            return 0;
    }
    if (PreTranslateMessage(message, wParam, lParam)) return 0;

    if (message == MsgNotify)
    {
        gLog.Write("Another copy of the program asked this one to come forward");
        if (platform::IsMainWindowMinimised()) platform::RestoreMainWindow();
        platform::BringMainWindowToFront(true);
        return 0;
    }

    switch (message)
    {
    case MsgActivate:
        if (gGraphics.IsStarted() && !quitting) SetActive(wParam == 1 || wParam == 2);
        return 0;
    case MsgPaint:
        if (gGraphics.IsStarted() && !gGraphics.IsLost() && !gGraphics.IsMinimised() && !quitting)
        {
            // The window system lost what was shown: always a full frame.
            DrawFrame(true);
            gGraphics.Present();
        }
        return 0;
    case MsgSize: gGraphics.WindowResized(); return 0;
    case MsgClose:
    case MsgEndSession: Quit(); return 0;
    case MsgActivateApp:
        if (!quitting) SetActive(wParam != 0);
        return 0;
    case MsgSetCursor:
        if (active) UpdateCursor();
        else platform::ShowCursorShape(platform::Cursor::Arrow);
        return 1;
    case MsgNcLButtonDblClk: return 0;
    case MsgKeyDown:
        // F11 is the desktop's fullscreen key, as Alt+Enter is the game's own.
        if (wParam == VkF11)
        {
            bool repeat = (lParam & (1u << 30)) != 0;
            if (loaded && !repeat) gGraphics.SetFullscreen(!gGraphics.IsFullscreen());
            return 0;
        }
        QueueInput(message, wParam, lParam);
        return 0;
    case MsgKeyUp:
    case MsgChar: QueueInput(message, wParam, lParam); return 0;
    case MsgSysKeyDown:
        if (wParam == VkMenu) return 0;
        if (wParam == VkReturn && loaded && !togglingFullscreen)
        {
            gGraphics.SetFullscreen(!gGraphics.IsFullscreen());
            togglingFullscreen = true;
        }
        return 0;
    case MsgSysKeyUp: togglingFullscreen = false; return 0;
    case MsgSysCommand:
        if (wParam == SysMaximize)
        {
            if (loaded && !togglingFullscreen)
            {
                togglingFullscreen = true;
                gGraphics.SetFullscreen(!gGraphics.IsFullscreen());
                togglingFullscreen = false;
            }
            else
            {
                platform::Beep();
            }
            return 0;
        }
        if (wParam == SysMonitorPower)
        {
            platform::MinimiseMainWindow();
            gGraphics.SetMinimised(true);
        }
        return 0;
    case MsgMouseMove:
    case MsgLButtonUp:
    case MsgRButtonUp:
    case MsgMButtonUp:
    case MsgLButtonDblClk:
    case MsgRButtonDblClk:
    case MsgMButtonDblClk:
    case MsgMouseWheel:
        if (!active) return 0;
        if (router.ButtonsDown() > 0) UpdateCursor();
        QueueInput(message, wParam, lParam);
        return 0;
    case MsgLButtonDown:
    case MsgRButtonDown:
    case MsgMButtonDown:
        // A click on an inactive window only activates it.
        if (active) QueueInput(message, wParam, lParam);
        else SetActive(true);
        return 0;
    default: return 0;
    }
}

void App::Go()
{
    loaderRunning = true;
    if (gGraphics.holdWindowUntilFirstFrame && !platform::IsHeadless())
    {
        // The first frame at once, before the loader: a window held back until
        // then appears with it while the machine is still quiet.
        PumpWindowMessages();
        if (!quitting)
        {
            updateCount++;
            Update();
            GameUpdate();
            if (!quitting && DrawFrame(true)) gGraphics.Present();
        }
    }
    loader = std::thread([this] {
        platform::PrepareThreadForFaults();
        // Below the drawing thread and the rest of the desktop: the loading
        // screen keeps moving and other programs stay responsive while the
        // pictures decode.
        platform::SetThreadPriority(-1);
        loaded = false;
        int previousRate = updateRate;
        SetUpdateRate(33);
        Load();
        SetUpdateRate(previousRate);
        loaded = true;
        justLoaded = true;
        loaderRunning = false;
    });
    platform::SetThreadPriority(1);
    ResetTiming();
    while (!(quitting && !loaderRunning)) Tick();
    loader.join();
}

namespace
{
// While the window is in the background nothing is updated or drawn; the loop
// sleeps until the window system has news (focus, a repaint, a restore), or
// this long at most, so that a stop signal is seen soon.
constexpr int kBackgroundWaitMs = 250;
// A game left alone this long is no longer being played: the screensaver is
// the desktop's again (its own timeout then starts).
constexpr uint32_t kAwakeWithoutInputMs = 5 * 60 * 1000;
// The longest single wait for the next update, so that a changed update rate or
// timing base is seen soon.
constexpr int64_t kLongestWaitUs = 100000;
// How often the loop asks whether the sound output may rest (see Audio::RestIfQuiet).
constexpr uint32_t kAudioRestCheckMs = 250;
} // namespace

uint64_t App::MicrosecondsSinceBase() const
{
    uint64_t now = platform::Microseconds();
    // The base is a wrapping millisecond count; only the fraction comes from the finer clock.
    uint32_t ms = uint32_t(now / 1000) - timingBase;
    return uint64_t(ms) * 1000 + now % 1000;
}

void App::PumpWindowMessages()
{
    platform::PumpMessages([this](const platform::Event& e) {
        cadence.Wake();
        newsArrived = true;
        WindowProc(e.message, e.wParam, e.lParam);
        return !quitting;
    });
}

void App::Tick()
{
    uint32_t now = platform::Milliseconds();
    if ((showFPS || !loaded) && int32_t(now - nextSample) >= 0)
    {
        if (showFPS) std::snprintf(fpsText, sizeof(fpsText), "%d", framesThisSecond);
        framesThisSecond = 0;
        nextSample = now + 1000;
    }

    newsArrived = false;
    PumpWindowMessages();

    if (quitting)
    {
        platform::SleepMs(1);
        return;
    }
    if (int32_t(now - nextAudioRestCheck) >= 0)
    {
        gAudio.RestIfQuiet();
        nextAudioRestCheck = now + kAudioRestCheckMs;
    }
    if (IsInBackground())
    {
        platform::HoldOffScreenSaver(false);
        inBackground = true;
        platform::WaitForMessages(platform::IsHeadless() ? 1 : kBackgroundWaitMs);
        return;
    }
    if (inBackground)
    {
        // Back in front: the time spent behind is not caught up.
        inBackground = false;
        ResetTiming();
    }
    if (stillShown)
    {
        if (!newsArrived && StandsStill())
        {
            // The still screen is on show: nothing to update or draw until the
            // player or the window system does something.
            platform::HoldOffScreenSaver(false);
            platform::WaitForMessages(platform::IsHeadless() ? 1 : kBackgroundWaitMs);
            return;
        }
        // Woken: the game moves on from now, without catching up the wait.
        stillShown = false;
        ResetTiming();
    }
    platform::HoldOffScreenSaver(KeepsDisplayAwake() && platform::Milliseconds() - lastInputTime < kAwakeWithoutInputMs);

    double msPerUpdate = 10.0 / (double(updateRate) / 100.0);
    due = float(double(MicrosecondsSinceBase()) / 1000.0 / msPerUpdate);

    bool ran = false;
    stopCatchUp = false;
    // No upper limit: after a stall every missed update runs before the next frame.
    // Only a reset of the timing base (activation, a new rate) stops the catch-up.
    while (updatesSinceBase < int(due) && !stopCatchUp)
    {
        updateCount++;
        updatesSinceBase++;
        Update();
        GameUpdate();
        ran = true;
    }

    if (!ran)
    {
        if (platform::IsHeadless())
        {
            // Virtual time: jump straight to the next update instead of polling.
            double next = msPerUpdate * double(updatesSinceBase + 1);
            int wait = int(next + 0.999) - int(platform::Milliseconds() - timingBase);
            platform::SleepMs(wait < 1 ? 1 : wait);
            return;
        }
        // Both drawing paths sleep until the next update falls due, to the
        // microsecond: there is nothing to do before it. A screen at rest
        // has nothing to show before the next frame it looks at, so the loop
        // waits for that one (the updates in between then run together)
        // unless a message arrives first.
        if (loaded && cadence.Resting() && platform::WaitsForMessages())
        {
            int ahead = cadence.NextWantedUpdate(updateCount + 1) - updateCount;
            int64_t next = int64_t(std::ceil(msPerUpdate * 1000.0 * double(updatesSinceBase + ahead)));
            int64_t wait = std::min(next - int64_t(MicrosecondsSinceBase()), kLongestWaitUs);
            if (wait > 0) platform::WaitForMessages(int((wait + 999) / 1000));
            return;
        }
        int64_t next = int64_t(std::ceil(msPerUpdate * 1000.0 * double(updatesSinceBase + 1)));
        int64_t wait = next - int64_t(MicrosecondsSinceBase());
        if (wait > 0) platform::SleepMicroseconds(std::min(wait, kLongestWaitUs));
        return;
    }

    if (!loaded)
    {
        drawToggle = !drawToggle;
        if (!drawToggle) return;
    }
    if (quitting) return;

    // Headless runs draw every frame they are asked for; a window looks at a
    // frame only when it may have changed.
    const bool paced = loaded && !platform::IsHeadless();
    if (paced && !cadence.WantsFrame(updateCount)) return;

    // A software frame has no vertical sync to wait for: frames the display
    // cannot show (more than one per refresh) are not drawn at all.
    if (gGraphics.UsesSoftwareRenderer() && !platform::IsHeadless())
    {
        int hz = platform::DisplayRefreshRate();
        uint64_t period = 1000000u / uint64_t(hz > 0 ? hz : 60), nowUs = platform::Microseconds();
        if (lastFrameUs != 0 && nowUs - lastFrameUs < period) return;
        lastFrameUs = nowUs;
    }

    framesThisSecond++;
    bool drawn = true;
    if (!gGraphics.IsLost()) drawn = DrawFrame();
    if (paced) cadence.Looked(updateCount, drawn);
    // A repeated frame is not presented again: the screen already shows it.
    if (drawn || gGraphics.IsLost()) gGraphics.Present();
    // A still screen rests once a frame of it is shown and, in a window, the
    // frames have settled (nothing went on moving under it).
    if (loaded && !gGraphics.IsLost() && StandsStill() && (!paced || cadence.Resting())) stillShown = true;
}

bool App::IsInBackground() const
{
    return !active || gGraphics.IsMinimised() || platform::IsMainWindowMinimised();
}

bool App::DrawFrame(bool force)
{
    Lock(true);
    BeginFrame();
    bool skip = false;
    if (force) gGraphics.InvalidateShownFrame();
    else if (!platform::IsHeadless() && gGraphics.IsStarted() && !gGraphics.IsLost())
    {
        gGraphics.BeginProbe();
        Draw();
        skip = gGraphics.EndProbe();
    }
    if (!skip) Draw();
    (skip ? framesUnchanged : framesDrawn)++;
    EndFrame();
    Lock(false);
    return !skip;
}

void App::Update()
{
    if (justLoaded)
    {
        platform::SetThreadPriority(0);
        justLoaded = false;
        LoadFinished();
        // The loading thread's decoding buffers are gone: their pages go back
        // to the system instead of waiting in its allocation arena.
        platform::ReturnFreedMemory();
    }
    ProcessInput();
    gAudio.Update();
    gadgets.Update();
    objects.Update();
    if (debugKeysEnabled) DebugKeys();
}

void App::BeginFrame()
{
    gGraphics.BeginFrame();
    if (!gGraphics.IsLost() && !gGraphics.IsMinimised()) gGraphics.offsetX = gGraphics.offsetY = 0;
}

void App::EndFrame()
{
    if (!gGraphics.IsLost() && !gGraphics.IsMinimised()) gGraphics.EndFrame();
}

void App::Draw()
{
    if (gGraphics.IsLost() || gGraphics.IsMinimised()) return;
    if (gGraphics.IsFullscreen() && !active) return;
    PreDraw();
    gadgets.Draw();
    PostDraw();
    int y = 5;
    if (cheatsEnabled)
    {
        gGraphics.DrawDebugText("Cheats Enabled", 5, y);
        y += 16;
        gGraphics.DrawDebugText(String::Format("Update: %d%%", int(updateRate)), 5, y);
        y += 16;
    }
    if (showFPS)
    {
        gGraphics.DrawDebugText(String::Format("FPS: %s", fpsText), 5, y);
        y += 16;
    }
    if (showSwaps) gGraphics.DrawDebugText(String::Format("SWAPS: %d", gGraphics.FrameCounter()), 5, y);
}

void App::DebugKeys()
{
    using namespace platform;
    gKeyboard.Poll();
    bool ctrl = gKeyboard.IsDown(KeyLControl) || gKeyboard.IsDown(KeyRControl);
    bool alt = gKeyboard.IsDown(KeyLMenu) || gKeyboard.IsDown(KeyRMenu);
    bool shift = gKeyboard.IsDown(KeyLShift) || gKeyboard.IsDown(KeyRShift);
    if (ctrl && alt && gKeyboard.WasPressed(KeyQ))
    {
        cheatsEnabled = !cheatsEnabled;
        platform::Beep();
    }
    if (!shift && gKeyboard.WasPressed(KeyF12))
    {
        showFPS = !showFPS;
        framesThisSecond = 1;
        platform::Beep();
    }
    // F11 is the fullscreen key: the swap counter sits beside the frame rate.
    if (shift && gKeyboard.WasPressed(KeyF12))
    {
        showSwaps = !showSwaps;
        platform::Beep();
    }
    if (!cheatsEnabled) return;
    if (gKeyboard.WasPressed(KeyAdd))
    {
        SetUpdateRate(std::min(updateRate + 10, 1000));
        platform::Beep();
    }
    if (gKeyboard.WasPressed(KeySubtract))
    {
        SetUpdateRate(std::max(updateRate - 10, 10));
        platform::Beep();
    }
    if (ctrl && alt && gKeyboard.WasPressed(KeyC))
    {
        // Deliberate fault so that the crash reporter can be exercised.
        platform::Beep();
        volatile int* nowhere = nullptr;
        *nowhere = 0;
    }
    CheatKeys();
}

void App::SetUpdateRate(int rate)
{
    updateRate = rate;
    ResetTiming();
}

void App::ResetTiming()
{
    timingBase = platform::Milliseconds();
    updatesSinceBase = 0;
    stopCatchUp = true;
}

void App::Lock(bool enter)
{
    if (enter) FrameLock().lock();
    else FrameLock().unlock();
}

void App::SetBusy(bool busy)
{
    if (busy) busyCount++;
    else if (busyCount > 0) busyCount--;
    SetCursor(CursorKind::Arrow);
}

void App::CacheVersioning()
{
    if (!useCacheDirectory)
    {
        DeleteFolder(DataPath("cached"));
        return;
    }
    Registry info;
    info.Load(DataPath("cached\\cacheinfo.cfg"));
    Registry::Entry* stored = info.Find("Version");
    if (!stored || !stored->value.EqualsNoCase(version))
    {
        // Drop the store's view before the folder goes, then start afresh.
        info.readOnly = true;
        info.Close();
        DeleteFolder(DataPath("cached"));
        MakeFolders(DataPath("cached\\"));
        info.readOnly = false;
        info.Load(DataPath("cached\\cacheinfo.cfg"));
    }
    info.SetString("Version", version);
    info.Save();
}

SettingsStore& App::SettingsFile()
{
    if (!settings.IsLoaded()) settings.Load(DataPath(kSettingsFile));
    return settings;
}

void App::SaveAll()
{
    gAudio.StoreVolumes();
    gGraphics.StoreSettings(SettingsFile());
    SettingsFile().Save();
}

bool App::IsFirstRun()
{
    SettingsStore& settings = SettingsFile();
    bool first = settings.Has("FirstGame") ? settings.GetBool("FirstGame") : true;
    settings.SetBool("FirstGame", false);
    settings.Save();
    return first;
}

bool App::UpdateChecksOffered() const
{
    return updateCheckAllowed && !Brightmoss::VersionChecker::ConfiguredHost().empty();
}

bool App::IsUpdateCheckDue(bool stampAnyway)
{
    if (!updateCheckAllowed) return false;
    // Without a service nothing falls due; a check made anyway (a service
    // named for it alone) is still recorded.
    if (!stampAnyway && !UpdateChecksOffered()) return false;
    SettingsStore& settings = SettingsFile();
    int64_t now = platform::CalendarSeconds();
    bool dueNow = false;
    if (!settings.Has("App::LastUpdate"))
    {
        // The first check falls due five days after the first run.
        settings.SetInt("App::LastUpdate", int(now - 2160000));
    }
    else
    {
        int64_t stored = settings.GetInt("App::LastUpdate");
        if (now - stored >= 2592000)
        {
            settings.SetInt("App::LastUpdate", int(now));
            dueNow = true;
        }
        else if (stampAnyway)
        {
            settings.SetInt("App::LastUpdate", int(now));
        }
    }
    settings.Save();
    return dueNow;
}

String App::GetSystemInfo()
{
    auto element = [](const char* key, const std::string& value) {
        return String::Format("<%s>%s</%s>", key, value.c_str(), key);
    };
    uint32_t seconds = (platform::Milliseconds() - startTime) / 1000;
    String info;
    info += element("PRODUCT", name);
    info += element("VERSION", version);
    info += element("RUNTIME", String::Format("%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60));
    info += element("FULLSCREEN", gGraphics.IsFullscreen() ? "true" : "false");
    info += element("SAFEMODE", gGraphics.IsSafeMode() ? "true" : "false");
    info += element("RESOLUTION", String::Format("%d x %d : %d", gGraphics.ScreenWidth(), gGraphics.ScreenHeight(),
                                                 gGraphics.ColorDepth()));
    info += element("OS", platform::OperatingSystemName());
    info += element("DDRAW", "SDL2/OpenGL");
    String extra = GetExtraInfo();
    if (!extra.empty()) info += element("EXTENDED_INFO", extra);
    return info;
}

void App::ReportLoadFailure(const std::string& text, const std::string& title)
{
    gLog.Write("%s", text.c_str());
    {
        std::lock_guard<std::mutex> guard(loadFailureMutex);
        if (collectLoadFailures)
        {
            loadFailures.push_back(text);
            return;
        }
    }
    platform::MessageBox(text, title);
}

void App::ShowLoadFailures(const std::string& advice)
{
    std::vector<std::string> failures;
    {
        std::lock_guard<std::mutex> guard(loadFailureMutex);
        collectLoadFailures = false;
        failures.swap(loadFailures);
    }
    if (failures.empty()) return;
    // TRANSLATORS: {1} is how many files, {2} the first file's name, {3} what to do about it.
    String text = Fill(TrN("A game file could not be loaded ({2}). {3}",
                           "{1} game files could not be loaded (the first: {2}). {3}", long(failures.size())),
                       int(failures.size()), failures[0], advice);
    platform::MessageBox(text, Name().empty() ? std::string(Tr("Error")) : std::string(Name()));
}

int App::LoadFailureCount() const
{
    std::lock_guard<std::mutex> guard(loadFailureMutex);
    return int(loadFailures.size());
}
