/*
 * Draws the star transition that covers the screen with a growing yellow star, has the base class
 * build the new screen while it is covered, then opens it with a second star and kills itself. The
 * director deletes the transition once it is killed.
 */
#include "screens/TransitionStar.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "App.h"
#include "render/Graphics.h"

TransitionStar::TransitionStar(App* owner, ScreenOperation op) : Transition(owner, op)
{
    debugName = "TransitionStar";
    Res().PlaySound("Sounds\\Transition", 1);
}

void TransitionStar::Update()
{
    // Nothing moves while Go() builds the screen, and nothing moves once killed.
    if (busy || IsKilled()) return;
    if (phase == 0)
    {
        // From 0.1, growing 8% per update passes 4 after 48 updates.
        scale *= 1.08f;
        if (scale > 4)
        {
            scale = 0.2f;
            phase = 1;
            // Timing is reset before the screen is built so the cover is not skipped by catch-up.
            app->ResetTiming();
            Go();
        }
    }
    else
    {
        // From 0.2, growing 10% per update passes 5 after 34 updates.
        scale *= 1.1f;
        if (scale > 5) Kill();
    }
}

void TransitionStar::Draw()
{
    gGraphics.PushColor();
    // While busy, a plain yellow screen is the covered frame.
    if (busy)
    {
        gGraphics.SetColor(1, 1, 0, 1);
        gGraphics.FillRect(0, 0, 800, 600);
        gGraphics.PopColor();
        return;
    }
    gGraphics.SetColor(1, 1, 1, 1);
    if (phase == 0)
    {
        Draw::Centered(Res().Tex("Textures\\TransitionStar1"), 400, 300, scale);
        gGraphics.PopColor();
        return;
    }
    Sprite* first = Res().Tex("Textures\\TransitionStar1");
    Draw::Centered(Res().Tex("Textures\\TransitionStar2"), 400, 300, scale);
    // Bands around the opening star keep the rest of the screen covered; each
    // overlaps the star's box by one pixel so no seam shows.
    float w = float(Draw::Width(first)) * scale, h = float(Draw::Height(first)) * scale;
    // The band edges follow the first star picture's box at the current scale.
    float left = 400 - w / 2, top = 300 - h / 2;
    gGraphics.SetColor(1, 1, 0, 1);
    gGraphics.FillRect(0, 0, 800, top);
    gGraphics.FillRect(0, top + h - 1, 800, 600);
    gGraphics.FillRect(0, top, left + 1, h);
    gGraphics.FillRect(left + w - 1, top, 800, h);
    gGraphics.PopColor();
}
