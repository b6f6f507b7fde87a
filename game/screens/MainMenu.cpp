#include "MainMenu.h"

#include "GloobApp.h"

MainMenu::MainMenu(GloobApp* owner) : app(owner)
{
    debugName = "MainMenu";
    SetFullScreen();
}

MainMenu::~MainMenu() = default;

bool MainMenu::SavedGameUsable(const std::string&) { return false; }
