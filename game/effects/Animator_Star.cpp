/*
 * A star pulse: p climbs 5 degrees a step and the drawn size is SinDeg(p) × size, so it grows to
 * full at p = 90 and shrinks to nothing at 180.
 */
#include "effects/Animator_Star.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Star::Animator_Star(float px, float py) : Animator(px, py) { debugName = "Animator_Star"; }

void Animator_Star::Update()
{
    p += 5;
    if (p >= 180) Kill();
}

void Animator_Star::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(1, 1, 0, 1);
    Draw::Centered(Res().Tex("Textures\\star"), x, y, SinDeg(p) * size, spin);
    gGraphics.PopColor();
}
