#pragma once

#include "effects/Animator_SpriteFader.h"

// The "Z" of a sleeping gloob: floats up, sways and fades.
class Animator_SleepyZ final : public Animator_SpriteFader
{
public:
    Animator_SleepyZ(Sprite* image, float x, float y, float scale, float drift);
    void Update() override;

private:
    float wave = 0;
};
