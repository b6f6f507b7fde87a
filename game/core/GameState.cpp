#include "core/GameState.h"

#include "Platform.h"
#include "base/Check.h"

namespace
{
GameState* boundState = nullptr;
} // namespace

uint32_t GameState::BoardSeed() const { return seed >= 0 ? uint32_t(seed) : platform::TimeSeed(); }

GameState& State()
{
    GLOOB_CHECK(boundState != nullptr);
    return *boundState;
}

bool GameStateBound() { return boundState != nullptr; }

void BindGameState(GameState* state) { boundState = state; }
