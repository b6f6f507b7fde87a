#include "screens/Transition.h"
#include "screens/ScreenDirector.h"

#include "App.h"

Transition::Transition(App* owner, ScreenOperation op) : app(owner), operation(op)
{
    debugName = "Transition";
    SetFullScreen();
}

void Transition::Go()
{
    busy = true;
    // While covered the transition is an ordinary top gadget for one frame, so
    // the frame on screen is the covered one while the new screen is built.
    app->gadgets.Add(this);
    WaitUntilDrawn();
    TheDirector().RunScreenOperation(operation);
    app->ResetTiming();
    app->gadgets.Remove(this);
    busy = false;
}
