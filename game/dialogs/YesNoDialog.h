// A question with a round Yes and a round No button. Run() shows it modally
// and returns 1 for Yes, 0 for No; the dialog fades out after returning.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "base/String.h"

class GloobApp;
class Sprite;

class YesNoDialog : public Gadget
{
public:
    // With dimLayer the screen behind the panel is dimmed.
    YesNoDialog(GloobApp* app, bool dimLayer);
    ~YesNoDialog() override;

    // Wraps the text to the panel's text width and keeps it.
    void SetText(const std::string& text);
    // Adds the dialog to the top-level gadgets and waits for an answer:
    // 1 for Yes (or Enter), 0 for No (or Escape).
    int Run();

    void Update() override;
    void Draw() override;
    void Notify(void* sender) override;
    // Enter and Escape act on their typed character, the last event of a key
    // press, so the character never reaches the gadget that gets the focus back.
    void OnChar(int key) override;

    // Drawn centred at (400, 200 + pictureOffset) when set; owned by the caller.
    Sprite* picture = nullptr;
    int pictureOffset = 0;

    float fade = 1;
    float dim = 0;
    bool dimLayer = false;
    bool closing = false;
    std::string text;
    Button yesButton;
    Button noButton;

protected:
    // Dim and fade; true once the fade-out has ended (the dialog is then killed).
    bool StepFade();
    GloobApp* app;
};
