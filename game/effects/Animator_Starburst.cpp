/*
 * A light burst drawn with additive blending that loses 0.05 alpha per update and dies at zero.
 * Additive mode is switched off straight after the draw, so later sprites blend normally.
 */
#include "effects/Animator_Starburst.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Starburst::Animator_Starburst(float px, float py) : Animator(px, py) { debugName = "Animator_Starburst"; }

void Animator_Starburst::Update()
{
    alpha -= 0.05f;
    if (alpha <= 0) Kill();
}

void Animator_Starburst::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetAlpha(std::min(alpha, 1.0f));
    gGraphics.SetAdditive(true);
    Draw::Centered(Res().Tex("Textures\\burst"), x, y, scale);
    gGraphics.SetAdditive(false);
    gGraphics.PopColor();
}
