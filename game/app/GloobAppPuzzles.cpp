// Starting the puzzle mode, and the dance after its last level.
#include "GloobApp.h"

#include "GameInterface.h"

void GloobApp::StartMindBender()
{
    mode = GameMode::Mindbender;
    BeginGame(new GameInterface());
}

void GloobApp::GoToDance()
{
    GoToMainMenu();
}
