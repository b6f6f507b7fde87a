#pragma once

#include "effects/Animator.h"

// The speed-bar warning sign: grows and glows from red to yellow (60 updates).
class Animator_Warning final : public Animator
{
public:
    Animator_Warning();
    void Update() override;
    void Draw() override;

private:
    float p = 0;
    float green = 0;
};
