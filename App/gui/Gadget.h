// A drawable, clickable object with a rectangle and optional children.
//
// A top-level gadget's rectangle is in screen coordinates; a child's is relative
// to its parent's top-left corner. Event handlers receive coordinates relative
// to the gadget's own top-left corner, truncated to integers. Mouse buttons are
// coded left = -1, right = 1, middle = 0.
#pragma once

#include "base/Object.h"
#include "base/Point.h"
#include "base/Rect.h"

#include <cstdint>
#include <vector>

class GadgetManager;
class Image;
class Sprite;

enum class CursorKind
{
    Arrow,
    Wait,
    Hand,
    IBeam,
    Grab,
    Blank,
};

class Gadget : public Object
{
public:
    Gadget();
    // Drops focus and capture it holds and deletes its children manager.
    ~Gadget() override;

    // Children first, then itself; skipped while `skipUpdates` counts down.
    virtual void UpdateAll();
    // Unless hidden: Draw, the children, DrawOverlay; then ends a WaitUntilDrawn loop.
    virtual void DrawAll();
    // Drawn above the children.
    virtual void DrawOverlay() {}

    virtual void RouteMouseMove(int x, int y);
    virtual void RouteMouseDown(int x, int y, int button);
    virtual void RouteDoubleClick(int x, int y, int button);
    virtual void RouteMouseUp(int x, int y, int button);
    virtual void RouteDrag(int x, int y);
    virtual void RouteMouseEnter(int x, int y);
    virtual void RouteMouseLeave(int x, int y);
    virtual void TakeWheelFocus();
    virtual void DropWheelFocus();
    virtual void RouteWheel(int delta);
    // Sets exclusive drag on; the argument is not used.
    virtual void SetExclusiveDrag(bool value);

    virtual void OnMouseMove(int x, int y) {}
    virtual void OnMouseDown(int x, int y, int button) {}
    virtual void OnDoubleClick(int x, int y, int button) {}
    virtual void OnMouseUp(int x, int y, int button) {}
    virtual void OnMouseWheel(int delta) {}
    virtual void OnDragEnd(int x, int y) {}
    virtual void OnDragStart(int x, int y) {}
    virtual void OnDrag(int x, int y) {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}

    // Starts a drag without a held button.
    virtual void StartDrag();
    // Captures the pointer as a forced drag; returns true.
    virtual bool ForceCapture();
    // Ends a drag in progress and reports OnDragEnd at the pointer.
    virtual void EndDrag();

    virtual void RouteKeyDown(int key);
    virtual void RouteKeyUp(int key);
    virtual void RouteChar(int key);
    virtual void TakeKeyboardFocus();
    virtual void DropKeyboardFocus();
    // Whether the keys go to this gadget now.
    bool HoldsKeyboardFocus() const;
    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    virtual void OnChar(int key) {}

    // Keyboard focus. A gadget with keyNavigation set moves a focus among its
    // focusable descendants while it holds the application's keyboard focus:
    // Tab, Shift+Tab and the arrows move it, Enter and Space press the focused
    // gadget, Escape presses CancelGadget(). A ring around the focused gadget
    // shows once the keys are used and hides when the mouse moves.

    // What a key press on the focused gadget does: the same as a click.
    virtual void Press() {}
    // The keys moved the focus here (a button plays its hover sound).
    virtual void OnFocusEnter() {}
    // A key for the focused gadget before it moves the focus (a slider takes
    // Left and Right); true when taken.
    virtual bool OnFocusedKey(int key) { return false; }
    // A navigation key for the scope before the focus moves (a list moves its
    // selection); true when taken.
    virtual bool OnNavigationKey(int key) { return false; }
    // The gadget the first key press focuses: the first in the focus order.
    virtual Gadget* DefaultFocus();
    // The gadget Escape presses, or null to leave Escape to OnChar.
    virtual Gadget* CancelGadget() { return nullptr; }
    // The focus candidates in order. By default top-to-bottom by rows, then
    // left-to-right; a screen may list its own. Unusable ones are dropped later.
    virtual std::vector<Gadget*> FocusOrder();
    // Draws the ring around `focused`, whose rectangle is given in this gadget's coordinates.
    virtual void DrawFocusRing(Gadget* focused, const Rect& where);

    // The usable focus candidates, in order.
    std::vector<Gadget*> FocusChain();
    // The focused gadget when it is still a usable candidate, else null.
    Gadget* FocusedGadget();
    // Focuses `gadget` (one of the candidates, or null) without showing the ring.
    void SetFocusedGadget(Gadget* gadget) { focused = gadget; }
    // Moves the focus one step along the order (Tab), or toward a direction (arrows).
    void FocusNext(int step);
    void FocusToward(int dx, int dy);
    // Whether this gadget can take the focus now: focusable, enabled, shown, with an area.
    bool CanTakeFocus() const;
    // This gadget is the focus of the scope that holds the keyboard focus, and the ring shows.
    bool HasVisibleFocus() const;
    // Takes the keyboard focus when no live gadget holds it (a screen behind closed dialogs).
    void TakeFreeKeyboardFocus();
    // The ring is shared by all scopes: shown by the keys, hidden by the mouse.
    static void ShowFocusRing(bool shown);
    static bool FocusRingShown();

    // Whether the point, in the manager's coordinates, hits this gadget.
    virtual bool HitTest(float x, float y);
    // A control (button, box, slider, link) whose target this gadget is was
    // used: calls OnCommand(*sender), unless notifications are suppressed.
    virtual void SendNotify(Gadget* sender);
    // What a use of a control does; the control's `command` says which one.
    // By default the untyped Notify(sender).
    virtual void OnCommand(Gadget& sender) { Notify(&sender); }

    // Children.
    void AddChild(Gadget* child);
    void RemoveChild(Gadget* child);
    GadgetManager* Children() const { return children; }
    Gadget* Parent() const { return parent; }

    // The rectangle's position plus those of every ancestor.
    Point GetScreenPosition() const;
    void SetRect(float x, float y, float width, float height);
    void SetRect(int x, int y, int width, int height) { SetRect(float(x), float(y), float(width), float(height)); }
    void SetRect(const Rect& r) { SetRect(r.x, r.y, r.width, r.height); }
    void SetHitCircle(float centreX, float centreY, float radius);
    void SetHitImage(float x, float y, Image* image);
    void SetHitSprite(float x, float y, Sprite* sprite);
    // The whole logical screen.
    void SetFullScreen();

    void UseArrowCursor() { cursor = CursorKind::Arrow; }
    void UseHandCursor() { cursor = CursorKind::Hand; }
    void UseIBeamCursor() { cursor = CursorKind::IBeam; }
    void UseGrabCursor() { cursor = CursorKind::Grab; }

    // Runs the application from inside this call until EndModal, a kill or quit.
    int DoModal();
    void EndModal(int result);
    // Returns after the application has drawn this gadget once.
    int WaitUntilDrawn();

    // Sets the clip rectangle for drawing this gadget (see GadgetManager::Draw).
    void ApplyClip();
    void ClearClip();

    const Rect& GetRect() const { return rect; }
    // Under the pointer, or focused with the ring showing (the keys' hover).
    bool IsHovered() const { return hovered || HasVisibleFocus(); }
    bool IsDragging() const { return dragging; }
    bool InModalLoop() const { return inModalLoop; }

    bool clips = true;
    int dragThreshold = 2;
    Point pressPoint;
    bool exclusiveDrag = false;
    bool clickThrough = false;
    CursorKind cursor = CursorKind::Arrow;
    int hitMode = 0;  // 0 rectangle, 1 circle, 2 image alpha, 3 sprite alpha
    Image* hitImage = nullptr;
    Sprite* hitSprite = nullptr;
    float alphaThreshold = 0.25f;
    float hitRadius = 0;
    bool disabled = false;
    int skipUpdates = 0;
    bool hidden = false;
    Rect rect;
    // Reachable with the keys (buttons, sliders, links).
    bool focusable = false;
    // The focus ring's corner radius around this gadget (round hit areas follow their circle).
    float focusCornerRadius = 20;
    // Moves a focus among its descendants while holding the keyboard focus (screens and dialogs).
    bool keyNavigation = false;
    // What this control asks of its target when used, in the target's own
    // numbering (usually an enum of the target); 0: nothing set.
    int command = 0;

protected:
    friend class GadgetManager;
    // Called on every hover state change so the application tracks the mouse-over gadget.
    void BecomeHovered();
    void StopBeingHovered();

    bool hovered = false;
    bool dragging = false;
    bool inModalLoop = false;
    int modalResult = 0;
    bool endModalWhenDrawn = false;
    Gadget* parent = nullptr;
    GadgetManager* children = nullptr;
    // The focused descendant of a navigating gadget; checked against FocusChain before use.
    Gadget* focused = nullptr;

private:
    void RoutePress(int x, int y, int button, bool doubleClick);
    // Focus keys of a navigating gadget; true when the key was used.
    bool NavigateKeyDown(int key);
    bool NavigateChar(int key);
    void CollectFocusable(std::vector<Gadget*>& out);
};

// Presses that a gadget received and whose release was not yet routed.
extern int gPressCounter;
