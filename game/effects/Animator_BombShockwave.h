#pragma once

#include "effects/Animator_Shockwave.h"

// The rainbow-coloured blast ring of an exploding super gloob.
class Animator_BombShockwave final : public Animator_Shockwave
{
public:
    Animator_BombShockwave(float x, float y);
};
