// The viewer's one screen: a checkerboard (so that transparency shows), the
// current item centred on it and a line of information. Keys: Left/Right step
// through a strip's frames, Space plays them on a timer, Up/Down zoom,
// Page Up/Page Down switch items, Escape quits.
#pragma once

#include "render/Font.h"
#include "gui/Gadget.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <memory>
#include <string>
#include <vector>

// One thing to show: an image, a strip or a font, loaded by resource name.
struct ViewerItem
{
    std::string name;
    int frameCount = 1;  // more than 1: a strip
    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<SpriteStrip> strip;
    std::unique_ptr<Font> font;
};

class ViewerGadget final : public Gadget
{
public:
    explicit ViewerGadget(std::vector<ViewerItem>* items);

    void Update() override;
    void Draw() override;
    void OnKeyDown(int key) override;

    // Starts on this frame of a strip.
    void SetFrame(int frame) { this->frame = frame; }
    // Sample text shown under a font's glyph set.
    std::string sampleText = "The quick brown fox jumps over the lazy dog. 0123456789";

private:
    void DrawCheckerboard();
    void DrawFont(Font& font);
    std::string Describe(const ViewerItem& item) const;

    std::vector<ViewerItem>* items;
    size_t current = 0;
    int frame = 0;
    bool playing = false;
    int ticks = 0;
    float zoom = 1;
};
