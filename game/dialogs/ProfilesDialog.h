// Lists the players: choose one, create one or delete one. Closing saves the
// list; when no player is left, it opens the new-profile dialog.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "base/String.h"

class App;

class ProfilesDialog final : public Gadget
{
public:
    explicit ProfilesDialog(App* app);
    // Saves the profiles, clears the dialog slot when it points here, and asks for
    // a new player when none is current.
    ~ProfilesDialog() override;

    // Adds the dialog to the top-level gadgets, runs it modally, then kills it.
    int Run();

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Up and Down move the selection.
    void OnKeyDown(int key) override;
    // Enter accepts, Escape cancels.
    void OnChar(int key) override;
    // On the list (or before the focus shows), Up and Down move the selection
    // and the focus follows it; Up from the top row and Down from the bottom
    // one leave the list.
    bool OnNavigationKey(int key) override;
    // The keys start on the chosen player's row, else on Accept. Tab goes
    // down the list, then the scroll arrows, then the buttons.
    Gadget* DefaultFocus() override;
    std::vector<Gadget*> FocusOrder() override;

    static constexpr int kRows = 4;

    float fade = 1;
    float dim = 0;
    bool closing = false;
    // Index of the first profile shown.
    int top = 0;
    // The chosen profile's index, -1 for none.
    int selected = -1;
    // Set by Cancel: the next change of the profile list ends the dialog.
    bool endOnChange = false;
    Button newButton, deleteButton, acceptButton, cancelButton;
    Button scrollUp, scrollDown;
    Button rows[kRows];

private:
    // The buttons' commands; the rows count on from FirstRow.
    enum class Command
    {
        ScrollUp = 1,
        ScrollDown,
        New,
        Delete,
        Accept,
        Cancel,
        FirstRow,
    };
    // Enables the rows that show a profile, disables the others.
    void RefreshRows();
    // The row showing the profile at that index, when it can take the focus.
    Gadget* RowGadget(int index);
    // Scrolls so the selected profile is among the rows shown.
    void FollowSelection();
    void OpenNewProfile();
    void StartClosing();
    // The list as a text, to notice a change made behind the manager's flag.
    String ListSignature() const;
    App* app;
    Gadget* previousFocus = nullptr;
    String lastSignature;
    // Set by Run(): the loop's caller kills the dialog, not the dialog itself.
    bool runModally = false;
};
