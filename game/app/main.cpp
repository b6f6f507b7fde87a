// Process entry: reads the command line, runs the game application, and runs
// it again after a requested restart.
//
//   gloob                                   the title screen
//   gloob [--play classic|speed|zen|begloobed] [--expert] [--seed N]
//   gloob --headless --play MODE --seed N --updates K --screenshot FILE
//   gloob --headless --selfplay classic|speed --seed N --updates K
//   gloob --headless --script FILE [--play MODE] [--seed N] [--data FOLDER]
//
// Headless runs keep their settings in a fresh temporary folder (or --data).
#include "GloobApp.h"
#include "Platform.h"
#include "ScriptRunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
bool ParseMode(const char* text, GameMode& mode)
{
    std::string m = text;
    if (m == "classic") mode = GameMode::Classic;
    else if (m == "speed") mode = GameMode::Speed;
    else if (m == "zen") mode = GameMode::Zen;
    else if (m == "begloobed") mode = GameMode::Begloobed;
    else return false;
    return true;
}

const char kUsage[] = "usage: gloob [--play classic|speed|zen|begloobed] [--expert] [--seed N]\n"
                      "             [--headless] [--updates K] [--screenshot FILE.png] [--selfplay classic|speed]\n"
                      "             [--script FILE] [--silent] [--data FOLDER]\n";

int Usage(const char* problem)
{
    std::fprintf(stderr, "gloob: %s\n%s", problem, kUsage);
    return 2;
}

int Help()
{
    std::printf("%s\n"
                "  --play MODE        start straight into a game of MODE instead of the title screen\n"
                "  --expert           play the Expert difficulty\n"
                "  --seed N           seed the random generators (reproducible boards)\n"
                "  --silent           no sound or music\n"
                "  --headless         run without a window or sound, as fast as the processor allows\n"
                "  --updates K        headless: stop after K updates\n"
                "  --screenshot FILE  headless: write the last frame as a PNG\n"
                "  --selfplay MODE    let the game play MODE itself; prints its figures at the end\n"
                "  --script FILE      headless: play the input steps of FILE (one a line: UPDATE VERB ...;\n"
                "                     verbs move X Y, click X Y, down X Y, up X Y, key NAME, text STRING,\n"
                "                     shot FILE.png, quit); the run ends after the last step\n"
                "  --data FOLDER      keep settings, profiles and scores in FOLDER\n"
                "                     (headless runs use a fresh temporary folder otherwise)\n",
                kUsage);
    return 0;
}

// A whole decimal number, nothing else.
bool ParseNumber(const char* text, long long& value)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *end == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    LaunchOptions options;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") return Help();
        else if (arg == "--headless") options.headless = true;
        else if (arg == "--expert") options.difficulty = Difficulty::Expert;
        else if (arg == "--silent") options.silent = true;
        else if (arg == "--play" || arg == "--selfplay")
        {
            const char* m = next();
            if (!m || !ParseMode(m, options.mode)) return Usage("unknown mode");
            options.selfPlay = options.selfPlay || arg == "--selfplay";
            options.directPlay = true;
        }
        else if (arg == "--seed")
        {
            long long seed = 0;
            if (!ParseNumber(next(), seed)) return Usage("--seed needs a number");
            options.seed = seed & 0x3FFFFFFF;
        }
        else if (arg == "--updates")
        {
            long long updates = 0;
            if (!ParseNumber(next(), updates) || updates <= 0 || updates > 2000000000)
                return Usage("--updates needs a positive number");
            options.updates = int(updates);
        }
        else if (arg == "--screenshot")
        {
            const char* v = next();
            if (!v) return Usage("--screenshot needs a file name");
            // Relative to where the player started us, not to the program folder.
            options.screenshot = std::filesystem::absolute(v).string();
        }
        else if (arg == "--data")
        {
            const char* v = next();
            if (!v) return Usage("--data needs a folder");
            options.dataFolder = std::filesystem::absolute(v).string();
        }
        else if (arg == "--script")
        {
            const char* v = next();
            if (!v) return Usage("--script needs a file name");
            std::ifstream file(v, std::ios::binary);
            if (!file)
            {
                std::fprintf(stderr, "gloob: cannot read the script %s\n", v);
                return 2;
            }
            std::ostringstream text;
            text << file.rdbuf();
            auto script = std::make_shared<ScriptRunner>();
            std::string error;
            if (!script->Parse(text.str(), error))
            {
                std::fprintf(stderr, "gloob: %s: %s\n", v, error.c_str());
                return 2;
            }
            options.script = script;
        }
        else if (arg == "-hwtest" || arg == "-crash")
        {
            // Switches of the original command line, accepted and passed on.
        }
        else return Usage(("unknown option " + arg).c_str());
    }
    if (options.script && !options.headless) return Usage("--script needs --headless");
    // Headless runs are reproducible and leave the player's settings, profiles
    // and high scores alone: they get a fresh data folder of their own.
    std::filesystem::path scratch;
    if (options.headless)
    {
        platform::UseHeadless();
        options.silent = true;
        if (options.dataFolder.empty())
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "gloob-run-XXXXXX").string();
            if (mkdtemp(pattern.data()))
            {
                scratch = pattern;
                options.dataFolder = scratch.string();
            }
        }
    }
    // Assets and data files live beside the executable, whatever the working folder.
    platform::SetBaseFolder(platform::ExecutableFolder());

    bool restart = true;
    int status = 0;
    while (restart)
    {
        auto* app = new GloobApp(options);
        app->Startup(argc, argv);
        app->Go();
        app->Quit();
        restart = app->IsRestartRequested();
        status = app->ExitStatus();
        delete app;
    }
    if (!scratch.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return status;
}
