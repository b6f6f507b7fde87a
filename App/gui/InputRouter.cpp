/*
 * Keeps one current router in a file-local pointer that Install sets and Uninstall clears, and
 * routes the application's input to gadgets. Pointer events arrive in window pixels and are turned
 * into logical points. Moves go through the top manager's hover update and presses through its hit
 * test. Drags and the left release go to the captured gadget, and wheel and key events go to their
 * focus gadgets. Until Install has given it a top manager, moves and presses reach no gadget.
 */
#include "gui/InputRouter.h"

#include "gui/GadgetManager.h"
#include "render/Graphics.h"
#include "Platform.h"

namespace
{
InputRouter* currentRouter = nullptr;
} // namespace

InputRouter::~InputRouter() { Uninstall(); }

InputRouter* InputRouter::Current() { return currentRouter; }

void InputRouter::Install(GadgetManager& topGadgets, GadgetHost& application)
{
    top = &topGadgets;
    host = &application;
    currentRouter = this;
}

void InputRouter::Uninstall()
{
    if (currentRouter == this) currentRouter = nullptr;
}

void InputRouter::SetCursor(CursorKind cursor)
{
    if (host) host->SetCursor(cursor);
}

Point InputRouter::ToLogical(int x, int y) const
{
    return logicalGiven ? givenLogical : gGraphics.WindowToLogical(x, y);
}

void InputRouter::MouseMove(int x, int y)
{
    // The old position is kept before it is overwritten, so that PreviousMousePosition reports the
    // point of the move before.
    previousMousePosition = mousePosition;
    mousePosition = ToLogical(x, y);
    Gadget* g = top ? top->UpdateHover(mousePosition.x, mousePosition.y) : nullptr;
    if (!g)
    {
        SetCursor(CursorKind::Arrow);
        return;
    }
    if (!g->IsKilled())
    {
        g->RouteMouseMove(int(mousePosition.x - g->rect.x), int(mousePosition.y - g->rect.y));
        // A disabled gadget still receives the move, but the cursor is set back to the arrow
        // afterwards, replacing any cursor its handler chose.
        if (g->disabled) SetCursor(CursorKind::Arrow);
    }
}

void InputRouter::MouseDrag(int x, int y)
{
    if (!capturedGadget || capturedGadget->IsKilled()) return;
    previousMousePosition = mousePosition;
    mousePosition = ToLogical(x, y);
    // Drag coordinates are measured from the captured gadget's screen position, so they go
    // negative or past its size once the pointer leaves it.
    Point origin = capturedGadget->GetScreenPosition();
    capturedGadget->RouteDrag(int(mousePosition.x - origin.x), int(mousePosition.y - origin.y));
    // Capture is checked again because the drag handler may have released it. Unless the gadget
    // asks for an exclusive drag, hover keeps updating during the drag.
    if (!capturedGadget || capturedGadget->exclusiveDrag || !top) return;
    if (Gadget* h = top->UpdateHover(mousePosition.x, mousePosition.y))
        h->RouteMouseMove(int(mousePosition.x - h->rect.x), int(mousePosition.y - h->rect.y));
}

void InputRouter::MouseDown(int x, int y, int button)
{
    // The count rises before routing, so a gadget added by the press handler sees a held button in
    // GadgetManager::Add.
    buttonsDown++;
    platform::CaptureMouse(true);
    mousePosition = ToLogical(x, y);
    // Truncating to whole pixels matches UpdateHover, so that press and hover hit the same gadget.
    Gadget* g = top ? top->HitTest(float(int(mousePosition.x)), float(int(mousePosition.y))) : nullptr;
    if (g && !g->IsKilled()) g->RouteMouseDown(int(mousePosition.x - g->rect.x), int(mousePosition.y - g->rect.y), button);
}

void InputRouter::MouseDoubleClick(int x, int y, int button)
{
    buttonsDown++;
    platform::CaptureMouse(true);
    mousePosition = ToLogical(x, y);
    Gadget* g = top ? top->HitTest(float(int(mousePosition.x)), float(int(mousePosition.y))) : nullptr;
    if (g && !g->IsKilled())
        g->RouteDoubleClick(int(mousePosition.x - g->rect.x), int(mousePosition.y - g->rect.y), button);
}

void InputRouter::MouseUp(int x, int y, int button)
{
    buttonsDown--;
    // A release without a matching press drives the count to -1. Capture handling is then skipped
    // unless a forced drag is running, and the block below puts the count back to 0.
    if (buttonsDown >= 0 || forcedDrag)
    {
        if (button == -1) forcedDrag = false;
        if (buttonsDown == 0) platform::CaptureMouse(false);
        if (capturedGadget && button == -1)
        {
            Gadget* g = capturedGadget;
            // Capture is cleared before the handler runs, so a nested MouseUp or CancelMouse
            // cannot deliver the release twice.
            capturedGadget = nullptr;
            mousePosition = ToLogical(x, y);
            if (!g->IsKilled())
            {
                Point origin = g->GetScreenPosition();
                g->RouteMouseUp(int(mousePosition.x - origin.x), int(mousePosition.y - origin.y), -1);
            }
        }
    }
    if (buttonsDown < 0)
    {
        buttonsDown = 0;
        platform::CaptureMouse(false);
    }
}

void InputRouter::MouseWheel(int delta)
{
    if (wheelFocus && !wheelFocus->IsKilled()) wheelFocus->RouteWheel(delta);
}

void InputRouter::CancelMouse()
{
    // The synthetic left release at a far-off point ends the captured gadget's press with
    // notifications muted. The resets afterwards are still needed, since with two buttons held
    // that MouseUp only brings the count from 2 to 1.
    suppressNotifications = true;
    MouseUp(-9999, -9999, -1);
    suppressNotifications = false;
    capturedGadget = nullptr;
    forcedDrag = false;
    buttonsDown = 0;
    platform::CaptureMouse(false);
}

void InputRouter::KeyDown(int key)
{
    if (keyboardFocus && !keyboardFocus->IsKilled()) keyboardFocus->RouteKeyDown(key);
}

void InputRouter::KeyUp(int key)
{
    if (keyboardFocus && !keyboardFocus->IsKilled()) keyboardFocus->RouteKeyUp(key);
}

void InputRouter::KeyChar(int key)
{
    if (keyboardFocus && !keyboardFocus->IsKilled()) keyboardFocus->RouteChar(key);
}

void InputRouter::Forget(Gadget* gadget)
{
    if (keyboardFocus == gadget) keyboardFocus = nullptr;
    if (wheelFocus == gadget) wheelFocus = nullptr;
    if (capturedGadget == gadget) capturedGadget = nullptr;
    if (mouseOverGadget == gadget) mouseOverGadget = nullptr;
    // Clearing the top manager's hover as well keeps a later UpdateHover from sending a leave
    // event to this gadget.
    if (top && top->hoverGadget == gadget) top->hoverGadget = nullptr;
}
