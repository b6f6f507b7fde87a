/*
 * Implements the gadget base: recursive update and draw, routing of mouse and keyboard events down
 * through child managers, hit testing, drag capture and modal loops. A mouse event is offered to
 * the child the manager reports under the point, translated into that child's coordinates. It
 * reaches the gadget's own handler only when no child takes it. Capture, focus and hover live in
 * gApp fields, which the destructor clears when they point at this gadget. gPressCounter counts
 * routed presses minus routed releases, so DoModal can release a held button before looping.
 */
#include "Gadget.h"

#include "App.h"
#include "GadgetManager.h"
#include "Graphics.h"
#include "Image.h"
#include "Sprite.h"

#include <cmath>

int gPressCounter = 0;

Gadget::Gadget() { debugName = "Gadget"; }

Gadget::~Gadget()
{
    if (gApp)
    {
        if (gApp->keyboardFocus == this) gApp->keyboardFocus = nullptr;
        if (gApp->wheelFocus == this) gApp->wheelFocus = nullptr;
        if (gApp->capturedGadget == this) gApp->capturedGadget = nullptr;
        if (gApp->mouseOverGadget == this) gApp->mouseOverGadget = nullptr;
        if (gApp->gadgets.hoverGadget == this) gApp->gadgets.hoverGadget = nullptr;
    }
    // The parent's manager also remembers a hovered child, which would dangle after deletion.
    if (parent && parent->children && parent->children->hoverGadget == this) parent->children->hoverGadget = nullptr;
    delete children;
    children = nullptr;
}

void Gadget::UpdateAll()
{
    // Each skipped call also skips the children.
    if (skipUpdates > 0)
    {
        skipUpdates--;
        return;
    }
    if (children) children->Update();
    Update();
}

void Gadget::DrawAll()
{
    if (!hidden)
    {
        gGraphics.ResetColor();
        Draw();
        if (children) children->Draw();
        DrawOverlay();
    }
    // Checked even when hidden, so WaitUntilDrawn returns after the first draw pass whether or not
    // the gadget is visible.
    if (endModalWhenDrawn) EndModal(0);
}

void Gadget::BecomeHovered()
{
    hovered = true;
    if (gApp) gApp->mouseOverGadget = this;
    OnMouseEnter();
}

void Gadget::StopBeingHovered()
{
    if (gApp && gApp->mouseOverGadget == this) gApp->mouseOverGadget = nullptr;
    hovered = false;
    OnMouseLeave();
}

void Gadget::RouteMouseMove(int x, int y)
{
    if (disabled) return;
    if (children)
    {
        // When a child lies under the pointer, this gadget gives up its own hover so the hover
        // passes to the child.
        if (hovered && children->HitTest(float(x), float(y))) StopBeingHovered();
        if (Gadget* c = children->UpdateHover(float(x), float(y)))
        {
            // Child rectangles are relative to this gadget, so subtracting the child's origin
            // gives child-local coordinates; e.g. (50, 30) on a child at (40, 10) becomes (10,
            // 20).
            c->RouteMouseMove(int(float(x) - c->rect.x), int(float(y) - c->rect.y));
            return;
        }
    }
    if (!hovered) BecomeHovered();
    // Reached only when no child took the move, so the innermost gadget sets the cursor.
    if (gApp) gApp->SetCursor(cursor);
    OnMouseMove(x, y);
}

void Gadget::RouteMouseEnter(int x, int y)
{
    if (disabled) return;
    if (children && children->UpdateHover(float(x), float(y))) return;
    BecomeHovered();
}

void Gadget::RouteMouseLeave(int x, int y)
{
    // A point far outside any rectangle clears the children's hover.
    if (children) children->UpdateHover(-9999, -9999);
    if (hovered) StopBeingHovered();
}

void Gadget::RouteMouseDown(int x, int y, int button)
{
    if (disabled) return;
    // A left press that arrives while already dragging is ignored.
    if (dragging && button == -1) return;
    gPressCounter++;
    if (children)
        if (Gadget* c = children->UpdateHover(float(x), float(y)))
        {
            c->RouteMouseDown(int(float(x) - c->rect.x), int(float(y) - c->rect.y), button);
            return;
        }
    // Only a left press captures, and only when no gadget already holds capture. The drag itself
    // starts later in RouteDrag, once the pointer moves past dragThreshold.
    if (button == -1 && gApp && !gApp->capturedGadget)
    {
        gApp->capturedGadget = this;
        dragging = false;
        pressPoint = Point(float(x), float(y));
    }
    OnMouseDown(x, y, button);
}

void Gadget::RouteDoubleClick(int x, int y, int button)
{
    if (disabled) return;
    if (dragging && button == -1) return;
    gPressCounter++;
    if (children)
        if (Gadget* c = children->UpdateHover(float(x), float(y)))
        {
            c->RouteDoubleClick(int(float(x) - c->rect.x), int(float(y) - c->rect.y), button);
            return;
        }
    if (button == -1 && gApp && !gApp->capturedGadget)
    {
        gApp->capturedGadget = this;
        dragging = false;
        pressPoint = Point(float(x), float(y));
    }
    OnDoubleClick(x, y, button);
}

void Gadget::RouteMouseUp(int x, int y, int button)
{
    if (dragging)
    {
        dragging = false;
        OnDragEnd(x, y);
    }
    // Kept from going negative when releases outnumber routed presses.
    if (gPressCounter > 0) gPressCounter--;
    OnMouseUp(x, y, button);
}

void Gadget::RouteDrag(int x, int y)
{
    if (disabled || !gApp || gApp->capturedGadget != this) return;
    // Euclidean distance from the press point. With dragThreshold 2, moving from (0,0) to (1,1)
    // gives about 1.41 and does not start a drag; moving to (2,2) gives about 2.83 and does.
    float d = std::sqrt((float(y) - pressPoint.y) * (float(y) - pressPoint.y) +
                        (float(x) - pressPoint.x) * (float(x) - pressPoint.x));
    if (!dragging && d <= float(dragThreshold)) return;
    if (!dragging) OnDragStart(x, y);
    dragging = true;
    gApp->SetCursor(cursor);
    OnDrag(x, y);
}

void Gadget::TakeWheelFocus()
{
    if (!disabled && gApp) gApp->wheelFocus = this;
}

void Gadget::DropWheelFocus()
{
    if (gApp && gApp->wheelFocus == this) gApp->wheelFocus = nullptr;
}

void Gadget::RouteWheel(int delta) { OnMouseWheel(delta); }

void Gadget::SetExclusiveDrag(bool) { exclusiveDrag = true; }

void Gadget::StartDrag()
{
    // Refused while another gadget holds capture.
    if (!gApp || gApp->capturedGadget) return;
    gApp->capturedGadget = this;
    gApp->forcedDrag = true;
    dragging = true;
    // pressPoint takes the application's mouse position. Since dragging is already true, RouteDrag
    // skips the threshold test.
    pressPoint = gApp->mousePosition;
    OnDragStart(int(gApp->mousePosition.x), int(gApp->mousePosition.y));
}

bool Gadget::ForceCapture()
{
    // Unlike StartDrag, this takes capture even when another gadget holds it, and it sends no
    // OnDragStart.
    dragging = true;
    if (gApp)
    {
        gApp->capturedGadget = this;
        gApp->forcedDrag = true;
    }
    return true;
}

void Gadget::EndDrag()
{
    if (!dragging) return;
    if (gApp) gApp->forcedDrag = false;
    dragging = false;
    Point p = gApp ? gApp->mousePosition : Point();
    OnDragEnd(int(p.x), int(p.y));
}

void Gadget::RouteKeyDown(int key)
{
    if (!disabled) OnKeyDown(key);
}

void Gadget::RouteKeyUp(int key)
{
    if (!disabled) OnKeyUp(key);
}

void Gadget::RouteChar(int key)
{
    if (!disabled) OnChar(key);
}

void Gadget::TakeKeyboardFocus()
{
    if (!disabled && gApp) gApp->keyboardFocus = this;
}

void Gadget::DropKeyboardFocus()
{
    if (gApp && gApp->keyboardFocus == this) gApp->keyboardFocus = nullptr;
}

bool Gadget::HitTest(float px, float py)
{
    if (!rect.Contains(px, py)) return false;
    switch (hitMode)
    {
    case 0: return true;
    case 1:
    {
        // Circle mode tests the distance from the rectangle's centre; SetHitCircle places that
        // centre at the point it is given.
        float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
        return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) <= hitRadius;
    }
    case 2:
        // Alpha is scaled to 0..1 before comparing, and a null image never hits. With the default
        // threshold 0.25, alpha 64 (0.251) hits and alpha 63 (0.247) does not.
        return hitImage && float(hitImage->AlphaAt(int(px - rect.x), int(py - rect.y))) / 255.0f > alphaThreshold;
    case 3: return hitSprite && hitSprite->GetOpacity(int(px - rect.x), int(py - rect.y)) > alphaThreshold;
    default: return false;
    }
}

void Gadget::SendNotify(void* sender)
{
    if (gApp && gApp->suppressNotifications) return;
    Notify(sender);
}

void Gadget::AddChild(Gadget* child)
{
    if (!children) children = new GadgetManager();
    children->Add(child);
    // The parent pointer is set after adding, and GetScreenPosition and ApplyClip rely on it.
    child->parent = this;
}

void Gadget::RemoveChild(Gadget* child)
{
    if (children) children->Remove(child);
    if (child->parent == this) child->parent = nullptr;
}

Point Gadget::GetScreenPosition() const
{
    Point p(rect.x, rect.y);
    for (const Gadget* g = parent; g; g = g->parent) p = p + Point(g->rect.x, g->rect.y);
    return p;
}

void Gadget::SetRect(float x, float y, float width, float height)
{
    rect = Rect(x, y, width, height);
    // Setting a plain rectangle resets hit testing to rectangle mode; the SetHit* calls set their
    // own mode instead.
    hitMode = 0;
}

void Gadget::SetHitCircle(float centreX, float centreY, float radius)
{
    hitMode = 1;
    rect = Rect(centreX - radius, centreY - radius, 2 * radius, 2 * radius);
    hitRadius = radius;
}

void Gadget::SetHitImage(float x, float y, Image* image)
{
    hitMode = 2;
    hitImage = image;
    rect = Rect(x, y, image ? float(image->Width()) : 0, image ? float(image->Height()) : 0);
}

void Gadget::SetHitSprite(float x, float y, Sprite* sprite)
{
    hitMode = 3;
    hitSprite = sprite;
    rect = Rect(x, y, sprite ? float(sprite->Width()) : 0, sprite ? float(sprite->Height()) : 0);
}

void Gadget::SetFullScreen()
{
    SetRect(0.0f, 0.0f, float(gGraphics.LogicalWidth()), float(gGraphics.LogicalHeight()));
}

int Gadget::DoModal()
{
    if (!gApp) return modalResult;
    // A counted press is ended by sending gApp a left-button release far off screen before the
    // loop starts.
    if (gPressCounter != 0) gApp->MouseUp(-9999, -9999, -1);
    gPressCounter = 0;
    gApp->CancelMouse();
    inModalLoop = true;
    while (!IsKilled() && !gApp->IsQuitting())
    {
        gApp->Tick();
        // EndModal clears inModalLoop, possibly from inside Tick; the loop also ends on a kill or
        // a quit.
        if (!inModalLoop) break;
    }
    // Killed or not, the gadget may now be deleted by its manager.
    inModalLoop = false;
    return modalResult;
}

void Gadget::EndModal(int result)
{
    inModalLoop = false;
    modalResult = result;
}

int Gadget::WaitUntilDrawn()
{
    endModalWhenDrawn = true;
    int result = DoModal();
    endModalWhenDrawn = false;
    return result;
}

void Gadget::ApplyClip()
{
    // A gadget that does not clip gets a huge rectangle, which only a clipping parent narrows.
    Rect clip = clips ? rect : Rect(-10000, -10000, 20000, 20000);
    if (parent && parent->clips)
    {
        // Both rectangles in the parent's coordinates: the parent's own rectangle
        // starts at its origin there.
        Rect parentRect(0, 0, parent->rect.width, parent->rect.height);
        clip.ClipTo(parentRect);
    }
    gGraphics.SetClip(clip.x, clip.y, clip.width, clip.height);
}

void Gadget::ClearClip() { gGraphics.ClearClip(); }
