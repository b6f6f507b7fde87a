#pragma once

#include "effects/Animator.h"

class SpriteStrip;

// A frame of a strip that shrinks away (a popped gem of the bonus mode).
class Animator_SpriteShrinker final : public Animator
{
public:
    Animator_SpriteShrinker(SpriteStrip* strip, int frame, float x, float y);
    void Update() override;
    void Draw() override;

    float step = 0.04f;

private:
    SpriteStrip* strip;
    int frame;
};
