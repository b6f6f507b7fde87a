#pragma once

#include "effects/Animator.h"

// A burst of light at a cascade group, fading over 20 updates.
class Animator_Starburst final : public Animator
{
public:
    Animator_Starburst(float x, float y);
    void Update() override;
    void Draw() override;
};
