/*
 * Builds a two-answer modal on the ModalDialog machinery, where Yes answers 1 and No answers 0,
 * whether clicked or keyed with Return and Escape. SetYesLoses binds Return to 0 and moves the
 * default focus to No. Draw lays down the optional dim layer, the panel, the picture, the centred
 * text and both button strips at fixed positions.
 */
#include "dialogs/YesNoDialog.h"
#include "core/Resources.h"

#include "App.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"

#include <algorithm>

namespace
{
constexpr float kTextWidth = 275;
const char* const kFont = "Fonts\\bauhaus9316";
} // namespace

YesNoDialog::YesNoDialog(App* owner, bool withDimLayer)
    : ModalDialog(owner, "YesNoDialog"), dimLayer(withDimLayer)
{
    // Without an app no sounds are loaded, but the answers are still registered.
    if (app)
    {
        yesButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
        noButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    }
    AddAnswer(yesButton, 1, 323, 406, 35);
    AddAnswer(noButton, 0, 477, 406, 35);
    // SetYesLoses registers Return again, with 0.
    AddKeyAnswer(DialogLook::kCharReturn, 1);
    AddKeyAnswer(DialogLook::kCharEscape, 0);
}

YesNoDialog::~YesNoDialog() { ReleaseAnswers(); }

void YesNoDialog::SetText(const std::string& message)
{
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    // Without an app or a font the text is kept unwrapped.
    text = font ? std::string(font->WrapText(message, kTextWidth)) : message;
}

int YesNoDialog::Run() { return RunModal(); }

void YesNoDialog::SetYesLoses()
{
    yesLoses = true;
    AddKeyAnswer(DialogLook::kCharReturn, 0);
}

Gadget* YesNoDialog::DefaultFocus() { return yesLoses ? &noButton : &yesButton; }

void YesNoDialog::Draw()
{
    if (dimLayer) DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    DialogLook::DrawPanel(app);
    // The picture offset moves it only vertically, from y 200.
    if (picture) DialogLook::DrawCentred(picture, 400, float(200 + pictureOffset));
    if (app)
    {
        Font* font = Res().GetFont(kFont);
        // Centred on x=400 using the width of the wrapped text.
        Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), 240);
    }
    gGraphics.SetAlpha(fade);
    if (!app) return;
    DialogLook::DrawStripFrame(Res().Strip("Textures\\YesButton"),
                               DialogLook::ButtonFrame(yesButton.IsHovered(), yesButton.down), 289, 369);
    DialogLook::DrawStripFrame(Res().Strip("Textures\\NoButton"),
                               DialogLook::ButtonFrame(noButton.IsHovered(), noButton.down), 443, 370);
}
