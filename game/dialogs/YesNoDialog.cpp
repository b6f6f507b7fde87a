#include "dialogs/YesNoDialog.h"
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

YesNoDialog::YesNoDialog(GloobApp* owner, bool withDimLayer) : dimLayer(withDimLayer), app(owner)
{
    debugName = "YesNoDialog";
    keyNavigation = true;
    SetFullScreen();
    yesButton.SetHitCircle(323, 406, 35);
    noButton.SetHitCircle(477, 406, 35);
    if (app)
    {
        yesButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
        noButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    }
    yesButton.SetTarget(this, true);
    noButton.SetTarget(this, true);
}

YesNoDialog::~YesNoDialog()
{
    RemoveChild(&yesButton);
    RemoveChild(&noButton);
}

void YesNoDialog::SetText(const std::string& message)
{
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    text = font ? std::string(font->WrapText(message, kTextWidth)) : message;
}

int YesNoDialog::Run()
{
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    closing = true;
    // The fading dialog no longer takes clicks from the screen behind it.
    clickThrough = true;
    yesButton.disabled = true;
    noButton.disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    return result;
}

void YesNoDialog::Notify(void* sender)
{
    if (closing) return;
    if (sender == &yesButton) EndModal(1);
    else if (sender == &noButton) EndModal(0);
}

void YesNoDialog::OnChar(int key)
{
    if (closing || !InModalLoop()) return;
    if (key != DialogLook::kCharReturn && key != DialogLook::kCharEscape) return;
    if (app) Res().PlaySound("sounds\\gameselect");
    EndModal(key == DialogLook::kCharReturn ? 1 : 0);
}

bool YesNoDialog::StepFade()
{
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    if (!closing) return false;
    fade -= DialogLook::kFadeOutStep;
    return fade <= 0;
}

void YesNoDialog::Update()
{
    if (StepFade()) Kill();
}

void YesNoDialog::Draw()
{
    if (dimLayer) DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    DialogLook::DrawPanel(app);
    if (picture) DialogLook::DrawCentred(picture, 400, float(200 + pictureOffset));
    if (app)
    {
        Font* font = Res().GetFont(kFont);
        Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), 240);
    }
    gGraphics.SetAlpha(fade);
    if (!app) return;
    DialogLook::DrawStripFrame(Res().Strip("Textures\\YesButton"),
                               DialogLook::ButtonFrame(yesButton.IsHovered(), yesButton.down), 289, 369);
    DialogLook::DrawStripFrame(Res().Strip("Textures\\NoButton"),
                               DialogLook::ButtonFrame(noButton.IsHovered(), noButton.down), 443, 370);
}
