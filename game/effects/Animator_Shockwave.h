#pragma once

#include "effects/Animator.h"

// A ring that grows and fades where a gloob pops (12 to 17 updates).
class Animator_Shockwave : public Animator
{
public:
    Animator_Shockwave(float x, float y);
    void Update() override;
    void Draw() override;

protected:
    const char* image = "Textures\\Shockwave";
    float growth, fade;
};
