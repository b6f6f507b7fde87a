// A headless game for the fuzz targets that read game data: the application
// without window, sound or art, started once per process in the scratch folder
// with tuning data of its own.
#pragma once

#include "FuzzSupport.h"
#include "modes/GameInterface.h"
#include "app/GloobApp.h"

#include <memory>

namespace fuzz
{
// Plain tuning values, as the game's data folder holds them.
inline std::string DefaultTuning()
{
    std::string text = "ScrambleCount=3\r\nClassicGloob::ExpertStartsAtLevel=4\r\n";
    for (int n = 1; n <= 10; n++)
    {
        std::string i = std::to_string(n);
        text += "ClassicGloob::BottleFill_" + i + "=" + std::to_string(80 + 20 * n) + "\r\n";
        text += "ClassicGloob::ChanceToLock_" + i + "=" + std::to_string(n * 3) + "\r\n";
        text += "ClassicGloob::AllowedLocks_" + i + "=" + std::to_string(n / 3) + "\r\n";
        text += "SpeedGloob::BottleFill_" + i + "=" + std::to_string(60 + 20 * n) + "\r\n";
        text += "SpeedGloob::SpeedIncrement_" + i + "=0.0012\r\n";
    }
    return text;
}

inline GloobApp& Game()
{
    static std::unique_ptr<GloobApp> app = [] {
        Scratch();
        std::string tuning = DefaultTuning();
        AsFile("data/gamedata.cfg", reinterpret_cast<const uint8_t*>(tuning.data()), tuning.size());
        LaunchOptions options;
        options.headless = true;
        options.silent = true;
        options.seed = 1234;
        options.dataFolder = Scratch();
        auto made = std::make_unique<GloobApp>(options);
        made->Startup();
        made->showTips = false;
        return made;
    }();
    return *app;
}

// Runs whole application updates.
inline void Run(int updates)
{
    GloobApp& app = Game();
    for (int i = 0; i < updates; i++)
    {
        app.Update();
        app.GameUpdate();
    }
}
// Starts a new game of the mode and lets its board settle.
inline GameInterface* StartGame(GameMode mode, Difficulty difficulty = Difficulty::Casual)
{
    GloobApp& app = Game();
    app.SelectMode(mode, difficulty, false);
    switch (mode)
    {
    case GameMode::Zen: app.screens.StartZen(); break;
    case GameMode::Speed: app.screens.StartSpeed(); break;
    case GameMode::Mindbender: app.screens.StartMindBender(); break;
    default: app.screens.StartClassic(); break;
    }
    Run(2);
    return app.game;
}

} // namespace fuzz
