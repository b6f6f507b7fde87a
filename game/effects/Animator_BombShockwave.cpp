/*
 * Reuses the Animator_Shockwave behaviour and only swaps the texture it draws for the rainbow
 * splode image.
 */
#include "effects/Animator_BombShockwave.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_BombShockwave::Animator_BombShockwave(float px, float py) : Animator_Shockwave(px, py)
{
    debugName = "Animator_BombShockwave";
    image = "Textures\\RainbowSplode";
}
