#include "dialogs/OKDialog.h"
#include "core/Resources.h"

#include "App.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "app/GloobApp.h"
#include "render/Graphics.h"

#include <algorithm>

namespace
{
constexpr float kTextWidth = 275;
const char* const kFont = "Fonts\\bauhaus9316";
} // namespace

OKDialog::OKDialog(GloobApp* owner, bool withDimLayer) : dimLayer(withDimLayer), app(owner)
{
    debugName = "OKDialog";
    keyNavigation = true;
    SetFullScreen();
    okButton.SetHitCircle(400, 406, 35);
    if (app) okButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    okButton.SetTarget(this, true);
}

OKDialog::~OKDialog() { RemoveChild(&okButton); }

void OKDialog::SetText(const std::string& message)
{
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    text = font ? std::string(font->WrapText(message, kTextWidth)) : message;
}

int OKDialog::Run()
{
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    Close();
    return result;
}

void OKDialog::Show()
{
    modeless = true;
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
}

void OKDialog::Close()
{
    closing = true;
    // The fading dialog no longer takes clicks from the screen behind it.
    clickThrough = true;
    okButton.disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
}

void OKDialog::Notify(void* sender)
{
    if (closing) return;
    if (sender != &okButton) return;
    if (modeless) Close();
    else EndModal(1);
}

void OKDialog::OnChar(int key)
{
    if (closing || (!InModalLoop() && !modeless)) return;
    if (key == DialogLook::kCharReturn || key == DialogLook::kCharEscape || key == ' ')
    {
        if (app) Res().PlaySound("sounds\\gameselect");
        if (modeless) Close();
        else EndModal(1);
    }
}

void OKDialog::Update()
{
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    if (closing)
    {
        fade -= DialogLook::kFadeOutStep;
        if (fade <= 0) Kill();
    }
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
