// The viewer application: loads the named resources (images, strips, fonts) on
// the loader thread and shows them in one ViewerGadget.
#pragma once

#include "App.h"
#include "ViewerGadget.h"

#include <vector>

class ViewerApp final : public App
{
public:
    ViewerApp();
    ~ViewerApp() override;

    // Adds a resource: "Textures\border", "Textures\Gloob-Base:60" (a strip of 60
    // frames) or "Fonts\bauhaus9316" (a font folder or text description).
    void AddItem(const std::string& entry, int frameCount);
    // Loads every item (runs on the loader thread, or directly when headless).
    void Load() override;
    // Shows the viewer screen.
    void LoadFinished() override;
    // Draws one frame and writes it as a PNG file. Returns success.
    bool SaveScreenshot(const std::string& path);

    ViewerGadget* Screen() const { return screen; }
    int startFrame = 0;
    std::string sampleText;

private:
    std::vector<ViewerItem> items;
    ViewerGadget* screen = nullptr;
};
