// The award of one trophy over the game: the "New trophy!" panel slides in,
// the trophy drops from its cover onto the pedestal with a flash and a ring of
// stars, its title and description fade in, and a click lets the game go on.
// Creating the dialog records the trophy in the player's "INFO.CFG" at once.
//
// Phases: 0 the panel slides in, 1 the trophy's cover fades, 2 the trophy
// drops, 3 the shine turns, 4 the texts fade in, 5 waits for a click, 6 fades.
#pragma once

#include "gui/Gadget.h"
#include "core/GlowText.h"
#include "base/ObjectManager.h"
#include "base/String.h"

class App;

class TrophyAward final : public Gadget
{
public:
    // Records trophy n as received now and, with a game running, quiets its gloobs.
    TrophyAward(App* app, int trophy);
    ~TrophyAward() override;

    // Adds the dialog to the top-level gadgets, shows it modally until it has
    // faded out, then removes it. Returns the trophy's number.
    int Run();

    void Update() override;
    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;
    // Enter, space or Escape also continue once the dialog asks for a click.
    void OnChar(int key) override;

    int Trophy() const { return trophy; }
    int Phase() const { return phase; }
    bool WaitingForClick() const { return phase == 5; }

    // Where the trophy rests on the pedestal, and the panel's resting left edge.
    static constexpr float kRestY = 405;
    static constexpr float kPanelX = 300;

private:
    void Continue();

    App* app;
    int trophy;
    int phase = 0;
    int phaseTicks = 0;
    float panelX;
    float trophyY = 190;
    float trophyScale;
    float cover = 1;
    float shine = 0;
    float textFade = 0;
    float clickFade = 0;
    float contentFade = 1;
    float veil = 0;
    float flash = 0;
    String description;
    GlowText title;
    ObjectManager effects;
};
