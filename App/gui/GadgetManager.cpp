#include "gui/GadgetManager.h"

#include "gui/InputRouter.h"
#include "render/Graphics.h"

#include <algorithm>

namespace
{
// Where the pointer was last seen by the top-level gadgets; a move from there
// hides the keyboard's focus ring. Far-off points are the framework's own
// "pointer gone" calls, not the player's mouse.
Point lastPointer(-1.0e6f, -1.0e6f);
constexpr float kPointerGone = -1000;
} // namespace

GadgetManager::~GadgetManager() { DeleteKilled(); }

void GadgetManager::DeleteAll()
{
    SetExclusive(nullptr);
    std::vector<Object*> doomed(list.begin(), list.end());
    for (Object* o : graveyard)
        if (!list.Contains(o)) doomed.push_back(o);
    list.Clear();
    graveyard.Clear();
    hoverGadget = nullptr;
    for (Object* o : doomed) delete o;
}

void GadgetManager::DeleteKilled()
{
    SetExclusive(nullptr);
    std::vector<Object*> doomed;
    for (Object* o : list)
        if (o->IsKilled()) doomed.push_back(o);
    for (Object* o : doomed) list.Remove(o);
    for (Object* o : graveyard)
        if (std::find(doomed.begin(), doomed.end(), o) == doomed.end()) doomed.push_back(o);
    graveyard.Clear();
    for (Object* o : doomed)
    {
        if (hoverGadget == o) hoverGadget = nullptr;
        delete o;
    }
}

void GadgetManager::Update()
{
    // Bury last update's dead first; deleting may run destructors that touch
    // this manager, so take them out of the graveyard before deleting.
    // A gadget still running its own modal loop further up the call stack
    // stays in the graveyard until that loop has returned to it.
    std::vector<Object*> buried;
    std::vector<Object*> waiting;
    for (Object* o : graveyard)
        (static_cast<Gadget*>(o)->InModalLoop() ? waiting : buried).push_back(o);
    graveyard.Clear();
    for (Object* o : waiting) graveyard.Append(o);
    for (Object* o : buried)
    {
        if (hoverGadget == o) hoverGadget = nullptr;
        delete o;
    }

    auto& cursor = list.Cursor(__FILE__, 1);
    for (Object* o = list.First(cursor); o; o = list.Next(cursor))
    {
        Gadget* g = static_cast<Gadget*>(o);
        if (g->HoldCount() == 0 && !g->IsKilled()) g->UpdateAll();
        if (g->IsKilled() && !graveyard.Contains(g))
        {
            // The only gadget showing is gone: everything else shows again.
            if (exclusive && g == exclusiveGadget) SetExclusive(nullptr);
            Retire(g);
            while (list.Contains(g)) list.Remove(g);
            while (parked.Contains(g)) parked.Remove(g);
            graveyard.Append(g);
        }
    }
}

void GadgetManager::Draw()
{
    auto& cursor = list.Cursor(__FILE__, 2);
    for (Object* o = list.First(cursor); o; o = list.Next(cursor))
    {
        Gadget* g = static_cast<Gadget*>(o);
        if (g->IsKilled()) continue;
        g->ApplyClip();
        float savedX = gGraphics.offsetX, savedY = gGraphics.offsetY;
        gGraphics.offsetX += g->rect.x;
        gGraphics.offsetY += g->rect.y;
        gGraphics.PushColor();
        g->DrawAll();
        gGraphics.PopColor();
        gGraphics.offsetX = savedX;
        gGraphics.offsetY = savedY;
        if (g->clips) g->ClearClip();
    }
}

void GadgetManager::Add(Object* object)
{
    if (list.Contains(object)) return;
    list.Append(object);
    InputRouter* router = InputRouter::Current();
    if (router && router->ButtonsDown() > 0)
    {
        // A gadget appearing under a held button takes the pointer away from the
        // pressed one: cancel the press so it never turns into a click.
        Point pointer = router->MousePosition();
        Gadget* under = HitTest(float(int(pointer.x)), float(int(pointer.y)));
        if (under != hoverGadget) router->CancelMouse();
    }
}

void GadgetManager::Remove(Object* object)
{
    if (!list.Contains(object)) return;
    list.Remove(object);
    InputRouter* router = InputRouter::Current();
    if (router && router->ButtonsDown() > 0 && object == hoverGadget) router->CancelMouse();
    // A gadget out of the list can no longer be hovered; the pointer must not
    // outlive it.
    if (object == hoverGadget) hoverGadget = nullptr;
}

void GadgetManager::Retire(Gadget* gadget)
{
    gadget->RouteMouseLeave(-9999, -9999);
    gadget->disabled = true;
    if (gadget == hoverGadget) UpdateHover(-1000, -1000);
    if (GadgetManager* kids = gadget->Children())
    {
        std::vector<Object*> children(kids->list.begin(), kids->list.end());
        for (Object* c : children) kids->Retire(static_cast<Gadget*>(c));
    }
}

Gadget* GadgetManager::HitTest(float x, float y)
{
    for (int i = list.Count() - 1; i >= 0; i--)
    {
        Gadget* g = static_cast<Gadget*>(list.Get(i));
        if (!g->IsKilled() && !g->clickThrough && g->HitTest(x, y)) return g;
    }
    return nullptr;
}

Gadget* GadgetManager::UpdateHover(float x, float y)
{
    x = float(int(x));
    y = float(int(y));
    InputRouter* router = InputRouter::Current();
    if (router && this == router->TopGadgets() && x > kPointerGone && y > kPointerGone)
    {
        if (x != lastPointer.x || y != lastPointer.y) Gadget::ShowFocusRing(false);
        lastPointer = Point(x, y);
    }
    Gadget* fresh = HitTest(x, y);
    if (fresh == hoverGadget) return fresh;
    Gadget* old = hoverGadget;
    hoverGadget = fresh;
    if (old) old->RouteMouseLeave(int(x - old->rect.x), int(y - old->rect.y));
    if (fresh) fresh->RouteMouseEnter(int(x - fresh->rect.x), int(y - fresh->rect.y));
    return fresh;
}

void GadgetManager::SetExclusive(Gadget* gadget)
{
    if (exclusive)
    {
        // Put the parked full list back, keeping any gadget added meanwhile.
        std::vector<Object*> current(list.begin(), list.end());
        list.Clear();
        for (Object* o : parked) list.Append(o);
        for (Object* o : current)
            if (!list.Contains(o)) list.Append(o);
        parked.Clear();
        exclusive = false;
        exclusiveGadget = nullptr;
    }
    if (gadget && list.Contains(gadget))
    {
        for (Object* o : list) parked.Append(o);
        list.Clear();
        list.Append(gadget);
        exclusive = true;
        exclusiveGadget = gadget;
    }
}
