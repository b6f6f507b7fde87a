/*
 * A full-screen modal list of player profiles with four visible rows, two scroll arrows and New,
 * Delete, Accept and Cancel buttons. Every button and row reports to OnCommand. OnCommand moves
 * `selected`, and FollowSelection then sets `top` so the selection stays visible; the rows carry
 * commands FirstRow+i, so one handler serves all of them. Update watches the profile list through
 * the manager's flag and a text signature, resyncs the selection and the rows on a change, and
 * fades the dialog out once StartClosing has set `closing`. Run adds the dialog to the gadgets,
 * loops modally, then kills it; the destructor saves the profiles and asks for a new player when
 * none is current.
 */
#include "dialogs/ProfilesDialog.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "core/Screens.h"
#include "App.h"
#include "dialogs/DialogLook.h"
#include "core/Draw.h"
#include "render/Font.h"
#include "App.h"
#include "render/Graphics.h"
#include "dialogs/NewProfileDialog.h"
#include "dialogs/OKDialog.h"
#include "Platform.h"
#include "dialogs/YesNoDialog.h"

#include <algorithm>

namespace
{
const char* const kFont = "Fonts\\bauhaus9316";
} // namespace

ProfilesDialog::ProfilesDialog(App* owner) : app(owner)
{
    debugName = "ProfilesDialog";
    keyNavigation = true;
    SetFullScreen();
    // Without an app no resource is touched: the buttons get null click sounds.
    Sound* select = app ? Res().Sfx("sounds\\gameselect") : nullptr;
    Sound* click = app ? Res().Sfx("sounds\\click") : nullptr;
    newButton.SetRect(285, 372, 108, 41);
    deleteButton.SetRect(397, 372, 108, 41);
    acceptButton.SetRect(285, 415, 108, 41);
    cancelButton.SetRect(397, 415, 108, 41);
    for (Button* b : {&newButton, &deleteButton, &acceptButton, &cancelButton})
    {
        b->SetClickSound(select);
        b->SetTarget(this, true);
    }
    scrollUp.SetRect(510, 259, 40, 30);
    scrollDown.SetRect(510, 336, 40, 30);
    for (Button* b : {&scrollUp, &scrollDown})
    {
        b->fireOnPress = true;
        b->SetClickSound(click);
        b->SetTarget(this, true);
    }
    for (int i = 0; i < kRows; i++)
    {
        // Rows stack 20 pixels apart from y=273, so row 2 spans 313..333; row i gets command
        // FirstRow+i, which OnCommand turns back into i.
        rows[i].SetRect(277, 273 + 20 * i, 222, 20);
        rows[i].fireOnPress = true;
        rows[i].SetTarget(this, true);
        rows[i].command = int(Command::FirstRow) + i;
    }
    SetCommands<Command>({{&scrollUp, Command::ScrollUp},
                          {&scrollDown, Command::ScrollDown},
                          {&newButton, Command::New},
                          {&deleteButton, Command::Delete},
                          {&acceptButton, Command::Accept},
                          {&cancelButton, Command::Cancel}});
    // The selection starts on the manager's current profile, or -1 without an app.
    selected = app ? State().profiles.GetCurrentIndex() : -1;
    // The current player is in view even when the list is long.
    FollowSelection();
    RefreshRows();
    // Records the list as it is now, so Update reacts only to later changes.
    lastSignature = ListSignature();
    // Remembered so Run can hand the keyboard focus back once the loop ends.
    previousFocus = gApp ? gApp->router.KeyboardFocus() : nullptr;
    TakeKeyboardFocus();
}

ProfilesDialog::~ProfilesDialog()
{
    // The buttons are members of this object, so they are taken off the child list before they are
    // destroyed with it.
    for (Button* b : {&newButton, &deleteButton, &acceptButton, &cancelButton, &scrollUp, &scrollDown})
        RemoveChild(b);
    for (Button& row : rows) RemoveChild(&row);
    // Without an app there is no game state to save.
    if (!app) return;
    State().profiles.Save();
    // The slot is cleared only while it still points here, so a dialog that another screen has set
    // is kept.
    if (TheScreens().Dialog() == this) TheScreens().SetDialog(nullptr);
    // A current player exists, or the app is quitting: there is nothing more to ask.
    if (State().profiles.GetCurrentIndex() >= 0 || app->IsQuitting()) return;
    // Never leave the game without a player: ask for one, unless that is
    // already being asked.
    for (int i = 0; i < app->gadgets.Count(); i++)
    {
        Gadget* g = app->gadgets.GetGadget(i);
        if (g && !g->IsKilled() && dynamic_cast<NewProfileDialog*>(g)) return;
    }
    app->gadgets.Add(new NewProfileDialog(app));
}

int ProfilesDialog::Run()
{
    // Without an app the dialog is not added, but it still runs its loop.
    if (app) app->gadgets.Add(this);
    TakeKeyboardFocus();
    runModally = true;
    int result = DoModal();
    // Focus is returned and the dialog killed only after DoModal has returned, the path Update
    // takes through EndModal when runModally is set.
    DialogLook::ReturnKeyboardFocus(this, previousFocus);
    Kill();
    return result;
}

String ProfilesDialog::ListSignature() const
{
    if (!app) return String();
    // Example: current index 1 with profiles Red and Blue gives "1|Red\nBlue\n", so adding,
    // deleting or renaming a profile, or changing the current one, alters the text.
    String s = String::Format("%d|", State().profiles.GetCurrentIndex());
    for (int i = 0; i < State().profiles.GetCount(); i++) s += State().profiles.GetProfileName(i) + "\n";
    return s;
}

void ProfilesDialog::RefreshRows()
{
    int count = app ? State().profiles.GetCount() : 0;
    for (int i = 0; i < kRows; i++)
    {
        // A row shows a profile only when top+i is inside the list; with 2 profiles and top 0,
        // rows 2 and 3 are disabled.
        bool shows = top + i < count;
        // An emptied row is sent a mouse-leave before it is disabled, so a pointer resting on it
        // does not leave it counted as hovered.
        if (!shows) rows[i].RouteMouseLeave(-1, -1);
        rows[i].disabled = !shows;
    }
}

void ProfilesDialog::FollowSelection()
{
    // Scrolls up when the selection is above the view; -1 leaves top alone.
    if (selected != -1 && selected < top) top = selected;
    // Scrolls down so the selection becomes the bottom row: selected 6 with kRows 4 gives top 3,
    // showing 3..6.
    if (selected > top + kRows - 1) top = selected - (kRows - 1);
}

void ProfilesDialog::OpenNewProfile()
{
    if (app) app->gadgets.Add(new NewProfileDialog(app));
}

void ProfilesDialog::StartClosing()
{
    // While closing, Update fades the dialog out and the command and key handlers ignore input.
    closing = true;
    clickThrough = true;
}

void ProfilesDialog::OnCommand(Gadget& sender)
{
    // Nothing is handled once the fade-out has started, or without an app.
    if (closing || !app) return;
    ProfileManager& profiles = State().profiles;
    int count = profiles.GetCount();
    // The other buttons' commands are below FirstRow, so row is negative for them and 0..kRows-1
    // only for a row.
    const int row = sender.command - int(Command::FirstRow);
    if (row >= 0 && row < kRows)
    {
        // Only the row just pressed stays down.
        for (int j = 0; j < kRows; j++)
            if (j != row) rows[j].SetDown(false);
        // A double click, or Enter on the row already chosen, accepts.
        bool accept = app->CurrentMessage() == platform::MsgLButtonDblClk ||
                      (app->CurrentMessage() == platform::MsgChar && selected == top + row);
        // The Enter test above used the selection from before this assignment, so the first Enter
        // on a row only selects it.
        selected = top + row;
        // Accepting reruns this handler as the Accept button with the new selection; otherwise the
        // click sound is played here, since the rows have none set.
        if (accept) OnCommand(acceptButton);
        else Res().PlaySound("sounds\\click");
        FollowSelection();
        return;
    }
    switch (CommandOf<Command>(sender))
    {
    case Command::ScrollUp:
        // The arrows move the selection, not just the view, clamped to 0..count-1; from -1, both
        // Up and Down give 0.
        if (count > 0) selected = std::max(0, selected - 1);
        break;
    case Command::ScrollDown:
        if (count > 0) selected = std::min(count - 1, selected + 1);
        break;
    case Command::New: OpenNewProfile(); break;
    case Command::Cancel:
        // Without a current player, Cancel cannot leave: it asks for one and
        // the dialog ends once the player exists.
        if (profiles.GetCurrentIndex() < 0) OpenNewProfile();
        else StartClosing();
        // Set in both branches: once the prompted profile appears or the list otherwise changes,
        // Update ends the modal loop.
        endOnChange = true;
        break;
    case Command::Accept:
        // Accept needs a selection inside the list; SelectProfile makes that profile current, and
        // then the dialog fades out.
        if (selected >= 0 && selected < count)
        {
            profiles.SelectProfile(selected);
            StartClosing();
        }
        else
        {
            auto* message = new OKDialog(app, false);
            message->picture = Res().Tex("Textures\\Oops");
            message->SetText(Tr("You don't have a profile selected.  Select the profile you want to use before "
                                "clicking the accept button."));
            // The message runs and returns within this case; the profiles dialog stays open.
            message->Run();
        }
        break;
    case Command::Delete:
        if (selected >= 0 && selected < count)
        {
            auto* question = new YesNoDialog(app, false);
            question->picture = Res().Tex("Textures\\AreYouSure");
            question->SetText(Tr("All information and saved games associated with this profile will be removed!  "
                                 "Really delete this profile?"));
            // Deleting loses data, so No takes the focus and Return is bound to answer 0; only a
            // result of 1 deletes.
            question->SetYesLoses();
            if (question->Run() == 1)
            {
                profiles.DeleteProfile(selected);
                // The selection moves to the entry above the deleted one, or to -1 when the first
                // was deleted, and is then clamped into the shortened list.
                selected = selected > 0 ? selected - 1 : -1;
                if (selected >= profiles.GetCount()) selected = profiles.GetCount() - 1;
                // Keeps the view from running past the end: with 5 profiles left and kRows 4, top
                // is at most 1.
                top = std::min(top, std::max(0, profiles.GetCount() - kRows));
            }
        }
        else
        {
            auto* message = new OKDialog(app, false);
            message->picture = Res().Tex("Textures\\Oops");
            message->SetText(Tr("You don't have a profile selected.  Select the profile you want to remove before "
                                "clicking the delete button."));
            message->Run();
        }
        break;
    case Command::FirstRow: break;  // the rows are handled above
    }
    // Every command other than a row ends by scrolling the view to the selection.
    FollowSelection();
}

void ProfilesDialog::OnKeyDown(int key)
{
    if (closing) return;
    // The arrow keys go through the same commands as the scroll buttons.
    if (key == platform::VkUp) OnCommand(scrollUp);
    else if (key == platform::VkDown) OnCommand(scrollDown);
}

Gadget* ProfilesDialog::RowGadget(int index)
{
    // An index of -1, or one outside the view, puts row out of range and gives nullptr.
    int row = index - top;
    if (row < 0 || row >= kRows || !rows[row].CanTakeFocus()) return nullptr;
    return &rows[row];
}

Gadget* ProfilesDialog::DefaultFocus()
{
    // Prefers the selected row, then Accept, then the base class's choice.
    if (Gadget* row = RowGadget(selected)) return row;
    return acceptButton.CanTakeFocus() ? &acceptButton : Gadget::DefaultFocus();
}

std::vector<Gadget*> ProfilesDialog::FocusOrder()
{
    std::vector<Gadget*> order;
    // Rows first, then the arrows, then the buttons; this is the Tab order.
    for (Button& row : rows) order.push_back(&row);
    for (Button* b : {&scrollUp, &scrollDown, &newButton, &deleteButton, &acceptButton, &cancelButton}) order.push_back(b);
    return order;
}

bool ProfilesDialog::OnNavigationKey(int key)
{
    // Only Up and Down are taken, and only while the dialog is live.
    if (closing || !app || (key != platform::VkUp && key != platform::VkDown)) return false;
    Gadget* onList = FocusedGadget();
    // The list counts as focused when no focus ring is shown yet, when nothing is focused, or when
    // a row holds the focus.
    bool listHasFocus = !FocusRingShown() || !onList;
    for (Button& row : rows)
        if (onList == &row) listHasFocus = true;
    if (!listHasFocus) return false;
    int count = State().profiles.GetCount();
    int wanted = selected + (key == platform::VkUp ? -1 : 1);
    // Past either end of the list the focus leaves it as the arrows move it anywhere else.
    if (count == 0 || (FocusRingShown() && onList && (wanted < 0 || wanted >= count))) return false;
    OnKeyDown(key);
    // The focus follows the selection, falling back to DefaultFocus when that row cannot take it;
    // the ring is then shown, so later presses follow the edge rule.
    SetFocusedGadget(RowGadget(selected) ? RowGadget(selected) : DefaultFocus());
    ShowFocusRing(true);
    return true;
}

void ProfilesDialog::OnChar(int key)
{
    if (closing) return;
    // Enter and Escape take the same paths as the Accept and Cancel buttons.
    if (key == DialogLook::kCharReturn) OnCommand(acceptButton);
    else if (key == DialogLook::kCharEscape) OnCommand(cancelButton);
}

void ProfilesDialog::Update()
{
    // dim rises by one step per update up to kDimMax; fade only drops while closing.
    dim = std::min(DialogLook::kDimMax, dim + DialogLook::kDimStep);
    if (app)
    {
        // The manager's flag may have been taken by another screen first; the
        // list itself tells too.
        String signature = ListSignature();
        // Either test counts as a change; the flag is cleared here so that the next update does
        // not resync again.
        if (State().profiles.listChanged || signature != lastSignature)
        {
            State().profiles.listChanged = false;
            lastSignature = signature;
            // A change resets the selection to the manager's current profile and clamps top to the
            // list's new length.
            selected = State().profiles.GetCurrentIndex();
            top = std::min(top, std::max(0, State().profiles.GetCount() - kRows));
            FollowSelection();
            RefreshRows();
            // After Cancel, this change ends the loop with 0.
            if (endOnChange && InModalLoop()) EndModal(0);
        }
    }
    if (closing)
    {
        // Once closing, fade drops by kFadeOutStep per update until the dialog ends at 0.
        fade -= DialogLook::kFadeOutStep;
        if (fade <= 0)
        {
            fade = 0;
            // Run() kills the dialog once its loop has returned; killed here it
            // could be deleted by a later update of the same pass, under DoModal.
            if (runModally) EndModal(0);
            else Kill();  // shown without Run: nobody else ends it
        }
    }
}

void ProfilesDialog::Draw()
{
    // The dim layer and the panel are drawn even without an app; everything after them needs the
    // resources.
    DialogLook::DrawDimLayer(dim, fade);
    gGraphics.SetAlpha(fade);
    DialogLook::DrawPanel(app);
    if (!app) return;
    // The title art is placed relative to half the panel height, while the buttons and rows keep
    // their fixed rects.
    float h = DialogLook::PanelHeight(app);
    Font* font = Res().GetFont(kFont);
    Draw::Centered(Res().Tex("Textures\\Profiles"), 390, h / 2 - 80);
    const char* title = Tr("Choose a Profile");
    Draw::Text(font, title, float(400 - int(Draw::TextWidth(font, title)) / 2), h / 2 - 45);
    Draw::TopLeft(Res().Tex("Textures\\ProfileBox"), 267, h / 2 - 20);

    const struct
    {
        Button* button;
        const char* strip;
    } strips[] = {{&newButton, "Textures\\Profiles_New"},       {&deleteButton, "Textures\\Profiles_Delete"},
                  {&acceptButton, "Textures\\Profiles_Accept"}, {&cancelButton, "Textures\\Profiles_Cancel"},
                  {&scrollUp, "Textures\\ScrollUp"},            {&scrollDown, "Textures\\ScrollDown"}};
    // Each strip frame is chosen from its button's hover and pressed state and drawn at the
    // button's rect.
    for (const auto& s : strips)
        DialogLook::DrawStripFrame(Res().Strip(s.strip), DialogLook::StateFrame(s.button->IsHovered(), s.button->down),
                                   s.button->rect.x, s.button->rect.y);

    // The box starts 5 pixels left of the row and 4 above it, and is 10 wider and 3 taller: a
    // 222x20 row gets a 232x23 box.
    auto highlight = [&](const Button& row) {
        const Rect& r = row.rect;
        gGraphics.FillRect(r.x - 5, r.y - 4, r.width + 10, r.height + 3);
    };
    for (const Button& row : rows)
        if (row.IsHovered())
        {
            // Hovered rows get a translucent dark-blue box; the selected row, drawn after them,
            // gets a translucent white one.
            gGraphics.SetColor(0, 0, 0.5f, fade / 2);
            highlight(row);
        }
    // Drawn only while the selection is in view; -1 never passes, since top is at least 0.
    if (selected >= top && selected < top + kRows)
    {
        gGraphics.SetColor(1, 1, 1, fade / 2);
        highlight(rows[selected - top]);
    }

    gGraphics.SetAlpha(fade);
    gGraphics.PushClip();
    // Names are clipped to a 230-pixel column from x=272, so a long name is cut at the list's
    // right side.
    gGraphics.SetClip(272, 0, 230, 600);
    // Each name is drawn 4 pixels above its row's rect: 269+20i against 273+20i.
    for (int i = 0; i < kRows && top + i < State().profiles.GetCount(); i++)
        Draw::Text(font, State().profiles.GetProfileName(top + i), 277, float(269 + 20 * i));
    gGraphics.PopClip();
}
