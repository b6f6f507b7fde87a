#pragma once

#include "effects/Animator.h"

class SpriteStrip;

// Plays a strip of frames once at a position (the splash of a popping gloob).
class Animator_SpriteStrip final : public Animator
{
public:
    Animator_SpriteStrip(SpriteStrip* strip, float x, float y, float frameSpeed);
    void Update() override;
    void Draw() override;

private:
    SpriteStrip* strip;
    float frame = 0;
    float speed;
};
