/*
 * Routes mouse and keyboard events down a tree of gadgets and keeps hover, pointer capture, wheel
 * focus and keyboard focus in the current InputRouter. A press or move goes to the deepest child
 * under the point, in that child's coordinates; a left press captures the pointer, RouteDrag turns
 * movement past dragThreshold into a drag, and RouteMouseUp ends it. Keyboard navigation runs in a
 * gadget with keyNavigation set: FocusOrder collects candidates, FocusChain drops unusable ones,
 * FocusedGadget checks the stored pointer against the chain, and DrawAll paints the ring. The ring
 * flag, the Shift flag and gPressCounter are shared by every gadget. DoModal runs the host's tick
 * loop until EndModal, a kill or quit.
 */
#include "gui/Gadget.h"

#include "gui/InputRouter.h"
#include "gui/GadgetManager.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "gui/Keyboard.h"
#include "Platform.h"
#include "render/Sprite.h"

#include <algorithm>
#include <cmath>

// Raised by each RoutePress call and lowered, never below zero, by RouteMouseUp; DoModal sends a
// release when it is not zero and then resets it.
int gPressCounter = 0;

namespace
{
// The cursor over the client area, set through the application when one runs.
void SetApplicationCursor(CursorKind cursor)
{
    // With no current router or no host, the cursor change is skipped.
    InputRouter* router = InputRouter::Current();
    if (router && router->Host()) router->Host()->SetCursor(cursor);
}

// One ring for the whole program: the keys show it, the mouse hides it.
bool ringShown = false;
// Shift as the key messages report it (Shift+Tab goes backwards).
bool shiftHeld = false;

bool ShiftDown()
{
    // Either the tracked Shift key messages or the keyboard state of the left or right Shift key
    // counts as held.
    return shiftHeld || gKeyboard.IsDown(platform::KeyLShift) || gKeyboard.IsDown(platform::KeyRShift);
}

// The focus ring: a bright edge in the buttons' highlight gold with a soft
// glow fading outwards, following the gadget's rounded corners (a round
// button's ring is a circle).
const Color kRingColour(1.0f, 0.9f, 0.4f, 1.0f);
// Distances in pixels outside the gadget: a gap, then the bright edge band, then at most this much
// glow beyond it.
constexpr float kRingGap = 2;
constexpr float kRingEdge = 2.5f;
constexpr float kRingGlow = 9;
// The edge fades from alpha 1 to 0.8 outwards; the glow fades from 0.55 to 0.
constexpr float kRingEdgeAlpha = 1.0f;
constexpr float kRingGlowAlpha = 0.55f;
// Steps per quarter arc; each corner adds 11 points, so one outline has 44.
constexpr int kArcSegments = 10;

// Draws the band between two outlines of a rounded rectangle, `from` and `to`
// pixels outside `r` (whose corners have radius `radius`), fading from
// alphaFrom to alphaTo.
void RoundedBand(const Rect& r, float radius, float from, float to, float alphaFrom, float alphaTo)
{
    // Both colours share the ring's hue; only the alpha differs between the inner and outer
    // outline.
    const Color c0(kRingColour.r, kRingColour.g, kRingColour.b, alphaFrom);
    const Color c1(kRingColour.r, kRingColour.g, kRingColour.b, alphaTo);
    // Corner centres clockwise from the top-left, each with its quarter turn.
    const Point centres[4] = {Point(r.x + radius, r.y + radius), Point(r.x + r.width - radius, r.y + radius),
                              Point(r.x + r.width - radius, r.y + r.height - radius),
                              Point(r.x + radius, r.y + r.height - radius)};
    constexpr float kPi = 3.14159265f;
    std::vector<Point> inner, outer;
    for (int corner = 0; corner < 4; corner++)
        for (int i = 0; i <= kArcSegments; i++)
        {
            // Corner 0 sweeps from pi to 1.5 pi, from the left side up to the top since y grows
            // downwards; each later corner continues a quarter turn clockwise. For example, corner
            // 0 with i = 0 gives direction (-1, 0).
            const float angle = kPi + float(corner) * kPi / 2 + float(i) * (kPi / 2) / float(kArcSegments);
            const Point d(std::cos(angle), std::sin(angle));
            const Point& c = centres[corner];
            inner.emplace_back(c.x + d.x * (radius + from), c.y + d.y * (radius + from));
            outer.emplace_back(c.x + d.x * (radius + to), c.y + d.y * (radius + to));
        }
    // Neighbouring points form quads; the quad from a corner's last point to the next corner's
    // first point draws a straight side.
    for (size_t i = 0; i < inner.size(); i++)
    {
        // Wrapping to 0 joins the last point to the first, which closes the outline.
        const size_t j = (i + 1) % inner.size();
        gGraphics.FillQuad(inner[i], inner[j], outer[i], outer[j], c0, c0, c1, c1);
    }
}
} // namespace

Gadget::Gadget() { debugName = "Gadget"; }

Gadget::~Gadget()
{
    // Clears this gadget from the scope holding keyboard focus and from the router, so that
    // neither keeps a pointer to it.
    if (InputRouter* router = InputRouter::Current())
    {
        Gadget* scope = router->KeyboardFocus();
        if (scope && scope->focused == this) scope->focused = nullptr;
        router->Forget(this);
    }
    // The parent's manager would otherwise keep this gadget as its hovered child.
    if (parent && parent->children && parent->children->hoverGadget == this) parent->children->hoverGadget = nullptr;
    // The children manager is owned by this gadget.
    delete children;
    children = nullptr;
}

void Gadget::UpdateAll()
{
    // Each call uses up one count and skips the whole update, children included; skipUpdates = 2
    // skips the next two calls.
    if (skipUpdates > 0)
    {
        skipUpdates--;
        return;
    }
    if (children) children->Update();
    // Keys in use: a screen or dialog that gets the keyboard shows its
    // default focus at once instead of waiting for another key.
    if (keyNavigation && ringShown && HoldsKeyboardFocus() && !clickThrough && !FocusedGadget())
        focused = DefaultFocus();
    // The gadget's own Update runs after its children's.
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
        // The ring goes over everything the scope draws; a closing dialog lets
        // clicks through and shows no ring.
        if (keyNavigation && ringShown && HoldsKeyboardFocus() && !clickThrough)
            if (Gadget* f = FocusedGadget())
            {
                // The ring's rectangle goes into the scope's coordinates: a scope at (100, 50) and
                // a focused gadget at (130, 80) on screen give (30, 30).
                Point at = f->GetScreenPosition(), origin = GetScreenPosition();
                // Saving and restoring the colour keeps the ring's colour out of whatever is drawn
                // next.
                gGraphics.PushColor();
                gGraphics.ResetColor();
                DrawFocusRing(f, Rect(at.x - origin.x, at.y - origin.y, f->rect.width, f->rect.height));
                gGraphics.PopColor();
            }
    }
    // This check runs even when the gadget is hidden, so WaitUntilDrawn returns after the first
    // DrawAll call.
    if (endModalWhenDrawn) EndModal(0);
}

void Gadget::BecomeHovered()
{
    hovered = true;
    if (InputRouter* router = InputRouter::Current()) router->SetHoveredGadget(this);
    OnMouseEnter();
}

void Gadget::StopBeingHovered()
{
    InputRouter* router = InputRouter::Current();
    if (router && router->HoveredGadget() == this) router->SetHoveredGadget(nullptr);
    hovered = false;
    OnMouseLeave();
}

void Gadget::RouteMouseMove(int x, int y)
{
    if (disabled) return;
    if (children)
    {
        // When a child is under the point, this gadget gives up its own hover before the child
        // takes it.
        if (hovered && children->HitTest(float(x), float(y))) StopBeingHovered();
        if (Gadget* c = children->UpdateHover(float(x), float(y)))
        {
            // The child's coordinates are found by subtracting the child's rectangle origin.
            c->RouteMouseMove(int(float(x) - c->rect.x), int(float(y) - c->rect.y));
            return;
        }
    }
    // Reached only when no child took the point.
    if (!hovered) BecomeHovered();
    SetApplicationCursor(cursor);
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
    if (children) children->UpdateHover(-9999, -9999);
    if (hovered) StopBeingHovered();
}

void Gadget::RouteMouseDown(int x, int y, int button) { RoutePress(x, y, button, false); }

void Gadget::RouteDoubleClick(int x, int y, int button) { RoutePress(x, y, button, true); }

// A press or a double click goes to the deepest child under the pointer; the
// gadget that takes a left press (-1) captures the pointer until the release.
void Gadget::RoutePress(int x, int y, int button, bool doubleClick)
{
    if (disabled) return;
    // A left press during a drag is ignored, so the drag is not restarted.
    if (dragging && button == -1) return;
    gPressCounter++;
    if (children)
        if (Gadget* c = children->UpdateHover(float(x), float(y)))
        {
            // Only the deepest gadget under the point reaches the capture and handler code below;
            // each gadget above it returns here.
            int cx = int(float(x) - c->rect.x), cy = int(float(y) - c->rect.y);
            if (doubleClick) c->RouteDoubleClick(cx, cy, button);
            else c->RouteMouseDown(cx, cy, button);
            return;
        }
    InputRouter* router = InputRouter::Current();
    // Only the first gadget to take a left press captures the pointer. pressPoint is kept in this
    // gadget's coordinates for RouteDrag's distance test.
    if (button == -1 && router && !router->CapturedGadget())
    {
        router->SetCapturedGadget(this);
        dragging = false;
        pressPoint = Point(float(x), float(y));
    }
    if (doubleClick) OnDoubleClick(x, y, button);
    else OnMouseDown(x, y, button);
}

void Gadget::RouteMouseUp(int x, int y, int button)
{
    // The drag end is reported before OnMouseUp.
    if (dragging)
    {
        dragging = false;
        OnDragEnd(x, y);
    }
    if (gPressCounter > 0) gPressCounter--;
    OnMouseUp(x, y, button);
}

void Gadget::RouteDrag(int x, int y)
{
    InputRouter* router = InputRouter::Current();
    if (disabled || !router || router->CapturedGadget() != this) return;
    // Distance from the press point. With dragThreshold 2, a move from (10, 10) to (11, 11), about
    // 1.41, stays a click; one to (12, 11), about 2.24, starts the drag with OnDragStart and then
    // OnDrag.
    float d = std::sqrt((float(y) - pressPoint.y) * (float(y) - pressPoint.y) +
                        (float(x) - pressPoint.x) * (float(x) - pressPoint.x));
    if (!dragging && d <= float(dragThreshold)) return;
    if (!dragging) OnDragStart(x, y);
    dragging = true;
    SetApplicationCursor(cursor);
    OnDrag(x, y);
}

void Gadget::TakeWheelFocus()
{
    InputRouter* router = InputRouter::Current();
    // A disabled gadget cannot take the wheel focus.
    if (!disabled && router) router->SetWheelFocus(this);
}

void Gadget::DropWheelFocus()
{
    InputRouter* router = InputRouter::Current();
    // The wheel focus is cleared only when this gadget holds it.
    if (router && router->WheelFocus() == this) router->SetWheelFocus(nullptr);
}

void Gadget::RouteWheel(int delta) { OnMouseWheel(delta); }

void Gadget::SetExclusiveDrag(bool) { exclusiveDrag = true; }

void Gadget::StartDrag()
{
    InputRouter* router = InputRouter::Current();
    // Refused while any gadget holds the capture; the press point is the router's pointer
    // position.
    if (!router || router->CapturedGadget()) return;
    router->SetCapturedGadget(this);
    router->SetForcedDrag(true);
    dragging = true;
    pressPoint = router->MousePosition();
    OnDragStart(int(pressPoint.x), int(pressPoint.y));
}

bool Gadget::ForceCapture()
{
    // Unlike StartDrag, this replaces any existing capture and reports no OnDragStart.
    dragging = true;
    if (InputRouter* router = InputRouter::Current())
    {
        router->SetCapturedGadget(this);
        router->SetForcedDrag(true);
    }
    return true;
}

void Gadget::EndDrag()
{
    // Clears the forced-drag flag and the dragging state only; this method does not release the
    // capture.
    if (!dragging) return;
    InputRouter* router = InputRouter::Current();
    if (router) router->SetForcedDrag(false);
    dragging = false;
    Point p = router ? router->MousePosition() : Point();
    OnDragEnd(int(p.x), int(p.y));
}

void Gadget::RouteKeyDown(int key)
{
    // Shift is tracked before the disabled check, so a disabled gadget still keeps the flag
    // correct.
    if (key == platform::VkShift) shiftHeld = true;
    if (disabled) return;
    // Keys that navigation uses never reach OnKeyDown.
    if (keyNavigation && NavigateKeyDown(key)) return;
    OnKeyDown(key);
}

void Gadget::RouteKeyUp(int key)
{
    if (key == platform::VkShift) shiftHeld = false;
    if (!disabled) OnKeyUp(key);
}

void Gadget::RouteChar(int key)
{
    if (disabled) return;
    if (keyNavigation && NavigateChar(key)) return;
    OnChar(key);
}

// ---------------------------------------------------------------------------
// Keyboard focus

void Gadget::ShowFocusRing(bool shown) { ringShown = shown; }

bool Gadget::FocusRingShown() { return ringShown; }

bool Gadget::HasVisibleFocus() const
{
    InputRouter* router = InputRouter::Current();
    // The gadget shows focus only when the ring is on, it is focusable, and the keyboard-focus
    // scope is another navigating gadget that focuses it and lets clicks reach it.
    if (!ringShown || !focusable || !router) return false;
    const Gadget* scope = router->KeyboardFocus();
    return scope && scope != this && scope->keyNavigation && scope->focused == this && !scope->clickThrough;
}

bool Gadget::CanTakeFocus() const
{
    // A zero-sized gadget, or one with a disabled, hidden or killed ancestor, cannot be focused.
    if (!focusable || rect.width <= 0 || rect.height <= 0) return false;
    for (const Gadget* g = this; g; g = g->parent)
        if (g->disabled || g->hidden || g->IsKilled()) return false;
    return true;
}

void Gadget::CollectFocusable(std::vector<Gadget*>& out)
{
    if (!children) return;
    for (int i = 0; i < children->Count(); i++)
    {
        Gadget* g = children->GetGadget(i);
        // A disabled or hidden subtree is skipped whole.
        if (!g || g->IsKilled() || g->hidden || g->disabled) continue;
        // The search stops at a focusable gadget, so its own descendants are never candidates.
        if (g->focusable) out.push_back(g);
        else g->CollectFocusable(out);
    }
}

std::vector<Gadget*> Gadget::FocusOrder()
{
    std::vector<Gadget*> found;
    CollectFocusable(found);
    struct Place
    {
        Gadget* gadget;
        float centreX, centreY, height;
    };
    std::vector<Place> places;
    for (Gadget* g : found)
    {
        Point at = g->GetScreenPosition();
        // Centres are in screen coordinates, so gadgets under different parents compare directly.
        places.push_back({g, at.x + g->rect.width / 2, at.y + g->rect.height / 2, g->rect.height});
    }
    // A stable sort keeps tree order among equal centres.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.centreY < b.centreY; });
    // Gadgets whose centres sit within half a height of a row's first gadget
    // share its row; a row reads left to right.
    std::vector<Gadget*> order;
    for (size_t start = 0; start < places.size();)
    {
        size_t end = start + 1;
        // A row reaches half its first gadget's height, at least 4. A first gadget at centre 100
        // and height 30 reaches 15: a centre at 112 joins its row, one at 116 starts the next.
        float reach = std::max(4.0f, places[start].height / 2);
        while (end < places.size() && places[end].centreY - places[start].centreY <= reach) end++;
        // Within a row the gadgets read left to right, with ties kept in tree order.
        std::stable_sort(places.begin() + long(start), places.begin() + long(end),
                         [](const Place& a, const Place& b) { return a.centreX < b.centreX; });
        for (size_t i = start; i < end; i++) order.push_back(places[i].gadget);
        start = end;
    }
    return order;
}

std::vector<Gadget*> Gadget::FocusChain()
{
    std::vector<Gadget*> chain = FocusOrder();
    // Drops nulls, the scope itself and gadgets that cannot take focus now.
    chain.erase(std::remove_if(chain.begin(), chain.end(), [this](Gadget* g) { return !g || g == this || !g->CanTakeFocus(); }),
                chain.end());
    return chain;
}

Gadget* Gadget::FocusedGadget()
{
    // The pointer is only compared until it is found among the live candidates.
    for (Gadget* g : FocusChain())
        if (g == focused) return g;
    return nullptr;
}

Gadget* Gadget::DefaultFocus()
{
    std::vector<Gadget*> chain = FocusChain();
    return chain.empty() ? nullptr : chain.front();
}

void Gadget::FocusNext(int step)
{
    std::vector<Gadget*> chain = FocusChain();
    if (chain.empty()) return;
    int count = int(chain.size());
    // When the focus is not in the chain, a forward step goes to the first candidate and a
    // backward one to the last.
    auto it = std::find(chain.begin(), chain.end(), focused);
    int index;
    if (it == chain.end()) index = step >= 0 ? 0 : count - 1;
    else index = ((int(it - chain.begin()) + step) % count + count) % count;
    // With a single candidate, the focus stays put and OnFocusEnter is not called again.
    if (chain[size_t(index)] == focused) return;
    focused = chain[size_t(index)];
    focused->OnFocusEnter();
}

void Gadget::FocusToward(int dx, int dy)
{
    Gadget* from = FocusedGadget();
    if (!from)
    {
        // The default focus is set without OnFocusEnter.
        focused = DefaultFocus();
        return;
    }
    Point fromAt = from->GetScreenPosition();
    const Rect a(fromAt.x, fromAt.y, from->rect.width, from->rect.height);
    std::vector<Gadget*> chain = FocusChain();
    // The nearest gadget wholly beyond this one's edge that way; failing that,
    // the nearest whose centre lies that way (so that every gadget stays reachable).
    Gadget* best = nullptr;
    for (int pass = 0; pass < 2 && !best; pass++)
    {
        float bestScore = 0;
        for (Gadget* g : chain)
        {
            if (g == from) continue;
            Point at = g->GetScreenPosition();
            const Rect b(at.x, at.y, g->rect.width, g->rect.height);
            float vx = (b.x + b.width / 2) - (a.x + a.width / 2), vy = (b.y + b.height / 2) - (a.y + a.height / 2);
            // Projects the step between centres onto the direction; a gadget that is not ahead is
            // never chosen.
            float along = vx * float(dx) + vy * float(dy);
            if (along <= 0) continue;
            if (pass == 0)
            {
                constexpr float kSlack = 4;
                // A 4-pixel slack lets gadgets that touch or barely overlap still count as beyond
                // the edge.
                bool beyond = dx > 0   ? b.x >= a.x + a.width - kSlack
                              : dx < 0 ? b.x + b.width <= a.x + kSlack
                              : dy > 0 ? b.y >= a.y + a.height - kSlack
                                       : b.y + b.height <= a.y + kSlack;
                if (!beyond) continue;
            }
            // Across the direction: the gap between the two spans (none when
            // they overlap) counts most, the distance between centres breaks ties.
            float gap = dx != 0 ? std::max({0.0f, a.y - (b.y + b.height), b.y - (a.y + a.height)})
                                : std::max({0.0f, a.x - (b.x + b.width), b.x - (a.x + a.width)});
            float across = std::fabs(dx != 0 ? vy : vx);
            // Lower is better. For example, along 100, gap 0, across 40 scores 110, while along
            // 60, gap 20, across 20 scores 60 + 40 + 5 = 105 and wins.
            float score = along + 2 * gap + across / 4;
            if (!best || score < bestScore)
            {
                best = g;
                bestScore = score;
            }
        }
    }
    // When nothing lies that way, the focus stays where it is.
    if (!best) return;
    focused = best;
    best->OnFocusEnter();
}

bool Gadget::NavigateKeyDown(int key)
{
    int dx = 0, dy = 0;
    switch (key)
    {
    case platform::VkLeft: dx = -1; break;
    case platform::VkRight: dx = 1; break;
    case platform::VkUp: dy = -1; break;
    case platform::VkDown: dy = 1; break;
    case platform::VkTab: break;
    default: return false;
    }
    // The focused gadget sees the key first, then the scope through OnNavigationKey, and only then
    // does the focus move.
    if (ringShown)
        if (Gadget* f = FocusedGadget())
            if (f->OnFocusedKey(key)) return true;
    if (OnNavigationKey(key)) return true;
    std::vector<Gadget*> chain = FocusChain();
    if (chain.empty()) return false;
    // The first key only shows where the focus is.
    if (!ringShown || !FocusedGadget())
    {
        // The first key only sets the default focus if none is set and shows the ring; it does not
        // move the focus.
        if (!FocusedGadget()) focused = DefaultFocus();
        ShowFocusRing(true);
        return true;
    }
    // Tab moves forwards and Shift+Tab backwards along the chain.
    if (key == platform::VkTab) FocusNext(ShiftDown() ? -1 : 1);
    else FocusToward(dx, dy);
    return true;
}

bool Gadget::NavigateChar(int key)
{
    constexpr int kEnter = 13, kEscape = 27, kSpace = ' ';
    if (key == kEscape)
    {
        Gadget* cancel = CancelGadget();
        // Returning false lets RouteChar give Escape to OnChar.
        if (!cancel || !cancel->CanTakeFocus()) return false;
        cancel->Press();
        return true;
    }
    if (key != kEnter && key != kSpace) return false;
    Gadget* f = FocusedGadget();
    if (ringShown && f)
    {
        // Nothing of this gadget is touched after the press: it may close it.
        f->Press();
        return true;
    }
    // Before the ring shows, the key keeps what it did (a dialog's Enter
    // answers it); from now on the focus shows.
    if (!FocusChain().empty())
    {
        if (!f) focused = DefaultFocus();
        ShowFocusRing(true);
    }
    // Called here directly; returning true keeps RouteChar from calling it a second time.
    OnChar(key);
    return true;
}

void Gadget::TakeFreeKeyboardFocus()
{
    InputRouter* router = InputRouter::Current();
    if (!router || IsKilled() || disabled) return;
    Gadget* holder = router->KeyboardFocus();
    // A killed holder counts as no holder.
    if (!holder || holder->IsKilled()) TakeKeyboardFocus();
}

void Gadget::DrawFocusRing(Gadget* target, const Rect& where)
{
    // A circular hit area gets a circular ring. The radius is clamped to half the smaller side.
    float radius = target->hitMode == 1 ? target->hitRadius : target->focusCornerRadius;
    radius = std::clamp(radius, 0.0f, std::min(where.width, where.height) / 2);
    // Small gadgets sit close together (list rows): their glow is narrower.
    const float glow = std::clamp(std::min(where.width, where.height) / 3, 4.0f, kRingGlow);
    // The glow is drawn first, starting where the edge band ends, so the edge is painted over it.
    RoundedBand(where, radius, kRingGap + kRingEdge, kRingGap + kRingEdge + glow, kRingGlowAlpha, 0.0f);
    RoundedBand(where, radius, kRingGap, kRingGap + kRingEdge, kRingEdgeAlpha, kRingEdgeAlpha * 0.8f);
}

bool Gadget::HoldsKeyboardFocus() const
{
    InputRouter* router = InputRouter::Current();
    return router && router->KeyboardFocus() == this;
}

void Gadget::TakeKeyboardFocus()
{
    InputRouter* router = InputRouter::Current();
    if (!disabled && router) router->SetKeyboardFocus(this);
}

void Gadget::DropKeyboardFocus()
{
    // HoldsKeyboardFocus has already checked that a router exists.
    if (HoldsKeyboardFocus()) InputRouter::Current()->SetKeyboardFocus(nullptr);
}

bool Gadget::HitTest(float px, float py)
{
    // The point and the rectangle are both in the parent's coordinates; any mode first needs the
    // rectangle.
    if (!rect.Contains(px, py)) return false;
    switch (hitMode)
    {
    case 0: return true;
    case 1:
    {
        float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
        return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) <= hitRadius;
    }
    case 2:
        // Image alpha 0..255 is scaled to 0..1; with the threshold at 0.25, alpha 64 or more hits.
        return hitImage && float(hitImage->AlphaAt(int(px - rect.x), int(py - rect.y))) / 255.0f > alphaThreshold;
    case 3: return hitSprite && hitSprite->GetOpacity(int(px - rect.x), int(py - rect.y)) > alphaThreshold;
    // An unknown hit mode never hits.
    default: return false;
    }
}

void Gadget::SendNotify(Gadget* sender)
{
    InputRouter* router = InputRouter::Current();
    // While the router suppresses notifications, nothing is sent; a null sender is ignored.
    if (router && router->NotificationsSuppressed()) return;
    if (sender) OnCommand(*sender);
}

void Gadget::AddChild(Gadget* child)
{
    if (!children) children = new GadgetManager();
    children->Add(child);
    child->parent = this;
}

void Gadget::RemoveChild(Gadget* child)
{
    if (children) children->Remove(child);
    // The parent link is cleared only when it points here.
    if (child->parent == this) child->parent = nullptr;
}

Point Gadget::GetScreenPosition() const
{
    Point p(rect.x, rect.y);
    // Adds up the rectangle origins of every ancestor.
    for (const Gadget* g = parent; g; g = g->parent) p = p + Point(g->rect.x, g->rect.y);
    return p;
}

void Gadget::SetRect(float x, float y, float width, float height)
{
    rect = Rect(x, y, width, height);
    // Any earlier circle, image or sprite hit area falls back to the plain rectangle.
    hitMode = 0;
}

void Gadget::SetHitCircle(float centreX, float centreY, float radius)
{
    hitMode = 1;
    // The rectangle bounds the circle: centre (50, 50) with radius 10 gives (40, 40, 20, 20).
    rect = Rect(centreX - radius, centreY - radius, 2 * radius, 2 * radius);
    hitRadius = radius;
}

void Gadget::SetHitImage(float x, float y, Image* image)
{
    hitMode = 2;
    hitImage = image;
    // Without an image the rectangle has no area, so the gadget can never take the focus.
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
    InputRouter* router = InputRouter::Current();
    GadgetHost* host = router ? router->Host() : nullptr;
    // Without a host there is no loop, and the stored result comes back at once.
    if (!host) return modalResult;
    // An unreleased press is flushed and the mouse state is cancelled before the nested loop
    // starts.
    if (gPressCounter != 0) router->MouseUp(-9999, -9999, -1);
    gPressCounter = 0;
    router->CancelMouse();
    inModalLoop = true;
    while (!IsKilled() && !host->IsQuitting())
    {
        host->Tick();
        // EndModal takes effect only when the current Tick returns.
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
    // DrawAll calls EndModal(0) when it sees this flag.
    endModalWhenDrawn = true;
    int result = DoModal();
    endModalWhenDrawn = false;
    return result;
}

void Gadget::ApplyClip()
{
    Rect clip = clips ? rect : Rect(-10000, -10000, 20000, 20000);
    // A clipping parent limits the child's clip to the parent's own area.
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
