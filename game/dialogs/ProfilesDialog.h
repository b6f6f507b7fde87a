// Lists the players: choose one, create one or delete one. Closing saves the
// list; when no player is left, it opens the new-profile dialog.
#pragma once

#include "Button.h"
#include "Gadget.h"

class GloobApp;

class ProfilesDialog final : public Gadget
{
public:
    explicit ProfilesDialog(GloobApp* app);
    // Saves the profiles, clears app->dialog when it points here, and asks for
    // a new player when none is current.
    ~ProfilesDialog() override;

    // Adds the dialog to the top-level gadgets, runs it modally, then kills it.
    int Run();

    void Update() override;
    void Draw() override;
    void Notify(void* sender) override;
    void OnKeyDown(int key) override;

    static constexpr int kRows = 4;

    float fade = 1;
    float dim = 0;
    bool closing = false;
    int top = 0;
    int selected = -1;
    bool endOnChange = false;
    Button newButton, deleteButton, acceptButton, cancelButton;
    Button scrollUp, scrollDown;
    Button rows[kRows];

private:
    // Enables the rows that show a profile, disables the others.
    void RefreshRows();
    void OpenNewProfile();
    GloobApp* app;
};
