/*
 * Builds the continue-or-start-anew question as a modal dialog. The constructor wraps the question
 * and registers the two buttons and the Return and Escape keys as answers. Run waits for one of
 * them, and Draw moves the panel down by offset and draws it at the fade alpha.
 */
#include "dialogs/ContinueGame.h"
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
const char* const kQuestion = TrNoop("Continue your last game?  If you don't, your saved game will be lost.");
constexpr float kTextWidth = 250;
constexpr float kTextY = 250;
constexpr float kHeadingY = 190;
// The panel starts this many pixels below its resting place, in Draw's vertical offset.
constexpr float kStartOffset = 600;
} // namespace

ContinueGame::ContinueGame(App* owner) : ModalDialog(owner, "ContinueGame")
{
    offset = kStartOffset;
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    // Without the font, the question stays as one unwrapped line.
    text = font ? std::string(font->WrapText(Tr(kQuestion), kTextWidth)) : std::string(Tr(kQuestion));
    for (Button* b : {&yesButton, &noButton})
        if (app) b->SetClickSound(Res().Sfx("sounds\\gameselect"));
    AddAnswer(yesButton, 1, kYesX, kButtonY, kButtonRadius);
    AddAnswer(noButton, 0, kNoX, kButtonY, kButtonRadius);
    AddKeyAnswer(DialogLook::kCharReturn, 1);
    // Escape must not throw the saved game away: it backs out of the question.
    AddKeyAnswer(DialogLook::kCharEscape, kBackedOut);
}

ContinueGame::~ContinueGame() { ReleaseAnswers(); }

int ContinueGame::Run()
{
    const int answer = RunModal();
    // Any result other than Yes or backed out is reported as 0, No.
    return answer == 1 || answer == kBackedOut ? answer : 0;
}

void ContinueGame::Draw()
{
    gGraphics.PushColor();
    // A negative fade is clamped to 0, so the dim layer and panel never get a negative alpha.
    DialogLook::DrawDimLayer(dim, std::max(0.0f, fade));
    if (app)
    {
        // The vertical offset is saved and restored by hand, so the slide does not move whatever
        // is drawn after the dialog.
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
