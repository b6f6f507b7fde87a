// The look every dialog and overlay shares: a dim layer over the whole screen
// and the "Textures\DialogBox" panel centred at x 400, both under the fade.
#pragma once

class App;
class Gadget;
class Sprite;
class SpriteStrip;

namespace DialogLook
{
// How much the dim layer rises per update, and where it stops.
constexpr float kDimStep = 0.05f;
constexpr float kDimMax = 0.76f;
// How much a closing dialog fades per update.
constexpr float kFadeOutStep = 0.05f;
// The characters that Enter and Escape type.
constexpr int kCharReturn = 13;
constexpr int kCharEscape = 27;

// Fills the screen in (0, 0, 0.25) at alpha dim x fade.
void DrawDimLayer(float dim, float fade);
// The panel image's height (a fallback height when the image is missing).
float PanelHeight(App* app);
// Draws the panel centred at x 400, its top at y 30, moved down by offsetY
// and scaled about its centre.
void DrawPanel(App* app, float offsetY = 0, float scale = 1);
// The enlarged panel (options, credits) keeps this much room above the fur
// of the gloobs that peek over its top edge, so the window never cuts them.
constexpr float kEnlargedPanelTop = 12;
// How far down the panel drawn at `scale` moves so that its top, gloobs
// included, sits kEnlargedPanelTop below the top of the screen.
float EnlargedPanelLift(App* app, float scale);
// The frame a dialog draws for one of its buttons: 2 while hovered and down,
// 1 while hovered, else 0.
int ButtonFrame(bool hovered, bool down);
// The frame of a menu button: 2 while down (even with the pointer moved off),
// 1 while hovered, else 0.
int StateFrame(bool hovered, bool down);
// Draws one frame of a strip with its top-left at (x, y); nothing when absent.
void DrawStripFrame(SpriteStrip* strip, int frame, float x, float y);
// Draws the sprite centred at (x, y).
void DrawCentred(Sprite* sprite, float x, float y);

// Whether the gadget is still live somewhere in the top-level gadget tree
// (a pointer kept across a modal loop may belong to a screen deleted since).
bool IsLiveGadget(Gadget* gadget);
// Hands the keyboard focus back to `previous` when it is still live and
// `owner` holds the focus; otherwise `owner` just drops it.
void ReturnKeyboardFocus(Gadget* owner, Gadget* previous);
} // namespace DialogLook
