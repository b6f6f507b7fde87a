// Process entry: reads the command line, runs the game application, and runs
// it again after a requested restart.
//
//   gloob                                   the title screen
//   gloob [--play classic|speed|zen|mindbender|begloobed] [--expert] [--seed N]
//   gloob --headless --play MODE --seed N --updates K --screenshot FILE
//   gloob --headless --selfplay classic|speed|zen|mindbender|begloobed [--keys] --seed N --updates K
//   gloob --headless --script FILE [--play MODE] [--seed N] [--data FOLDER]
//   gloob --version
//
// Headless runs keep their settings in a fresh temporary folder (or --data).
// The assets lie beside the executable (the build tree) or, installed, in the
// data folder GLOOB_ASSET_SUBDIR relative to it; both come from the build.
#include "app/CrashReport.h"
#include "app/CrashReportWindow.h"
#include "app/GloobApp.h"
#include "Platform.h"
#include "app/ScriptRunner.h"
#include "app/SelfPlay.h"
#include "app/StateHash.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#if !defined(GLOOB_VERSION) || !defined(GLOOB_ASSET_SUBDIR)
#error "GLOOB_VERSION and GLOOB_ASSET_SUBDIR are defined by the build"
#endif

namespace
{
// A real invalid write in a function of its own, so that the report's first
// frame and the studio's symbolised stack name the place that faulted. The
// pointer is read through a volatile so the compiler cannot see that it is null.
[[gnu::noinline]] void CrashOnPurpose()
{
    static int* volatile nowhere = nullptr;
    *nowhere = 1;
}

bool ParseMode(const char* text, GameMode& mode)
{
    std::string m = text;
    if (m == "classic") mode = GameMode::Classic;
    else if (m == "speed") mode = GameMode::Speed;
    else if (m == "zen") mode = GameMode::Zen;
    else if (m == "begloobed") mode = GameMode::Begloobed;
    else if (m == "mindbender") mode = GameMode::Mindbender;
    else return false;
    return true;
}

// The application that is running, for the display-loss handler.
GloobApp* runningApp = nullptr;

const char kUsage[] = "usage: gloob [--play classic|speed|zen|mindbender|begloobed] [--expert] [--seed N]\n"
                      "             [--headless] [--updates K] [--screenshot FILE.png]\n"
                      "             [--selfplay classic|speed|zen|mindbender|begloobed] [--keys]\n"
                      "             [--script FILE] [--silent] [--data FOLDER] [--state-hash]\n"
                      "       gloob --help | --version\n";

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
                "  --keys             self-play: make every move with the keyboard instead of the mouse\n"
                "  --script FILE      headless: play the input steps of FILE (one a line: UPDATE VERB ...;\n"
                "                     verbs move X Y, click X Y, down X Y, up X Y, key NAME, text STRING,\n"
                "                     shot FILE.png, quit); the run ends after the last step\n"
                "  --state-hash       headless: print a digest of the play state (board, score, counters,\n"
                "                     random generators) as the run's last line, \"state-hash: HEX\"\n"
                "  --data FOLDER      keep settings, profiles and scores in FOLDER\n"
                "                     (headless runs use a fresh temporary folder otherwise)\n"
                "  -hwtest            test the graphics card again (pictures of the test in the data folder)\n"
                "  -crash             fault on purpose once started, to try the crash report\n"
                "  --version          print the name and version\n",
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

// Folders every asset kit holds, and files the game cannot start without.
const char* const kAssetFolders[] = {"Textures", "Sounds", "Fonts", "music", "data", "properties"};
const char* const kAssetSentinels[] = {"properties/partner.xml", "data/gamedata.cfg", "music/jukebox.xml",
                                       "Fonts/bauhaus9316/font.description", "Textures/Gloob-Base.png"};
// An installed kit lists each of its files as "SIZE PATH", one a line.
const char kAssetList[] = "assets.list";

// Empty when the folder holds a whole asset kit, otherwise what is wrong with it.
std::string AssetProblem(const std::string& folder)
{
    for (const char* name : kAssetFolders)
        if (!platform::IsFolder(folder + name)) return std::string("the folder ") + name + " is missing";
    for (const char* name : kAssetSentinels)
        if (!platform::PathExists(folder + name)) return std::string("the file ") + name + " is missing";
    // A file cut short by a broken copy or download shows in its size.
    std::ifstream list(folder + kAssetList);
    std::string line;
    while (std::getline(list, line))
    {
        std::istringstream fields(line);
        uintmax_t size = 0;
        std::string name;
        if (!(fields >> size) || !std::getline(fields >> std::ws, name))
            return std::string(kAssetList) + " is damaged";
        std::error_code error;
        uintmax_t actual = std::filesystem::file_size(folder + name, error);
        if (error) return "the file " + name + " is missing";
        if (actual != size) return "the file " + name + " is damaged";
    }
    return {};
}

// The folder the assets are read from: beside the executable when anything of
// a kit is there, else the installed data folder. Empty with a message for the
// player when neither holds a whole kit.
std::string FindAssetFolder(std::string& message)
{
    const std::string beside = platform::ExecutableFolder();
    const std::string installed =
        (std::filesystem::path(beside) / GLOOB_ASSET_SUBDIR).lexically_normal().string() + "/";
    bool kitBeside = false;
    for (const char* name : kAssetFolders)
        kitBeside = kitBeside || platform::IsFolder(beside + name);
    if (!kitBeside && !platform::IsFolder(installed))
    {
        message = "Gloob cannot find its game files (pictures, sounds, music and data) in\n" + installed +
                  "\nor beside the program in\n" + beside + "\n\nPlease reinstall Gloob.";
        return {};
    }
    const std::string folder = kitBeside ? beside : installed;
    const std::string problem = AssetProblem(folder);
    if (problem.empty()) return folder;
    message = "Gloob's game files in\n" + folder + "\nare missing or damaged (" + problem +
              ").\n\nPlease reinstall Gloob.";
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    // The process a crashed game starts: it only shows the report window.
    for (int i = 1; i + 1 < argc; i++)
        if (std::string(argv[i]) == "--crash-report")
        {
            std::string host;
            for (int j = 1; j + 1 < argc; j++)
                if (std::string(argv[j]) == "--report-host") host = argv[j + 1];
            return CrashReportWindow::RunFromFile(argv[i + 1], host);
        }
    // Faults from here on are reported, those of the graphics driver and the
    // hardware test during start-up too. Headless runs (tests, tools) fail as
    // any program does.
    bool headlessRun = false;
    for (int i = 1; i < argc; i++) headlessRun = headlessRun || std::string(argv[i]) == "--headless";
    if (!headlessRun) CrashReport::InstallEarly("Gloob", GLOOB_VERSION);

    LaunchOptions options;
    bool crashOnPurpose = false;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") return Help();
        else if (arg == "--version")
        {
            std::printf("Gloob %s\n", GLOOB_VERSION);
            return 0;
        }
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
        else if (arg == "--keys") SelfPlay::PlayThroughKeys(true);
        else if (arg == "--state-hash") options.stateHash = true;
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
        else if (arg == "-crash")
        {
            // Faults on purpose once started: tries the crash reporter end to end.
            crashOnPurpose = true;
        }
        else if (arg == "-hwtest")
        {
            // Read by the graphics start-up from the command line itself.
        }
        else return Usage(("unknown option " + arg).c_str());
    }
    if (options.script && !options.headless) return Usage("--script needs --headless");
    if (options.stateHash && !options.headless) return Usage("--state-hash needs --headless");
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
    // Assets and data files are found from the executable, whatever the working
    // folder. A broken kit gets one message here rather than one per file later.
    std::string problem;
    const std::string assets = FindAssetFolder(problem);
    if (assets.empty())
    {
        platform::MessageBox(problem, "Gloob");
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
        return 1;
    }
    platform::SetBaseFolder(assets);
    // A logout, `kill` or Ctrl+C closes the game as its window's close button
    // does: the game, the lists, settings and profiles are written first.
    platform::CatchStopSignals();

    bool restart = true;
    int status = 0;
    while (restart)
    {
        auto* app = new GloobApp(options);
        // Losing the display writes what closing the window would have written (SaveAll).
        runningApp = app;
        if (!options.headless) platform::CatchDisplayLoss([] {
                if (runningApp) runningApp->SaveAll();
            });
        app->Startup(argc, argv);
        // The report's description now knows the display.
        if (!options.headless) CrashReport::Install(*app);
        if (crashOnPurpose) CrashOnPurpose();
        app->Go();
        app->Quit();
        restart = app->IsRestartRequested() && !platform::StopRequested();
        status = app->ExitStatus();
        const uint64_t stateHash = app->FinalStateHash();
        runningApp = nullptr;
        delete app;
        // The last line of the run, after everything the closing app prints.
        if (options.stateHash)
        {
            std::printf("state-hash: %s\n", StateHashText(stateHash).c_str());
            std::fflush(stdout);
        }
    }
    if (!scratch.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return status;
}
