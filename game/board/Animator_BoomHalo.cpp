/*
 * Draws a ring in the gloob's palette colour at each of the gloob's draw positions. Each update
 * the ring widens and fades, and it ends when its alpha runs out or the board clears its gloob
 * pointer.
 */
#include "board/Animator_BoomHalo.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>
#include "board/Board.h"
#include "board/Gloob.h"

using Draw::SinDeg;
using Draw::CosDeg;

Animator_BoomHalo::Animator_BoomHalo(Gloob* owner) : Animator(0, 0), gloob(owner)
{
    debugName = "Animator_BoomHalo";
    scale = 0.25f;
    // Worked example: if Get returns 2, growth is (0.2 + 1) / 500 = 0.0024 of scale per update.
    growth = (float(gRandom.Get(5)) / 10.0f + 1) / 500.0f;
    brightness = 0.75f + 0.25f * gRandom.GetFloat();
}

void Animator_BoomHalo::Update()
{
    alpha -= 0.016f;
    scale += growth;
    if (alpha <= 0 || !gloob) Kill();
}

void Animator_BoomHalo::Draw()
{
    if (!gloob || !gloob->board) return;
    Color base = gloob->board->palette.base[gloob->color];
    gGraphics.PushColor();
    gGraphics.SetColor(Color(base.r * brightness, base.g * brightness, base.b * brightness), alpha);
    for (const Point& p : gloob->drawPositions)
        Draw::Centered(Res().Tex("Textures\\RetroCircle"), p.x + 40, p.y + 40, scale);
    gGraphics.PopColor();
}
