// The gadget that changes screens: it covers the screen, runs the screen
// screen operation it was made for while the screen is covered (see
// ScreenDirector::RunScreenOperation), and uncovers the new screen. The application
// updates and draws the running transition itself, above every gadget.
#pragma once

#include "core/Screens.h"
#include "gui/Gadget.h"

class App;

class Transition : public Gadget
{
public:
    Transition(App* app, ScreenOperation operation);

    // Switches the screen: shows one covered frame, runs the operation, and
    // resets the application's timing so building the screen causes no catch-up.
    void Go();
    ScreenOperation Operation() const { return operation; }
    bool IsBusy() const { return busy; }

protected:
    App* app;
    ScreenOperation operation;
    bool busy = false;
};
