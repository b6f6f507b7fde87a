/*
 * Maps a value from 0 to 1 onto the thumb's x along the slider and back again. TrackLength and
 * ThumbCenter place the thumb, and ThumbHit tests points in the slider's own coordinates. The drag
 * handlers invert that mapping to set the value, and the arrow keys step it. Each change notifies
 * the target, and the hover and drag flags choose the thumb's look.
 */
#include "gui/Slider.h"

#include "render/Graphics.h"
#include "Platform.h"
#include "render/Sprite.h"

#include <algorithm>

Slider::Slider()
{
    debugName = "Slider";
    focusable = true;
}

void Slider::SetTarget(Gadget* gadget, bool addAsChild)
{
    target = gadget;
    if (addAsChild && gadget) gadget->AddChild(this);
}

// With width 100, thumb 10 and margin 5 the track is 80, and value 0.5 puts the thumb centre at 40
// + 5 + 5 = 50.
float Slider::TrackLength() const { return rect.width - thumbWidth - 2 * endMargin; }

float Slider::ThumbCenter() const { return TrackLength() * value + thumbWidth / 2 + endMargin; }

bool Slider::ThumbHit(float px, float py) const
{
    float left = ThumbCenter() - thumbWidth / 2;
    return px >= left && px < left + thumbWidth && py >= 0 && py < rect.height;
}

void Slider::OnMouseMove(int x, int y)
{
    thumbHovered = ThumbHit(float(x), float(y));
    if (thumbHovered) UseGrabCursor();
    else UseArrowCursor();
}

void Slider::OnMouseLeave() { thumbHovered = false; }

void Slider::OnDragStart(int x, int y)
{
    // The drag begins a few pixels after the press. Measuring the grip from the
    // press point keeps the thumb under the pointer instead of lagging behind.
    float grip;
    if (ThumbHit(pressPoint.x, pressPoint.y)) grip = pressPoint.x;
    else if (ThumbHit(float(x), float(y))) grip = float(x);
    else return;
    thumbDragging = true;
    // The offset keeps the thumb's position relative to the grip for the whole drag, so that the
    // thumb does not jump to centre on the pointer.
    dragOffset = ThumbCenter() - grip;
}

void Slider::OnDrag(int x, int)
{
    if (!thumbDragging) return;
    float track = TrackLength();
    // A slider narrower than its thumb has no travel: it stays at 0.
    float v = track > 0 ? (dragOffset + float(x) - (thumbWidth / 2 + endMargin)) / track : 0;
    value = std::clamp(v, 0.0f, 1.0f);
    if (target) target->SendNotify(this);
}

void Slider::OnDragEnd(int, int) { thumbDragging = false; }

bool Slider::OnFocusedKey(int key)
{
    float direction = key == platform::VkLeft ? -1.0f : key == platform::VkRight ? 1.0f : 0.0f;
    // Keys other than Left and Right return false, leaving them unhandled.
    if (direction == 0) return false;
    value = std::clamp(value + direction * keyStep, 0.0f, 1.0f);
    if (target) target->SendNotify(this);
    return true;
}

void Slider::Draw()
{
    if (hidden) return;
    if (backgroundColor.a != 0)
    {
        gGraphics.SetColor(backgroundColor);
        gGraphics.FillRect(0, 0, rect.width, rect.height);
        gGraphics.ResetColor();
    }
    if (trackSprite) trackSprite->Draw(0.0f, 0.0f);
    float centre = ThumbCenter();
    if (thumbSprite)
    {
        Sprite* s = thumbSprite;
        if (thumbDragging && thumbDragSprite) s = thumbDragSprite;
        else if ((thumbHovered || HasVisibleFocus()) && thumbHoverSprite) s = thumbHoverSprite;
        s->DrawCentered(centre, rect.height / 2);
        // With a thumb sprite, the coloured rectangle below is never drawn.
        return;
    }
    const Color& color = thumbDragging ? thumbDragColor : (thumbHovered || HasVisibleFocus()) ? thumbHoverColor : thumbColor;
    gGraphics.SetColor(color);
    gGraphics.FillRect(centre - thumbWidth / 2, rect.height / 2 - thumbHeight / 2, thumbWidth, thumbHeight);
    gGraphics.ResetColor();
}
