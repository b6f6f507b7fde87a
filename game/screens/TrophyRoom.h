// The trophy room: all twenty-six trophies in their niches on the wall, the
// player's own in colour under a warm light and the others as dark shapes. Pointing at one names it; clicking an
// owned one brings it to the middle, large, with its title, description and
// the day it was received. Reached from the main menu and, after a trophy
// award, over the running game (the new trophy then flies in to its place).
//
// A secret: clicking five owned trophies in a certain order (none enlarged
// in between counts; a locked one does not break the order, a wrong owned one
// does) unlocks the bonus mode.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "core/GlowText.h"
#include "base/ObjectManager.h"
#include "base/Point.h"
#include "core/Trophies.h"

class App;

class TrophyRoom final : public Gadget
{
public:
    // `overGame`: the room stands over a game set aside and its button leads
    // back to it; `newTrophy` (0: none) flies in along a spiral.
    TrophyRoom(App* app, bool overGame, int newTrophy);
    ~TrophyRoom() override;

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Escape presses the way back.
    Gadget* CancelGadget() override { return &backButton; }
    void OnMouseDown(int x, int y, int button) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;

    // The trophy whose picture lies under the point (screen), or 0.
    int TrophyAt(float x, float y);
    // The centre of trophy n's place on the wall: the design's place, pushed
    // in from the room's left edge just enough for the trophy to stay inside
    // (the room's background paints a niche and a shelf at each).
    static Point PlaceCentre(int n);

    bool Owned(int n) const { return n >= 1 && n <= Trophies::kCount && record.owned[n]; }
    // The trophy shown large (also while it grows or shrinks), or 0.
    int Enlarged() const { return enlarged; }
    bool EnlargeSettled() const { return enlarged != 0 && zoom >= 1 && !shrinking; }
    // Correct clicks of the secret order so far.
    int SecretStep() const { return secretStep; }
    bool UnlockMessageShown() const { return unlockTicks > 0; }
    bool OverGame() const { return overGame; }
    // The new trophy is still on its way to its place.
    bool FlyingIn() const { return flyTrophy != 0; }

    static constexpr float kButtonX = 520, kButtonY = 530;
    // A trophy's frame in the strip, and the scale the trophies stand at on
    // the wall: the largest at which none overlaps another, with its shelf,
    // when pointed at (kHoverScale) too.
    static constexpr int kFrameSize = 110;
    static constexpr float kShelfScale = 0.62f, kHoverScale = 1.05f;
    static constexpr float kEdgeMargin = 6;

    Button backButton;

private:
    enum class Command
    {
        Back = 1,
    };

    void ClickTrophy(int n);
    void Shrink();
    void Leave();
    void Unlock();
    // Where the enlarged trophy is drawn at the current zoom, and its scale.
    Point EnlargedCentre() const;
    float EnlargedScale() const;
    void DrawCaption();

    App* app;
    bool overGame;
    Trophies::Record record;
    ObjectManager effects;
    int hovered = 0;
    // The enlarged trophy: zoom runs 0..1 while it grows, 1..0 while it shrinks.
    int enlarged = 0;
    float zoom = 0;
    bool shrinking = false;
    Point lastSparkle;
    GlowText enlargedTitle;
    int secretStep = 0;
    int unlockTicks = 0;
    GlowText unlockMessage;
    // The trophy flying in: its spiral radius and angle, and the squeeze of one axis.
    int flyTrophy = 0;
    float flyRadius = 0, flyAngle = 0, flySqueeze = 0;
    bool flySqueezeX = false;
    bool leaving = false;
};
