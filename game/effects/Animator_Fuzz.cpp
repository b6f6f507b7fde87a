/*
 * A fuzz sprite that stays hidden for 17 updates, then falls, sways up to 40 degrees either way
 * and fades until it kills itself.
 */
#include "effects/Animator_Fuzz.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Fuzz::Animator_Fuzz(float px, float py, Color colour) : Animator(px, py)
{
    debugName = "Animator_Fuzz";
    color = colour;
    // Drift and fade get a small random extra; Get(5) returning 4 gives drift 0.1*1.16 = 0.116.
    drift = (1 + 0.2f * float(gRandom.Get(5)) / 5.0f) * 0.1f;
    fade = (1 + 0.2f * float(gRandom.Get(5)) / 5.0f) * 0.005f;
    wave = float(gRandom.Get(360));
}

void Animator_Fuzz::Update()
{
    if (delay > 0)
    {
        delay--;
        return;
    }
    alpha -= fade;
    y += drift;
    wave += 2;
    tilt = SinDeg(wave) * 40;
    // At a fade of 0.005 the tuft vanishes 200 updates after its delay.
    if (alpha <= 0) Kill();
}

void Animator_Fuzz::Draw()
{
    if (delay > 0) return;
    gGraphics.PushColor();
    gGraphics.SetColor(color, alpha);
    Draw::Centered(Res().Tex("Textures\\fuzz"), x, y, 1, tilt);
    gGraphics.PopColor();
}
