/*
 * Shoots a star at a random speed along an angle measured clockwise from straight up. Life starts
 * at 2 and is clamped to 1 for alpha, so at the default fade of 0.05 it stays opaque for 20
 * updates and fades over 20 more; falling stars gain 0.1 downward speed each update.
 */
#include "effects/Animator_StarSpeeder.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::SinDeg;
using Draw::CosDeg;

Animator_StarSpeeder::Animator_StarSpeeder(float px, float py, float direction) : Animator(px, py)
{
    debugName = "Animator_StarSpeeder";
    float speed = 3 + float(gRandom.Get(5));
    // Direction 0 gives (0, -1), straight up where y grows downward; 90 gives (1, 0), straight
    // right.
    velocity = Point(SinDeg(direction), -CosDeg(direction)) * speed;
    size = 1 + 0.5f * gRandom.GetFloat();
    tilt = float(gRandom.Get(25, true));
}

void Animator_StarSpeeder::Update()
{
    life -= fade;
    x += velocity.x;
    y += velocity.y;
    if (falling) velocity.y += 0.1f;
    if (life <= 0) Kill();
}

void Animator_StarSpeeder::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(1, 1, 0, std::min(1.0f, life));
    Draw::Centered(Res().Tex("Textures\\star"), x, y, size * 0.5f, tilt);
    gGraphics.PopColor();
}
