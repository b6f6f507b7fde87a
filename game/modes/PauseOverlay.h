// The pause screen: dims everything and waits for a click or any key.
#pragma once

#include "gui/Gadget.h"

#include <vector>

class GameInterface;

class PauseOverlay final : public Gadget
{
public:
    explicit PauseOverlay(GameInterface* game);

    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;
    void OnChar(int key) override;
    // Keys that type nothing (arrows, function keys, modifiers) resume as
    // they come up. Only a key pressed while the screen is up counts: the
    // release of the key that paused the game does not resume it.
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    // Removes the overlay without touching the game (the game resumed itself).
    void Close();

private:
    void Resume();
    GameInterface* game;
    std::vector<int> keysPressed;
};
