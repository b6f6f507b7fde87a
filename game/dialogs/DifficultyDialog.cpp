#include "dialogs/DifficultyDialog.h"
#include "core/Resources.h"

#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "app/GloobApp.h"
#include "render/Graphics.h"

#include <algorithm>

namespace
{
const char* const kFont = "Fonts\\bauhaus9316";
const char* const kQuestion = "Choose your game difficulty!";
constexpr float kTextWidth = 265;
constexpr float kHeadingY = 185;
constexpr float kTextY = 240;
// The slide: the distance left shrinks to this share every update and snaps
// to 0 once below a unit.
constexpr float kSlideKeep = 0.8f;
constexpr float kStartOffset = 600;
} // namespace

DifficultyDialog::DifficultyDialog(GloobApp* owner, bool inPlace) : app(owner)
{
    debugName = "DifficultyDialog";
    keyNavigation = true;
    SetFullScreen();
    if (inPlace)
    {
        offset = 0;
        dim = DialogLook::kDimMax;
    }
    else offset = kStartOffset;
    if (app)
    {
        casualButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
        expertButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
        Font* font = Res().GetFont(kFont);
        text = font ? std::string(font->WrapText(kQuestion, kTextWidth)) : std::string(kQuestion);
    }
    else text = kQuestion;
    casualButton.SetTarget(this, true);
    expertButton.SetTarget(this, true);
    PlaceButtons();
}

DifficultyDialog::~DifficultyDialog()
{
    RemoveChild(&casualButton);
    RemoveChild(&expertButton);
}

void DifficultyDialog::PlaceButtons()
{
    casualButton.SetHitCircle(kCasualX, kButtonY + offset, kButtonRadius);
    expertButton.SetHitCircle(kExpertX, kButtonY + offset, kButtonRadius);
}

int DifficultyDialog::Run()
{
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    closing = true;
    // While it fades, the screen behind takes the clicks again.
    clickThrough = true;
    casualButton.disabled = true;
    expertButton.disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    return result == 1 ? 1 : 0;
}

void DifficultyDialog::Notify(void* sender)
{
    if (closing) return;
    if (sender == &casualButton) EndModal(0);
    else if (sender == &expertButton) EndModal(1);
}

void DifficultyDialog::Update()
{
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    offset *= kSlideKeep;
    if (offset < 1) offset = 0;
    PlaceButtons();
    if (closing)
    {
        fade -= DialogLook::kFadeOutStep;
        if (fade <= 0) Kill();
    }
}

void DifficultyDialog::Draw()
{
    if (dimLayer) DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(std::max(0.0f, fade));
    if (!app) return;

    const float savedOffset = gGraphics.offsetY;
    gGraphics.offsetY += offset;
    DialogLook::DrawPanel(app);
    DialogLook::DrawCentred(Res().Tex("Textures\\Difficulty"), 400, kHeadingY);
    Font* font = Res().GetFont(kFont);
    Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), kTextY);
    gGraphics.SetAlpha(std::max(0.0f, fade));
    Draw::Centered(Res().Strip("Textures\\CasualButton"),
                   DialogLook::ButtonFrame(casualButton.IsHovered(), casualButton.down), kCasualX, kButtonY);
    Draw::Centered(Res().Strip("Textures\\ExpertButton"),
                   DialogLook::ButtonFrame(expertButton.IsHovered(), expertButton.down), kExpertX, kButtonY);
    gGraphics.offsetY = savedOffset;
}
