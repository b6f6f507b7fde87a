/*
 * A light that moves with a decaying velocity while p climbs 2 per update; sin(p) drives both its
 * alpha and its size, so it swells and fades over 90 updates.
 */
#include "effects/Animator_Light.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Light::Animator_Light(float px, float py, Point v, Color colour) : Animator(px, py), velocity(v)
{
    debugName = "Animator_Light";
    color = colour;
}

void Animator_Light::Update()
{
    spin += 0.1f;
    p += 2;
    x += velocity.x;
    y += velocity.y;
    // The velocity shrinks by 5% each update, so the drift slows towards a stop.
    velocity = velocity * 0.95f;
    if (p >= 180) Kill();
}

void Animator_Light::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(color, SinDeg(p));
    gGraphics.SetAdditive(true);
    // Drawn additively; at p=90 it reaches full alpha and its full size.
    Draw::Centered(Res().Tex("Textures\\LevelupLight"), x, y, SinDeg(p) * size, spin);
    gGraphics.SetAdditive(false);
    gGraphics.PopColor();
}
