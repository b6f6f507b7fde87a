/*
 * Draws the current item over a checkerboard and lets the keyboard move between items, strip
 * frames and zoom levels. The items vector belongs to the app and is read through a pointer.
 * current selects an entry, frame indexes a strip, and Update advances frame while playing is on.
 * Draw chooses the glyph view, a strip frame or the plain sprite, then writes the Describe line in
 * the top-left corner.
 */
#include "ViewerGadget.h"

#include "App.h"
#include "render/Graphics.h"
#include "Platform.h"

#include <algorithm>

namespace
{
// Updates per frame while a strip plays (100 updates per second).
constexpr int kTicksPerFrame = 8;
} // namespace

ViewerGadget::ViewerGadget(std::vector<ViewerItem>* list) : items(list)
{
    debugName = "ViewerGadget";
    SetFullScreen();
}

void ViewerGadget::Update()
{
    if (!playing || items->empty()) return;
    const ViewerItem& item = (*items)[current];
    if (!item.strip || item.strip->FrameCount() == 0) return;
    // With kTicksPerFrame at 8, a strip advances one frame on every eighth Update and wraps
    // around. On a 60-frame strip, frame 59 goes back to 0.
    if (++ticks >= kTicksPerFrame)
    {
        ticks = 0;
        frame = (frame + 1) % item.strip->FrameCount();
    }
}

void ViewerGadget::OnKeyDown(int key)
{
    using namespace platform;
    // count is the number of frames to step through: the strip's frame count, 1 for an image or
    // font, and 0 with no items. When it is 0, Left and Right reset frame to 0.
    int count = items->empty() ? 0 : (*items)[current].strip ? (*items)[current].strip->FrameCount() : 1;
    switch (key)
    {
    case VkRight: frame = count ? (frame + 1) % count : 0; break;
    // Adding count before the modulo keeps the result non-negative, so frame 0 of 60 steps back to
    // 59.
    case VkLeft: frame = count ? (frame + count - 1) % count : 0; break;
    case VkSpace: playing = !playing; break;
    case VkUp: zoom = std::min(zoom * 2, 8.0f); break;
    case VkDown: zoom = std::max(zoom / 2, 0.25f); break;
    case VkNext:
        if (!items->empty()) current = (current + 1) % items->size();
        // frame is reset because the newly selected item may have fewer frames than the old one.
        frame = 0;
        break;
    case VkPrior:
        if (!items->empty()) current = (current + items->size() - 1) % items->size();
        frame = 0;
        break;
    case VkEscape:
        if (gApp) gApp->Quit();
        break;
    default: break;
    }
}

void ViewerGadget::DrawCheckerboard()
{
    for (int y = 0; y < 600; y += 16)
        for (int x = 0; x < 800; x += 16)
        {
            float v = ((x / 16 + y / 16) & 1) ? 0.42f : 0.32f;
            gGraphics.SetColor(v, v, v + 0.02f, 1);
            gGraphics.FillRect(float(x), float(y), 16, 16);
        }
    gGraphics.ResetColor();
}

void ViewerGadget::DrawFont(Font& font)
{
    // Every defined character in a grid, then the sample text wrapped to the screen.
    float cell = 0;
    for (int c = 33; c < 256; c++)
        if (font.IsDefined(uint8_t(c))) cell = std::max(cell, float(font.CharAdvance(uint8_t(c))));
    // The cell is the larger of the widest defined glyph advance and the line height, plus 8
    // pixels of padding. A widest advance of 12 with a line height of 14 gives 22, and 760 / 22
    // fits 34 columns.
    cell = std::max(cell, font.LineHeight()) + 8;
    int columns = std::max(1, int(760 / cell));
    int slot = 0;
    for (int c = 33; c < 256; c++)
    {
        if (!font.IsDefined(uint8_t(c))) continue;
        float x = 20 + float(slot % columns) * cell, y = 30 + float(slot / columns) * cell;
        gGraphics.SetColor(0, 0, 0, 0.25f);
        gGraphics.FillRect(x, y, cell - 2, cell - 2);
        gGraphics.ResetColor();
        font.Draw(std::string(1, char(c)), x + 3, y + 3);
        slot++;
    }
    // The glyph rows are rounded up, so the sample text starts below a partly filled last row.
    float y = 40 + float((slot + columns - 1) / columns) * cell;
    gGraphics.SetColor(1, 0.9f, 0.4f, 1);
    font.Draw(font.WrapText(sampleText, 760), 20, y);
    gGraphics.ResetColor();
}

std::string ViewerGadget::Describe(const ViewerItem& item) const
{
    std::string mode = gGraphics.UsesSoftwareRenderer()
                           ? (gGraphics.IsSafeMode() ? "safe mode 640x480" : "software frame")
                           : "hardware";
    String text = String::Format("%s  [%s]", item.name.c_str(), mode.c_str());
    if (item.font)
        text += String::Format("  font: line %.0f, space %.0f", item.font->LineHeight(), item.font->SpaceWidth());
    else if (item.strip)
        text += String::Format("  frame %d/%d  %dx%d", frame + 1, item.strip->FrameCount(),
                               item.strip->Frame(frame)->Width(), item.strip->Frame(frame)->Height());
    else if (item.sprite)
        text += String::Format("  %dx%d", item.sprite->Width(), item.sprite->Height());
    if (zoom != 1) text += String::Format("  zoom %gx", double(zoom));
    return text;
}

void ViewerGadget::Draw()
{
    DrawCheckerboard();
    if (items->empty()) return;
    ViewerItem& item = (*items)[current];
    Sprite* sprite = item.strip ? item.strip->Frame(frame) : item.sprite.get();
    if (item.font)
    {
        DrawFont(*item.font);
    }
    else if (sprite)
    {
        // Enlarged art keeps its pixels sharp.
        gGraphics.PushSmoothing();
        // Smoothing is on only when shrinking, and PopSmoothing restores the setting that was in
        // effect before.
        gGraphics.SetSmoothing(zoom < 1);
        // At zoom 1 the top-left corner is placed so that the sprite's centre lands on (400, 310).
        // Any other zoom goes through DrawRotated at that same point.
        if (zoom == 1) sprite->Draw(float(400 - sprite->Width() / 2), float(310 - sprite->Height() / 2));
        else sprite->DrawRotated(400, 310, 0, zoom);
        gGraphics.PopSmoothing();
    }
    gGraphics.DrawDebugText(Describe(item), 4, 4);
}
