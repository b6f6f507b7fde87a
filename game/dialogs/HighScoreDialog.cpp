#include "dialogs/HighScoreDialog.h"
#include "base/Utf8.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "App.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "gui/EditBox.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/HighScoreList.h"

#include <algorithm>

namespace
{
const char* const kFont = "Fonts\\bauhaus9316";
constexpr float kTextWidth = 275;
constexpr float kHeadingY = 190;
constexpr float kTextY = 232;
constexpr float kBoxX = 285, kBoxY = 318, kBoxWidth = 230, kBoxHeight = 34;
} // namespace

HighScoreDialog::HighScoreDialog(App* owner, int value, HighScoreList* target)
    : app(owner), score(value), list(target)
{
    debugName = "HighScoreDialog";
    keyNavigation = true;
    SetFullScreen();
    if (app) Res().PlaySound("Sounds\\HighScore");
    // TRANSLATORS: {1} is the score.
    String text = Fill(Tr("Congratulations!  {1} is a high score!  Enter your name!"), score);
    Font* font = app ? Res().GetFont(kFont) : nullptr;
    message = font ? std::string(font->WrapText(text, kTextWidth)) : std::string(text);
    playerName = app ? State().profiles.GetCurrentName() : String();
    // Play without a player keeps its files under "Nobody"; the name proposed
    // for the list is that word in the player's language.
    // TRANSLATORS: the name proposed for a high score when nobody chose a profile.
    if (app && playerName == "Nobody" && !State().profiles.Exists("Nobody")) playerName = Tr("Nobody");

    okButton.SetHitCircle(kOkX, kOkY, kOkRadius);
    if (app) okButton.SetClickSound(Res().Sfx("sounds\\gameselect"));
    okButton.SetTarget(this, true);
    okButton.disabled = true;

    nameBox = std::make_unique<EditBox>();
    nameBox->SetRect(kBoxX, kBoxY, kBoxWidth, kBoxHeight);
    nameBox->backgroundColor = Color(0, 0, 0, 1);
    nameBox->textColor = Color(1, 1, 1, 1);
    nameBox->margin = 6;
    nameBox->font = font;
    nameBox->caretWidth = 4;
    nameBox->caretHeight = 24;
    nameBox->maxWidthOn = true;
    nameBox->maxWidth = int(kBoxWidth) - 30;
    nameBox->capitalizeFirst = false;
    // Enter with an empty box also answers: it enters nothing.
    nameBox->allowEmptyEnter = true;
    nameBox->target = this;
    nameBox->hidden = true;
    nameBox->disabled = true;
    nameBox->SetText(playerName);
    AddChild(nameBox.get());
    // OK and Enter in the box both enter the name.
    SetCommands<Command>({{&okButton, Command::Accept}, {nameBox.get(), Command::Accept}});
}

HighScoreDialog::~HighScoreDialog()
{
    RemoveChild(&okButton);
    RemoveChild(nameBox.get());
}

String HighScoreDialog::NameToEnter(const std::string& typed, const std::string& player)
{
    if (typed.empty()) return String();
    // Only blanks go: a name may begin or end with any letter of any script.
    const String name = Utf8::TrimSpaces(typed);
    if (!name.empty()) return name;
    return Utf8::TrimSpaces(player);
}

int HighScoreDialog::Run()
{
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    int result = DoModal();
    closing = true;
    clickThrough = true;
    okButton.disabled = true;
    nameBox->disabled = true;
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    if (gApp && gApp->router.KeyboardFocus() == nameBox.get()) nameBox->DropKeyboardFocus();
    return result;
}

void HighScoreDialog::Accept()
{
    if (closing || !IsOpen() || !InModalLoop()) return;
    String name = NameToEnter(nameBox->text, playerName);
    bool entered = false;
    if (!name.empty() && list)
    {
        list->Insert(name, score);
        list->Save();
        entered = true;
    }
    EndModal(entered ? 1 : 0);
}

void HighScoreDialog::OnCommand(Gadget& sender)
{
    if (CommandOf<Command>(sender) == Command::Accept) Accept();
}

void HighScoreDialog::OnChar(int key)
{
    // Escape backs out as OK does: the score is entered under the name shown,
    // never thrown away by a key meant to leave.
    if (key == DialogLook::kCharReturn || key == DialogLook::kCharEscape) Accept();
}

void HighScoreDialog::Update()
{
    if (!IsOpen())
    {
        scale += 0.02f;
        angle += 17;
        if (scale >= 1)
        {
            scale = 1;
            angle = 0;
            nameBox->hidden = false;
            nameBox->disabled = false;
            okButton.disabled = false;
            nameBox->TakeKeyboardFocus();
        }
    }
    if (!closing) return;
    fade -= DialogLook::kFadeOutStep;
    nameBox->backgroundColor.a = std::max(0.0f, fade);
    nameBox->textColor.a = std::max(0.0f, fade);
    if (fade <= 0) Kill();
}

void HighScoreDialog::Draw()
{
    if (!app) return;
    gGraphics.PushColor();
    gGraphics.SetAlpha(std::max(0.0f, fade));
    float panelY = 30 + DialogLook::PanelHeight(app) / 2;
    Draw::Centered(Res().Tex("Textures\\DialogBox"), 400, panelY, std::max(0.01f, scale), angle);
    if (IsOpen())
    {
        Draw::Centered(Res().Tex("Textures\\HighScore"), 400, kHeadingY);
        Font* font = Res().GetFont(kFont);
        Draw::Text(font, message, float(400 - int(Draw::TextWidth(font, message)) / 2), kTextY);
        // A light frame around the name box.
        const Rect& box = nameBox->rect;
        gGraphics.FillRect(box.x - 3, box.y - 3, box.width + 6, box.height + 6);
        DialogLook::DrawStripFrame(Res().Strip("Textures\\OKButton"),
                                   DialogLook::ButtonFrame(okButton.IsHovered(), okButton.down), 365, 369);
    }
    gGraphics.PopColor();
}
