#include "dialogs/GameWillBeSaved.h"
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
const char* const kMessage = "Next time you play, you can choose to continue from where you left off.";
constexpr float kTextWidth = 250;
constexpr float kTextY = 250;
constexpr float kHeadingY = 195;
// The veil is at its full strength from the start.
constexpr float kVeil = 0.76f;
constexpr float kSlideKeep = 0.8f;
} // namespace

GameWillBeSaved::GameWillBeSaved(GloobApp* owner) : app(owner)
{
    debugName = "GameWillBeSaved";
    keyNavigation = true;
    SetFullScreen();
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    text = font ? std::string(font->WrapText(kMessage, kTextWidth)) : std::string(kMessage);
    if (app) okButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    okButton.SetTarget(this, true);
    PlaceButton();
}

GameWillBeSaved::~GameWillBeSaved() { RemoveChild(&okButton); }

void GameWillBeSaved::PlaceButton() { okButton.SetHitCircle(kOkX, kOkY + offset, kOkRadius); }

int GameWillBeSaved::Run()
{
    Gadget* previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    DoModal();
    closing = true;
    clickThrough = true;
    okButton.disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    return 1;
}

void GameWillBeSaved::Notify(void* sender)
{
    if (!closing && sender == &okButton) EndModal(1);
}

void GameWillBeSaved::OnChar(int key)
{
    if (closing || !InModalLoop()) return;
    if (key != DialogLook::kCharReturn && key != DialogLook::kCharEscape && key != ' ') return;
    if (app) Res().PlaySound("sounds\\gameselect");
    EndModal(1);
}

void GameWillBeSaved::Update()
{
    offset *= kSlideKeep;
    if (offset < 1) offset = 0;
    PlaceButton();
    if (!closing) return;
    fade -= DialogLook::kFadeOutStep;
    if (fade <= 0) Kill();
}

void GameWillBeSaved::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(0, 0, 0.25f, kVeil * std::max(0.0f, fade));
    gGraphics.FillRect(0, 0, 800, 600);
    if (app)
    {
        const float savedOffset = gGraphics.offsetY;
        gGraphics.offsetY += offset;
        gGraphics.SetAlpha(std::max(0.0f, fade));
        DialogLook::DrawPanel(app);
        Draw::Centered(Res().Tex("Textures\\GameSaved"), 400, kHeadingY);
        Font* font = Res().GetFont(kFont);
        Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), kTextY);
        DialogLook::DrawStripFrame(Res().Strip("Textures\\OKButton"),
                                   DialogLook::ButtonFrame(okButton.IsHovered(), okButton.down), 365, 369);
        gGraphics.offsetY = savedOffset;
    }
    gGraphics.PopColor();
}
