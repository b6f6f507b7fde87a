/*
 * A loose eye that waits a random number of updates, then flies upward with random sideways jitter
 * and a pull that keeps speeding it up, turned to face its motion, until it passes the top or left
 * edge. When its wait ends, an eye of kind 1 rolls back the owner's last undo entry. Any eye whose
 * wait ends with the bottle empty is removed without flying.
 */
#include "modes/Animator_FreeEye.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>
#include "board/Board.h"
#include "modes/GameInterface.h"

using Draw::SinDeg;
using Draw::CosDeg;

Animator_FreeEye::Animator_FreeEye(GameInterface* game, int eyeKind) : Animator(113, 316), owner(game), kind(eyeKind)
{
    debugName = "Animator_FreeEye";
    delay = 1 + gRandom.Get(50);
    eyeStyle = gRandom.Get(4);
    pupilStyle = gRandom.Get(6);
    colorIndex = gRandom.Get(8);
    // Launch speed is 8 or more pixels a step upward; each update then adds 0.3 more upward.
    velocity = Point(0, -2 * (4 + float(gRandom.Get(20)) / 10.0f));
}

void Animator_FreeEye::Update()
{
    if (delay > 0)
    {
        if (--delay == 0)
        {
            if (kind == 1 && owner) owner->PopUndo();
            if (owner && owner->bottleFill <= 0)
            {
                Kill();
                return;
            }
        }
        return;
    }
    x += velocity.x;
    y += velocity.y;
    velocity.x += float(gRandom.Get(10, true)) / 50.0f;
    velocity.y -= 0.3f;
    // atan2(vx, -vy) gives 0 degrees for motion straight up and 90 for straight right; spin is
    // added on top.
    angle = std::atan2(velocity.x, -velocity.y) * 180.0f / 3.1415925f + spin;
    if (x < -50 || y < -50) Kill();
}

void Animator_FreeEye::Draw()
{
    if (delay > 0 || !owner || !owner->board) return;
    gGraphics.PushColor();
    gGraphics.SetColor(owner->board->palette.base[colorIndex], 1);
    Draw::Centered(Res().Strip("Textures\\eyes"), eyeStyle, x, y, 0.8f, angle);
    gGraphics.ResetColor();
    Draw::Centered(Res().Strip("Textures\\pupils"), pupilStyle, x, y, 0.8f, angle);
    gGraphics.PopColor();
}
