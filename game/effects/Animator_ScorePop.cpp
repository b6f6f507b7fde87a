/*
 * A score number that rises slowly, fades in over 10 updates, and starts fading out on update 112,
 * when travel, growing 5 per update, reaches 560.
 */
#include "effects/Animator_ScorePop.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>
#include "render/Font.h"

using Draw::SinDeg;
using Draw::CosDeg;

Animator_ScorePop::Animator_ScorePop(int points, float px, float py) : Animator(px, py)
{
    debugName = "Animator_ScorePop";
    text = String::Format("%d", points);
    alpha = 0;
    Font* font = Res().GetFont("fonts\\harlowsoliditalic28bold");
    width = Draw::TextWidth(font, text);
    height = Draw::TextHeight(font);
    // Fallback sizes for when the font measures nothing: 16 pixels per character and 28 high, so
    // Bounds stays usable.
    if (width <= 0) width = 16.0f * float(text.size());
    if (height <= 0) height = 28;
}

// Centred on the position, the same box Draw places the text in.
Rect Animator_ScorePop::Bounds() const { return Rect(x - width / 2, y - height / 2, width, height); }

void Animator_ScorePop::Update()
{
    // Rises 0.1 per update, about 11 pixels before the fade-out begins.
    y -= 0.1f;
    travel += 5;
    if (travel < 560) alpha = std::min(1.0f, alpha + 0.1f);
    else
    {
        alpha -= 0.1f;
        if (alpha <= 0) Kill();
    }
}

void Animator_ScorePop::Draw()
{
    Font* font = Res().GetFont("fonts\\harlowsoliditalic28bold");
    gGraphics.PushColor();
    // A dark shadow keeps the digits readable over bright gloobs.
    gGraphics.SetColor(0.15f, 0.05f, 0.2f, alpha * 0.7f);
    // The shadow is offset 2 pixels right and down from the digits.
    Draw::Text(font, text, x - width / 2 + 2, y - height / 2 + 2);
    gGraphics.SetColor(1, 1, 0.6f, alpha);
    Draw::Text(font, text, x - width / 2, y - height / 2);
    gGraphics.PopColor();
}
