// A horizontal value from 0 to 1, set by dragging a thumb along a track. The
// target is notified on every drag event. Drawn with sprites when a thumb
// sprite is set, otherwise with coloured rectangles.
#pragma once

#include "base/Color.h"
#include "gui/Gadget.h"

class Sprite;

class Slider final : public Gadget
{
public:
    Slider();

    // The target is notified of changes; with addAsChild the slider joins its children.
    void SetTarget(Gadget* gadget, bool addAsChild);
    // The thumb centre's x in the slider's own coordinates.
    float ThumbCenter() const;
    // Whether the point, in the slider's own coordinates, is on the thumb.
    bool ThumbHit(float x, float y) const;
    // Width of the range the thumb centre travels.
    float TrackLength() const;

    void Draw() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnDragStart(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnDragEnd(int x, int y) override;
    // Left and Right move the focused slider by keyStep and notify the target.
    bool OnFocusedKey(int key) override;

    float value = 0;  // 0..1
    float thumbWidth = 10;
    float thumbHeight = 10;
    float endMargin = 0;  // kept free at each end of the track
    float keyStep = 0.05f;  // how far one arrow key moves the value
    Gadget* target = nullptr;
    Color backgroundColor{0, 0, 0, 0};
    Color thumbColor{1, 1, 1, 1};
    Color thumbHoverColor{1, 1, 0, 1};
    Color thumbDragColor{0, 1, 0, 1};
    // Not owned. With a thumb sprite, sprites replace the thumb rectangle.
    Sprite* trackSprite = nullptr;
    Sprite* thumbSprite = nullptr;
    Sprite* thumbHoverSprite = nullptr;
    Sprite* thumbDragSprite = nullptr;
    bool thumbDragging = false;
    float dragOffset = 0;  // thumb centre minus the pointer's x at the drag start
    bool thumbHovered = false;
};
