// A line of text that reacts to a click: it notifies its target, or, without
// a target, opens its web address in the player's browser. While hovered (or
// focused) it is drawn in the hover colour with an underline.
#pragma once

#include "base/Color.h"
#include "gui/Gadget.h"
#include "base/String.h"

class Font;

class Hyperlink final : public Gadget
{
public:
    Hyperlink();

    // Sizes the rectangle to the measured text at the anchor; centred puts the
    // anchor at the middle of the text instead of its left edge.
    void Layout(bool centred);
    // The target is notified of clicks; with addAsChild the link joins its children.
    void SetTarget(Gadget* gadget, bool addAsChild);

    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;
    // Enter or Space on the focused link: as a click.
    void Press() override;

    String text;
    String address;
    float x = 0;  // anchor used by Layout
    float y = 0;
    Font* font = nullptr;  // not owned; nothing is drawn without it
    Color normalColor{1, 1, 1, 1};
    Color hoverColor{1, 1, 0, 1};
    Gadget* target = nullptr;
    int underlineThickness = 3;
    int underlineOffset = 0;  // added to the underline's top
};
