/*
 * Drives App's main loop under a virtual clock and checks its timing and loading rules, using the
 * platform layer's scripted clock, messages and keys. Each test calls Startup, often marks loading
 * done and resets timing, then advances the clock and calls Tick, or runs Go until Quit. Tests
 * read counts of updates and frames from the app and presents from gGraphics. The rules covered
 * are fixed-step catch-up, no catch-up after the app was inactive or still, background throttling,
 * the screensaver hold, the loader thread, debug chords, fullscreen toggles, update-check timing
 * and the version-keyed cache.
 */
#include "App.h"
#include "net/VersionChecker.h"
#include "base/SettingsStore.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "gui/Keyboard.h"
#include "base/Registry.h"
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// An application that counts its steps and frames.
class CountingApp : public App
{
public:
    // Raised by the loop's GameUpdate and PostDraw overrides, so tests can count fixed steps and
    // drawn frames separately.
    int updates = 0, frames = 0;
    void GameUpdate() override { updates++; }
    void PostDraw() override { frames++; }
    // Sets the base's loaded flag directly, so the loop runs at the normal rate without starting a
    // loader.
    void MarkLoaded() { loaded = true; }
    // Runs the loop `ticks` times, 50 ms of the clock apart.
    void TickFor(int ticks)
    {
        // Each pass moves the clock by 50 ms, so at the default 100 updates per second one tick is
        // due five updates.
        for (int i = 0; i < ticks; i++)
        {
            platform::AdvanceClock(50);
            Tick();
        }
    }
};

// Counts the mouse presses that reach it, to tell whether a click was passed on to gadgets.
struct Recorder : Gadget
{
    int downs = 0, ups = 0;
    void OnMouseDown(int, int, int) override { downs++; }
    void OnMouseUp(int, int, int) override { ups++; }
};
} // namespace

// HeadlessTest supplies the scratch data folder and the scripted platform these tests rely on.
class AppTest : public HeadlessTest
{
};

TEST_F(AppTest, AfterAStallEveryMissedUpdateRunsBeforeOneFrame)
{
    CountingApp app;
    app.Startup();
    app.MarkLoaded();
    app.ResetTiming();
    // A 5000 ms stall at 100 updates per second makes 5000 / 10 = 500 missed steps; all of them
    // run inside one Tick.
    platform::AdvanceClock(5000);
    app.Tick();
    EXPECT_EQ(app.updates, 500);
    // Only one frame is drawn after the whole catch-up, not one per update.
    EXPECT_EQ(app.frames, 1);

    // A tick with nothing due sleeps (virtual time moves on) and draws nothing.
    app.Tick();
    EXPECT_EQ(app.updates, 500);
    EXPECT_EQ(app.frames, 1);
}

TEST_F(AppTest, ReactivationDoesNotCatchUp)
{
    CountingApp app;
    app.Startup();
    app.MarkLoaded();
    app.ResetTiming();
    // The activate message with 0 deactivates the app when the next Tick drains its messages.
    Post(platform::MsgActivateApp, 0);
    app.Tick();
    EXPECT_FALSE(app.IsActive());
    platform::AdvanceClock(60000);
    app.Tick();  // inactive: no updates at all
    EXPECT_EQ(app.updates, 0);

    Post(platform::MsgActivateApp, 1);
    app.Tick();
    EXPECT_TRUE(app.IsActive());
    // After reactivation the 60 seconds spent inactive are dropped, so at most one step runs.
    EXPECT_LE(app.updates, 1);
    platform::AdvanceClock(100);
    app.Tick();
    // A further 100 ms gives 10 steps, so the total stays at 11 or fewer.
    EXPECT_LE(app.updates, 11);
}

TEST_F(AppTest, InTheBackgroundNothingIsUpdatedDrawnOrPresented)
{
    CountingApp app;
    app.Startup();
    app.MarkLoaded();
    app.ResetTiming();
    // Two ticks in front give a first frame to compare the background against.
    app.TickFor(2);
    ASSERT_GT(app.frames, 0) << "a window in front draws";

    // Unfocused, then minimised with the focus kept (no window manager moves
    // it): the one frame of the moment it went behind, then nothing at all.
    struct Case
    {
        const char* what;
        // leave and back are plain function pointers, because neither lambda captures anything.
        void (*leave)(CountingApp&);
        void (*back)(CountingApp&);
    } cases[] = {
        {"unfocused", [](CountingApp&) { Post(platform::MsgActivateApp, 0); },
         [](CountingApp&) { Post(platform::MsgActivateApp, 1); }},
        {"minimised", [](CountingApp&) { gGraphics.SetMinimised(true); },
         [](CountingApp&) { gGraphics.SetMinimised(false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.leave(app);
        app.TickFor(1);
        ASSERT_TRUE(app.IsInBackground());
        // Snapshots taken after the move behind, so the one frame drawn while leaving is not
        // counted against the background.
        int frames = app.frames, presents = gGraphics.FrameCounter(), updates = app.updates;
        // 100 ticks, five seconds of clock, must change none of the three counts.
        app.TickFor(100);
        EXPECT_EQ(app.frames, frames);
        EXPECT_EQ(gGraphics.FrameCounter(), presents);
        EXPECT_EQ(app.updates, updates);

        c.back(app);
        app.TickFor(1);
        EXPECT_FALSE(app.IsInBackground());
        // Back in front the game moves on without catching up the time behind.
        EXPECT_LE(app.updates - updates, 6);
        app.TickFor(2);
        EXPECT_GT(app.frames, frames);
        EXPECT_GT(gGraphics.FrameCounter(), presents);
    }

    // A repaint the window system asks for in the background is drawn, once.
    Post(platform::MsgActivateApp, 0);
    app.TickFor(1);
    int frames = app.frames;
    // A paint request in the background is drawn once over five ticks, never once per tick.
    Post(platform::MsgPaint);
    app.TickFor(5);
    EXPECT_EQ(app.frames, frames + 1);
}

TEST_F(AppTest, AStillScreenRunsNothingUntilNewsAndThenMovesOnWithoutCatchingUp)
{
    // A screen that stands still until a key comes; the key may end it.
    struct StillApp : CountingApp
    {
        bool still = false, keyEndsStillness = false;
        // StandsStill is what the loop asks to decide whether to skip updates and drawing.
        bool StandsStill() const override { return still; }
        void KeyDown(int) override
        {
            // A key ends the stillness only when the case asks for it; otherwise the key is
            // handled but the screen stays still.
            if (keyEndsStillness) still = false;
        }
    } app;
    app.Startup();
    app.MarkLoaded();
    app.ResetTiming();
    app.TickFor(2);
    int frames = app.frames;
    app.still = true;
    app.TickFor(1);
    // The first tick of a still screen still draws it once.
    ASSERT_GT(app.frames, frames) << "the still screen is shown once";

    struct Case
    {
        const char* what;
        bool keyEndsStillness;
    } cases[] = {{"news that leaves the screen still", false}, {"news that ends the stillness", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int updates = app.updates, presents = gGraphics.FrameCounter();
        frames = app.frames;
        // 200 ticks of 50 ms are ten seconds, during which nothing may update, draw or present.
        app.TickFor(200);  // ten seconds
        EXPECT_EQ(app.updates, updates);
        EXPECT_EQ(app.frames, frames);
        EXPECT_EQ(gGraphics.FrameCounter(), presents);

        app.keyEndsStillness = c.keyEndsStillness;
        Post(platform::MsgKeyDown, 'A');
        app.TickFor(2);
        // The input is handled and shown; the ten seconds are not caught up.
        EXPECT_GT(app.updates, updates);
        // Two ticks are 100 ms, ten steps plus one, so the ten still seconds are not replayed.
        EXPECT_LE(app.updates - updates, 11);
        EXPECT_GT(app.frames, frames);
        updates = app.updates;
        app.TickFor(20);
        if (c.keyEndsStillness)
            EXPECT_GE(app.updates - updates, 90) << "the game runs again";
        else
            EXPECT_EQ(app.updates, updates) << "still again after one frame";
    }
}

TEST_F(AppTest, TheScreensaverIsHeldOffOnlyWhileTheAppAsksWithTheWindowInFront)
{
    struct PlayingApp : CountingApp
    {
        bool playing = false;
        bool KeepsDisplayAwake() const override { return playing; }
    } app;
    // Clears any hold left by earlier tests, so the first check starts from a released
    // screensaver.
    platform::HoldOffScreenSaver(false);
    app.Startup();
    app.MarkLoaded();
    app.ResetTiming();
    // Ticks of 20 ms keep each check to a couple of steps.
    auto tick = [&] {
        platform::AdvanceClock(20);
        app.Tick();
    };
    tick();
    // The hold needs KeepsDisplayAwake, which menus leave false.
    EXPECT_FALSE(platform::IsScreenSaverHeldOff()) << "menus leave the screensaver alone";
    app.playing = true;
    tick();
    EXPECT_TRUE(platform::IsScreenSaverHeldOff());
    Post(platform::MsgActivateApp, 0);
    tick();
    EXPECT_FALSE(platform::IsScreenSaverHeldOff()) << "unfocused";
    Post(platform::MsgActivateApp, 1);
    tick();
    EXPECT_TRUE(platform::IsScreenSaverHeldOff());
    gGraphics.SetMinimised(true);
    tick();
    EXPECT_FALSE(platform::IsScreenSaverHeldOff()) << "minimised";
    gGraphics.SetMinimised(false);
    tick();
    EXPECT_TRUE(platform::IsScreenSaverHeldOff());
    // A game left alone for five minutes is not being played.
    platform::AdvanceClock(4 * 60 * 1000);
    tick();
    EXPECT_TRUE(platform::IsScreenSaverHeldOff());
    platform::AdvanceClock(60 * 1000);
    tick();
    EXPECT_FALSE(platform::IsScreenSaverHeldOff()) << "nobody touched anything for five minutes";
    // Any input, here a mouse move, restarts the five-minute count and brings the hold back.
    PostMouse(platform::MsgMouseMove, 10, 10);
    tick();
    EXPECT_TRUE(platform::IsScreenSaverHeldOff()) << "the player is back";
    app.playing = false;
    tick();
    EXPECT_FALSE(platform::IsScreenSaverHeldOff()) << "the game stopped";
}

TEST_F(AppTest, LoadingRunsAtAThirdOfTheRateAndDrawsEverySecondUpdateTick)
{
    CountingApp app;
    app.Startup();
    // Sets the loading rate by hand; loaded was never marked, so the loop runs as while loading.
    app.SetUpdateRate(33);
    for (int i = 0; i < 40; i++)
    {
        // At 33 per second a step is about 30.3 ms, so a 31 ms tick owes slightly more than one
        // step.
        platform::AdvanceClock(31);  // slightly more than one update at 33 per second
        app.Tick();
    }
    // 40 ticks make 1240 ms, about 40.9 steps at 33 per second; 38 leaves room for rounding.
    EXPECT_GE(app.updates, 38);
    // While loading, a frame is drawn on every second update tick, so frames are about half the
    // updates.
    EXPECT_NEAR(app.frames, app.updates / 2, 2);
}

TEST_F(AppTest, QuitDuringLoadingWaitsForTheLoader)
{
    struct SlowLoader : CountingApp
    {
        std::atomic<bool> loadDone{false};
        std::atomic<bool> quitBeforeLoadDone{false};
        std::atomic<int> rateDuringLoad{0};
        int finished = 0;
        void Load() override
        {
            // Reads the rate on the loader thread, so the atomic carries it back to the test.
            rateDuringLoad = UpdateRate();
            // Real time: the main thread keeps ticking (and quits) meanwhile.
            while (!IsQuitting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The extra 30 ms makes Go really wait for a loader that is still busy after Quit.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            loadDone = true;
        }
        void GameUpdate() override
        {
            CountingApp::GameUpdate();
            if (updates == 3)
            {
                Quit();
                // Recorded on the main thread right after Quit, while the loader is still
                // sleeping.
                quitBeforeLoadDone = !loadDone;
            }
        }
        void LoadFinished() override { finished++; }
    } app;
    app.Startup();
    app.Go();
    EXPECT_TRUE(app.quitBeforeLoadDone);
    EXPECT_TRUE(app.loadDone);
    EXPECT_TRUE(app.IsLoaded());
    EXPECT_FALSE(app.IsLoaderRunning());
    // 33 per second while loading, and 100 once loading is over, even though the app quit.
    EXPECT_EQ(app.rateDuringLoad, 33);
    EXPECT_EQ(app.UpdateRate(), 100);
    // Quit came before loading ended, so no update ran afterwards to call LoadFinished.
    EXPECT_EQ(app.finished, 0);  // no update ran after loading
}

TEST_F(AppTest, LoadFinishedRunsOnceInTheFirstUpdateAfterLoading)
{
    struct QuickLoader : CountingApp
    {
        int finished = 0, updatesAtFinish = -1;
        void LoadFinished() override
        {
            finished++;
            updatesAtFinish = updates;
        }
        void GameUpdate() override
        {
            CountingApp::GameUpdate();
            // Quits five steps after LoadFinished, giving room for a second call to show up.
            if (finished && updates > updatesAtFinish + 5) Quit();
        }
    } app;
    app.Startup();
    app.Go();
    EXPECT_EQ(app.finished, 1);
}

TEST_F(AppTest, FilesThatFailWhileLoadingGiveOneMessage)
{
    // A damaged kit: every image of the loader fails. The player is told once
    // when loading is over, not once per file; later failures speak at once.
    struct BrokenKit : CountingApp
    {
        int boxesAtFinish = -1;
        void Load() override
        {
            for (int i = 0; i < 5; i++)
            {
                Image image;
                // Each load fails, because none of these texture names exist in the scratch data.
                image.Load("Textures\\missing" + std::to_string(i));
            }
        }
        void LoadFinished() override
        {
            // Gathers the failures noted while loading into a single message box.
            ShowLoadFailures("Please reinstall.");
            boxesAtFinish = platform::MessageBoxCount();
            Quit();
        }
    } app;
    int before = platform::MessageBoxCount();
    app.Startup();
    app.Go();
    EXPECT_EQ(app.boxesAtFinish - before, 1);
    // Showing the failures clears their count.
    EXPECT_EQ(app.LoadFailureCount(), 0);
    Image late;
    late.Load("Textures\\missing-later");
    // After loading a failure opens its own box at once, the second one overall.
    EXPECT_EQ(platform::MessageBoxCount() - before, 2);
}

TEST_F(AppTest, ClickOnAnInactiveWindowOnlyActivates)
{
    CountingApp app;
    app.Startup();
    app.MarkLoaded();
    Recorder r;
    r.SetRect(0, 0, 800, 600);
    app.gadgets.Add(&r);
    // Starts inactive, so the first click arrives while the window is not in front.
    app.SetActive(false);

    PostMouse(platform::MsgLButtonDown, 100, 100);
    app.ResetTiming();
    platform::AdvanceClock(10);
    app.Tick();
    EXPECT_TRUE(app.IsActive());
    // The activating click is swallowed and does not reach the gadget.
    EXPECT_EQ(r.downs, 0);

    PostMouse(platform::MsgLButtonDown, 100, 100);
    PostMouse(platform::MsgLButtonUp, 100, 100);
    platform::AdvanceClock(10);
    app.Tick();
    // With the window active the same click reaches the gadget as one press and one release.
    EXPECT_EQ(r.downs, 1);
    EXPECT_EQ(r.ups, 1);
    // Removed before r goes out of scope, so the gadget list holds no pointer to a dead object.
    app.gadgets.Remove(&r);
}

TEST_F(AppTest, InputQueuedDuringTheDrainIsHandledInTheSameDrain)
{
    struct Chain : App
    {
        std::vector<uint32_t> seen;
        void DispatchInput(uint32_t message, uint32_t wParam, uint32_t lParam) override
        {
            seen.push_back(wParam);
            // Queues a follow-up from inside dispatch; the drain must pick it up before it
            // returns.
            if (wParam == 1) QueueInput(platform::MsgKeyDown, 2, 0);
        }
    } app;
    app.QueueInput(platform::MsgKeyDown, 1, 0);
    app.ProcessInput();
    EXPECT_EQ(app.seen, (std::vector<uint32_t>{1, 2}));
    app.Quit();
    // Queued while quitting, so ProcessInput drops it and seen stays at two entries.
    app.QueueInput(platform::MsgKeyDown, 3, 0);  // ignored while quitting
    app.ProcessInput();
    EXPECT_EQ(app.seen.size(), 2u);
}

TEST_F(AppTest, DebugChordsAndTheUpdateRateLimits)
{
    CountingApp app;
    app.Startup();
    using namespace platform;
    // Presses the keys, polls, then releases them and polls again, so every call is one full
    // press.
    auto press = [&](std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys) SetScriptedKey(k, true);
        app.DebugKeys();
        for (uint8_t k : keys) SetScriptedKey(k, false);
        app.DebugKeys();
    };
    press({KeyAdd});
    EXPECT_EQ(app.UpdateRate(), 100);  // no cheats yet
    // The Left Control, Right Alt and Q chord turns cheats on; rate keys do nothing without it.
    press({KeyLControl, KeyRMenu, KeyQ});
    ASSERT_TRUE(app.CheatsEnabled());
    // 100 presses of plus stop at the upper limit of 1000 updates per second.
    for (int i = 0; i < 100; i++) press({KeyAdd});
    EXPECT_EQ(app.UpdateRate(), 1000);
    // 150 presses of minus stop at the lower limit of 10.
    for (int i = 0; i < 150; i++) press({KeySubtract});
    EXPECT_EQ(app.UpdateRate(), 10);
    press({KeyF12});
    EXPECT_TRUE(app.ShowFPS());

    // Holding the key over several polls toggles only once.
    SetScriptedKey(KeyF12, true);
    // Five polls with F12 held make one toggle, which turns the counter off again.
    for (int i = 0; i < 5; i++) app.DebugKeys();
    SetScriptedKey(KeyF12, false);
    app.DebugKeys();
    EXPECT_FALSE(app.ShowFPS());

    // F11 belongs to fullscreen: the swap counter is Shift+F12.
    press({KeyF11});
    EXPECT_FALSE(app.showSwaps);
    // Shift with F12 toggles the swap counter only; the FPS counter is left off.
    press({KeyLShift, KeyF12});
    EXPECT_TRUE(app.showSwaps);
    EXPECT_FALSE(app.ShowFPS());
}

TEST_F(AppTest, AltEnterTogglesOnlyAfterLoadingAndOncePerPress)
{
    CountingApp app;
    app.Startup();
    bool before = gGraphics.IsFullscreen();
    // Alt with Enter arrives as a system key-down; while still loading it changes nothing.
    app.WindowProc(platform::MsgSysKeyDown, platform::VkReturn, 0);
    EXPECT_EQ(gGraphics.IsFullscreen(), before);
    app.MarkLoaded();
    app.WindowProc(platform::MsgSysKeyDown, platform::VkReturn, 0);
    // A repeated key-down before any key-up is ignored, so fullscreen flips only once.
    app.WindowProc(platform::MsgSysKeyDown, platform::VkReturn, 0);  // auto-repeat
    EXPECT_NE(gGraphics.IsFullscreen(), before);
    app.WindowProc(platform::MsgSysKeyUp, platform::VkReturn, 0);
    app.WindowProc(platform::MsgSysKeyDown, platform::VkReturn, 0);
    EXPECT_EQ(gGraphics.IsFullscreen(), before);
}

TEST_F(AppTest, F11TogglesFullscreenAsAltEnterDoesOncePerPress)
{
    CountingApp app;
    app.Startup();
    using namespace platform;
    // Bit 30 of the key message parameter marks a key that was already down, meaning an
    // auto-repeat.
    const uint32_t repeat = 1u << 30;
    bool before = gGraphics.IsFullscreen();
    app.WindowProc(MsgKeyDown, VkF11, 0);
    EXPECT_EQ(gGraphics.IsFullscreen(), before) << "still loading";
    app.MarkLoaded();
    app.WindowProc(MsgKeyDown, VkF11, 0);
    EXPECT_NE(gGraphics.IsFullscreen(), before);
    app.WindowProc(MsgKeyDown, VkF11, repeat);
    EXPECT_NE(gGraphics.IsFullscreen(), before) << "auto-repeat";
    app.WindowProc(MsgKeyUp, VkF11, 0);
    app.WindowProc(MsgKeyDown, VkF11, 0);
    EXPECT_EQ(gGraphics.IsFullscreen(), before);
}

TEST_F(AppTest, UpdateCheckFallsDueFiveDaysAfterTheFirstRun)
{
    // Names an update service, so update checks are offered whatever the build's default.
    WriteFileText(data / "Profiles/config.cfg", "App::UpdateHost=updates.test\r\n");
    App app;
    int64_t now = platform::CalendarSeconds();
    // The first call stamps the last check 25 days back, 2160000 seconds, and does not find a
    // check due.
    EXPECT_FALSE(app.IsUpdateCheckDue(false));
    {
        Registry r;
        r.readOnly = true;
        r.Load(DataPath(kSettingsFile));
        // With a 30-day interval this puts the first check five days after the first run.
        EXPECT_NEAR(double(r.GetInt("App::LastUpdate")), double(now - 2160000), 5);
    }
    EXPECT_FALSE(app.IsUpdateCheckDue(false));
    // 2592000 seconds is 30 days; the lowercase key reaches the same setting, since the check
    // becomes due.
    app.SettingsFile().SetInt("app::lastupdate", int(now - 2592000));
    EXPECT_TRUE(app.IsUpdateCheckDue(false));
    // A check that falls due stamps the time, so asking again at once gives false.
    EXPECT_FALSE(app.IsUpdateCheckDue(false));  // stamped now
    // A stamp in the future is never due.
    app.SettingsFile().SetInt("App::LastUpdate", int(now + 100000));  // in the future
    EXPECT_FALSE(app.IsUpdateCheckDue(false));
    app.updateCheckAllowed = false;
    // With updateCheckAllowed false no check is due, even when true is passed.
    EXPECT_FALSE(app.IsUpdateCheckDue(true));

    // The first-run answer is true only on the first call.
    EXPECT_TRUE(app.IsFirstRun());
    EXPECT_FALSE(app.IsFirstRun());
}

// A build without an update service (the distribution's package: updates come
// through the package manager) never offers a check, however long ago the
// last one was; naming a service in the settings brings the offer back.
TEST_F(AppTest, WithoutAnUpdateServiceNoCheckIsOffered)
{
    // Runs only in a build whose VersionChecker names no default service.
    if (*Brightmoss::VersionChecker::kDefaultHost) GTEST_SKIP() << "this build names an update service";
    WriteFileText(data / "Profiles/config.cfg", "App::LastUpdate=1000\r\n");
    App app;
    EXPECT_FALSE(app.UpdateChecksOffered());
    EXPECT_FALSE(app.IsUpdateCheckDue(false));
    WriteFileText(data / "Profiles/config.cfg", "App::LastUpdate=1000\r\nApp::UpdateHost=updates.test\r\n");
    EXPECT_TRUE(app.UpdateChecksOffered());
    // Once a service is named, a last check at second 1000 is long enough ago to be due.
    EXPECT_TRUE(app.IsUpdateCheckDue(false));
}

TEST_F(AppTest, CacheIsDroppedWhenTheVersionChanges)
{
    WriteFileText(data / "cached/cacheinfo.cfg", "Version=1.0\r\n");
    // A cache file that must survive an unchanged version and go when the version changes.
    WriteFileText(data / "cached/hwmode/old.cached", "stale");
    {
        App app;
        app.useCacheDirectory = true;
        app.SetVersion("1.0");
        // The recorded version 1.0 matches the app's version, so Startup keeps the cache.
        app.Startup();
    }
    EXPECT_TRUE(FileExists(data / "cached/hwmode/old.cached"));
    {
        App app;
        app.useCacheDirectory = true;
        app.SetVersion("1.1");
        app.Startup();
    }
    EXPECT_FALSE(FileExists(data / "cached/hwmode/old.cached"));
    // After the version changes the cache folder is emptied and the new version is written back.
    EXPECT_EQ(ReadFileText(data / "cached/cacheinfo.cfg"), "Version=1.1\r\n");
    {
        App app;  // caching off: the folder goes
        // Without useCacheDirectory, Startup removes the whole cached folder.
        app.Startup();
    }
    EXPECT_FALSE(FileExists(data / "cached"));
}

TEST_F(AppTest, SystemInfoListsTheElementsInOrder)
{
    App app;
    app.SetName("Gloob");
    app.SetVersion("1.2");
    String info = app.GetSystemInfo();
    // The information starts with product, version and runtime in this order; a new app has run
    // under a minute.
    EXPECT_EQ(info.find("<PRODUCT>Gloob</PRODUCT><VERSION>1.2</VERSION><RUNTIME>00:00:"), 0u);
    EXPECT_NE(info.find("<FULLSCREEN>"), std::string::npos);
    // Extended information is left out of this summary.
    EXPECT_EQ(info.find("EXTENDED_INFO"), std::string::npos);
}
