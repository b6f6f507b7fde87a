/*
 * Plays a strip once: frame advances by a fractional speed and is truncated when drawn, so speed
 * 0.5 shows each frame for two updates; the effect dies once frame reaches the strip's frame
 * count.
 */
#include "effects/Animator_SpriteStrip.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_SpriteStrip::Animator_SpriteStrip(SpriteStrip* s, float px, float py, float frameSpeed)
    : Animator(px, py), strip(s), speed(frameSpeed)
{
    debugName = "Animator_SpriteStrip";
}

void Animator_SpriteStrip::Update()
{
    frame += speed;
    if (frame >= float(Draw::FrameCount(strip))) Kill();
}

void Animator_SpriteStrip::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(color, color.a * alpha);
    Draw::Centered(strip, int(frame), x, y, scale, angle);
    gGraphics.PopColor();
}
