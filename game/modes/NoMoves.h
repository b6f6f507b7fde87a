// The no-more-moves panel: every gloob glows, the panel drops in and offers a
// scramble while the player holds one; without scrambles the game is over.
#pragma once

#include "Gadget.h"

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
    void Notify(void* sender) override;

    Button* ScrambleButton() const { return scrambleButton; }
    // The panel has settled and offers its scramble button.
    bool WaitingForScramble() const { return phase == 3; }

private:
    GameInterface* game;
    Button* scrambleButton = nullptr;
    int phase = 0;
    int ticks = 0;
    int delay = 100;
    int gameOverDelay = 100;
    bool outOfScrambles;
    float panelY = -255;
    float targetY;
    float alpha = 1;
};
