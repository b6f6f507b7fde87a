// The game's application object: owns every shared resource (textures,
// strips, fonts, sounds, music), the high-score lists and the player
// profiles, the game-wide settings and the screen director. It fills in the
// hooks of App: start-up, loading on the loader thread, screen shake and the
// per-step hook.
#pragma once

#include "App.h"
#include "modes/GameMode.h"
#include "base/HighScoreList.h"
#include "base/ProfileManager.h"
#include "screens/ScreenDirector.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Font;
class Image;
class GameInterface;
class Music;
class ScriptRunner;
class SelfPlay;
class Sound;
class Sprite;
class SpriteStrip;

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
};

// Running totals of what happened in play, printed by headless runs.
struct PlayStats
{
    int moves = 0, pops = 0, supers = 0, fats = 0, rainbows = 0, locks = 0, cascades = 0, noMoves = 0;
};

class GloobApp final : public App
{
public:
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
    void SetActive(bool active) override;
    void CheatKeys() override;

    // ---- Resources by name (as the game asks for them; case and separator do not matter) ----
    // Never null: a missing image gives an empty sprite that draws nothing.
    Sprite* Tex(const std::string& name);
    SpriteStrip* Strip(const std::string& name);
    Font* GetFont(const std::string& name);
    // A texture's pixels in memory (images the game reads, such as the digit strips); null when absent.
    Image* CpuImage(const std::string& name);
    Sound* Sfx(const std::string& name);
    // Plays a sound by name at a volume and playback rate.
    void PlaySound(const std::string& name, float volume = 1, float pitch = 1);
    void PlaySoundSemitones(const std::string& name, float semitones, float volume = 1);
    Music* GetMusic() { return music.get(); }
    // After loading: one line for every resource of the lists that did not load
    // as listed (missing, or a strip with another frame count). Empty when all is well.
    std::vector<std::string> CheckResources();

    // Writes the running game, the high-score lists, the settings and the
    // profile list: what closing the window writes, for a close that cannot
    // run the usual way (the display was lost). Draws nothing.
    void SaveEverything();
    // Opens the queued messages about the player's files (see TellPlayer) in
    // one box: with `wait`, now and until OK; otherwise over the main menu
    // when nothing else is open on it.
    void ShowPlayerNotices(bool wait);
    // Asked once after loading when an update check is due.
    void AskUpdateCheck();
    // Stores "Begloobed" = true and shows the bonus mode's button from now on.
    void UnlockBegloobed();
    // Starts a game in the mode and difficulty of the launch options (--play).
    void StartGame();
    // Sets the game-mode flags for a new game: exactly one mode, its difficulty,
    // and whether the saved game is continued.
    void SelectMode(GameMode newMode, Difficulty newDifficulty, bool resumeSaved);
    // The game screen's list for the running mode (Classic with the Classic
    // flag, Speed always; Zen, puzzles and the bonus mode enter none).
    HighScoreList* ListFor(GameMode m);

    // The seed for a new Board's generator.
    uint32_t BoardSeed() const;
    bool IsBusy() const { return busyCount > 0; }
    int LoadedCount() const { return loadedCount; }
    // Whole-screen pictures (backdrops, the backgrounds of the screens seen now
    // and then) held in memory now: a few seconds' worth of use at most.
    size_t CachedBackdrops() const
    {
        std::lock_guard<std::mutex> guard(resourceMutex);
        return backdropUse.size();
    }
    int LoadTotal() const { return loadTotal; }
    // Updates run since the first game started, and games started (self-play counts them).
    int GameUpdates() const { return gameUpdates; }
    int GamesStarted() const { return screens.GamesStarted(); }
    // The digest of the play state taken as the run began to quit, before the
    // game in progress was saved (with the --state-hash launch option; 0 without).
    uint64_t FinalStateHash() const { return finalStateHash; }

    const LaunchOptions options;
    GameMode mode = GameMode::Classic;
    Difficulty difficulty = Difficulty::Casual;
    bool resume = false;
    bool showTips = true;
    bool colorBlind = false;
    bool firstGame = false;
    bool begloobedUnlocked = false;
    // Unlocked since the main menu last showed: the menu reveals the button with its lights.
    bool begloobedJustUnlocked = false;
    bool outfitsEnabled = true;
    float shake = 0;
    const char* saveVersion = "1.24";

    // 0, or 1 when a headless run could not write its screenshot or its
    // self-play stalled.
    int ExitStatus() const { return exitStatus; }
    // Self-play went a long time without a move to play: says what it saw on
    // standard error, fails the run and ends it as --updates would.
    void SelfPlayStalled(const std::string& what);
    bool SelfPlayHasStalled() const { return selfPlayStalled; }

    // The screen flow: the screens, their operations and the transitions.
    ScreenDirector screens{*this};
    // The running game: the director's slot, named here for the hooks (saving
    // on quit, pausing when inactive) and for the tools that look at play.
    GameInterface*& game = screens.game;
    PlayStats stats;
    HighScoreList classicList, speedList;
    ProfileManager profiles;

private:
    void SaveSettingsAndLists();

    void LoadResources();
    static std::string Key(const std::string& name);

    // Lets go of whole-screen pictures not drawn for a few seconds (each is a
    // screen of texels; a long game passes through many backdrops).
    void ReleaseIdleBackdrops();
    // Backdrops and the backgrounds of screens seen now and then are loaded on
    // first use and let go when idle, rather than all held from the start.
    static bool IsLoadedOnDemand(const std::string& key);
    // Loads one picture, through the image cache where that saves work.
    void LoadPicture(Sprite& sprite, const std::string& name);

    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites;
    // Pictures loaded on demand: key -> the update they were last asked for in.
    std::unordered_map<std::string, int> backdropUse;
    // Pictures loaded on demand whose files were missing at the start.
    std::unordered_set<std::string> missingPictures;
    std::atomic<int> updatesRun{0};
    std::unordered_map<std::string, std::unique_ptr<SpriteStrip>> strips;
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    std::unordered_map<std::string, std::unique_ptr<Sound>> sounds;
    std::unordered_map<std::string, std::unique_ptr<Image>> cpuImages;
    // The loader thread fills the tables while the main thread may look names up.
    mutable std::mutex resourceMutex;
    std::unique_ptr<Sprite> emptySprite;
    std::unique_ptr<SpriteStrip> emptyStrip;
    std::unique_ptr<Music> music;
    bool musicWanted = false;  // made after the first frame (Update)
    std::atomic<int> loadedCount{0};
    int loadTotal = 228;
    int gameUpdates = 0;
    uint64_t finalStateHash = 0;
    SelfPlay* selfPlay = nullptr;
    bool finishing = false;
    // Updates run so far, nested loops included: the clock of a script.
    int scriptUpdates = 0;
    int exitStatus = 0;
    bool selfPlayStalled = false;
    void FinishHeadlessRun();
};

// The running game application.
GloobApp* TheApp();
