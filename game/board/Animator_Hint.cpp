/*
 * Draws a pulsing ring on the gloob to drag and a larger ring on its target, joined by a row of
 * arrows marching between them, plus drag labels for a planted first move. Update fades both parts
 * in and copies its tick count into shownTicks only on the idle clock's smooth step. Draw takes
 * the pulse and the march from shownTicks alone. Nothing is drawn while the board's host reports a
 * pause.
 */
#include "board/Animator_Hint.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "core/IdleClock.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>
#include "board/Board.h"

using Draw::SinDeg;
using Draw::CosDeg;

Animator_Hint::Animator_Hint(float fx, float fy, float tx, float ty, bool crossesEdge, bool isFat)
    : Animator(fx, fy), from(fx, fy), to(tx, ty), edge(crossesEdge), fat(isFat)
{
    debugName = "Animator_Hint";
}

void Animator_Hint::Update()
{
    // Both alphas rise by 0.04 per update, so the hint is fully shown after 25 updates.
    arrowAlpha = std::min(1.0f, arrowAlpha + 0.04f);
    circleAlpha = std::min(1.0f, circleAlpha + 0.04f);
    ticks++;
    // The pulse and the marching arrows move on the smooth idle clock.
    if (IdleClock::IsStep(IdleClock::kSmoothStep)) shownTicks = ticks;
}

void Animator_Hint::Draw()
{
    if (board && board->host && board->host->IsPaused()) return;
    // At 6° per shown tick, the pulse repeats every 60 shown ticks. The source ring's alpha rises
    // with the pulse while the target ring's alpha falls.
    float pulse = 0.5f + 0.5f * SinDeg(float(shownTicks) * 6);
    float ringScale = fat ? 2.0f : 1.0f;
    gGraphics.PushColor();
    gGraphics.SetAlpha(circleAlpha * (0.6f + 0.4f * pulse));
    Draw::Centered(Res().Tex("Textures\\HintCircle"), from.x, from.y, ringScale * (1 + 0.08f * pulse));
    gGraphics.SetAlpha(circleAlpha * (0.4f + 0.6f * (1 - pulse)));
    Draw::Centered(Res().Tex("Textures\\HintCircleBig"), to.x, to.y, ringScale);

    // A file of arrows marches from the gloob toward its target.
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Ends less than a pixel apart get no arrows, which also keeps the division by length away
    // from zero.
    if (length > 1)
    {
        // The arrow picture points to the right.
        float degrees = std::atan2(dy, dx) * 180.0f / 3.1415925f;
        float ux = dx / length, uy = dy / length;
        Sprite* arrow = Res().Tex("Textures\\HintArrow");
        float spacing = 52;
        // Arrows stay 36 pixels clear of each end and repeat every 52 pixels. The phase advances
        // 0.8 per shown tick, so the whole row shifts by one spacing every 65 shown ticks.
        float start = 36, end = length - 36;
        float phase = std::fmod(float(shownTicks) * 0.8f, spacing);
        for (float d = start + phase; d <= end; d += spacing)
        {
            // Fade in at the start and out toward the target.
            float t = (d - start) / std::max(1.0f, end - start);
            // Fade rises as 4t near the start and falls as 4(1 - t) + 0.25 near the target. For
            // example, t = 0.1 gives 0.4, t = 0.9 gives 0.65, and the middle stays at 1.
            float fade = std::min(1.0f, std::min(t * 4, (1 - t) * 4 + 0.25f));
            gGraphics.SetAlpha(arrowAlpha * std::max(0.0f, fade));
            Draw::Centered(arrow, from.x + ux * d, from.y + uy * d, 1, degrees);
        }
    }
    if (firstMove)
    {
        gGraphics.SetAlpha(circleAlpha);
        Draw::Centered(Res().Tex("textures\\dragfrom"), from.x, from.y - 58);
        Draw::Centered(Res().Tex("textures\\dragto"), to.x, to.y + 58);
    }
    gGraphics.PopColor();
}
