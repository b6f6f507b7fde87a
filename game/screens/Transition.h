// The gadget that changes screens: it covers the screen, runs the screen
// operation of its type while the screen is covered (see
// GloobApp::RunScreenOperation), and uncovers the new screen. The application
// updates and draws the running transition itself, above every gadget.
#pragma once

#include "gui/Gadget.h"

class GloobApp;

class Transition : public Gadget
{
public:
    Transition(GloobApp* app, int type);

    // Switches the screen: shows one covered frame, runs the operation, and
    // resets the application's timing so building the screen causes no catch-up.
    void Go();
    int Type() const { return type; }
    bool IsBusy() const { return busy; }

protected:
    GloobApp* app;
    int type;
    bool busy = false;
};
