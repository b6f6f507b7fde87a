/*
 * Adds a sway to the sprite fader: a degree counter climbs 2 a step and x moves by its sine over
 * 15, before the fader's drift and fade.
 */
#include "effects/Animator_SleepyZ.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_SleepyZ::Animator_SleepyZ(Sprite* s, float px, float py, float startScale, float drift)
    : Animator_SpriteFader(s, Color(1, 1, 1), px, py, Point(0, drift), 0.006f, 0, 0)
{
    debugName = "Animator_SleepyZ";
    scale = startScale;
}

void Animator_SleepyZ::Update()
{
    wave += 2;
    x += SinDeg(wave) / 15.0f;
    Animator_SpriteFader::Update();
}
