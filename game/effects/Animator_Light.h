#pragma once

#include "effects/Animator.h"

// A soft ray of light that drifts, spins slowly and fades in and out (90 updates).
class Animator_Light final : public Animator
{
public:
    Animator_Light(float x, float y, Point velocity, Color colour);
    void Update() override;
    void Draw() override;

    float size = 1;

private:
    Point velocity;
    float spin = 0;
    float p = 0;
};
