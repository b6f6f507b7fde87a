// The game's application object: owns every shared resource (textures,
// strips, fonts, sounds, music), the high-score lists and the player
// profiles, the game-wide settings and the screen director. It fills in the
// hooks of App: start-up, loading on the loader thread, screen shake and the
// per-step hook.
#pragma once

#include "App.h"
#include "core/GameMode.h"
#include "core/GameSettings.h"
#include "base/HighScoreList.h"
#include "base/ProfileManager.h"
#include "core/GameState.h"
#include "core/Journal.h"
#include "core/PlayStats.h"
#include "core/Resources.h"
#include "screens/ScreenDirector.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class GameInterface;
class Journal;
class JournalRecorder;
class ScriptRunner;
class SelfPlay;

// How the program was asked to run (from the command line).
struct LaunchOptions
{
    GameMode mode = GameMode::Classic;
    Difficulty difficulty = Difficulty::Casual;
    bool headless = false;
    // Seeds the shared and the Board's generators instead of the clock (-1: clock).
    int64_t seed = -1;
    // Headless: stop after this many updates (0: run until quit).
    int updates = 0;
    // Headless: write the last frame here as a PNG.
    std::string screenshot;
    // Play the game with its own move search, as a player would with the mouse.
    bool selfPlay = false;
    // Skip the sound device and music (tests, CI).
    bool silent = false;
    // Where settings, profiles and saved games go; empty: the per-user data folder.
    std::string dataFolder;
    // --play or --selfplay: start straight into a game instead of the title screen.
    bool directPlay = false;
    // Headless: input steps to play into the run (see ScriptRunner).
    std::shared_ptr<ScriptRunner> script;
    // Headless: take the digest of the play state as the run ends (StateHash).
    bool stateHash = false;
    // --lang: the language for this run, over the options' choice and the desktop's.
    std::string language;
    // Also write the journal of the run's first game here (--record).
    std::string recordFile;
    // Play this journal instead of taking input (--replay).
    std::shared_ptr<const Journal> replay;
    // Replay: photograph the game after these updates of the journal (rising),
    // into this folder as update-NNNNNN.png (--shot-updates, --shot-folder).
    std::vector<int> shotUpdates;
    std::string shotFolder;
    // Fault on purpose in this update of the first game (-1: never; --crash-at).
    int crashAt = -1;
};

class GloobApp final : public App, public GameState
{
public:
    // The key --crash-at presses: no keyboard has it (an unassigned virtual
    // key). It reaches the journal as any key does, and the game faults on
    // purpose where it arrives, so that the game's replay faults there too.
    static constexpr uint32_t kFaultOnPurposeKey = 0xE8;
    explicit GloobApp(const LaunchOptions& options);
    ~GloobApp() override;

    void Startup(int argc = 0, char** argv = nullptr) override;
    void Update() override;
    void Load() override;
    void LoadFinished() override;
    void GameUpdate() override;
    void BeginFrame() override;
    void Draw() override;
    void EndFrame() override;
    void PreDraw() override;
    void PostDraw() override;
    void Quit() override;
    // Writes, in this order: the game in progress, its pending trophies and
    // lifetime statistics, the high-score lists, the player list, then the
    // volumes and the settings (App::SaveAll). Draws nothing and waits for no
    // box, so the display-loss handler can run it too.
    void SaveAll() override;
    void SetActive(bool active) override;
    void CheatKeys() override;
    void ProcessInput() override;
    void DispatchInput(uint32_t message, uint32_t wParam, uint32_t lParam) override;
    // A game is being played: on screen, neither paused nor over.
    bool KeepsDisplayAwake() const override;
    // The pause screen of a game the player is playing (not a script, a
    // replay or self-play, which never wait for a player).
    bool StandsStill() const override;
    // The crash report's extra: the journal of the game in progress.
    String GetExtraInfo() override;
    // A replay's idle animations step on the journal's clock: the same in a
    // window (which runs updates while loading and paused) as headless.
    int IdleUpdates() const override
    {
        return IsReplay() && replayBegun ? JournalClock() : App::IdleUpdates();
    }

    // The textures, strips, fonts, sounds and music of the game (also Res()).
    Resources resources;

    // Asked once after loading when an update check is due.
    void AskUpdateCheck();
    // Chooses the language every text is shown in, once, before anything is drawn.
    void UseLanguage();
    // Appends the texts' faults of the frame just photographed to the file
    // GLOOB_TEXT_AUDIT names (headless runs that check the languages).
    void WriteTextAudit(const std::string& shot);
    // Starts a game in the mode and difficulty of the launch options (--play).
    void StartGame();

    // Updates run since the first game started, and games started (self-play counts them).
    int GameUpdates() const { return gameUpdates; }
    int GamesStarted() const { return screens.GamesStarted(); }
    // The digest of the play state taken as the run began to quit, before the
    // game in progress was saved (with the --state-hash launch option; 0 without).
    uint64_t FinalStateHash() const { return finalStateHash; }

    const LaunchOptions options;

    // 0, or 1 when a headless run could not write its screenshot or its
    // self-play stalled.
    int ExitStatus() const { return exitStatus; }
    // Self-play went a long time without a move to play: says what it saw on
    // standard error, fails the run and ends it as --updates would.
    void SelfPlayStalled(const std::string& what);
    bool SelfPlayHasStalled() const { return selfPlayStalled; }

    // ---- Journals and replays ----
    // The files the journal of the game in progress goes to (empty: none).
    std::vector<std::string> JournalPaths() const;
    // A replay is playing; it writes none of the player's files.
    bool IsReplay() const { return options.replay != nullptr; }
    // Replay controls (windowed): pause, speed 1, 2, 4 or 8 times, one step.
    bool ReplayPaused() const { return replayPaused; }
    int ReplaySpeed() const { return replaySpeed; }
    // The replay has played its last event or reached the recorded ending.
    bool ReplayOver() const { return replayOver; }
    // The journal of the game that ended last (empty when none was written).
    const std::string& LastJournal() const { return lastJournal; }

    // The screen flow: the screens, their operations and the transitions.
    ScreenDirector screens{*this};
    // The running game: the director's slot, named here for the hooks (saving
    // on quit, pausing when inactive) and for the tools that look at play.
    GameInterface*& game = screens.game;
    // The game's values in the settings file (also reached as Settings()).
    GameSettings gameSettings{&settings};

private:

    bool musicWanted = false;  // made after the first frame (Update)
    int gameUpdates = 0;
    uint64_t finalStateHash = 0;
    SelfPlay* selfPlay = nullptr;
    bool finishing = false;
    // Updates run so far, nested loops included: the clock of a script.
    int scriptUpdates = 0;
    int exitStatus = 0;
    bool selfPlayStalled = false;
    void FinishHeadlessRun();

    // Updates that ran (a paused replay runs none): the clock of journals.
    int playedUpdates = 0;
    // The update the journal's game began in, on that clock.
    int journalStart = 0;
    // Inside an update (rather than between two).
    bool inUpdate = false;
    bool inGameUpdate = false;
    // This update did not run (a paused replay).
    bool updateSkipped = false;
    bool inQuit = false;
    std::unique_ptr<JournalRecorder> recorder;
    bool recordFileUsed = false;
    // Replay: the next event to play, whether the game has begun, and the controls.
    size_t replayNext = 0;
    bool replayBegun = false;
    bool replayStartPending = false;
    bool replayOver = false;
    bool replayPaused = false;
    bool replayStep = false;
    bool feedingReplay = false;
    int replaySpeed = 1;
    int JournalClock() const { return playedUpdates - journalStart; }
    std::string lastJournal;
    std::string replayVerdict;
    void GameStarting();
    void GameEnding();
    void JournalQuitting();
    void RecordInactive();
    void CheckReplayEnd();
    void PruneJournals(const std::string& journals);
    // The journals behind the high-score entries, from the index beside the lists.
    std::vector<std::string> KeptJournals() const;
    void KeepJournalForScore(const std::string& journal);
    Journal::Ending EndingNow(int update, bool closed) const;
    void RecordEvent(uint32_t message, uint32_t wParam, uint32_t lParam);
    void ApplyReplaySetup();
    void StartReplayGame();
    void FeedReplay();
    void EndReplay(const Journal::Ending& reached, bool atUpdateStart);
    void ReplayControl(uint32_t message, uint32_t wParam);
    void DrawReplayBanner();
    // A windowed replay's frames (not its photographs, which show the game
    // alone as a headless replay draws it) carry the banner.
    bool ShowsReplayBanner() const { return IsReplay() && !options.headless && !photographing; }
    // The size the game is drawn at under the banner: a band of 22 of the
    // 600 logical pixels above and below the picture.
    static constexpr float kReplayZoom = 1.0f - 44.0f / 600.0f;
    // Replay: the next of --shot-updates to take, and a shot's frame being drawn.
    size_t nextShot = 0;
    bool photographing = false;
    bool closingAfterShots = false;
    // The look's generator of a replay starts every update afresh from the
    // update's number, so that a frame drawn after an update looks the same
    // however many frames were drawn before it (windowed or headless).
    void SeedReplayLook();
    void TakeReplayShot();
    void SayMissingShots();
};

// The running game application.
GloobApp* TheApp();
