// The options dialog: effect and music volumes, display settings, colour-blind
// mode and the way to the credits, the update check and the help screen. Not
// modal: the creator adds it to the top-level gadgets. Volumes and custom
// cursors apply at once; the rest applies when the dialog goes away.
#pragma once

#include "Button.h"
#include "Gadget.h"

#include <memory>

class GloobApp;
class Slider;
class SoundInstance;

class Options final : public Gadget
{
public:
    explicit Options(GloobApp* app);
    // Applies the display mode, the colour-blind flag and a pending hardware
    // change, and restarts the application when the player asked for it.
    ~Options() override;

    void Update() override;
    void Draw() override;
    void Notify(void* sender) override;
    void OnKeyDown(int key) override;

    // Off when opened over the in-game menu, whose dim layer is already there.
    bool dimLayer = true;

    float fade = 0;
    float dim = 0;
    bool closing = false;
    bool fullscreen = false;
    bool depth32 = true;
    bool colorBlind = false;
    bool safeModeChoice = false;
    int width = 800, height = 600;
    bool restartNow = false;
    bool restartDeclined = false;
    bool drawCheck = true;
    bool updateChecks = false;

    Button windowedBox, cursorsBox, hardwareBox, colorBlindBox;
    Button res640, res800, res1024, res1280;
    Button creditsButton, updateButton, helpButton, doneButton;
    std::unique_ptr<Slider> effectsSlider, musicSlider;

private:
    void RefreshResolutionButtons();
    void ToggleHardware();
    void ChooseResolution(int w, int h);
    void PressDone();
    GloobApp* app;
    std::unique_ptr<SoundInstance> sample;
};
