// The notice when the player leaves a Classic or Speed game through the menu:
// the game is kept, and can be continued next time. Run() shows it modally
// until OK (or Enter, space or Escape); it then fades out and removes itself.
#pragma once

#include "dialogs/ModalDialog.h"

#include <string>

class GameWillBeSaved final : public ModalDialog
{
public:
    explicit GameWillBeSaved(App* app);
    ~GameWillBeSaved() override;

    // Adds the notice to the top-level gadgets and waits for OK; returns 1.
    int Run();

    void Draw() override;

    static constexpr float kOkX = 400, kOkY = 406, kOkRadius = 35;

    std::string text;
    Button okButton;
};
