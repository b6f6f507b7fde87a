// A question with a round Yes and a round No button. Run() shows it modally
// and returns 1 for Yes, 0 for No; the dialog fades out after returning.
#pragma once

#include "dialogs/ModalDialog.h"
#include "base/String.h"

class Sprite;

class YesNoDialog : public ModalDialog
{
public:
    // With dimLayer the screen behind the panel is dimmed.
    YesNoDialog(App* app, bool dimLayer);
    ~YesNoDialog() override;

    // Wraps the text to the panel's text width and keeps it.
    void SetText(const std::string& text);
    // Adds the dialog to the top-level gadgets and waits for an answer:
    // 1 for Yes (or Enter), 0 for No (or Escape).
    int Run();
    // For a question whose Yes loses something (quits, deletes, restarts): No
    // takes the focus and Enter answers No, so that Yes is only ever chosen
    // on purpose (a click, or the keys moved onto it).
    void SetYesLoses();
    bool YesLoses() const { return yesLoses; }

    void Draw() override;
    // Yes, or No when Yes loses something.
    Gadget* DefaultFocus() override;

    // Drawn centred at (400, 200 + pictureOffset) when set; owned by the caller.
    Sprite* picture = nullptr;
    int pictureOffset = 0;

    bool dimLayer = false;
    std::string text;
    Button yesButton;
    Button noButton;

private:
    bool yesLoses = false;
};
