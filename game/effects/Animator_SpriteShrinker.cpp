/*
 * Draws one fixed frame of a strip, taking step off its scale each update and dying at zero or
 * below; step is public, so callers can change the speed.
 */
#include "effects/Animator_SpriteShrinker.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_SpriteShrinker::Animator_SpriteShrinker(SpriteStrip* s, int f, float px, float py)
    : Animator(px, py), strip(s), frame(f)
{
    debugName = "Animator_SpriteShrinker";
}

void Animator_SpriteShrinker::Update()
{
    scale -= step;
    if (scale <= 0) Kill();
}

void Animator_SpriteShrinker::Draw() { Draw::Centered(strip, frame, x, y, scale); }
