#pragma once

#include "effects/Animator.h"

class GameInterface;

// A loose eye that shoots up out of the bottle (the hint button, the level-up).
class Animator_FreeEye final : public Animator
{
public:
    Animator_FreeEye(GameInterface* owner, int kind);
    void Update() override;
    void Draw() override;

    Point velocity;
    float spin = 0;

private:
    GameInterface* owner;
    int kind;
    int delay;
    int eyeStyle, pupilStyle, colorIndex;
};
