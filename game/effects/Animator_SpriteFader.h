#pragma once

#include "effects/Animator.h"

class Sprite;

// An image that waits, then drifts, grows or shrinks and fades away.
class Animator_SpriteFader : public Animator
{
public:
    Animator_SpriteFader(Sprite* image, Color colour, float x, float y, Point velocity, float fade, float scaleStep,
                         int delay);
    void Update() override;
    void Draw() override;

protected:
    Sprite* image;
    Point velocity;
    float fade, scaleStep;
    int delay;
};
