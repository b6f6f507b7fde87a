/*
 * Draws a move hint: a pulsing ring at the gloob, a larger ring at its target, an arrow between
 * them that slides back and forth along its own direction, and, for a planted first move, two drag
 * labels. Update only fades both alphas in and counts ticks. Draw turns the tick count into the
 * pulse and slide, and draws nothing while the owning board's game is paused.
 */
#include "Animator_Hint.h"

#include "Draw.h"
#include "GloobApp.h"
#include "Graphics.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include "Board.h"
#include "GameInterface.h"

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Hint::Animator_Hint(float fx, float fy, float tx, float ty, bool crossesEdge, bool isFat)
    : Animator(fx, fy), from(fx, fy), to(tx, ty), edge(crossesEdge), fat(isFat)
{
    debugName = "Animator_Hint";
}

void Animator_Hint::Update()
{
    // Both alphas rise 0.04 per update, so the hint is fully faded in after 25 updates and stays
    // at 1.
    arrowAlpha = std::min(1.0f, arrowAlpha + 0.04f);
    circleAlpha = std::min(1.0f, circleAlpha + 0.04f);
    ticks++;
}

void Animator_Hint::Draw()
{
    if (board && board->owner && board->owner->IsPaused()) return;
    // The pulse runs from 0 to 1 and back once every 60 ticks (6 degrees per tick); the small ring
    // grows with it while the big ring fades against it.
    float pulse = 0.5f + 0.5f * SinDeg(float(ticks) * 6);
    float ringScale = fat ? 2.0f : 1.0f;
    gGraphics.PushColor();
    gGraphics.SetAlpha(circleAlpha * (0.6f + 0.4f * pulse));
    Draw::Centered(app->Tex("Textures\\HintCircle"), from.x, from.y, ringScale * (1 + 0.08f * pulse));
    gGraphics.SetAlpha(circleAlpha * (0.4f + 0.6f * (1 - pulse)));
    Draw::Centered(app->Tex("Textures\\HintCircleBig"), to.x, to.y, ringScale);

    // The arrow runs from the gloob to its target; across the board edge it
    // points the other way round, the way the line would wrap.
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length > 1)
    {
        // atan2(dx, -dy) measures clockwise from straight up, so a target straight to the right
        // gives 90 degrees and one straight below gives 180.
        float degrees = std::atan2(dx, -dy) * 180.0f / 3.1415925f;
        float slide = 6 * SinDeg(float(ticks) * 4);
        gGraphics.SetAlpha(arrowAlpha);
        Sprite* arrow = app->Tex("Textures\\HintArrow");
        float imageLength = float(Draw::Height(arrow));
        // The arrow is stretched to the gap minus 30 pixels, but never below 0.3 of its image
        // length; an image of zero height leaves the scale at 1.
        float stretch = imageLength > 0 ? std::max(0.3f, (length - 30) / imageLength) : 1;
        float ux = dx / length, uy = dy / length;
        Draw::Stretched(arrow, (from.x + to.x) / 2 + ux * slide, (from.y + to.y) / 2 + uy * slide, 1, stretch, degrees);
    }
    if (firstMove)
    {
        gGraphics.SetAlpha(circleAlpha);
        Draw::Centered(app->Tex("textures\\dragfrom"), from.x, from.y - 58);
        Draw::Centered(app->Tex("textures\\dragto"), to.x, to.y + 58);
    }
    gGraphics.PopColor();
}
