#pragma once

#include "effects/Animator.h"

// A star shooting out in a direction and fading.
class Animator_StarSpeeder final : public Animator
{
public:
    Animator_StarSpeeder(float x, float y, float directionDegrees);
    void Update() override;
    void Draw() override;
    // Scales the launch speed (cascade rings fly at half speed).
    void SetSpeedScale(float factor) { velocity = velocity * (factor / speedScale), speedScale = factor; }

    float size;
    float fade = 0.05f;
    float life = 2;
    bool falling = false;

private:
    Point velocity;
    float speedScale = 1;
    float tilt;
};
