// The question before a new Classic or Speed game: two round buttons, Casual
// and Expert. Run() shows it modally and returns 0 for Casual, 1 for Expert,
// kBackedOut for Escape; the dialog then fades out and removes itself.
#pragma once

#include "dialogs/ModalDialog.h"

#include <string>

class DifficultyDialog final : public ModalDialog
{
public:
    // Slides in from below while the screen dims; with `inPlace` it shows at
    // once, fully dimmed.
    explicit DifficultyDialog(App* app, bool inPlace = false);
    ~DifficultyDialog() override;

    // Adds the dialog to the top-level gadgets and waits for a choice:
    // 0 Casual, 1 Expert, kBackedOut (Escape: no game). The dialog fades out
    // afterwards by itself.
    int Run();

    void Draw() override;

    // Centres and radius of the two round buttons.
    static constexpr float kCasualX = 337, kExpertX = 463, kButtonY = 392, kButtonRadius = 53;

    // Off: the screen behind is not dimmed (switched off while the dialog
    // closes over the tutorial, which starts at the same time).
    bool dimLayer = true;
    std::string text;
    Button casualButton;
    Button expertButton;
};
