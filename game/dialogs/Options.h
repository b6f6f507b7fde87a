// The options dialog: effect and music volumes, display settings, colour-blind
// mode, reduced motion and the way to the credits, the update check and the help screen. Not
// modal: the creator adds it to the top-level gadgets. Volumes and custom
// cursors apply at once; the rest applies when the dialog goes away.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

#include <memory>
#include <string>

class App;
class Slider;
class SoundInstance;

class Options final : public Gadget
{
public:
    // Takes the keyboard focus (Enter and Escape mean Done) and, when the
    // application's dialog slot is free, takes that slot.
    explicit Options(App* app);
    // Applies the display mode, the colour-blind flag and a pending hardware
    // change, stores the volumes, clears the dialog slot when it points here, and
    // restarts the application when the player asked for it.
    ~Options() override;
    // Applies the choices as the dialog goes away (display mode, colour-blind
    // marks, volumes; a restart when asked) and writes the settings.
    void Kill() override;
    // Hands the choices made so far to the game and its settings without
    // writing anything (SaveAll uses it while the dialog is still open).
    void KeepChoices();

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Enter and Escape act on their typed character, the last event of a key
    // press, so the character never reaches the gadget that gets the focus back.
    void OnChar(int key) override;
    // The keys start on Done. Tab goes through the language line, the volumes,
    // the check boxes, the resolutions and the buttons along the bottom.
    Gadget* DefaultFocus() override { return &doneButton; }
    std::vector<Gadget*> FocusOrder() override;

    // Off when opened over the in-game menu, whose dim layer is already there.
    bool dimLayer = true;

    float fade = 0;
    float dim = 0;
    bool closing = false;
    bool fullscreen = false;
    bool depth32 = true;
    bool colorBlind = false;
    // No screen shake and no flashing; stored only once changed here, so that
    // until then the desktop's wish counts.
    bool reducedMotion = false;
    // True: the next start runs without hardware acceleration.
    bool safeModeChoice = false;
    int width = 800, height = 600;
    bool restartNow = false;
    bool restartDeclined = false;
    // While set, the dialog hides itself under any gadget opened above it.
    bool drawCheck = true;
    bool updateChecks = false;

    Button windowedBox, cursorsBox, hardwareBox, colorBlindBox, motionBox;
    Button res640, res800, res1024, res1280;
    Button creditsButton, updateButton, helpButton, doneButton;
    // The language line: each click chooses the next language (the first
    // choice, empty, follows the desktop). It applies after a restart.
    Button languageButton;
    std::string languageChoice;
    std::unique_ptr<Slider> effectsSlider, musicSlider;

    // Re-checks which resolutions can be chosen (the desktop, the display's
    // modes, the acceleration choice) and moves a chosen one that cannot down
    // to the next smaller size.
    void RefreshResolutionButtons();

private:
    enum class Command
    {
        Windowed = 1,
        Cursors,
        ColorBlind,
        ReducedMotion,
        Hardware,
        Resolution640,
        Resolution800,
        Resolution1024,
        Resolution1280,
        Done,
        EffectsVolume,
        MusicVolume,
        Help,
        Credits,
        Update,
        Language,
    };
    // The text of the language line for the current choice.
    std::string LanguageLine() const;
    void ChooseNextLanguage();
    void ToggleWindowed();
    void ToggleHardware();
    void ChooseResolution(int w, int h);
    void PressDone();
    void StartClosing();
    void Finish();
    App* app;
    // One instance of the pop sound, borrowed from the application's sound.
    SoundInstance* sample = nullptr;
    Gadget* previousFocus = nullptr;
    // The device's fullscreen flag as last seen, so Alt+Enter while the dialog
    // is open is not undone when it closes.
    bool deviceFullscreen = false;
    bool reducedMotionAtOpen = false;
};
