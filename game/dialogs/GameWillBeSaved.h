// The notice when the player leaves a Classic or Speed game through the menu:
// the game is kept, and can be continued next time. Run() shows it modally
// until OK (or Enter, space or Escape); it then fades out and removes itself.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

#include <string>

class GloobApp;

class GameWillBeSaved final : public Gadget
{
public:
    explicit GameWillBeSaved(GloobApp* app);
    ~GameWillBeSaved() override;

    // Adds the notice to the top-level gadgets and waits for OK; returns 1.
    int Run();

    void Update() override;
    void Draw() override;
    void Notify(void* sender) override;
    void OnChar(int key) override;

    static constexpr float kOkX = 400, kOkY = 406, kOkRadius = 35;

    // How far below its place the content is drawn, shrinking as it slides in.
    float offset = 600;
    float fade = 1;
    bool closing = false;
    std::string text;
    Button okButton;

private:
    void PlaceButton();
    GloobApp* app;
};
