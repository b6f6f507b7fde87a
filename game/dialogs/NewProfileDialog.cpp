/*
 * A profile-creation gadget with its own modal handling. The constructor builds OK, Cancel and a
 * name box, then moves keyboard focus into the box. TryCreate() checks the name and adds it, and
 * StartClosing() begins a fade that Update() finishes. With no profile yet, Cancel and Escape do
 * nothing, so a profile must be made. After Run(), the fade ends the loop and Run() kills the
 * dialog. Added without Run(), Update() kills it directly.
 */
#include "dialogs/NewProfileDialog.h"
#include "base/Utf8.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "core/Screens.h"
#include "App.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "gui/EditBox.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "dialogs/OKDialog.h"
#include "Platform.h"

#include <algorithm>

namespace
{
const char* const kFont = "Fonts\\bauhaus9316";
} // namespace

NewProfileDialog::NewProfileDialog(App* owner) : app(owner)
{
    debugName = "NewProfileDialog";
    keyNavigation = true;
    SetFullScreen();
    Sound* select = app ? Res().Sfx("sounds\\gameselect") : nullptr;
    okButton.SetRect(280, 405, 108, 41);
    cancelButton.SetRect(417, 405, 108, 41);
    for (Button* b : {&okButton, &cancelButton})
    {
        b->SetClickSound(select);
        b->SetTarget(this, true);
    }
    if (app && State().profiles.GetCount() == 0)
    {
        // The Cancel button is left unhovered, disabled and parked off-screen at zero size. OK is
        // resized and centred at 348 + 52 = 400.
        cancelRemoved = true;
        cancelButton.RouteMouseLeave(-1, -1);
        cancelButton.disabled = true;
        cancelButton.SetRect(-1, -1, 0, 0);
        okButton.SetRect(348, 405, 104, 31);
    }

    nameBox = std::make_unique<EditBox>();
    nameBox->SetRect(280, 323, 246, 37);
    nameBox->backgroundColor = Color(0, 0, 0, 1);
    nameBox->textColor = Color(1, 1, 1, 1);
    nameBox->margin = 6;
    nameBox->font = app ? Res().GetFont(kFont) : nullptr;
    nameBox->caretWidth = 4;
    nameBox->caretHeight = 25;
    nameBox->maxWidthOn = true;
    nameBox->maxWidth = 195;
    // The name becomes a folder name and an entry of a comma-separated list:
    // nothing that means something in a path, and no comma.
    nameBox->SetRefusedChars(ProfileManager::kRefusedInNames);
    nameBox->capitalizeFirst = true;
    nameBox->target = this;
    AddChild(nameBox.get());
    SetCommands<Command>(
        {{&okButton, Command::Create}, {nameBox.get(), Command::Create}, {&cancelButton, Command::Cancel}});

    // Focus is saved here at construction, not in Run(), because the box takes it on the next
    // line.
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    nameBox->TakeKeyboardFocus();
}

NewProfileDialog::~NewProfileDialog()
{
    RemoveChild(&okButton);
    RemoveChild(&cancelButton);
    RemoveChild(nameBox.get());
}

int NewProfileDialog::Run()
{
    if (app) app->gadgets.Add(this);
    // Tells Update() to end the loop instead of killing the dialog.
    runModally = true;
    int result = DoModal();
    Kill();
    return result;
}

void NewProfileDialog::StartClosing()
{
    // A second call does nothing, so Create and Cancel in one pass close only once.
    if (closing) return;
    closing = true;
    clickThrough = true;
    if (!gApp) return;
    Gadget* focus = gApp->router.KeyboardFocus();
    if (focus && focus != this && focus != nameBox.get()) return;  // someone else has it already
    // The previous holder gets the focus back only if it is not this dialog or its box and is
    // still in the live tree. Otherwise no gadget keeps the focus.
    if (previousFocus != this && previousFocus != nameBox.get() && DialogLook::IsLiveGadget(previousFocus))
        previousFocus->TakeKeyboardFocus();
    else gApp->router.SetKeyboardFocus(nullptr);
}

void NewProfileDialog::OnCommand(Gadget& sender)
{
    if (closing) return;
    switch (CommandOf<Command>(sender))
    {
    case Command::Cancel:
        if (!cancelRemoved) StartClosing();
        break;
    case Command::Create: TryCreate(); break;
    }
}

void NewProfileDialog::OnChar(int key)
{
    // The name box holds the focus while typing; these keys reach the dialog
    // when the focus was left on it.
    if (closing) return;
    if (key == DialogLook::kCharReturn) TryCreate();
    else if (key == DialogLook::kCharEscape && !cancelRemoved) StartClosing();
}

void NewProfileDialog::TryCreate()
{
    if (!app) return;
    // Only blanks go: a name may begin or end with any letter of any script.
    const String name = Utf8::TrimSpaces(nameBox->text);
    // A name of only blanks trims to empty. The refused characters are checked on the trimmed
    // text; on failure the box is cleared and refocused.
    if (name.empty() || name.find_first_of(ProfileManager::kRefusedInNames) != std::string::npos)
    {
        platform::Beep();
        nameBox->SetText("");
        nameBox->TakeKeyboardFocus();
        return;
    }
    if (State().profiles.Exists(name))
    {
        // A nested modal OKDialog runs while this dialog stays open; the name is kept for editing.
        auto* message = new OKDialog(app, false);
        message->picture = Res().Tex("Textures\\Oops");
        message->SetText(Tr("A profile with this name already exists!  Please choose another name!"));
        message->Run();
        // The name stays in the box for the player to change.
        nameBox->TakeKeyboardFocus();
        return;
    }
    // Closing starts only after the profile is added; the fade then runs in Update().
    State().profiles.AddProfile(name);
    StartClosing();
}

void NewProfileDialog::Update()
{
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    if (!closing) return;
    // The box colours take the fade before it drops, so they trail the panel by one step.
    nameBox->backgroundColor.a = fade;
    nameBox->textColor.a = fade;
    fade -= DialogLook::kFadeOutStep;
    if (fade <= 0)
    {
        // Run() kills the dialog once its loop has returned: killed here, it
        // could be deleted by a later update of the same pass, under DoModal.
        if (runModally) EndModal(0);
        else Kill();
    }
}

void NewProfileDialog::Draw()
{
    // The dim layer is skipped without an app and whenever TheScreens().Dialog() gives a value.
    if (app && !TheScreens().Dialog()) DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    DialogLook::DrawPanel(app);
    if (!app) return;
    float h = DialogLook::PanelHeight(app);
    Font* font = Res().GetFont(kFont);
    // With the fallback height 460, the heading sits at y 150 and the prompt at y 205.
    Draw::Centered(Res().Tex("Textures\\NewProfile"), 400, h / 2 - 80);
    // TRANSLATORS: two short centred lines.
    const char* prompt = Tr("Enter your name to\ncreate a new profile");
    Draw::Text(font, prompt, float(400 - int(Draw::TextWidth(font, prompt)) / 2), h / 2 - 25);
    const Rect& box = nameBox->rect;
    // A frame 4 pixels wider on each side: for the box at (280, 323, 246, 37) it fills (276, 319,
    // 254, 45).
    gGraphics.FillRect(box.x - 4, box.y - 4, box.width + 8, box.height + 8);
    DialogLook::DrawStripFrame(Res().Strip("Textures\\Profiles_Accept"),
                               DialogLook::StateFrame(okButton.IsHovered(), okButton.down), okButton.rect.x,
                               okButton.rect.y);
    if (!cancelRemoved)
        DialogLook::DrawStripFrame(Res().Strip("Textures\\Profiles_Cancel"),
                                   DialogLook::StateFrame(cancelButton.IsHovered(), cancelButton.down),
                                   cancelButton.rect.x, cancelButton.rect.y);
}
