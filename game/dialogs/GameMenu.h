// The in-game menu that the game screen runs modally: return to the game,
// options, or leave to the main menu.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

class App;

class GameMenu final : public Gadget
{
public:
    explicit GameMenu(App* app);
    ~GameMenu() override;

    // Runs modally; returns 0 to go back to the game, 1 to leave to the main menu.
    int Run();

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Enter and Escape act on their typed character, the last event of a key
    // press, so the character never reaches the gadget that gets the focus back.
    void OnChar(int key) override;

    float fade = 1;
    float dim = 0;
    float slide = 600;
    bool closing = false;
    Button returnButton, optionsButton, mainMenuButton;

private:
    enum class Command
    {
        Return = 1,
        Options,
        MainMenu,
    };
    App* app;
};
