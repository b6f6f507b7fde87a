// Starting the puzzle mode, and the dance after its last level.
#include "app/GloobApp.h"

#include "screens/Dance.h"
#include "modes/GameInterface_Mindbender.h"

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
