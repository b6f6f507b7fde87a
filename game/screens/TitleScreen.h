// The first screen: the title picture with its loading bar while the loader
// thread works, then a play button that leads to the main menu (or, on a
// first start, to a new player and a first game).
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "base/ObjectManager.h"
#include "base/Point.h"
#include "render/Sprite.h"

class App;

class TitleScreen final : public Gadget
{
public:
    // Loads its own pictures: it shows while the game's resources still load.
    explicit TitleScreen(App* app);
    // Deletes the title animation; from now on the game keeps running in the background.
    ~TitleScreen() override;

    // Loading is complete: the play button takes its place.
    void LoadingDone();
    bool IsLoaded() const { return loaded; }

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Enter and Space press Play once it shows.
    void OnChar(int key) override;

    // The share of the resources loaded, 0..1, as the bar shows it (1 once the loader has stopped).
    float Progress() const;
    // How strongly the play word trembles right now (3.5 when the pointer arrives, falling to 0).
    float Glow() const { return glow; }
    int EffectCount() const { return effects.Count(); }

    // Off screen with no size until loading is done, so it cannot be clicked.
    Button playButton;

protected:
    App* app;
    bool loaded = false;

private:
    enum class Command
    {
        Play = 1,
    };
    void StartFirstGame();

    Sprite title, titleWord, loadingWord, playWord, outline, bar, barBack;
    ObjectManager effects;
    float glow = 0;
    bool wasHovered = false;
    bool spawnOutline = true;
    // This update's tremble of the play word (drawing must not draw random numbers).
    Point jitter;
};
