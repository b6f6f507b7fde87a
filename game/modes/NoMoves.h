// The no-more-moves panel: every gloob glows and trembles, the panel swoops
// in along a curve and offers the scramble button while the player holds a
// scramble; spending one shuffles the board. Without scrambles the game is
// over. In Zen there is no panel: the board is shuffled at once.
//
// Phases: 0 the panel flies in, 2 the button slides out (or, without
// scrambles, the wait before game over), 3 waits for the button, 4-6 spend the
// scramble, 7 the panel leaves, 8 it fades under the game-over screen.
#pragma once

#include "gui/Gadget.h"
#include "base/ObjectManager.h"
#include "base/Point.h"

class Button;
class GameInterface;

class NoMoves final : public Gadget
{
public:
    explicit NoMoves(GameInterface* game);
    ~NoMoves() override;
    // The game screen is going away: forget it and draw nothing more.
    void Detach() { game = nullptr; }
    void Update() override;
    void Draw() override;
    void DrawOverlay() override;
    void OnCommand(Gadget& sender) override;
    // The game's menu button stays reachable over the panel.
    bool HitTest(float x, float y) override;

    Button* ScrambleButton() const { return scrambleButton; }
    // The panel has settled and offers its scramble button.
    bool WaitingForScramble() const { return phase == 3; }
    bool OutOfScrambles() const { return outOfScrambles; }
    // The point of the panel's flight at t (0..1), a curve through its four points.
    Point PathPoint(float t) const;

    // The panel's state (a saved game keeps it).
    int phase = 0;
    int phaseTicks = 0;
    int delay = 100;
    int gameOverDelay = 100;
    float pathPos = 0;
    int trailTicks = 0;
    float panelX = 0, panelY = 0;
    float buttonY = 0;
    int slideOut = 0;
    float alpha = 1;

private:
    enum class Command
    {
        Scramble = 1,
    };
    void StartGameOver();

    GameInterface* game;
    Button* scrambleButton = nullptr;
    bool outOfScrambles;
    bool zen;
    Point path[4];
    ObjectManager trail;
};
