// The game's application object: owns every shared resource (textures,
// strips, fonts, sounds, music), the high-score lists and the player
// profiles, the game-wide settings and the current screen. It fills in the
// hooks of App: start-up, loading on the loader thread, screen shake and the
// per-step hook.
#pragma once

#include "App.h"
#include "GameMode.h"
#include "HighScoreList.h"
#include "ProfileManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class Font;
class Image;
class GameInterface;
class Music;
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

    // ---- Screens ----
    // Starts a game in the mode and difficulty of the launch options.
    void StartGame();
    void ClearScreens();

    // The seed for a new Board's generator.
    uint32_t BoardSeed() const;
    bool IsBusy() const { return busyCount > 0; }
    int LoadedCount() const { return loadedCount; }
    int LoadTotal() const { return loadTotal; }
    // Updates run since the first game started, and games started (self-play counts them).
    int GameUpdates() const { return gameUpdates; }
    int GamesStarted() const { return gamesStarted; }

    const LaunchOptions options;
    GameMode mode = GameMode::Classic;
    Difficulty difficulty = Difficulty::Casual;
    bool resume = false;
    bool showTips = true;
    bool colorBlind = false;
    bool firstGame = false;
    bool begloobedUnlocked = false;
    bool outfitsEnabled = true;
    float shake = 0;
    const char* saveVersion = "1.24";

    // 0, or 1 when a headless run could not write its screenshot.
    int ExitStatus() const { return exitStatus; }

    GameInterface* game = nullptr;
    PlayStats stats;
    HighScoreList classicList, speedList;
    HighScoreList* activeList = nullptr;
    ProfileManager profiles;

private:
    friend class LoadingScreen;
    void LoadResources();
    static std::string Key(const std::string& name);

    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites;
    std::unordered_map<std::string, std::unique_ptr<SpriteStrip>> strips;
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    std::unordered_map<std::string, std::unique_ptr<Sound>> sounds;
    std::unordered_map<std::string, std::unique_ptr<Image>> cpuImages;
    // The loader thread fills the tables while the main thread may look names up.
    mutable std::mutex resourceMutex;
    std::unique_ptr<Sprite> emptySprite;
    std::unique_ptr<SpriteStrip> emptyStrip;
    std::unique_ptr<Music> music;
    Gadget* loadingScreen = nullptr;
    std::atomic<int> loadedCount{0};
    int loadTotal = 228;
    int gameUpdates = 0;
    int gamesStarted = 0;
    SelfPlay* selfPlay = nullptr;
    bool finishing = false;
    int exitStatus = 0;
    void FinishHeadlessRun();
};

// The running game application.
GloobApp* TheApp();
