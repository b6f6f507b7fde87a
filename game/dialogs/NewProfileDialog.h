// Asks a new player's name and creates the profile. Without any profile yet
// it has no Cancel button, so the game is never left without a player.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

#include <memory>

class EditBox;
class App;

class NewProfileDialog final : public Gadget
{
public:
    // The name box takes the keyboard focus at once.
    explicit NewProfileDialog(App* app);
    ~NewProfileDialog() override;

    // Adds the dialog to the top-level gadgets and runs it modally; returns 0.
    // The dialog also works when only added to the gadgets.
    int Run();

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Enter and Escape act on their typed character, the last event of a key
    // press, so the character never reaches the gadget that gets the focus back.
    void OnChar(int key) override;

    float fade = 1;
    float dim = 0;
    bool closing = false;
    // Set when no profile existed at creation: there is nothing to go back to.
    bool cancelRemoved = false;
    Button okButton;
    Button cancelButton;
    std::unique_ptr<EditBox> nameBox;

private:
    enum class Command
    {
        Create = 1,  // OK, or Enter in the name box
        Cancel,
    };
    // Checks the typed name and creates the profile, or refuses it (a beep
    // for an empty name, a message for a name already taken).
    void TryCreate();
    void StartClosing();
    App* app;
    Gadget* previousFocus = nullptr;
    // Set by Run(): the loop's caller kills the dialog, not the dialog itself.
    bool runModally = false;
};
