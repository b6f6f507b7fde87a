// Starting the puzzle mode, and the dance after its last level.
#include "GloobApp.h"

#include "Dance.h"
#include "GameInterface_Mindbender.h"

void GloobApp::StartMindBender()
{
    mode = GameMode::Mindbender;
    BeginGame(new GameInterface_Mindbender());
}

void GloobApp::GoToDance()
{
    ClearScreens();
    auto* screen = new Dance(this);
    dance = screen;
    gadgets.Add(screen);
}
