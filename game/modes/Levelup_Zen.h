// Zen's level-complete sequence, run by the game interface itself (not by the
// gadget manager) while play goes on: the bottle's bubbles boil away, ten
// pairs of eyes pop up inside the bottle, the bottle drains while the zen is
// squeezed out of its mouth, and the zen bursts free with stars and sparks.
//
// Phases: 0 waits for the eyes and bubbles, 1 starts the eyes, 2 pops them,
// 3 and 4 pause, 5 drains and squeezes, 6-8 hold the squeeze, 9 lets the zen
// go; the next update marks the sequence finished.
#pragma once

#include "base/ObjectManager.h"
#include "base/Point.h"

#include <vector>

class GameInterface_Zen;
class App;

class Levelup_Zen final
{
public:
    explicit Levelup_Zen(GameInterface_Zen* game);
    ~Levelup_Zen();
    Levelup_Zen(const Levelup_Zen&) = delete;
    Levelup_Zen& operator=(const Levelup_Zen&) = delete;

    void Update();
    void Draw();
    // The sequence has run; its owner deletes it.
    bool IsFinished() const { return finished; }

    // One pair of eyes popped up in the bottle.
    struct EyePair
    {
        float scale, x, y;
        int eyeStyle;
        float tilt, lookAngle;
        int pupilStyle;
        float bob;
        float opacity = 0;
    };
    static constexpr int kEyePairs = 10;

    int phase = 0;
    int phaseTicks = 0;
    int count = 0;
    float drainPerTick = 0;
    float squeeze = 0;
    float squeezeRate = 0.25f;
    bool squeezing = false;
    bool burstDone = false;
    std::vector<EyePair> eyePairs;

private:
    void PopEyePair();
    void Burst();

    GameInterface_Zen* game;
    App* app;
    ObjectManager effects;
    bool finished = false;
};
