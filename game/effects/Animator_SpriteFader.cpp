/*
 * A fading sprite that waits delay updates, then each update moves by velocity, adds scaleStep to
 * its scale and takes fade off its alpha, dying once either alpha or scale reaches zero.
 */
#include "effects/Animator_SpriteFader.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_SpriteFader::Animator_SpriteFader(Sprite* s, Color colour, float px, float py, Point v, float fadeStep,
                                           float grow, int wait)
    : Animator(px, py), image(s), velocity(v), fade(fadeStep), scaleStep(grow), delay(wait)
{
    debugName = "Animator_SpriteFader";
    color = colour;
}

void Animator_SpriteFader::Update()
{
    if (delay > 0)
    {
        delay--;
        return;
    }
    scale += scaleStep;
    x += velocity.x;
    y += velocity.y;
    alpha -= fade;
    if (alpha <= 0 || scale <= 0) Kill();
}

void Animator_SpriteFader::Draw()
{
    // Not drawn during the wait, so it neither shows nor moves before its delay runs out.
    if (delay > 0) return;
    gGraphics.PushColor();
    gGraphics.SetColor(color, std::min(1.0f, alpha));
    Draw::Centered(image, x, y, scale, angle);
    gGraphics.PopColor();
}
