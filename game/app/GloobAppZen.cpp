// Starting a Zen game.
#include "GloobApp.h"

#include "GameInterface.h"

void GloobApp::StartZen()
{
    mode = GameMode::Zen;
    BeginGame(new GameInterface());
}
