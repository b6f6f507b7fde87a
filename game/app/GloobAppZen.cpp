// Starting a Zen game.
#include "GloobApp.h"

#include "GameInterface_Zen.h"

void GloobApp::StartZen()
{
    mode = GameMode::Zen;
    BeginGame(new GameInterface_Zen());
}
