/*
 * Keeps the mode choice, board seeding and the Begloobed unlock on the one bound GameState, which
 * State() checks before handing it out.
 */
#include "core/GameState.h"

#include "Platform.h"
#include "base/Check.h"
#include "core/GameSettings.h"

namespace
{
GameState* boundState = nullptr;
} // namespace

// A launch seed of 0 or more gives every board the same seed. Otherwise the mutable generator
// advances, which is why this can be const.
uint32_t GameState::BoardSeed() const { return seed >= 0 ? uint32_t(seed) : uint32_t(boardSeeds.Next()); }

uint32_t GameState::BeginBoardSeeds(int64_t start)
{
    // A negative start takes the platform's time seed. The value used is returned so that the
    // caller can keep it.
    const uint32_t used = start >= 0 ? uint32_t(start) : platform::TimeSeed();
    boardSeeds.Seed(used);
    return used;
}

void GameState::SelectMode(GameMode newMode, Difficulty newDifficulty, bool resumeSaved)
{
    mode = newMode;
    difficulty = (newMode == GameMode::Classic || newMode == GameMode::Speed) ? newDifficulty : Difficulty::Casual;
    resume = resumeSaved;
}

HighScoreList* GameState::ListFor(GameMode m)
{
    if (m == GameMode::Classic) return &classicList;
    if (m == GameMode::Speed) return &speedList;
    return nullptr;
}

void GameState::UnlockBegloobed()
{
    // Written at once: the unlock is kept even if the run ends badly.
    Settings().SetBegloobedUnlocked(true);
    Settings().Save();
    // This flag is set only on the first unlock, so a repeated call does not light the menu button
    // again.
    if (!begloobedUnlocked) begloobedJustUnlocked = true;
    begloobedUnlocked = true;
}

GameState& State()
{
    GLOOB_CHECK(boundState != nullptr);
    return *boundState;
}

bool GameStateBound() { return boundState != nullptr; }

void BindGameState(GameState* state) { boundState = state; }
