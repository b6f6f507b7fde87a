#include "app/GloobApp.h"

#include "app/JournalRecorder.h"
#include "core/Resources.h"

#include "audio/Audio.h"
#include "board/Board.h"
#include "dialogs/CheckVersionDialog.h"
#include "app/CrashReport.h"
#include "base/DiagnosticLog.h"
#include "gui/EditBox.h"
#include "core/Draw.h"
#include "base/FileUtil.h"
#include "render/Font.h"
#include "modes/GameInterface.h"
#include "dialogs/OKDialog.h"
#include "base/Translation.h"
#include "render/TextAudit.h"
#include "dialogs/Options.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "audio/SoundDynamic.h"
#include "audio/Music.h"
#include "PartnerProperties.h"
#include "Platform.h"
#include "PlatformCrash.h"
#include "base/Random.h"
#include "app/ScriptRunner.h"
#include "app/SelfPlay.h"
#include "app/StateHash.h"
#include "core/IdleClock.h"
#include "app/WindowIcon.h"
#include "audio/Sound.h"
#include "render/Sprite.h"
#include "screens/TitleScreen.h"
#include "dialogs/YesNoDialog.h"
#include "render/SpriteStrip.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
GloobApp* theApp = nullptr;
} // namespace

GloobApp* TheApp() { return theApp; }

GloobApp::GloobApp(const LaunchOptions& launch) : options(launch)
{
    theApp = this;
    BindSettings(&gameSettings);
    BindScreens(&screens);
    SetName("Gloob");
    SetVersion(GLOOB_VERSION);
    debugKeysEnabled = false;
    crashReportsEnabled = true;
    useCacheDirectory = true;
    // Every idle animation steps on the idle clocks, the finest of which sets
    // when a screen left alone is looked at again. A replay runs its idle
    // clocks on the journal's updates, at the speed the watcher picks: it
    // looks at every frame.
    SetIdleFrameStep(options.replay ? 0 : IdleClock::kSmoothStep);
    // On a desktop a window without a title bar can be neither moved nor closed
    // with the mouse: windowed play gets the usual frame.
    windowedWithCaption = true;
    // No text box of the game pastes from the clipboard.
    EditBox::pasteDisabled = true;
    mode = options.mode;
    difficulty = options.difficulty;
    BindResources(&resources);
    BindGameState(this);
    seed = options.seed;
    recorder = std::make_unique<JournalRecorder>();
    screens.gameStarting = [this] { GameStarting(); };
    screens.gameEnding = [this] { GameEnding(); };
}

GloobApp::~GloobApp()
{
    // Everything was saved by SaveAll (quitting); what goes away now only frees memory.
    tearingDown = true;
    HoldNoticesForNextStart(true);
    screens.Shutdown();
    // Dialogs still open at the end (a notice, a question over the menu) are
    // screens of the application too: everything at the top goes with it.
    gadgets.SetExclusive(nullptr);
    for (int i = 0; i < gadgets.Count(); i++) gadgets.GetGadget(i)->Kill();
    gadgets.Update();  // bury the killed screens
    gadgets.Update();
    profiles.Shutdown();
    if (selfPlay)
    {
        objects.Remove(selfPlay);
        delete selfPlay;
    }
    resources.Clear();
    BindResources(nullptr);
    BindGameState(nullptr);
    if (&Settings() == &gameSettings) BindSettings(nullptr);
    if (theApp == this) theApp = nullptr;
    if (&TheScreens() == &screens) BindScreens(nullptr);
}


// ---------------------------------------------------------------------------
// Start-up and loading

void GloobApp::Startup(int argc, char** argv)
{
    // 1. The logical screen.
    gGraphics.SetLogicalSize(800, 600);
    // A seeded run repeats from its first frame, title screen and menus included.
    if (options.seed >= 0)
    {
        gRandom.Seed(uint32_t(options.seed));
        gLookRandom.Seed(uint32_t(options.seed));
    }
    // 2. A partner's title, company, default display mode and update policy.
    PartnerProperties::Load("properties\\partner.xml");
    // 3. Where the files go: the player's per-user folders, or the one folder
    // of "--data". Nothing is written to them before the lock below is held.
    if (options.dataFolder.empty())
    {
        std::string problem;
        if (!UseUserFolders("gloob", problem))
        {
            std::fprintf(stderr, "gloob: %s\n", problem.c_str());
            std::exit(EXIT_FAILURE);
        }
    }
    else SetDataFolderPath(options.dataFolder);
    // A replay runs beside the game it was started from (the high-score
    // screen's "watch"), in a folder of its own: the one-copy rule is the game's.
    if (IsReplay()) ownsInstanceLock = true;
    // 4. The window, hidden until the first frame, and then the single-instance
    // lock: a second copy only calls the running one forward and leaves before
    // it has touched anything of its folders; without a display the game says
    // so and ends.
    OpenWindow(argc, argv);
    // 5. The files of earlier versions' one data folder move to their places,
    // then the folders are made.
    if (options.dataFolder.empty())
    {
        MoveOldDataFolder(platform::OldUserDataFolder(Company(), "Gloob"));
        // The company's folder goes too once nothing of anybody's is left in it.
        if (!Company().empty())
            platform::RemoveEmptyFolder(platform::OldUserDataFolder("", Company()));
    }
    for (const String& folder : GetDataFolders())
    {
        MakeFolders(folder);
        OpenFolderToEveryone(folder);
    }
    if (IsVistaOrLater())
    {
        AddMigration("Profiles");
        RunMigrations();
    }
    MakeFolders(DataPath("Profiles\\"));
    // A fault from here on writes its report and the crash marker in the data folder.
    if (!options.headless) CrashReport::Install(*this);
    // Saves killed halfway in an earlier run leave temporary files behind.
    int stale = 0;
    for (const String& folder : GetDataFolders()) stale += platform::RemoveStaleTemporaryFiles(folder);
    if (stale)
        gLog.Write("Removed %d temporary file%s left by an interrupted save", stale, stale == 1 ? "" : "s");
    // Messages about the player's files: those the last run could not show
    // (it was closing), and those of this start, shown over the main menu.
    HoldNoticesForNextStart(false);
    SetGameShowsNotices(true);
    LoadNoticesFromLastRun();

    // 6. High-score lists with their default entries.
    classicList.SetSize(5);
    const char* classicNames[5] = {"RUBY", "OSCAR", "MAGGIE", "FELIX", "LUNA"};
    const int classicScores[5] = {28330, 37220, 59620, 64635, 101340};
    for (int i = 0; i < 5; i++) classicList.Insert(classicNames[i], classicScores[i]);
    classicList.Load(DataPath("Profiles\\HSGloobPuzzle.cfg"));
    speedList.SetSize(5);
    const char* speedNames[5] = {"NORA", "HUGO", "IVY", "BRUNO", "STELLA"};
    const int speedScores[5] = {3080, 8600, 14250, 22960, 33230};
    for (int i = 0; i < 5; i++) speedList.Insert(speedNames[i], speedScores[i]);
    speedList.Load(DataPath("Profiles\\HSSpeedGloob.cfg"));

    // 7. Game settings: the settings file is read here, once, for the whole
    // run, and made (empty) when missing, so every later writer finds it.
    SettingsFile().Load(DataPath(kSettingsFile));
    SettingsFile().Save();
    showTips = gameSettings.ShowTips();
    colorBlind = gameSettings.ColorBlind();
    reducedMotion = gameSettings.ReducedMotion(platform::DesktopPrefersReducedMotion());
    firstGame = gameSettings.FirstGame();
    begloobedUnlocked = gameSettings.BegloobedUnlocked();
    UseLanguage();

    // 8. The framework: window, graphics, keyboard, audio. The window appears
    // with the title screen's first frame.
    gGraphics.holdWindowUntilFirstFrame = true;
    WindowIcon::Install();
    App::Startup(argc, argv);

    // 9. Music: the jukebox and the loading tune start once the first frame is
    // up (see Update): reading the module would hold up that frame.
    musicWanted = !options.silent;

    // 10-11. Profiles and the fonts the loading screen needs.
    profiles.Load(SettingsFile());
    if (!profiles.relisted.empty())
    {
        String names;
        for (const String& name : profiles.relisted) names += (names.empty() ? "" : ", ") + name;
        // TRANSLATORS: {1} is a list of player names.
        TellPlayer(Fill(Tr("The list of players had lost {1}. Their folders were found, so they are back in the list."),
                        names));
    }
    resources.LoadStartupFonts();

    // 11b. A replay plays as the recorded player, with their lists, files and choices.
    if (IsReplay()) ApplyReplaySetup();

    // 12. The title screen, which shows the loading bar.
    auto* title = new TitleScreen(this);
    screens.titleScreen = title;
    gadgets.Add(title);
}

void GloobApp::WriteTextAudit(const std::string& shot)
{
    if (!TextAudit::Enabled()) return;
    const char* path = std::getenv("GLOOB_TEXT_AUDIT");
    std::FILE* out = path && *path ? std::fopen(path, "a") : nullptr;
    if (!out) return;
    const std::string name = std::filesystem::path(shot).filename().string();
    // Every frame photographed is listed, so that a check sees which were looked at.
    std::fprintf(out, "%s: %zu texts\n", name.c_str(), TextAudit::Entries().size());
    for (const std::string& fault : TextAudit::Faults(Rect(0, 0, 800, 600)))
        std::fprintf(out, "%s: FAULT %s\n", name.c_str(), fault.c_str());
    std::fclose(out);
}

void GloobApp::UseLanguage()
{
    // --lang, else the player's choice in the options, else the desktop's.
    // Headless runs (tests, tools) speak English unless told otherwise, so
    // that they run the same on every desktop.
    std::string code = options.language;
    if (code.empty()) code = gameSettings.Language();
    if (code.empty() && !options.headless) code = Translation::FromLocales(platform::DesktopLocales());
    if (code.empty()) code = "en";
    std::string error;
    if (!Translation::Use(code, "locale", error)) gLog.Write("Speaking English: %s", error.c_str());
    Image::UseLanguage(Translation::Current());
    // Headless runs that check the languages note every text drawn (see WriteTextAudit).
    if (const char* audit = std::getenv("GLOOB_TEXT_AUDIT"); audit && *audit && options.headless) TextAudit::Enable(true);
}

void GloobApp::Update()
{
    if (options.headless)
    {
        // A headless run is repeatable only if the updates cannot outrun the
        // loader by an amount that depends on the machine: the first update
        // waits until everything is loaded.
        while (IsLoaderRunning() && !IsLoaded() && !IsQuitting())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A paused replay runs no update: only its controls are read.
    if (IsReplay() && replayPaused && !replayStep)
    {
        updateSkipped = true;
        App::ProcessInput();
        return;
    }
    updateSkipped = false;
    replayStep = false;
    playedUpdates++;
    // Modal loops run updates inside an update: each restores what it found.
    const bool outerInUpdate = inUpdate;
    inUpdate = true;
    if (IsReplay()) CheckReplayEnd();
    if (IsReplay()) SeedReplayLook();
    // A fault names the update of the game being recorded or replayed.
    const bool journalPlaying = recorder->Active() || (IsReplay() && replayBegun && !replayOver);
    platform::SetCrashUpdate(journalPlaying ? JournalClock() : -1);
    if (IsQuitting())
    {
        inUpdate = outerInUpdate;
        return;
    }
    if (!options.headless && gGraphics.FrameCounter() > 0) CrashReport::MarkStarted();
    if (musicWanted && !resources.GetMusic() && gGraphics.FrameCounter() > 0) resources.StartMusic();
    if (options.script) options.script->Feed(scriptUpdates);
    scriptUpdates++;
    resources.Update();
    screens.ShowPlayerNotices(false);
    App::Update();
    // The events reach the journal's files a few updates at a time.
    recorder->Flush();
    inUpdate = outerInUpdate;
}

void GloobApp::ProcessInput()
{
    App::ProcessInput();
    if (IsReplay() && replayBegun && !replayOver) FeedReplay();
    if (options.crashAt >= 0 && recorder->Active() && JournalClock() == options.crashAt)
        DispatchInput(platform::MsgKeyDown, kFaultOnPurposeKey, 0);
}

namespace
{
// A real invalid write in a function of its own, so that the report's first
// frame names the place that faulted.
[[gnu::noinline]] void FaultOnPurpose()
{
    static int* volatile nowhere = nullptr;
    *nowhere = 1;
}
} // namespace

void GloobApp::DispatchInput(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    // A replay takes its input from the journal; the player's keys steer it.
    if (IsReplay() && !feedingReplay)
    {
        ReplayControl(message, wParam);
        return;
    }
    if (recorder->Active()) RecordEvent(message, wParam, lParam);
    if (message == platform::MsgKeyDown && wParam == kFaultOnPurposeKey)
    {
        // The key reaches the journal's files before the fault ends the run.
        recorder->WriteNow();
        FaultOnPurpose();
    }
    App::DispatchInput(message, wParam, lParam);
}

void GloobApp::Load() { resources.LoadAll(options.silent); }

void GloobApp::LoadFinished()
{
    // Whatever failed to load is said once, not once per file.
    ShowLoadFailures(Tr("Please reinstall Gloob."));
    if (IsReplay())
    {
        // A game the menus began was built under the covering star, in the
        // update's screen step; one begun at once, here.
        if (options.replay->header.openedByTransition) replayStartPending = true;
        else StartReplayGame();
        return;
    }
    if (options.directPlay)
    {
        StartGame();
        return;
    }
    if (auto* title = dynamic_cast<TitleScreen*>(screens.titleScreen)) title->LoadingDone();
    AskUpdateCheck();
}

// ---------------------------------------------------------------------------
// Resources

// ---------------------------------------------------------------------------
// Game modes

void GloobApp::AskUpdateCheck()
{
    if (!IsUpdateCheckDue(false)) return;
    auto* question = new YesNoDialog(this, true);
    question->SetText(Tr("Would you like to check if a new version of Gloob is available? "
                         "(This requires an active internet connection)"));
    if (question->Run() != 1) return;
    question->Kill();
    auto* check = new CheckVersionDialog(this);
    // The question already darkened the screen: the check keeps it dark.
    check->overlayAlpha = 0.76f;
    gadgets.Add(check);
}

void GloobApp::StartGame()
{
    // Self-play plays as a listed player of its own from its first game: with
    // nobody listed yet it adds itself under the name it would type at the
    // menu, so that its saved games, trophies and high scores belong to a
    // player the list names (rather than to an unlisted "Nobody" folder).
    if (options.selfPlay && profiles.GetCount() == 0)
    {
        profiles.AddProfile(SelfPlay::kName);
        profiles.Save();
    }
    SelectMode(options.mode, options.difficulty, false);
    if (options.seed >= 0) gRandom.Seed(uint32_t(options.seed));
    switch (mode)
    {
    case GameMode::Zen: screens.StartZen(); break;
    case GameMode::Speed: screens.StartSpeed(); break;
    case GameMode::Mindbender: screens.StartMindBender(); break;
    default: screens.StartClassic(); break;  // Classic and the bonus mode
    }
    if (options.selfPlay && !selfPlay)
    {
        selfPlay = new SelfPlay();
        objects.Add(selfPlay);
    }
    ResetTiming();
}

// ---------------------------------------------------------------------------
// Hooks

void GloobApp::GameUpdate()
{
    if (updateSkipped) return;
    shake = std::max(0.0f, shake - 1);
    const bool outerInGameUpdate = inGameUpdate;
    inGameUpdate = true;
    screens.UpdateTransition();
    if (replayStartPending)
    {
        replayStartPending = false;
        StartReplayGame();
    }
    inGameUpdate = outerInGameUpdate;
    if (options.script && options.script->Finished() && !finishing) finishing = true;
    // --updates counts play from the first game when starting straight into
    // one, and every update from the title screen otherwise.
    if (screens.GamesStarted() > 0 || !options.directPlay) gameUpdates++;
    if (options.updates > 0 && gameUpdates >= options.updates && !finishing) finishing = true;
    if (game && game->board) game->board->PlaceForDrawing();
    if (IsReplay()) TakeReplayShot();
}

void GloobApp::Draw()
{
    // Headless self-play and replays draw only the frames they keep (the
    // final one and those a script photographs): drawing is most of the cost,
    // and nothing of play depends on it.
    bool photographed = options.script && !options.script->PendingShot().empty();
    photographed = photographed || photographing;
    if (options.headless && (options.selfPlay || IsReplay()) && !finishing && !photographed) return;
    App::Draw();
}

void GloobApp::FinishHeadlessRun()
{
    if (!options.screenshot.empty())
    {
        Image frame;
        if (gGraphics.CaptureFrame(frame) && frame.SavePNG(options.screenshot))
            std::printf("screenshot: %s\n", options.screenshot.c_str());
        else
        {
            std::fprintf(stderr, "gloob: could not write the screenshot %s\n", options.screenshot.c_str());
            exitStatus = 1;
        }
    }
    if (options.selfPlay || options.directPlay)
    {
        std::printf("score: %d\n", game ? game->score : 0);
        std::printf("level: %d\n", game ? game->level : 0);
        std::printf("moves: %d\n", stats.moves);
        std::printf("pops: %d\n", stats.pops);
        std::printf("supers: %d\n", stats.supers);
        std::printf("fats: %d\n", stats.fats);
        std::printf("rainbows: %d\n", stats.rainbows);
        std::printf("locks: %d\n", stats.locks);
        std::printf("cascades: %d\n", stats.cascades);
        std::printf("no-moves: %d\n", stats.noMoves);
        std::printf("games: %d\n", screens.GamesStarted());
        std::printf("updates: %d\n", gameUpdates);
        std::fflush(stdout);
    }
    Quit();
}

void GloobApp::SelfPlayStalled(const std::string& what)
{
    if (selfPlayStalled) return;
    selfPlayStalled = true;
    std::fprintf(stderr, "gloob: self-play stalled: %s\n", what.c_str());
    std::fflush(stderr);
    exitStatus = 1;
    finishing = true;
}

void GloobApp::BeginFrame()
{
    App::BeginFrame();
    TextAudit::BeginFrame();
    if (shake != 0)
    {
        int k = int(shake * 0.5f);
        // Drawn with reduced motion too, so that a seed's look does not
        // depend on the setting.
        int angle = gLookRandom.Get(k, true);
        if (!reducedMotion) gGraphics.SetViewRotation(float(angle) * 3.1415925f / 180.0f);
    }
    // A windowed replay draws the game a little smaller, so that its banner
    // has bands of its own above and below the picture and hides nothing.
    if (ShowsReplayBanner())
    {
        gGraphics.SetViewZoom(kReplayZoom);
        // Nothing of the game reaches the banner's bands.
        gGraphics.ClearClip();
    }
}

void GloobApp::EndFrame()
{
    if (shake != 0) gGraphics.SetViewRotation(0);
    if (gGraphics.ViewZoom() != 1)
    {
        gGraphics.SetViewZoom(1);
        gGraphics.ClearClip();
    }
    App::EndFrame();
    if (options.script && !options.script->PendingShot().empty())
    {
        Image frame;
        if (gGraphics.CaptureFrame(frame) && frame.SavePNG(options.script->PendingShot()))
            std::printf("screenshot: %s\n", options.script->PendingShot().c_str());
        else
        {
            std::fprintf(stderr, "gloob: could not write the screenshot %s\n", options.script->PendingShot().c_str());
            exitStatus = 1;
        }
        WriteTextAudit(options.script->PendingShot());
        options.script->ShotTaken();
    }
    if (finishing && !IsQuitting()) FinishHeadlessRun();
}

void GloobApp::PreDraw()
{
    // A replay's photograph starts from black, as a headless run's first frame
    // does: nothing of the window's last frame shows through at the edges.
    if (photographing) gGraphics.Clear(Color(0, 0, 0, 1));
    // A shake shows red in the corners it uncovers; a replay's bands are dark.
    if (gGraphics.ViewRotation() != 0) gGraphics.Clear(Color(1, 0, 0, 1));
    else if (gGraphics.IsViewTransformed()) gGraphics.Clear(Color(0.05f, 0.03f, 0.1f, 1));
}

void GloobApp::PostDraw()
{
    screens.DrawTransition();
    if (ShowsReplayBanner()) DrawReplayBanner();
}

void GloobApp::SaveAll()
{
    // The process may end right after this (the display went away): nothing
    // may wait for a box.
    HoldNoticesForNextStart(true);
    // A replay keeps nothing: its game, lists and players are the recording's.
    if (IsReplay()) return;
    // A game on screen (or waiting behind the trophy room) is kept for later,
    // with the trophies it won and the player's lifetime statistics.
    if (game)
    {
        game->SaveGame();
        game->SavePlayerRecords();
    }
    classicList.Save();
    speedList.Save();
    profiles.Store();
    // Choices in an open options dialog count as made.
    if (auto* open = dynamic_cast<Options*>(screens.dialog)) open->KeepChoices();
    gameSettings.SetShowTips(showTips);
    gameSettings.SetColorBlind(colorBlind);
    App::SaveAll();
}

void GloobApp::Quit()
{
    if (IsQuitting()) return;
    // Before saving: settling the board for the save plays on a little.
    if (options.stateHash) finalStateHash = StateHash(*this);
    inQuit = true;
    JournalQuitting();
    // From here on a failed save opens no box: closing never waits on a click.
    HoldNoticesForNextStart(true);
    App::Quit();  // SaveAll, then the window goes
    resources.StopMusic();
    gAudio.StopAllSounds();
}

void GloobApp::SetActive(bool value)
{
    App::SetActive(value);
    // A replay's game pauses when its recording's did, not with this window.
    if (IsReplay()) return;
    if (!value && game)
    {
        RecordInactive();
        game->SetPaused(1);
        // Paint once more, so the pause panel shows on the inactive window.
        WindowProc(platform::MsgPaint, 0, 0);
    }
}

bool GloobApp::KeepsDisplayAwake() const { return game && !game->IsPaused() && !game->GameOverShown(); }

bool GloobApp::StandsStill() const
{
    if (options.script || options.selfPlay || IsReplay()) return false;
    return game && game->IsPaused() && game->pauseOverlay;
}

void GloobApp::CheatKeys()
{
    if (game) game->CheatKeys();
}
