/*
 * Collects resource entries, loads each one as a font, a frame strip or a single sprite, and then
 * hands the whole list to one full-screen ViewerGadget. The gadget reads the items through a
 * pointer to this object's vector, so AddItem and Load come before LoadFinished. SaveScreenshot
 * renders a single frame through the same Draw path and captures it.
 */
#include "ViewerApp.h"

#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"

#include <cstdlib>

ViewerApp::ViewerApp()
{
    SetName("GloobView");
    SetTitle("gloob-view");
}

ViewerApp::~ViewerApp()
{
    if (screen)
    {
        gadgets.Remove(screen);
        delete screen;
    }
}

void ViewerApp::AddItem(const std::string& entry, int frameCount)
{
    ViewerItem item;
    item.name = entry;
    item.frameCount = frameCount;
    size_t colon = entry.rfind(':');
    // A trailing colon with only digits after it overrides the frame count. "Strip:60" gives the
    // name "Strip" with 60 frames. ":0" becomes 1 through max. A colon followed by nothing or by
    // non-digits leaves the whole entry as the name.
    if (colon != std::string::npos && colon + 1 < entry.size() && entry.find_first_not_of("0123456789", colon + 1) == std::string::npos)
    {
        item.name = entry.substr(0, colon);
        item.frameCount = std::max(1, std::atoi(entry.c_str() + colon + 1));
    }
    items.push_back(std::move(item));
}

void ViewerApp::Load()
{
    for (ViewerItem& item : items)
    {
        // A description file inside a folder of that name, or a .txt beside it, marks a font.
        // Anything else with more than one frame becomes a strip.
        bool isFont = platform::PathExists(item.name + "\\font.description") || platform::PathExists(item.name + ".txt");
        if (isFont)
        {
            item.font = std::make_unique<Font>();
            item.font->Load(item.name);
        }
        else if (item.frameCount > 1)
        {
            item.strip = std::make_unique<SpriteStrip>();
            item.strip->Load(item.name, item.frameCount);
        }
        else
        {
            item.sprite = std::make_unique<Sprite>();
            item.sprite->Load(item.name);
        }
    }
}

void ViewerApp::LoadFinished()
{
    screen = new ViewerGadget(&items);
    screen->SetFrame(startFrame);
    if (!sampleText.empty()) screen->sampleText = sampleText;
    gadgets.Add(screen);
    screen->TakeKeyboardFocus();
}

bool ViewerApp::SaveScreenshot(const std::string& path)
{
    gGraphics.BeginFrame();
    gGraphics.offsetX = gGraphics.offsetY = 0;
    Draw();
    gGraphics.EndFrame();
    Image frame;
    bool ok = gGraphics.CaptureFrame(frame) && frame.SavePNG(path);
    gGraphics.Present();
    return ok;
}
