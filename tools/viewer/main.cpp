// gloob-view: shows the game's art for a person to check it.
//
// Input: resource names as the game uses them, resolved from the program
// folder: images ("Textures\border"), strips ("Textures\Gloob-Base:60" or
// --frames 60) and fonts ("Fonts\bauhaus9316"). Options: --safe (the software
// renderer of safe mode, 640 x 480), --frames N (frame count for the names that
// follow), --frame I (first frame shown), --text "..." (a font's sample text),
// --headless --screenshot FILE (no window: draw one frame and write it as PNG).
// Output: a window (or the PNG file). Exit code 1 when the screenshot could not
// be written.
// Limits: shows one item at a time (Page Up/Down switch); no editing; settings
// are kept in a data folder of its own, never in the game's.
#include "base/FileUtil.h"
#include "render/Graphics.h"
#include "Platform.h"
#include "base/Registry.h"
#include "base/SettingsStore.h"
#include "ViewerApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    bool safe = false, headless = false;
    std::string screenshot, text;
    int frames = 1, startFrame = 0;
    std::vector<std::pair<std::string, int>> names;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--safe") safe = true;
        else if (arg == "--headless") headless = true;
        else if (arg == "--screenshot") screenshot = value();
        else if (arg == "--frames") frames = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--frame") startFrame = std::max(0, std::atoi(value().c_str()));
        else if (arg == "--text") text = value();
        else if (arg == "--help" || arg == "-h")
        {
            std::printf("usage: gloob-view [--safe] [--headless --screenshot FILE] [--frames N] [--frame I] "
                        "[--text TEXT] NAME...\n");
            return 0;
        }
        else names.push_back({arg, frames});
    }
    if (headless) platform::UseHeadless();
    platform::SetBaseFolder(platform::ExecutableFolder());

    ViewerApp app;
    std::string problem;
    if (!UseUserFolders("gloob-view", problem))
    {
        std::fprintf(stderr, "gloob-view: %s\n", problem.c_str());
        return 1;
    }
    {
        // The viewer's own display settings: an 800 x 600 window, in the path asked for.
        Registry config;
        config.Load(DataPath(kSettingsFile));
        config.SetInt("DX::ScreenWidth", 800);
        config.SetInt("DX::ScreenHeight", 600);
        config.SetInt("DX::ColorDepth", 32);
        config.SetBool("DX::Fullscreen", false);
        config.SetBool("DX::SafeMode", safe);
        config.Close();
    }
    for (const auto& [name, count] : names) app.AddItem(name, count);
    app.startFrame = startFrame;
    app.sampleText = text;
    app.Startup(argc, argv);

    if (!screenshot.empty() || headless)
    {
        app.Load();
        app.LoadFinished();
        if (screenshot.empty()) return 0;
        bool ok = app.SaveScreenshot(screenshot);
        if (!ok) std::fprintf(stderr, "gloob-view: could not write %s\n", screenshot.c_str());
        app.Quit();
        return ok ? 0 : 1;
    }
    app.Go();
    app.Quit();
    return 0;
}
