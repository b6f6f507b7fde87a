/*
 * Each ring draws its growth and fade rates once, at construction, so rings expand and vanish at
 * their own pace; Update only applies those rates.
 */
#include "effects/Animator_Shockwave.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Shockwave::Animator_Shockwave(float px, float py) : Animator(px, py)
{
    debugName = "Animator_Shockwave";
    // A draw of 3 gives growth 2 × (0.05 + 0.006) = 0.112 per update.
    growth = 2 * (0.05f + float(gRandom.Get(5)) / 5.0f * 0.01f);
    fade = 2 * (0.03f + float(gRandom.Get(5)) / 3.0f * 0.01f);
}

void Animator_Shockwave::Update()
{
    alpha -= fade;
    scale += growth;
    if (alpha <= 0) Kill();
}

void Animator_Shockwave::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetAlpha(std::min(alpha, 1.0f));
    Draw::Centered(Res().Tex(image), x, y, scale);
    gGraphics.PopColor();
}
