#pragma once

#include "effects/Animator.h"

// A yellow star that swells and shrinks away in 36 updates.
class Animator_Star final : public Animator
{
public:
    Animator_Star(float x, float y);
    void Update() override;
    void Draw() override;

    float size = 1;
    float spin = 0;

private:
    float p = 0;
};
