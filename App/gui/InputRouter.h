// The input router: owns who gets the pointer and the keys. It holds the
// pointer capture (the gadget a press started on keeps the drags, wherever the
// pointer goes, until the button is released), the keyboard focus, the wheel
// focus, the hovered gadget, the pointer position and the buttons held, and it
// routes the application's mouse, wheel and key events to the top-level
// gadgets accordingly. The application owns one and installs it; gadgets find
// it through Current() and never reach into the application itself.
#pragma once

#include "gui/Gadget.h"
#include "base/Point.h"

#include <string>

class GadgetManager;

// What gadgets need from the application around them.
class GadgetHost
{
public:
    virtual ~GadgetHost() = default;

    // The cursor shown over the client area.
    virtual void SetCursor(CursorKind cursor) = 0;
    // One pass of the main loop: a modal gadget runs them while it waits.
    virtual void Tick() = 0;
    virtual bool IsQuitting() const = 0;
    // Opens the address in the browser.
    virtual bool OpenURL(const std::string& address) = 0;
};

class InputRouter
{
public:
    InputRouter() = default;
    // Uninstalls itself when it is the current router.
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The router of the running application, or null.
    static InputRouter* Current();
    // Makes this the current router, routing to `top` and asking `host`.
    void Install(GadgetManager& top, GadgetHost& host);
    // No router is current any more (when this one was).
    void Uninstall();
    GadgetHost* Host() const { return host; }
    GadgetManager* TopGadgets() const { return top; }

    // Pointer events in window pixels; the router converts them to logical
    // coordinates. A button is -1 (left), 0 (middle) or 1 (right).
    void MouseMove(int x, int y);
    // The pointer moved while a gadget holds the capture: it gets the drag.
    void MouseDrag(int x, int y);
    void MouseDown(int x, int y, int button);
    void MouseDoubleClick(int x, int y, int button);
    void MouseUp(int x, int y, int button);
    void MouseWheel(int delta);
    // Ends any press and capture without producing a click.
    void CancelMouse();
    void KeyDown(int key);
    void KeyUp(int key);
    void KeyChar(int key);
    // Whether a pointer move is a drag of the captured gadget (a button held,
    // or a forced drag) rather than a plain move.
    bool MoveIsDrag() const { return capturedGadget && (buttonsDown > 0 || forcedDrag); }

    // The gadget the keys go to.
    Gadget* KeyboardFocus() const { return keyboardFocus; }
    void SetKeyboardFocus(Gadget* gadget) { keyboardFocus = gadget; }
    // The gadget the wheel goes to.
    Gadget* WheelFocus() const { return wheelFocus; }
    void SetWheelFocus(Gadget* gadget) { wheelFocus = gadget; }
    // The gadget that holds the pointer capture.
    Gadget* CapturedGadget() const { return capturedGadget; }
    void SetCapturedGadget(Gadget* gadget) { capturedGadget = gadget; }
    // A drag that goes on without a button held (started by the gadget itself).
    bool ForcedDrag() const { return forcedDrag; }
    void SetForcedDrag(bool forced) { forcedDrag = forced; }
    // The innermost gadget under the pointer.
    Gadget* HoveredGadget() const { return mouseOverGadget; }
    void SetHoveredGadget(Gadget* gadget) { mouseOverGadget = gadget; }
    // The pointer in logical coordinates, now and at the move before.
    Point MousePosition() const { return mousePosition; }
    Point PreviousMousePosition() const { return previousMousePosition; }
    int ButtonsDown() const { return buttonsDown; }
    // While a press is cancelled, gadgets send no notifications.
    bool NotificationsSuppressed() const { return suppressNotifications; }

    // A gadget going away: focus, capture and hover it holds are dropped.
    void Forget(Gadget* gadget);

    // The pointer events routed until ClearLogicalPoint are at this logical
    // point, whatever window pixels they carry: a replay gives the exact
    // point its recording saw, at any window size.
    void UseLogicalPoint(Point logical)
    {
        givenLogical = logical;
        logicalGiven = true;
    }
    void ClearLogicalPoint() { logicalGiven = false; }

private:
    void SetCursor(CursorKind cursor);
    Point ToLogical(int x, int y) const;
    Point givenLogical;
    bool logicalGiven = false;

    GadgetManager* top = nullptr;
    GadgetHost* host = nullptr;
    Gadget* capturedGadget = nullptr;
    bool forcedDrag = false;
    Gadget* mouseOverGadget = nullptr;
    Gadget* wheelFocus = nullptr;
    Gadget* keyboardFocus = nullptr;
    bool suppressNotifications = false;
    Point mousePosition, previousMousePosition;
    int buttonsDown = 0;
};
