#include "gui/Button.h"

#include "gui/InputRouter.h"
#include "render/Image.h"
#include "audio/Sound.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

Button::Button()
{
    debugName = "button";
    focusable = true;
    UseHandCursor();
}

Button::~Button()
{
    if (!sharedStrip) delete strip;
}

void Button::Fire()
{
    if (target) target->SendNotify(this);
}

void Button::Draw()
{
    if (!strip) return;
    int frame = 0;
    if (IsHovered() || (down && toggle)) frame = down ? 2 : 1;
    if (disabled && strip->FrameCount() == 4) frame = 3;
    if (forcedFrame >= 0 && forcedFrame < strip->FrameCount()) frame = forcedFrame;
    if (Sprite* s = strip->Frame(frame)) s->Draw(0.0f, 0.0f);
}

void Button::OnMouseDown(int, int, int button)
{
    if (button != -1) return;
    pressed = false;
    if (down) return;
    if (clickSound) clickSound->Play(1.0f);
    down = true;
    pressed = true;
    if (toggle)
    {
        UseArrowCursor();
        Fire();
    }
    if (fireOnPress) Fire();
}

void Button::OnDoubleClick(int x, int y, int button)
{
    if (fireOnPress) OnMouseDown(x, y, button);
}

void Button::OnMouseUp(int, int, int button)
{
    if (button != -1 || !pressed || toggle) return;
    bool wasDown = down;
    down = false;
    if (hovered && target && !fireOnPress && wasDown && InputRouter::Current()) Fire();
}

void Button::OnMouseEnter()
{
    if (hoverSound) hoverSound->Play(1.0f);
}

void Button::OnFocusEnter()
{
    if (hoverSound) hoverSound->Play(1.0f);
}

void Button::Press()
{
    // As a click without the pointer. A button already down (a toggle that is
    // on) refuses it as the mouse press does. Nothing of the button is touched
    // after the notification, which may close its dialog.
    if (disabled || down) return;
    if (clickSound) clickSound->Play(1.0f);
    if (toggle)
    {
        SetDown(true);
        pressed = true;
    }
    Fire();
}

namespace
{
// Three frames side by side, or four (the last one disabled) when the width
// does not divide by three.
int FramesForWidth(int width) { return width % 3 == 0 ? 3 : 4; }
} // namespace

void Button::ReleaseStrip()
{
    if (!sharedStrip) delete strip;
    strip = nullptr;
    sharedStrip = false;
    // The hit sprite was one of the strip's frames; test the rectangle until a new one is set.
    hitSprite = nullptr;
    hitImage = nullptr;
    hitCopy.reset();
    hitMode = 0;
}

void Button::UseFirstFrameForHits()
{
    // Without an image the button keeps its rectangle and still reacts there.
    if (strip && strip->FrameCount() > 0 && strip->Frame(0)) SetHitSprite(rect.x, rect.y, strip->Frame(0));
}

void Button::SetImage(const std::string& name)
{
    ReleaseStrip();
    strip = new SpriteStrip();
    Image image;
    if (image.Load(name)) strip->LoadImage(image, FramesForWidth(image.Width()));
    UseFirstFrameForHits();
}

void Button::SetImage(const Image& image)
{
    ReleaseStrip();
    int frames = FramesForWidth(image.Width());
    strip = new SpriteStrip();
    strip->LoadImage(image, frames);
    int frameWidth = image.Width() / frames;
    if (frameWidth <= 0 || image.Height() <= 0) return;
    hitCopy = std::make_unique<Image>(frameWidth, image.Height());
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < frameWidth; x++)
            hitCopy->Pixels()[size_t(y) * size_t(frameWidth) + size_t(x)] =
                image.Pixels()[size_t(y) * size_t(image.Width()) + size_t(x)];
    SetHitImage(rect.x, rect.y, hitCopy.get());
}

void Button::SetStrip(SpriteStrip* shared)
{
    if (shared == strip && sharedStrip) return;
    ReleaseStrip();
    strip = shared;
    sharedStrip = true;
    UseFirstFrameForHits();
}

void Button::SetTarget(Gadget* owner, bool addAsChild)
{
    target = owner;
    if (addAsChild && owner) owner->AddChild(this);
}

void Button::SetDown(bool value)
{
    down = value;
    if (down) UseArrowCursor();
    else UseHandCursor();
}

void Button::Setup(Gadget* owner, const std::string& imageName, float x, float y, Sound* click, Sound* hover)
{
    rect.x = x;
    rect.y = y;
    SetImage(imageName);
    SetTarget(owner, true);
    SetClickSound(click);
    SetHoverSound(hover);
}

void Button::Setup(Gadget* owner, const Image& image, float x, float y, Sound* click, Sound* hover)
{
    rect.x = x;
    rect.y = y;
    SetImage(image);
    SetTarget(owner, true);
    SetClickSound(click);
    SetHoverSound(hover);
}

void Button::Setup(Gadget* owner, SpriteStrip* shared, float x, float y, Sound* click, Sound* hover)
{
    rect.x = x;
    rect.y = y;
    SetStrip(shared);
    SetTarget(owner, true);
    SetClickSound(click);
    SetHoverSound(hover);
}
