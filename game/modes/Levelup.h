// The level-complete sequence, shortened: the cork drops into the full
// bottle, the bottle bubbles and drains while the level bonus is paid into the
// score, the "Ready" sign shows the next level, and the board reopens with new
// colours. (The full show with the bursting bottle and the eye fountain
// replaces it later.)
#pragma once

#include "Gadget.h"

class GameInterface;

class Levelup final : public Gadget
{
public:
    explicit Levelup(GameInterface* game);
    ~Levelup() override;
    // The game screen is going away: forget it and draw nothing more.
    void Detach() { game = nullptr; }
    void Update() override;
    void Draw() override;

    // Turns the spiral of the veil behind the sequence (degrees).
    float spiralAngle = 0;

private:
    GameInterface* game;
    int phase = 0;
    int ticks = 0;
    int bonusTotal = 0;
    int bonusLevel = 1;
    int bonusPaid = 0;
    float drainPerTick = 0;
    float fade = 0;
    float readyFade = 0;
    float bonusFade = 1;
    bool raised = false;
};
