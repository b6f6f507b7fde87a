// The end of a game, shortened: the final score slides in over a dark veil,
// a qualifying score goes into the mode's high-score list under the current
// player's name, and a click starts a new game of the same mode. (The name
// entry and the high-score screens replace the last two steps later.)
#pragma once

#include "Gadget.h"
#include "String.h"

class GameInterface;

class GameOver final : public Gadget
{
public:
    explicit GameOver(GameInterface* game);
    ~GameOver() override;
    // The game screen is going away: forget it and draw nothing more.
    void Detach() { game = nullptr; }
    void Update() override;
    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;

    // "%d" with commas before the last 3 and the last 7 characters.
    static String ScoreText(int score);

private:
    GameInterface* game;
    float slideX = 800;
    float veil = 0;
    int wait = 150;
    int ticks = 0;
    bool arrived = false;
    bool qualified = false;
    String scoreText;
};
