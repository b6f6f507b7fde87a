// The end of a game: the game-over circle with the final score slides in over
// a dark veil. Creating it removes the mode's saved game and awards the
// end-of-game trophies. A score that enters the mode's high-score list asks
// for the player's name; either way the high-score screen follows.
#pragma once

#include "gui/Gadget.h"
#include "core/GlowText.h"
#include "base/String.h"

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
    // The game's menu button stays reachable.
    bool HitTest(float x, float y) override;

    // "%d" with commas before the last 3 and the last 7 characters.
    static String ScoreText(int score);

    enum class Stage
    {
        Sliding,        // the circle slides in
        Pause,          // 150 ticks after its arrival
        BeforeEntry,    // 200 ticks before the name is asked for
        Entry,          // the name entry is up
        BeforeScores,   // 400 ticks (a click shortens them) before the high-score screen
        Leaving,        // the high-score screen is on its way
    };
    Stage CurrentStage() const { return stage; }
    // The score enters the mode's high-score list.
    bool Qualifies() const { return qualifies; }
    int Wait() const { return wait; }

    float slideX = 800;
    float veilAlpha = 0;

private:
    void GoToHighScores();

    GameInterface* game;
    Stage stage = Stage::Sliding;
    int wait = 0;
    int ticks = 0;
    bool qualifies = false;
    int score = 0;
    GlowText finalLabel;
    GlowText finalScore;
};
