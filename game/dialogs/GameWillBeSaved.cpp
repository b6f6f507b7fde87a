/*
 * A one-answer ModalDialog: OK, Enter, Escape and space all answer 1, and Run() ignores the modal
 * result. Draw() paints its own veil from kVeil instead of the base dim. On top of it come the
 * panel, heading, wrapped message and OK strip, shifted by the slide offset.
 */
#include "dialogs/GameWillBeSaved.h"
#include "base/Translation.h"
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
const char* const kFont = "Fonts\\bauhaus9316";
const char* const kMessage = TrNoop("Next time you play, you can choose to continue from where you left off.");
constexpr float kTextWidth = 250;
constexpr float kTextY = 250;
constexpr float kHeadingY = 195;
// The veil is at its full strength from the start.
constexpr float kVeil = 0.76f;
constexpr float kStartOffset = 600;
} // namespace

GameWillBeSaved::GameWillBeSaved(App* owner) : ModalDialog(owner, "GameWillBeSaved")
{
    offset = kStartOffset;
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    text = font ? std::string(font->WrapText(Tr(kMessage), kTextWidth)) : std::string(Tr(kMessage));
    if (app) okButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    AddAnswer(okButton, 1, kOkX, kOkY, kOkRadius);
    // AddKeyAnswer keeps one entry per key, so each of the three keys gets its own entry.
    for (int key : {DialogLook::kCharReturn, DialogLook::kCharEscape, int(' ')}) AddKeyAnswer(key, 1);
}

GameWillBeSaved::~GameWillBeSaved() { ReleaseAnswers(); }

int GameWillBeSaved::Run()
{
    // Whatever DoModal returned, the caller always gets 1.
    RunModal();
    return 1;
}

void GameWillBeSaved::Draw()
{
    // Push and pop keep the veil colour and fade alpha from reaching gadgets drawn later.
    gGraphics.PushColor();
    // fade can step below 0 on the last update; the clamp keeps alpha from going negative.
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
