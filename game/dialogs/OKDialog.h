// A message box: a wrapped text, an optional picture above it and one round
// OK button. Run() shows it modally; it fades out after returning.
#pragma once

#include "gui/Button.h"
#include "core/Resources.h"
#include "gui/Gadget.h"
#include "base/String.h"

class GloobApp;
class Sprite;

class OKDialog final : public Gadget
{
public:
    // With dimLayer the screen behind the panel is dimmed.
    OKDialog(GloobApp* app, bool dimLayer);
    ~OKDialog() override;

    // Wraps the text to the panel's text width and keeps it.
    void SetText(const std::string& text);
    // Adds the dialog to the top-level gadgets and waits for OK (or Enter or
    // Escape); returns 1. The dialog then fades out by itself.
    int Run();
    // Adds the dialog to the top-level gadgets without waiting: OK (or Enter,
    // Space or Escape) fades it out. The caller goes on at once.
    void Show();

    void Update() override;
    void Draw() override;
    void Notify(void* sender) override;
    // Enter and Escape act on their typed character, the last event of a key
    // press, so the character never reaches the gadget that gets the focus back.
    void OnChar(int key) override;

    // Drawn centred at (400, 200) when set; owned by the caller (usually Res().Tex(...)).
    Sprite* picture = nullptr;

    float fade = 1;
    float dim = 0;
    bool dimLayer = false;
    bool closing = false;
    bool modeless = false;
    std::string text;
    Button okButton;

protected:
    void Close();

    GloobApp* app;
    Gadget* previousFocus = nullptr;
};
