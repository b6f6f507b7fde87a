// The pause screen: dims everything and waits for a click or a key.
#pragma once

#include "Gadget.h"

class GameInterface;

class PauseOverlay final : public Gadget
{
public:
    explicit PauseOverlay(GameInterface* game);

    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;
    void OnChar(int key) override;
    // Removes the overlay without touching the game (the game resumed itself).
    void Close();

private:
    void Resume();
    GameInterface* game;
};
