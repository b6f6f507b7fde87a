/*
 * The speed warning sign at (489, 572): over 60 updates p climbs by 3, so its alpha SinDeg(p)
 * rises and falls, while its scale grows by 0.01 from 0.8 and its green rises 0.02 a step, taking
 * it from red toward yellow.
 */
#include "effects/Animator_Warning.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Warning::Animator_Warning() : Animator(489, 572)
{
    debugName = "Animator_Warning";
    scale = 0.8f;
}

void Animator_Warning::Update()
{
    p += 3;
    scale += 0.01f;
    green += 0.02f;
    if (p >= 180) Kill();
}

void Animator_Warning::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(1, green, 0, SinDeg(p));
    Draw::Centered(Res().Tex("Textures\\SpeedWarning"), x, y, scale);
    gGraphics.PopColor();
}
