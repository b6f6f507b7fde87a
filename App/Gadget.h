// A drawable, clickable object with a rectangle and optional children.
//
// A top-level gadget's rectangle is in screen coordinates; a child's is relative
// to its parent's top-left corner. Event handlers receive coordinates relative
// to the gadget's own top-left corner, truncated to integers. Mouse buttons are
// coded left = -1, right = 1, middle = 0.
#pragma once

#include "Object.h"
#include "Point.h"
#include "Rect.h"

#include <cstdint>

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
    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    virtual void OnChar(int key) {}

    // Whether the point, in the manager's coordinates, hits this gadget.
    virtual bool HitTest(float x, float y);
    // Calls this gadget's own Notify(sender), unless notifications are suppressed.
    virtual void SendNotify(void* sender);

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
    bool IsHovered() const { return hovered; }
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
};

// Presses that a gadget received and whose release was not yet routed.
extern int gPressCounter;
