/*
 * Builds the message box's OK answer, wraps its text and draws it; Run() waits modally while
 * Show() only adds it, and Answer() decides which of the two ends it.
 */
#include "dialogs/OKDialog.h"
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

OKDialog::OKDialog(App* owner, bool withDimLayer) : ModalDialog(owner, "OKDialog"), dimLayer(withDimLayer)
{
    if (app) okButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    AddAnswer(okButton, 1, 400, 406, 35);
    // Return, Escape and Space all give the same answer, 1, as clicking OK does.
    for (int key : {DialogLook::kCharReturn, DialogLook::kCharEscape, int(' ')}) AddKeyAnswer(key, 1);
}

OKDialog::~OKDialog() { ReleaseAnswers(); }

void OKDialog::SetText(const std::string& message)
{
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    // Without an application or a font, the message is kept unwrapped.
    text = font ? std::string(font->WrapText(message, kTextWidth)) : message;
}

int OKDialog::Run() { return RunModal(); }

void OKDialog::Show()
{
    modeless = true;
    // The focus holder is recorded before the dialog takes the keyboard focus.
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
}

void OKDialog::Answer(int answer)
{
    if (modeless) Close();
    else EndModal(answer);
}

void OKDialog::Draw()
{
    if (dimLayer) DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    DialogLook::DrawPanel(app);
    if (picture) DialogLook::DrawCentred(picture, 400, 200);
    if (app)
    {
        Font* font = Res().GetFont(kFont);
        Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), 240);
    }
    gGraphics.SetAlpha(fade);
    if (app)
        DialogLook::DrawStripFrame(Res().Strip("Textures\\OKButton"),
                                   DialogLook::ButtonFrame(okButton.IsHovered(), okButton.down), 365, 369);
}
