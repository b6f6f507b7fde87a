// The application object: owns the main window and its messages, the
// fixed-rate loop, the input queue, the cursors, the top-level gadgets and the
// per-frame objects; starts and stops the graphics device, the keyboard reader
// and the audio system. Exactly one exists at a time (gApp). The game derives
// from it and fills in the hooks.
//
// The loop: each Tick pumps window messages (input is queued, not handled),
// runs every update that has fallen due at the fixed rate (100 per second by
// default), then draws one frame. Game logic runs only in updates.
//
// The rooms below reach the application only through the seams it installs
// while it exists: the per-frame object list (ObjectManager::Current), the
// object id counter, the resource host (load failures, the cache switch), the
// graphics host and the input router with its gadget host.
#pragma once

#include "gui/GadgetManager.h"
#include "gui/InputRouter.h"
#include "base/FrameCadence.h"
#include "base/List.h"
#include "base/ObjectManager.h"
#include "base/Point.h"
#include "base/ResourceHost.h"
#include "base/SettingsStore.h"
#include "base/String.h"
#include "render/GraphicsHost.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class App : public ResourceHost, public GraphicsHost, public GadgetHost
{
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // One fixed-rate step of the framework: input, audio, gadgets, objects, debug keys.
    virtual void Update();
    // Hook: right after Update in every step.
    virtual void GameUpdate() {}
    virtual void BeginFrame();
    // Draws one frame: PreDraw, the gadgets, PostDraw, the debug overlay.
    virtual void Draw();
    virtual void EndFrame();
    virtual void PreDraw() {}
    virtual void PostDraw() {}
    // Start-up: command line, window, single instance, cursors, cache, devices.
    virtual void Startup(int argc = 0, char** argv = nullptr);
    // Reads the command line, opens the main window (hidden until the first
    // frame) and then takes the single-instance lock, so that a copy without a
    // window never holds it. With no window the player can see, says why and
    // ends with a failure status (Graphics::NoDisplay). Startup calls it; an
    // application calls it earlier when its data folder must not be touched
    // before the lock is taken.
    void OpenWindow(int argc, char** argv);
    // Takes the single-instance lock (windowed runs); when another copy holds
    // it, calls that copy forward, says so in one line and ends the process.
    void ClaimInstance();
    virtual void SetName(const std::string& text);
    virtual void SetTitle(const std::string& text);
    virtual void SetCompany(const std::string& text);
    virtual void SetVersion(const std::string& text);
    virtual void CreateCursors();
    // Sets quitting (once) and destroys the window.
    virtual void Quit();
    virtual void CreateAppWindow();
    // The cursor shown over the client area (the wait cursor while busy).
    void SetCursor(CursorKind cursor) override;
    void UpdateCursor() override;
    // The wait cursor is up (a long operation runs).
    bool IsBusy() const { return busyCount > 0; }
    virtual void SetActive(bool active);
    // Hook: runs on the loader thread.
    virtual void Load() {}
    // Hook: runs on the main thread in the first update after loading.
    virtual void LoadFinished() {}
    // Mouse events in window client pixels.
    virtual void MouseMove(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseDown(int x, int y, int button);
    virtual void MouseDoubleClick(int x, int y, int button);
    virtual void MouseUp(int x, int y, int button);
    virtual void MouseWheel(int delta);
    // Ends any press and capture without producing a click.
    virtual void CancelMouse();
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void KeyChar(int key);
    // Cancels hover and press, then opens the address in the browser.
    bool OpenURL(const std::string& address) override;
    // True when the message is to get only default processing.
    virtual bool PreTranslateMessage(uint32_t message, uint32_t wParam, uint32_t lParam) { return false; }
    // Text added to crash reports.
    virtual String GetExtraInfo() { return String(); }
    // Hook: whether the screensaver is to stay off now (a game being played).
    // Asked in every tick with the window in front; in the background, and
    // five minutes after the last key, click or pointer move, the screensaver
    // is the desktop's.
    virtual bool KeepsDisplayAwake() const { return false; }
    // Hook: whether the screen stays as it is until input arrives (a paused
    // game: nothing moves or sounds of itself). Once a frame of it is shown,
    // and in a window the frames have settled, the loop runs neither updates
    // nor frames and sleeps until the window system has news; then it moves on
    // from that moment, without catching up the wait.
    virtual bool StandsStill() const { return false; }
    // Unfocused or minimised: nothing is updated or drawn (repaints the window
    // system asks for aside) and the loop sleeps until the window system has news.
    bool IsInBackground() const;

    // A resource that failed to load. While loading runs (from Startup until
    // ShowLoadFailures) failures are collected, so a damaged kit gives one
    // message instead of one per file; otherwise the message shows at once.
    // Safe to call from the loader thread. Always written to the log.
    void ReportLoadFailure(const std::string& text, const std::string& title) override;
    // Shows one message for everything collected ("N game files could not be
    // loaded ...", then the advice) and stops collecting.
    void ShowLoadFailures(const std::string& advice);
    int LoadFailureCount() const;
    void Restart() override;
    // Drains the input queue.
    virtual void ProcessInput();
    virtual void DispatchInput(uint32_t message, uint32_t wParam, uint32_t lParam);
    virtual void DebugKeys();
    // Hook: called by DebugKeys while cheats are enabled.
    virtual void CheatKeys() {}

    // Runs the application until it quits.
    void Go();
    // One pass of the main loop; also run by modal gadgets while they wait.
    void Tick() override;
    // Hands every pending window-system message to WindowProc.
    void PumpWindowMessages();
    void SetUpdateRate(int rate);
    // Idle animations show new states only on updates that are multiples of
    // `updates`: a screen left alone is looked at for changes only then.
    void SetIdleFrameStep(int updates) { cadence.SetIdleStep(updates); }
    // Timing base = now: no catch-up for time that passed before.
    void ResetTiming() override;
    // Takes or gives back the frame lock (see render/FrameLock.h).
    void Lock(bool enter);
    void SetBusy(bool busy);
    // Appends a record to the input queue under the lock; nothing while quitting.
    void QueueInput(uint32_t message, uint32_t wParam, uint32_t lParam);
    // The window procedure: every message from the window system comes here.
    int WindowProc(uint32_t message, uint32_t wParam, uint32_t lParam) override;

    bool IsLoaded() const { return loaded; }
    bool IsQuitting() const override { return quitting; }
    bool IsActive() const override { return active; }
    bool IsLoaderRunning() const { return loaderRunning; }
    bool IsRestartRequested() const { return restartRequested; }
    int UpdateRate() const { return updateRate; }
    int UpdateCount() const { return updateCount; }
    // The count the idle animations step on (core/IdleClock): the updates run,
    // unless the application keeps a clock of its own for them.
    virtual int IdleUpdates() const { return updateCount; }
    uint32_t CurrentMessage() const { return currentMessage; }
    const String& Name() const { return name; }
    const String& Title() const override { return title; }
    const String& Version() const { return version; }
    const String& Company() const { return company; }
    const String& CommandLine() const override { return commandLine; }
    bool CheatsEnabled() const { return cheatsEnabled; }
    bool ShowFPS() const { return showFPS; }
    uint32_t StartTime() const { return startTime; }

    // The settings file of the data folder, read on first use and held until
    // the application ends; SaveAll writes it.
    SettingsStore& SettingsFile();
    // Writes everything kept between runs: the application's own records
    // first (a game overrides this), then the volumes, the display settings
    // and the settings file. It asks nothing and is meant for the end of a
    // run (a requested display mode takes effect). Quitting, a stop signal, the end of the desktop session and the loss of
    // the display all come here; destructors write nothing.
    void SaveAll() override;

    // Whether the game offers to look for a new version at all: the partner
    // file allows it and an update service is known (the build's own host or
    // the settings' "App::UpdateHost"). A build without one, such as the
    // distribution's package, gets its updates through the package manager.
    bool UpdateChecksOffered() const;

    // Reads "FirstGame" (true when absent) from the global settings, then stores false.
    bool IsFirstRun();
    // Whether the 30-day update check is due (see the settings key "App::LastUpdate").
    bool IsUpdateCheckDue(bool stampAnyway);
    // The system description of crash reports.
    String GetSystemInfo();

    bool UsesCacheDirectory() const override { return useCacheDirectory; }

    // The top-level gadgets, the per-frame objects, and the router that owns
    // pointer capture and keyboard focus among the gadgets.
    GadgetManager gadgets;
    ObjectManager objects;
    InputRouter router;

    bool debugKeysEnabled = true;
    // The partner file may turn update checks off ("DontUpdate").
    bool updateCheckAllowed = true;
    bool crashReportsEnabled = false;
    bool useCacheDirectory = false;
    bool windowedWithCaption = false;
    bool showSwaps = false;
    // Messages of certain kinds are swallowed within 1000 ms after this time.
    uint32_t ignoreMessagesBase = 0;

protected:
    // Drawing of one frame under the lock, as the tick and window repaints do it.
    // Unless forced, a frame that would repeat the one on screen is neither
    // drawn nor to be presented: returns false then.
    bool DrawFrame(bool force = false);
    // Microseconds since the timing base (the base itself is in whole milliseconds).
    uint64_t MicrosecondsSinceBase() const;
    void CacheVersioning();

    String name = "Unnamed App";
    String title;
    String version = ".01alpha";
    String company = "Brightmoss Games";
    String commandLine;

    std::atomic<bool> quitting{false};
    bool restartRequested = false;
    bool active = true;
    std::atomic<bool> loaded{false};
    mutable std::mutex loadFailureMutex;
    bool collectLoadFailures = false;
    std::vector<std::string> loadFailures;
    std::atomic<bool> justLoaded{false};
    std::atomic<bool> loaderRunning{false};
    std::atomic<int> updateRate{100};
    int updateCount = 0;
    std::atomic<uint32_t> timingBase{0};
    std::atomic<int> updatesSinceBase{0};
    std::atomic<bool> stopCatchUp{false};
    float due = 0;
    int framesThisSecond = 0;
    // Frames of the run: drawn and presented, and found unchanged by the probe
    // (neither drawn nor presented). Written to the log when the run ends.
    uint64_t framesDrawn = 0, framesUnchanged = 0;
    uint32_t nextSample = 0;
    char fpsText[16] = "0";
    bool showFPS = false;
    bool cheatsEnabled = false;
    bool togglingFullscreen = false;
    bool inBackground = false;  // the last tick found the window in the background
    bool stillShown = false;    // a frame of the still screen is shown: the loop waits for news
    bool newsArrived = false;   // this tick's pump handed over at least one message
    uint32_t nextAudioRestCheck = 0;  // when the loop next asks whether the sound output may rest
    uint32_t lastInputTime = 0;  // when the player last pressed, clicked or moved (Milliseconds)
    bool drawToggle = false;
    uint64_t lastFrameUs = 0;  // when the last software frame was drawn
    FrameCadence cadence;       // when a frame is worth looking at
    uint32_t startTime = 0;
    int objectIdCounter = 0;
    CursorKind currentCursor = CursorKind::Arrow;
    int busyCount = 0;
    uint32_t currentMessage = 0;
    bool windowCreated = false;
    bool ownsInstanceLock = false;

    struct InputRecord
    {
        uint32_t message, wParam, lParam;
    };
    List<InputRecord> inputQueue;
    std::thread loader;
    SettingsStore settings;
};

// The one application object, or null.
extern App* gApp;
