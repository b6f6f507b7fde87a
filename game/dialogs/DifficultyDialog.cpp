/*
 * A modal difficulty question built on ModalDialog. The constructor wraps the question and
 * registers both round buttons and Escape as answers. Run() waits and narrows the result. Draw()
 * paints the panel, heading, text and button strips, all shifted down by the current slide offset.
 */
#include "dialogs/DifficultyDialog.h"
#include "base/Translation.h"
#include "core/Resources.h"

#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"

#include <algorithm>

namespace
{
const char* const kFont = "Fonts\\bauhaus9316";
const char* const kQuestion = TrNoop("Choose your game difficulty!");
constexpr float kTextWidth = 265;
constexpr float kHeadingY = 185;
constexpr float kTextY = 240;
constexpr float kStartOffset = 600;
} // namespace

DifficultyDialog::DifficultyDialog(App* owner, bool inPlace) : ModalDialog(owner, "DifficultyDialog")
{
    if (inPlace)
    {
        // In place, nothing slides and the dim starts at its cap.
        offset = 0;
        dim = DialogLook::kDimMax;
    }
    else offset = kStartOffset;
    if (app)
    {
        casualButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
        expertButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
        Font* font = Res().GetFont(kFont);
        // Without a font the question stays unwrapped.
        text = font ? std::string(font->WrapText(Tr(kQuestion), kTextWidth)) : std::string(Tr(kQuestion));
    }
    else text = Tr(kQuestion);
    // Enter and Space press the focused button; Escape backs out to the menu.
    AddAnswer(casualButton, 0, kCasualX, kButtonY, kButtonRadius);
    AddAnswer(expertButton, 1, kExpertX, kButtonY, kButtonRadius);
    AddKeyAnswer(DialogLook::kCharEscape, kBackedOut);
}

DifficultyDialog::~DifficultyDialog() { ReleaseAnswers(); }

int DifficultyDialog::Run()
{
    const int answer = RunModal();
    // Any result other than 1 or kBackedOut counts as Casual; for example 0 stays 0 and 5 becomes
    // 0.
    return answer == 1 || answer == kBackedOut ? answer : 0;
}

void DifficultyDialog::Draw()
{
    if (dimLayer) DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(std::max(0.0f, fade));
    // Without an app only the dim layer is drawn. The return comes before the offset shift, so
    // there is nothing to restore.
    if (!app) return;

    // The shift is undone at the end so gadgets drawn afterwards are not moved by this dialog's
    // slide.
    const float savedOffset = gGraphics.offsetY;
    gGraphics.offsetY += offset;
    DialogLook::DrawPanel(app);
    DialogLook::DrawCentred(Res().Tex("Textures\\Difficulty"), 400, kHeadingY);
    Font* font = Res().GetFont(kFont);
    // Centring halves an integer width. A text 251 wide starts at 400 - 125 = 275.
    Draw::Text(font, text, float(400 - int(Draw::TextWidth(font, text)) / 2), kTextY);
    gGraphics.SetAlpha(std::max(0.0f, fade));
    Draw::Centered(Res().Strip("Textures\\CasualButton"),
                   DialogLook::ButtonFrame(casualButton.IsHovered(), casualButton.down), kCasualX, kButtonY);
    Draw::Centered(Res().Strip("Textures\\ExpertButton"),
                   DialogLook::ButtonFrame(expertButton.IsHovered(), expertButton.down), kExpertX, kButtonY);
    gGraphics.offsetY = savedOffset;
}
