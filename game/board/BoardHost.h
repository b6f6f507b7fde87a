// What the Board asks of the game screen that holds it, and all it reports to
// it. The Board knows the rules of the grid; everything around it (score,
// level, bottle, speed bar, trophies, undo, dialogs, the running totals) is
// the host's. The game screens of every mode implement this.
#pragma once

#include "core/GameMode.h"
#include "core/PlayStats.h"
#include "core/Trophy.h"

#include <cstdint>

class ObjectManager;

class BoardHost
{
public:
    // ---- Where the Board's effects live: the host updates and draws them
    // above the board, and keeps them when the board is replaced.
    virtual ObjectManager& Effects() = 0;

    // ---- The state of play the rules read ----
    virtual GameMode Mode() const = 0;
    virtual Difficulty CurrentDifficulty() const = 0;
    virtual bool TipsOn() const = 0;
    virtual bool ColorBlind() const = 0;
    // No screen shake and no flashing: a bumped lock's line is marked steadily.
    virtual bool ReducedMotion() const = 0;
    // Now and then a new gloob comes dressed up.
    virtual bool OutfitsOn() const = 0;
    // The seed for a new Board's generator.
    virtual uint32_t BoardSeed() const = 0;
    virtual int Level() const = 0;
    // The level the rules use: Expert starts further on.
    virtual int EffectiveLevel() const = 0;
    // Past level 6, the chance per level of an extra lock.
    virtual int ExtraLockFactor() const = 0;
    // Trophies can be won in this game (the strong preview is for beginners).
    virtual bool TrophiesAllowed() const = 0;
    // Scrambles the player has (up to three are drawn).
    virtual int ScramblesShown() const = 0;
    virtual bool IsPaused() const = 0;
    // A dialog is up that interrupts play (level-up, no moves, game over, trophy).
    virtual bool ShowsDialog() const = 0;
    virtual bool ShowsLevelEndDialog() const = 0;
    virtual bool GameOverShown() const = 0;
    // Popping is held back (a trophy is shown or the game is over).
    virtual bool BlocksPopping() const = 0;
    virtual float BottleFillPercent() const = 0;
    // Zen's charms earned (its rainbow rule counts them).
    virtual int ZenCounter() const = 0;
    // The running totals of play.
    virtual PlayStats& Stats() = 0;

    // ---- What happened ----
    virtual void AddScore(int points) = 0;
    virtual void AwardTrophy(Trophy trophy) = 0;
    // One gloob popped (the per-game tally), and the lifetime counters.
    virtual void PopCounter() = 0;
    virtual void CountPop() = 0;
    virtual void CountFatPop() = 0;
    virtual void CountSuperPop() = 0;
    virtual void MarkFatSeen() = 0;
    virtual void MarkFatPopped() = 0;
    // A move that popped nothing.
    virtual void BadMoveMade() = 0;
    // A move that popped several groups at once.
    virtual void CountCombo() = 0;
    // A lock appeared on the board.
    virtual void LockAppeared() = 0;
    virtual void ReduceSpeedBar(int popped) = 0;
    // Holds the speed bar for a number of updates (a scramble in Speed).
    virtual void PauseSpeedBar(int ticks) = 0;
    virtual void SetHintBlink(int ticks) = 0;
    virtual void ShowNoMoves() = 0;
    virtual void PushUndo() = 0;
    virtual void DropUndo() = 0;
    // The board shakes the screen by this much.
    virtual void SetShake(float amount) = 0;
    // A popped gloob's eyes reached the bottle: `units` of fill, ten times
    // as much for a sparkling eye. Also called while the host is going away.
    virtual void CatchEye(float units, bool sparkling) = 0;
    // A puzzle board was cleared (puzzle mode only).
    virtual void PuzzleSolved() {}
    // Draws the level badge in the board's corner, at screen coordinates.
    virtual void DrawLevelBadge(float centreX, float centreY) = 0;

protected:
    ~BoardHost() = default;
};
