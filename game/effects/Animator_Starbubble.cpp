/*
 * A bubble rises at a random speed with a sine sway and fades in to 0.8. Update moves it every
 * call but copies position and alpha to the drawn values only when the idle clock reports a smooth
 * step, so Draw shows a stepped copy. Once above topY it sometimes plays a pop sound and is
 * killed.
 */
#include "effects/Animator_Starbubble.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "core/IdleClock.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Starbubble::Animator_Starbubble(float px, float py, float top) : Animator(px, py), topY(top)
{
    debugName = "Animator_Starbubble";
    vy = -(0.4f + 0.6f * gRandom.GetFloat());
    wave = float(gRandom.Get(360));
    scale = 0.3f + 0.4f * gRandom.GetFloat();
    // Starts invisible and gains 0.05 alpha per update, so it reaches its 0.8 cap after 16.
    alpha = 0;
    shownX = px;
    shownY = py;
}

void Animator_Starbubble::Update()
{
    y += vy;
    wave += 4;
    x += SinDeg(wave) * 0.3f;
    alpha = std::min(0.8f, alpha + 0.05f);
    if (IdleClock::IsStep(IdleClock::kSmoothStep))
    {
        shownX = x;
        shownY = y;
        shownAlpha = alpha;
    }
    if (y < topY)
    {
        if (gRandom.Get(3) == 0) Res().PlaySound(gRandom.Get(2) ? "sounds\\bubble1" : "sounds\\bubble2", 0.15f);
        Kill();
    }
}

void Animator_Starbubble::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(1, 1, 1, shownAlpha);
    Draw::Centered(Res().Tex("Textures\\fizzystar"), shownX, shownY, scale);
    gGraphics.PopColor();
}
