// The question before a Classic or Speed game when the player's saved game of
// that mode exists: continue it, or start anew (the saved game is then lost
// once the new game is saved). Run() shows it modally and returns 1 for Yes,
// 0 for No, kBackedOut for Escape; the dialog then fades out and removes itself.
#pragma once

#include "dialogs/ModalDialog.h"

#include <string>

class ContinueGame final : public ModalDialog
{
public:
    explicit ContinueGame(App* app);
    ~ContinueGame() override;

    // Adds the question to the top-level gadgets and waits for the answer:
    // 1 Yes (or Enter), 0 No, kBackedOut (Escape: neither, the saved game kept).
    int Run();

    void Draw() override;

    static constexpr float kYesX = 323, kNoX = 477, kButtonY = 395, kButtonRadius = 40;

    std::string text;
    Button yesButton;
    Button noButton;
};
