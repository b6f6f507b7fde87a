// The state of the game that outlives any one screen: the mode and difficulty
// chosen, the running totals, the players and the high-score lists. The game
// application holds it (and is one); screens, dialogs and game screens reach
// it through State() without knowing the application.
#pragma once

#include "base/HighScoreList.h"
#include "base/ProfileManager.h"
#include "base/Random.h"
#include "core/GameMode.h"
#include "core/PlayStats.h"

#include <cstdint>

class GameState
{
public:
    // The seed for a new Board's generator: the launch seed when one was
    // given (a seeded run repeats), else the next of the game's board seeds.
    uint32_t BoardSeed() const;
    // A game begins: an unseeded run draws its board seeds from `start` (the
    // clock when none is given), so that a game's journal, which keeps that
    // start, builds the same boards again. Returns the start used.
    uint32_t BeginBoardSeeds(int64_t start = -1);
    // The launch seed, or -1 for the clock.
    int64_t LaunchSeed() const { return seed; }
    // Sets the game-mode flags for a new game: exactly one mode, its difficulty
    // (Classic and Speed only; the others play Casual), and whether the saved
    // game is continued.
    void SelectMode(GameMode newMode, Difficulty newDifficulty, bool resumeSaved);
    // The game screen's list for a mode (Classic and Speed; Zen, puzzles and
    // the bonus mode enter none).
    HighScoreList* ListFor(GameMode m);
    // Stores "Begloobed" = true at once and shows the bonus mode's button from now on.
    void UnlockBegloobed();

    GameMode mode = GameMode::Classic;
    Difficulty difficulty = Difficulty::Casual;
    // The next game continues the saved one.
    bool resume = false;
    // The player's choices, read from the settings at start and written back
    // by SaveAll.
    bool showTips = true;
    bool colorBlind = false;
    // No screen shake and no flashing effects (the player's choice, or the
    // desktop's wish until the player makes one).
    bool reducedMotion = false;
    bool firstGame = false;
    bool begloobedUnlocked = false;
    bool outfitsEnabled = true;
    // The application is being destroyed: screens going away now write nothing.
    bool IsTearingDown() const { return tearingDown; }
    bool tearingDown = false;
    // Unlocked since the main menu last showed: the menu reveals the button with its lights.
    bool begloobedJustUnlocked = false;
    // How hard the screen shakes now; the application lets it die down.
    float shake = 0;
    // The version written into saved games.
    const char* saveVersion = "1.24";
    // Games started since the program started (self-play counts them).
    int gamesStarted = 0;
    PlayStats stats;
    ProfileManager profiles;
    HighScoreList classicList, speedList;
    // The list of the game being played (Classic and Speed), else null.
    HighScoreList* activeList = nullptr;

protected:
    // The launch seed, or -1 for the clock.
    int64_t seed = -1;

private:
    // Seeds for the boards of an unseeded game (see BeginBoardSeeds).
    mutable Random boardSeeds;
};

// The running game's state (bound by the application while it lives).
GameState& State();
bool GameStateBound();
void BindGameState(GameState* state);
