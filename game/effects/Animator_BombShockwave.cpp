#include "Animator_BombShockwave.h"

#include "Draw.h"
#include "GloobApp.h"
#include "Graphics.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_BombShockwave::Animator_BombShockwave(float px, float py) : Animator_Shockwave(px, py)
{
    debugName = "Animator_BombShockwave";
    image = "Textures\\RainbowSplode";
}
