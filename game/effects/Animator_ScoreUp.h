#pragma once

#include "effects/Animator.h"

class Sprite;

// A banner that pops up, rises and fades: cascade, combo and big-group marks.
class Animator_ScoreUp final : public Animator
{
public:
    // `growth` makes later cascade steps show larger.
    Animator_ScoreUp(float x, float y, Sprite* image, int growth);
    void Update() override;
    void Draw() override;

private:
    Sprite* image;
    float p = 0;
    float size;
};
