/*
 * Runs the quit confirmation's animation on top of the yes/no dialog. Update notices when the
 * pointer moves onto or off No, counts blinks and the decaying shake down, and picks this update's
 * random shake offset. Draw lays the gloob, tears and blink over the dialog at that offset, then
 * undoes it before the caption. Once the fade ends, Update quits on Yes and kills the dialog.
 */
#include "dialogs/ByeByeDialog.h"
#include "core/Resources.h"

#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "base/Geometry.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Oscillator.h"
#include "base/Random.h"

#include <algorithm>

ByeByeDialog::ByeByeDialog(App* owner, bool withDimLayer) : YesNoDialog(owner, withDimLayer)
{
    debugName = "ByeByeDialog";
    // Staying is the safe answer: Escape then Enter must not quit.
    SetYesLoses();
    if (app)
    {
        sadGloob = Res().Tex("Textures\\sadsadgloob");
        tears = Res().Tex("Textures\\sadsadtears");
        blink = Res().Tex("Textures\\sadsadblink");
        caption = Res().Tex("textures\\reallyquit");
    }
    wobble = std::make_unique<Oscillator>(10);
}

ByeByeDialog::~ByeByeDialog() = default;

void ByeByeDialog::Update()
{
    // The shake fades by 0.03 per update, so a full shake of 1 lasts 34 updates.
    shake = std::max(0.0f, shake - 0.03f);
    bool noHovered = noButton.IsHovered();
    if (noHovered != noHoveredBefore)
    {
        noHoveredBefore = noHovered;
        // Any change of hover shows a 20-update blink; moving onto No also plays a sound, starts a
        // full shake and shortens the blink to 5 updates.
        blinkCountdown = 20;
        if (noHovered)
        {
            if (app) Res().PlaySound("sounds\\Gloobled", 1);
            shake = 1;
            blinkCountdown = 5;
        }
    }
    blinkCountdown = std::max(0, blinkCountdown - 1);
    // A random blink starts only when none is showing and No is not hovered; later blinks use
    // blinkChance 200 instead of the starting 50.
    if (blinkCountdown == 0 && !noHovered && gRandom.Get(blinkChance) == 1)
    {
        blinkCountdown = 20;
        blinkChance = 200;
    }
    shakeOffset = shake > 0 ? Geometry::RandomVector(10) * shake : Point();

    if (StepFade())
    {
        // Yes ends the program only once the goodbye has faded away.
        if (modalResult == 1 && app) app->Quit();
        Kill();
    }
}

void ByeByeDialog::Draw()
{
    YesNoDialog::Draw();
    // The gloob, tears and blink shake together, and the caption is drawn after the offset is
    // undone so that it stays still.
    gGraphics.offsetX += shakeOffset.x;
    gGraphics.offsetY += shakeOffset.y;
    Draw::TopLeft(sadGloob, float(400 - Draw::Width(sadGloob) / 2), -50);
    if (!noButton.IsHovered())
    {
        float w = wobble && wobble->state ? (gGraphics.IsSafeMode() ? 2.0f : 1.0f) : 0.0f;
        gGraphics.PushSmoothing();
        gGraphics.SetSmoothing(true);
        Draw::Centered(tears, 400 - w, 295);
        gGraphics.PopSmoothing();
    }
    if (blinkCountdown > 0) Draw::Centered(blink, 400, 287);
    gGraphics.offsetX -= shakeOffset.x;
    gGraphics.offsetY -= shakeOffset.y;
    Draw::Centered(caption, 400, 190);
}
