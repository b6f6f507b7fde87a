#include "dialogs/ContinueGame.h"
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
const char* const kFont = "Fonts\\bauhaus9316";
const char* const kQuestion = "Continue your last game?  If you don't, your saved game will be lost.";
constexpr float kTextWidth = 250;
constexpr float kTextY = 250;
constexpr float kHeadingY = 190;
constexpr float kSlideKeep = 0.8f;
} // namespace

ContinueGame::ContinueGame(GloobApp* owner) : app(owner)
{
    debugName = "ContinueGame";
    keyNavigation = true;
    SetFullScreen();
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    text = font ? std::string(font->WrapText(kQuestion, kTextWidth)) : std::string(kQuestion);
    for (Button* b : {&yesButton, &noButton})
    {
        if (app) b->SetClickSound(Res().Sfx("sounds\\gameselect"));
        b->SetTarget(this, true);
    }
    PlaceButtons();
}

ContinueGame::~ContinueGame()
{
    RemoveChild(&yesButton);
    RemoveChild(&noButton);
}

void ContinueGame::PlaceButtons()
{
    yesButton.SetHitCircle(kYesX, kButtonY + offset, kButtonRadius);
    noButton.SetHitCircle(kNoX, kButtonY + offset, kButtonRadius);
}

int ContinueGame::Run()
{
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    closing = true;
    clickThrough = true;
    yesButton.disabled = true;
    noButton.disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    return result == 1 ? 1 : 0;
}

void ContinueGame::Notify(void* sender)
{
    if (closing) return;
    if (sender == &yesButton) EndModal(1);
    else if (sender == &noButton) EndModal(0);
}

void ContinueGame::OnChar(int key)
{
    if (closing || !InModalLoop()) return;
    if (key != DialogLook::kCharReturn && key != DialogLook::kCharEscape) return;
    if (app) Res().PlaySound("sounds\\gameselect");
    EndModal(key == DialogLook::kCharReturn ? 1 : 0);
}

void ContinueGame::Update()
{
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    offset *= kSlideKeep;
    if (offset < 1) offset = 0;
    PlaceButtons();
    if (!closing) return;
    fade -= DialogLook::kFadeOutStep;
    if (fade <= 0) Kill();
}

void ContinueGame::Draw()
{
    gGraphics.PushColor();
    DialogLook::DrawDimLayer(dim, std::max(0.0f, fade));
    if (app)
    {
        const float savedOffset = gGraphics.offsetY;
        gGraphics.offsetY += offset;
        gGraphics.SetAlpha(std::max(0.0f, fade));
        DialogLook::DrawPanel(app);
        Draw::Centered(Res().Tex("Textures\\ContinueDialog"), 400, kHeadingY);
        Font* font = Res().GetFont(kFont);
        Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), kTextY);
        Draw::Centered(Res().Strip("Textures\\YesButton"), DialogLook::ButtonFrame(yesButton.IsHovered(), yesButton.down),
                       kYesX, kButtonY);
        Draw::Centered(Res().Strip("Textures\\NoButton"), DialogLook::ButtonFrame(noButton.IsHovered(), noButton.down),
                       kNoX, kButtonY);
        gGraphics.offsetY = savedOffset;
    }
    gGraphics.PopColor();
}
