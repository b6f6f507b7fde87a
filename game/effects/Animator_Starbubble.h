#pragma once

#include "effects/Animator.h"

// A bubble rising in the level bottle.
class Animator_Starbubble final : public Animator
{
public:
    Animator_Starbubble(float x, float y, float topY);
    void Update() override;
    void Draw() override;

private:
    float topY;
    float vy;
    float wave;
    // The place and fade as drawn, on the smooth idle clock (core/IdleClock.h).
    float shownX = 0, shownY = 0, shownAlpha = 0;
};
