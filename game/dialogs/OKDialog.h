// A message box: a wrapped text, an optional picture above it and one round
// OK button. Run() shows it modally; it fades out after returning.
#pragma once

#include "core/Resources.h"
#include "dialogs/ModalDialog.h"
#include "base/String.h"

class Sprite;

class OKDialog final : public ModalDialog
{
public:
    // With dimLayer the screen behind the panel is dimmed.
    OKDialog(App* app, bool dimLayer);
    ~OKDialog() override;

    // Wraps the text to the panel's text width and keeps it.
    void SetText(const std::string& text);
    // Adds the dialog to the top-level gadgets and waits for OK (or Enter or
    // Escape); returns 1. The dialog then fades out by itself.
    int Run();
    // Adds the dialog to the top-level gadgets without waiting: OK (or Enter,
    // Space or Escape) fades it out. The caller goes on at once.
    void Show();

    void Draw() override;

    // Drawn centred at (400, 200) when set; owned by the caller (usually Res().Tex(...)).
    Sprite* picture = nullptr;

    bool dimLayer = false;
    bool modeless = false;
    std::string text;
    Button okButton;

protected:
    // Shown without waiting, the answer closes the dialog instead of ending a modal run.
    void Answer(int answer) override;
    bool TakesKeys() override { return InModalLoop() || modeless; }
};
