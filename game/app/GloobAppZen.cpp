// Starting a Zen game.
#include "app/GloobApp.h"

#include "modes/GameInterface_Zen.h"

void GloobApp::StartZen()
{
    mode = GameMode::Zen;
    BeginGame(new GameInterface_Zen());
}
