// The in-game screen of Classic, Speed and the bonus mode: a full-screen gadget
// that owns the Board and everything around it (score, scrambles, level,
// bottle, speed bar, hint and menu buttons, backdrop, trophies, lifetime pop
// counters) and turns the Board's reports into progression.
#pragma once

#include "base/Color.h"
#include "board/BoardHost.h"
#include "gui/Gadget.h"
#include "core/GameMode.h"
#include "base/ObjectManager.h"
#include "base/Registry.h"
#include "base/String.h"

#include <vector>

class Board;
class Button;
class Gloob;
class App;
class Image;
class IOBuffer;
class Oscillator;
class Sprite;

class GameInterface : public Gadget, public BoardHost
{
public:
    GameInterface();
    ~GameInterface() override;
    // Writes the player's records (SavePlayerRecords) and the settings as the game goes away.
    void Kill() override;

    void Update() override;
    void Draw() override;
    void DrawOverlay() override;
    void OnCommand(Gadget& sender) override;
    void OnChar(int key) override;
    // Board keys (arrows, Enter, the slide modifiers) go on to the Board;
    // Escape first puts back a line the keys took up.
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    // The hint key: the hint button's click, when the button is there to click.
    void PressHint();

    // Adds points (doubled in Expert); score marks may grant scrambles.
    void AddScore(int points) override;
    // Fills the bottle; a full bottle ends the level.
    virtual void AddToBottle(float units);
    void PushUndo() override;
    void DropUndo() override;
    virtual void PopUndo();
    virtual void LevelComplete();

    // Runs the in-game menu (return, options, main menu) over the held game.
    void OpenGameMenu();
    // The first hint of a game that would cost something asks first: a hint
    // takes back the points and the bottle of the last moves. True when the
    // hint may go ahead (asked and accepted, or nothing to ask).
    bool HintPriceAccepted();
    // The game holds still under a dialog of its own (in-game menu, hint
    // price): no drag, hover or keys; the game and its overlays are held.
    // ResumeAfterDialog lets them go again (`release`: a game being left stays held).
    void HoldUnderDialog();
    void ResumeAfterDialog(bool release);
    // The question about a hint's price, as the player reads it.
    static const char* const kHintPriceQuestion;
    // 1 pauses, 0 resumes, -1 toggles.
    void SetPaused(int mode);
    bool IsPaused() const override { return paused; }
    // The Board found no move.
    void ShowNoMoves() override;
    // Queues trophy `index` (1..26) for its award when trophies are allowed and
    // the player does not own it yet; owning every other trophy queues 25 too.
    void AwardTrophy(Trophy trophy) override;
    void CountPop() override;
    void CountFatPop() override;
    void CountSuperPop() override;
    void MarkFatSeen() override;
    void MarkFatPopped() override;
    // Speed mode: every popped gloob lowers the bar.
    void ReduceSpeedBar(int popped) override;
    void SetHintBlink(int ticks) override { hintBlinkTicks = ticks; }
    void LoadLevelTuning();
    // The level-up sequence ran: set the board up for the next level.
    void NextLevel();
    void SetBackdrop(int from, int to);
    void BuildLevelBadge(int forLevel);
    void DrawLevelBadge(float centreX, float centreY) override;
    // Developer keys while cheats are on; a mode whose board they would spoil replaces them.
    virtual void CheatKeys();

    // ---- Saved games ----
    // The file a mode's game is saved to in the player's folder; empty for a
    // mode that is never saved.
    static const char* SaveFileName(GameMode mode);
    // Writes the running game to its mode's file. Nothing is written while the
    // game-over screen is up, for the bonus mode, or before the first move of
    // Classic and Speed. Returns whether a file was written.
    bool SaveGame();
    // The player's records kept outside the saved game: trophies won and not
    // shown yet, whether trophies are allowed, and the lifetime statistics.
    // Written when the game goes away (Kill) and by the application's SaveAll;
    // whether trophies are allowed goes into the settings, written with them.
    void SavePlayerRecords();
    // Reads the mode's file into this freshly made game. A file that does not
    // check out is set aside (see SetSavedGameAside) and the game stays as it
    // was (a new one).
    bool LoadGame();
    // The one check of a saved game, shared by the menu's "Continue?" and the
    // loader: the whole record of the mode reads back and checks out. Nothing
    // is applied.
    static bool CheckRecord(IOBuffer& in, GameMode mode, const char* saveVersion);
    // Whether the saved game at the path (its file name gives the mode) can be
    // continued; one that cannot is set aside and the player told.
    static bool SavedGameReadable(const std::string& path);
    // A saved game that could not be read is renamed aside, never deleted, and
    // the player is told.
    static void SetSavedGameAside(const std::string& path);
    // The record itself: written after the board is brought to rest; read in
    // full and checked before any of it is applied.
    void WriteRecord(IOBuffer& out);
    bool ReadRecord(IOBuffer& in);
    // The tails of the modes that keep more than Classic and Speed.
    virtual void WriteModeRecord(IOBuffer&) const {}
    virtual bool ReadModeRecord(IOBuffer&) { return true; }
    // Called once the whole record has been checked and applied, so that a mode
    // puts the tail it read (and checked) in place only when the rest is good.
    virtual void ModeRecordApplied() {}
    // Brings a mode's own moving parts to rest before its record is written
    // (what is on its way is finished, so nothing earned is lost).
    virtual void SettleModeForSave() {}
    // A loaded game pops what stands once no screen change runs.
    bool resolveAfterLoad = false;

    // Pops counted by the Board (a plain per-game tally).
    void PopCounter() override;
    // A dialog is on screen that interrupts play (level-up, no moves, game over, trophy).
    bool ShowsDialog() const override;
    bool ShowsLevelEndDialog() const override { return levelUp != nullptr; }
    bool GameOverShown() const override { return gameOver != nullptr; }
    bool NoMovesShown() const { return noMoves != nullptr; }
    // Popping is held back while a trophy is shown or the game is over.
    bool BlocksPopping() const override { return trophyInProgress || gameOver != nullptr; }
    float BottleFillPercent() const override { return bottleCapacity > 0 ? 100.0f * bottleFill / bottleCapacity : 100.0f; }
    // Eyes still on their way to the bottle.
    int EyesInFlight() const;
    // Zen's charms earned (its rainbow rule counts them); the other modes have none.
    int ZenCounter() const override { return 0; }
    int EffectiveLevel() const override;

    // ---- The rest of what the Board asks of its host ----
    ObjectManager& Effects() override;
    GameMode Mode() const override;
    Difficulty CurrentDifficulty() const override;
    bool TipsOn() const override;
    bool ColorBlind() const override;
    bool ReducedMotion() const override;
    bool OutfitsOn() const override;
    uint32_t BoardSeed() const override;
    int Level() const override { return level; }
    int ExtraLockFactor() const override { return extraLockFactor; }
    bool TrophiesAllowed() const override { return allowTrophies; }
    int ScramblesShown() const override { return scramblesShown; }
    PlayStats& Stats() override;
    void BadMoveMade() override { noBadMove = false; }
    void CountCombo() override { comboCount++; }
    void LockAppeared() override;
    void PauseSpeedBar(int ticks) override { speedPauseTicks = ticks; }
    void SetShake(float amount) override;
    void CatchEye(float units, bool sparkling) override;

    // Called by the level-up, no-moves and game-over gadgets when they go away.
    void LevelUpEnded() { levelUp = nullptr; }
    void NoMovesEnded() { noMoves = nullptr; }
    void GameOverEnded() { gameOver = nullptr; }
    void SetGameOver(Gadget* screen) { gameOver = screen; }

    App* app;
    Board* board = nullptr;
    int score = 0;
    String scoreText = "0";
    Color scoreTint{1, 1, 1, 1};
    int scoreBlinkTicks = 0;
    bool scoreSpin = false;
    float scoreSpinOffset = 0;
    int scoreSpinDirection = 1;
    int scrambles = 0;
    int scramblesShown = 0;
    bool scrambleGainActive = false;
    int scrambleGainTicks = 0;
    int bonusThresholds[5] = {};
    int level = 1;
    float bottleFill = 0;
    float bottleCapacity = 120;
    float corkOffset = -600;
    float bottleAngle = 226;
    float veilAlpha = 0;
    float levelFade = 1;
    float bottleShake = 0;
    float bottleOffsetX = 0, bottleOffsetY = 0;
    float bottleAlpha = 0.5f;
    bool bubbling = false;
    bool noBubbles = false;
    float bubbleAngle = 0;
    float speedBar = 0;
    float speedIncrement = 0.0008f;
    float speedWarnAt = 0.68f, speedWarn2At = 1.0f;
    bool speedWarned = false, speedWarned2 = false, speedOverflowed = false;
    int speedPauseTicks = 0;
    bool hintShakeActive = false;
    int hintShakeTicks = 0;
    int hintBlinkTicks = 0;
    bool trophiesOwned[27] = {};
    bool allowTrophies = false;
    std::vector<int> pendingTrophies;
    bool trophyInProgress = false;
    bool levelUpPending = false;
    int fatState = 0;
    bool noHintUsed = true;
    // The player has been told this game what a hint costs.
    bool hintPriceTold = false;
    bool noBadMove = true;
    int warningFreeLevels = 0;
    int lockFreeLevels = 0;
    bool lockSeen = false;
    int totalPopped = 0, totalPoppedFatties = 0, totalPoppedSupers = 0;
    int expertLevelOffset = 0;
    int extraLockFactor = 3;
    struct UndoEntry
    {
        int score, bottleFill;
    };
    std::vector<UndoEntry> undoStack;
    int backdropIndex = 0, backdropFadeFrom = 0, backdropFadeTo = 0;
    bool backdropFading = false;
    float fadeOut = 1, fadeIn = 0;
    Sprite* levelBadge = nullptr;
    bool statisticsFrozen = false;
    Registry tuning;
    ObjectManager effects;
    ObjectManager bubbles;
    Button* hintButton = nullptr;
    Button* menuButton = nullptr;
    Gadget* levelUp = nullptr;
    Gadget* noMoves = nullptr;
    Gadget* gameOver = nullptr;
    Gadget* pauseOverlay = nullptr;
    // The award of a trophy on screen, and the last trophy awarded (the
    // trophy room shown after it lets that one fly in).
    Gadget* trophyAward = nullptr;
    int lastTrophy = 0;
    // A trophy was awarded: the trophy room is shown over the game as soon as
    // play is quiet (no level-up, no-moves panel, game over or falling gloobs).
    bool trophyRoomDue = false;
    // Leaving a Classic or Speed game through the menu saves it and says so
    // first. Set once the game can be saved; until then leaving says nothing.
    bool savesOnLeave = false;
    int comboCount = 0;
    int poppedThisGame = 0;
    bool destroying = false;

protected:
    // What the game screen's own buttons ask for (a puzzle game adds its own).
    enum class Command
    {
        Hint = 1,
        Menu,
    };
    // Drawn right over the backdrop, under the marquee and everything else.
    virtual void DrawOverBackdrop() {}
    void UpdateSpeedBar();
    void DrawBottle();
    void DrawScore();
    void SaveProfileStatistics();
    // Shows the oldest queued trophy; afterwards the board pops what stands.
    void ShowNextTrophy();
    // Play is quiet enough to set the game aside for the trophy room.
    bool QuietForTrophyRoom() const;

    bool paused = false;
    bool menuOpen = false;
    // An Escape press put a taken-up line back: its character opens no menu.
    bool escapeTaken = false;
    Oscillator* scoreBlink = nullptr;
    float hintPulse = 0;
    Image* badgeImage = nullptr;
};
