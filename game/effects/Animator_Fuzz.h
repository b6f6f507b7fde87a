#pragma once

#include "effects/Animator.h"

// A tuft of fur that waits a moment, then drifts down, sways and fades.
class Animator_Fuzz final : public Animator
{
public:
    Animator_Fuzz(float x, float y, Color colour);
    void Update() override;
    void Draw() override;

private:
    int delay = 17;
    float drift, fade, wave, tilt = 0;
};
