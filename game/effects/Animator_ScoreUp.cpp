/*
 * Drives a banner by a counter p that climbs 2 a step: for 45 updates it swells and rises 8 pixels
 * a step, then holds, then from p = 160 loses 0.02 alpha a step until killed.
 */
#include "effects/Animator_ScoreUp.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_ScoreUp::Animator_ScoreUp(float px, float py, Sprite* s, int growth) : Animator(px, py), image(s)
{
    debugName = "Animator_ScoreUp";
    // Growth 3 gives 0.98; the clamp caps the size at 1.4.
    size = 0.8f + 0.06f * float(std::clamp(growth, 0, 10));
}

void Animator_ScoreUp::Update()
{
    p += 2;
    if (p >= 160) alpha -= 0.02f;
    if (p <= 90) y -= 8;
    angle -= 0.1f;
    if (alpha <= 0) Kill();
}

void Animator_ScoreUp::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetAlpha(std::min(alpha, 1.0f));
    Draw::Centered(image, x, y, SinDeg(std::min(p, 90.0f)) * size, angle);
    gGraphics.PopColor();
}
