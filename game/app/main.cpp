// Process entry: reads the command line, runs the game application, and runs
// it again after a requested restart.
//
//   gloob                                   the title screen
//   gloob [--play classic|speed|zen|mindbender|begloobed] [--expert] [--seed N]
//   gloob --headless --play MODE --seed N --updates K --screenshot FILE
//   gloob --headless --selfplay classic|speed|zen|mindbender|begloobed [--keys] --seed N --updates K
//   gloob --headless --script FILE [--play MODE] [--seed N] [--data FOLDER]
//   gloob [--headless] --replay JOURNAL [--state-hash]
//   gloob --version
//
// Options follow the usual conventions (getopt_long): "--seed=5" or "--seed 5",
// unique abbreviations, "--" ends the options; a wrong command line is said on
// standard error and ends with status 2. The table kOptions is the one list of
// options: --help prints it and the manual page is checked against it.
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
#include "base/Translation.h"
#include "core/Journal.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <getopt.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
                      "             [--record JOURNAL] [--replay JOURNAL]\n"
                      "             [--shot-updates LIST --shot-folder FOLDER]\n"
                      "       gloob --help | --version\n";

// Every option the game takes, in the order --help lists them. The manual
// page lists the same options (a test compares the two).
enum OptionId
{
    kPlay = 256,
    kExpert,
    kSeed,
    kSilent,
    kHeadless,
    kUpdates,
    kScreenshot,
    kSelfPlay,
    kKeys,
    kScript,
    kStateHash,
    kRecord,
    kReplay,
    kShotUpdates,
    kShotFolder,
    kData,
    kLang,
    kHardwareTest,
    kCrash,
    kCrashAt,
    kHelp,
    kVersion,
};
struct OptionInfo
{
    OptionId id;
    const char* name;
    const char* value;  // the argument's name in the help, nullptr: takes none
    const char* help;   // one or more lines
};
constexpr OptionInfo kOptions[] = {
    {kPlay, "play", "MODE", "start straight into a game of MODE instead of the title screen"},
    {kExpert, "expert", nullptr, "play the Expert difficulty"},
    {kSeed, "seed", "N", "seed the random generators (reproducible boards)"},
    {kSilent, "silent", nullptr, "no sound or music"},
    {kHeadless, "headless", nullptr, "run without a window or sound, as fast as the processor allows"},
    {kUpdates, "updates", "K", "headless: stop after K updates"},
    {kScreenshot, "screenshot", "FILE.png", "headless: write the last frame as a PNG"},
    {kSelfPlay, "selfplay", "MODE", "let the game play MODE itself; prints its figures at the end"},
    {kKeys, "keys", nullptr, "self-play: make every move with the keyboard instead of the mouse"},
    {kScript, "script", "FILE",
     "headless: play the input steps of FILE (one a line: UPDATE VERB ...;\n"
     "verbs move X Y, click X Y, down X Y, up X Y, key NAME, text STRING,\n"
     "shot FILE.png, quit); the run ends after the last step"},
    {kStateHash, "state-hash", nullptr,
     "headless: print a digest of the play state (board, score, counters,\n"
     "random generators) as the run's last line, \"state-hash: HEX\""},
    {kRecord, "record", "JOURNAL",
     "also write the journal of the run's first game (its start and every\n"
     "input event) to JOURNAL, to be played again with --replay"},
    {kReplay, "replay", "JOURNAL",
     "play a game's journal again: in a window with pause (Space), a step\n"
     "(Right) and 1, 2, 4 or 8 times the speed; headless as fast as possible,\n"
     "ending with its figures, whether it ended as recorded, and the state hash"},
    {kShotUpdates, "shot-updates", "LIST",
     "replay: photograph the game after each of these updates of the journal\n"
     "(numbers in rising order, separated by commas), windowed or headless;\n"
     "a windowed replay closes after the last"},
    {kShotFolder, "shot-folder", "FOLDER", "replay: where --shot-updates writes update-NNNNNN.png"},
    {kData, "data", "FOLDER",
     "keep settings, profiles, scores, caches and the log in FOLDER\n"
     "(headless runs use a fresh temporary folder otherwise)"},
    {kLang, "lang", "CODE",
     "speak the language CODE (en, de, fr, es, it, pt_BR, pl, ru) instead of\n"
     "the one chosen in the options or the desktop's (LC_ALL, LC_MESSAGES, LANG)"},
    {kHardwareTest, "hwtest", nullptr, "test the graphics card again (its pictures go to the cache folder)"},
    {kCrash, "crash", nullptr, "fault on purpose once started, to try the crash report"},
    {kCrashAt, "crash-at", "UPDATE",
     "fault on purpose in update UPDATE of the first game; its journal keeps\n"
     "the fault, so that its replay faults there too (tries crash replays)"},
    {kHelp, "help", nullptr, "print this help and exit"},
    {kVersion, "version", nullptr, "print the name and version and exit"},
};

// Writes stdout out and says whether it all reached its file: a full disk or
// a closed pipe makes --help and --version fail as any program's output does.
int FinishOutput()
{
    bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written) return 0;
    std::fprintf(stderr, "gloob: could not write the output: %s\n", std::strerror(errno));
    return 1;
}

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "gloob: %s\nTry 'gloob --help' for more information.\n", problem.c_str());
    return 2;
}

int Help()
{
    std::printf("%s\n", kUsage);
    for (const OptionInfo& option : kOptions)
    {
        std::string left = std::string("  --") + option.name + (option.value ? std::string(" ") + option.value : "");
        if (option.id == kHelp) left = "  -h, --help";
        std::string text = option.help;
        size_t start = 0;
        bool first = true;
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::printf("%-25s%s\n", first ? left.c_str() : "", text.substr(start, end - start).c_str());
            first = false;
            start = end + 1;
        }
    }
    std::printf("\nEnvironment: SDL_VIDEODRIVER, SDL_AUDIODRIVER, XDG_CONFIG_HOME, XDG_DATA_HOME,\n"
                "XDG_CACHE_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR, HOME, GLOOB_LOG, GLOOB_GL,\n"
                "LC_ALL, LC_MESSAGES, LANG\n"
                "(see the manual page gloob(6)).\n");
    return FinishOutput();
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
    platform::UseParentConsole();
    // The process a crashed game starts: it only shows the report window.
    for (int i = 1; i + 1 < argc; i++)
        if (std::string(argv[i]) == "--crash-report")
        {
            std::string host;
            for (int j = 1; j + 1 < argc; j++)
                if (std::string(argv[j]) == "--report-host") host = argv[j + 1];
            return CrashReportWindow::RunFromFile(argv[i + 1], host);
        }
    LaunchOptions options;
    bool crashOnPurpose = false;
    // The single-dash spellings of earlier versions keep working.
    std::vector<std::string> words(argv, argv + argc);
    for (size_t i = 1; i < words.size() && words[i] != "--"; i++)
        if (words[i] == "-hwtest" || words[i] == "-crash") words[i] = "-" + words[i];
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    std::vector<option> longOptions;
    for (const OptionInfo& o : kOptions)
        longOptions.push_back({o.name, o.value ? required_argument : no_argument, nullptr, int(o.id)});
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // Errors are said here, in the game's words; ':' first tells a missing
    // argument from an unknown option.
    opterr = 0;
    optind = 1;
    std::vector<std::string> canonical{words[0]};
    while (true)
    {
        int id = getopt_long(argc, args.data(), ":h", longOptions.data(), nullptr);
        if (id == -1) break;
        // The word just read, for the messages.
        const std::string given = optind > 0 && optind <= argc ? args[size_t(optind - 1)] : "";
        const char* value = optarg;
        // The application reads its command line in one spelling, whatever
        // abbreviation or form the player typed.
        for (const OptionInfo& o : kOptions)
            if (o.id == id) canonical.push_back(std::string("--") + o.name + (value ? std::string("=") + value : ""));
        switch (id)
        {
        case 'h':
        case kHelp: return Help();
        case kVersion:
            std::printf("Gloob %s\n", GLOOB_VERSION);
            return FinishOutput();
        case kHeadless: options.headless = true; break;
        case kExpert: options.difficulty = Difficulty::Expert; break;
        case kSilent: options.silent = true; break;
        case kPlay:
        case kSelfPlay:
            if (!ParseMode(value, options.mode))
                return Usage("unknown mode '" + std::string(value) + "' (classic, speed, zen, mindbender or begloobed)");
            options.selfPlay = options.selfPlay || id == kSelfPlay;
            options.directPlay = true;
            break;
        case kKeys: SelfPlay::PlayThroughKeys(true); break;
        case kStateHash: options.stateHash = true; break;
        case kRecord: options.recordFile = std::filesystem::absolute(value).string(); break;
        case kReplay:
        {
            std::vector<uint8_t> bytes;
            if (!platform::ReadWholeFile(std::filesystem::absolute(value).string(), bytes, Journal::kMaxRecord * 4))
            {
                std::fprintf(stderr, "gloob: cannot read the journal %s\n", value);
                return 1;
            }
            auto journal = std::make_shared<Journal>();
            std::string error;
            if (!journal->Read(std::string(bytes.begin(), bytes.end()), error))
            {
                std::fprintf(stderr, "gloob: %s: %s\n", value, error.c_str());
                return 1;
            }
            if (!journal->damage.empty()) std::fprintf(stderr, "gloob: %s: %s\n", value, journal->damage.c_str());
            options.replay = journal;
            break;
        }
        case kSeed:
        {
            long long seed = 0;
            if (!ParseNumber(value, seed)) return Usage("--seed needs a number, not '" + std::string(value) + "'");
            options.seed = seed & 0x3FFFFFFF;
            break;
        }
        case kUpdates:
        {
            long long updates = 0;
            if (!ParseNumber(value, updates) || updates <= 0 || updates > 2000000000)
                return Usage("--updates needs a positive number, not '" + std::string(value) + "'");
            options.updates = int(updates);
            break;
        }
        case kShotUpdates:
        {
            // "120,480,900": rising, each an update of the journal's game.
            std::string text = value;
            options.shotUpdates.clear();
            size_t start = 0;
            while (true)
            {
                const size_t comma = text.find(',', start);
                const std::string item =
                    text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                long long update = 0;
                if (!ParseNumber(item.c_str(), update) || update < 0 || update > 2000000000 ||
                    (!options.shotUpdates.empty() && update <= options.shotUpdates.back()))
                    return Usage("--shot-updates needs updates in rising order separated by commas, not '" + text +
                                 "'");
                options.shotUpdates.push_back(int(update));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            break;
        }
        case kShotFolder: options.shotFolder = std::filesystem::absolute(value).string(); break;
        // Relative to where the player started us, not to the program folder.
        case kScreenshot: options.screenshot = std::filesystem::absolute(value).string(); break;
        case kData: options.dataFolder = std::filesystem::absolute(value).string(); break;
        case kLang:
        {
            std::string codes;
            for (const Translation::Language& language : Translation::Shipped())
                codes += (codes.empty() ? "" : ", ") + std::string(language.code);
            const std::string code = Translation::Match(value);
            if (code.empty())
                return Usage("unknown language '" + std::string(value) + "' (" + codes + ")");
            options.language = code;
            break;
        }
        case kScript:
        {
            std::ifstream file(value, std::ios::binary);
            if (!file) return Usage("cannot read the script " + std::string(value));
            std::ostringstream text;
            text << file.rdbuf();
            auto script = std::make_shared<ScriptRunner>();
            std::string error;
            if (!script->Parse(text.str(), error)) return Usage(std::string(value) + ": " + error);
            options.script = script;
            break;
        }
        // Faults on purpose once started: tries the crash reporter end to end.
        case kCrash: crashOnPurpose = true; break;
        case kCrashAt:
        {
            long long update = 0;
            if (!ParseNumber(value, update) || update < 0 || update > 2000000000)
                return Usage("--crash-at needs an update number, not '" + std::string(value) + "'");
            options.crashAt = int(update);
            break;
        }
        // Read by the graphics start-up from the command line itself.
        case kHardwareTest: break;
        case ':': return Usage("option '" + given.substr(0, given.find('=')) + "' needs a value");
        default:
            if (optopt >= kPlay) return Usage("option '" + given.substr(0, given.find('=')) + "' takes no value");
            if (optopt > 0) return Usage(std::string("unknown option '-") + char(optopt) + "'");
            return Usage("unknown or ambiguous option '" + given.substr(0, given.find('=')) + "'");
        }
    }
    if (optind < argc) return Usage("unexpected argument '" + std::string(args[size_t(optind)]) + "'");
    // Faults from here on are reported, those of the graphics driver and the
    // hardware test during start-up too. Headless runs (tests, tools) fail as
    // any program does.
    if (!options.headless) CrashReport::InstallEarly("Gloob", GLOOB_VERSION);
    if (options.script && !options.headless) return Usage("--script needs --headless");
    if (options.stateHash && !options.headless) return Usage("--state-hash needs --headless");
    if (!options.shotUpdates.empty() != !options.shotFolder.empty())
        return Usage("--shot-updates and --shot-folder go together");
    if (!options.shotUpdates.empty() && !options.replay)
        return Usage("--shot-updates photographs a replay: give --replay");
    if (options.replay)
    {
        if (options.script || options.selfPlay || options.directPlay)
            return Usage("--replay plays the journal's own game: no --script, --play or --selfplay with it");
        if (!options.recordFile.empty()) return Usage("a replay is not recorded again: no --record with --replay");
        // Its own fresh folder, windowed too: a replay never touches the player's files.
        if (!options.dataFolder.empty()) return Usage("a replay keeps its files in a folder of its own: no --data");
        const Journal::Header& h = options.replay->header;
        options.mode = GameMode(h.mode);
        options.difficulty = Difficulty(h.difficulty);
        options.seed = h.launchSeed;
        options.directPlay = true;
        if (options.headless) options.stateHash = true;
    }
    // Headless runs are reproducible and leave the player's settings, profiles
    // and high scores alone: they get a fresh data folder of their own.
    std::filesystem::path scratch;
    if (options.headless) platform::UseHeadless();
    if (options.headless) options.silent = true;
    if (options.headless || options.replay)
    {
        if (options.dataFolder.empty())
        {
            std::string problem;
            std::string folder = platform::MakeScratchFolder("gloob-run", problem);
            // Never the player's own folders instead: a headless run would change them.
            if (folder.empty())
            {
                std::fprintf(stderr, "gloob: cannot make a temporary folder for the run (%s); name one with --data\n",
                             problem.c_str());
                return 1;
            }
            scratch = folder;
            options.dataFolder = scratch.string();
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
        std::vector<char*> spelled;
        for (std::string& word : canonical) spelled.push_back(word.data());
        spelled.push_back(nullptr);
        app->Startup(int(canonical.size()), spelled.data());
        // The report's description now knows the display.
        if (!options.headless) CrashReport::Install(*app);
        else if (options.replay) CrashReport::InstallForReplay();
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
