// The question before a Classic or Speed game when the player's saved game of
// that mode exists: continue it, or start anew (the saved game is then lost
// once the new game is saved). Run() shows it modally and returns 1 for Yes,
// 0 for No; the dialog then fades out and removes itself.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

#include <string>

class GloobApp;

class ContinueGame final : public Gadget
{
public:
    explicit ContinueGame(GloobApp* app);
    ~ContinueGame() override;

    // Adds the question to the top-level gadgets and waits for the answer:
    // 1 Yes (or Enter), 0 No (or Escape).
    int Run();

    void Update() override;
    void Draw() override;
    void Notify(void* sender) override;
    void OnChar(int key) override;

    static constexpr float kYesX = 323, kNoX = 477, kButtonY = 395, kButtonRadius = 40;

    // How far below its place the content is drawn, shrinking as it slides in.
    float offset = 600;
    float dim = 0;
    float fade = 1;
    bool closing = false;
    std::string text;
    Button yesButton;
    Button noButton;

private:
    void PlaceButtons();
    GloobApp* app;
};
