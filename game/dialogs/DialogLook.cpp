/*
 * Shared drawing and focus helpers for dialogs: a translucent dark-blue fill over the fixed
 * 800x600 screen, and the dialog-box texture placed from its own height. It also picks frames for
 * button strips. A liveness test walks the top-level gadget tree before focus goes back to a
 * gadget remembered across a modal loop.
 */
#include "dialogs/DialogLook.h"
#include "core/Resources.h"

#include "App.h"
#include "core/Draw.h"
#include "gui/GadgetManager.h"
#include "App.h"
#include "render/Graphics.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <algorithm>

namespace DialogLook
{
namespace
{
// Depth-first search of the manager and each gadget's children. Killed gadgets and their subtrees
// count as absent, so a gadget waiting for removal is not live.
bool Contains(GadgetManager* manager, Gadget* gadget)
{
    if (!manager) return false;
    for (int i = 0; i < manager->Count(); i++)
    {
        Gadget* g = manager->GetGadget(i);
        if (!g || g->IsKilled()) continue;
        if (g == gadget || Contains(g->Children(), gadget)) return true;
    }
    return false;
}

// The panel art's height; used when the image is missing so the layout holds.
constexpr float kFallbackPanelHeight = 460;
} // namespace

void DrawDimLayer(float dim, float fade)
{
    gGraphics.SetColor(0, 0, 0.25f, dim * fade);
    gGraphics.FillRect(0, 0, 800, 600);
}

float PanelHeight(App* app)
{
    int h = app ? Draw::Height(Res().Tex("Textures\\DialogBox")) : 0;
    // A height of 0 (no app, or no texture height) falls back to 460, so the panel centre stays at
    // 30 + 230 = 260.
    return h > 0 ? float(h) : kFallbackPanelHeight;
}

void DrawPanel(App* app, float offsetY, float scale)
{
    if (!app) return;
    Draw::Centered(Res().Tex("Textures\\DialogBox"), 400, 30 + PanelHeight(app) / 2 + offsetY, scale);
}

float EnlargedPanelLift(App* app, float scale)
{
    // Example: height 460 at scale 1.2 gives 12 + 276 - 260 = 28. At scale 1 the sum is -18, which
    // clamps to 0.
    const float height = PanelHeight(app);
    // The panel is scaled about its centre, 30 + height / 2 before the lift.
    return std::max(0.0f, kEnlargedPanelTop + scale * height / 2 - (30 + height / 2));
}

int ButtonFrame(bool hovered, bool down)
{
    if (!hovered) return 0;
    return down ? 2 : 1;
}

int StateFrame(bool hovered, bool down)
{
    if (down) return 2;
    return hovered ? 1 : 0;
}

void DrawStripFrame(SpriteStrip* strip, int frame, float x, float y) { Draw::TopLeft(strip, frame, x, y); }

void DrawCentred(Sprite* sprite, float x, float y) { Draw::Centered(sprite, x, y); }

bool IsLiveGadget(Gadget* gadget) { return gadget && gApp && Contains(&gApp->gadgets, gadget); }

void ReturnKeyboardFocus(Gadget* owner, Gadget* previous)
{
    // When another gadget took the focus during the modal run, it is left alone.
    if (!gApp || gApp->router.KeyboardFocus() != owner) return;
    if (previous && previous != owner && IsLiveGadget(previous)) previous->TakeKeyboardFocus();
    else owner->DropKeyboardFocus();
}
} // namespace DialogLook
