// An image button with three frames (normal, hover, down) or four (disabled).
// It reports clicks to its target gadget through SendNotify(this).
#pragma once

#include "gui/Gadget.h"
#include "base/String.h"

#include <memory>

class Image;
class Sound;
class SpriteStrip;

class Button : public Gadget
{
public:
    Button();
    // Deletes the strip unless it is shared.
    ~Button() override;

    void Draw() override;
    void OnMouseDown(int x, int y, int button) override;
    void OnDoubleClick(int x, int y, int button) override;
    void OnMouseUp(int x, int y, int button) override;
    void OnMouseEnter() override;
    // Enter or Space on the focused button: the click's sound and notification.
    void Press() override;
    void OnFocusEnter() override;

    // Loads the image and cuts it into 3 frames (4 when the width is not a multiple of 3).
    void SetImage(const std::string& name);
    // The same from an image in memory; alpha hit testing uses its first frame.
    void SetImage(const Image& image);
    // Uses a strip that someone else owns.
    void SetStrip(SpriteStrip* strip);
    // The target is notified of clicks; with addAsChild the button joins its children.
    void SetTarget(Gadget* target, bool addAsChild);
    void SetClickSound(Sound* sound) { clickSound = sound; }
    void SetHoverSound(Sound* sound) { hoverSound = sound; }
    // Held down (arrow cursor) or released (hand cursor).
    void SetDown(bool value);
    // Places the button, gives it its image and sounds and adds it to the owner.
    void Setup(Gadget* owner, const std::string& imageName, float x, float y, Sound* click, Sound* hover);
    void Setup(Gadget* owner, const Image& image, float x, float y, Sound* click, Sound* hover);
    void Setup(Gadget* owner, SpriteStrip* strip, float x, float y, Sound* click, Sound* hover);

    SpriteStrip* strip = nullptr;
    bool sharedStrip = false;
    Sound* clickSound = nullptr;
    Sound* hoverSound = nullptr;
    bool pressed = false;
    bool down = false;
    bool toggle = false;
    bool fireOnPress = false;
    Gadget* target = nullptr;
    // When 0 or more, this frame is drawn whatever the state (a blinking button).
    int forcedFrame = -1;

private:
    void Fire();
    // Deletes an owned strip and forgets the hit image or sprite taken from it.
    void ReleaseStrip();
    void UseFirstFrameForHits();
    std::unique_ptr<Image> hitCopy;
};
