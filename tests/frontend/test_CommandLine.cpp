// The real program as a desktop and a shell see it: its command line read the
// usual way (--seed=5, --, a wrong option answered with exit status 2), the
// manual page in step with --help, output that cannot be written counted as a
// failure, no display refused with a message instead of running unseen, and
// the files of the old data folder moved to the player's per-user folders.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Bounds that only catch a hang; nothing here measures time.
constexpr int kHangSeconds = 120;

struct Outcome
{
    int status = -1;  // the exit status; -1 when killed or hung
    std::string out, err;
};

struct Launch
{
    std::vector<std::string> args;
    // Variables to set ("" value: unset), on top of the test's own environment.
    std::map<std::string, std::string> env;
    // Where standard output goes instead of a file of the test's (e.g. /dev/full).
    std::string stdoutPath;
};

class CommandLine : public testing::Test
{
protected:
    void SetUp() override
    {
        home = fs::path(scratch.path) / "home";
        runtime = fs::path(scratch.path) / "runtime";
        fs::create_directories(home);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }

    // The environment of a player's desktop session in the scratch folder.
    std::map<std::string, std::string> Desktop() const
    {
        return {{"HOME", home.string()},        {"XDG_RUNTIME_DIR", runtime.string()},
                {"XDG_CONFIG_HOME", ""},        {"XDG_DATA_HOME", ""},
                {"XDG_CACHE_HOME", ""},         {"XDG_STATE_HOME", ""},
                {"SDL_AUDIODRIVER", "dummy"},   {"SDL_VIDEODRIVER", ""},
                {"WAYLAND_DISPLAY", ""}};
    }

    pid_t Start(const Launch& launch, const std::string& name)
    {
        fs::path out = fs::path(scratch.path) / (name + ".out"), err = fs::path(scratch.path) / (name + ".err");
        pid_t child = fork();
        if (child == 0)
        {
            for (const auto& [key, value] : launch.env)
            {
                if (value.empty()) unsetenv(key.c_str());
                else setenv(key.c_str(), value.c_str(), 1);
            }
            std::string target = launch.stdoutPath.empty() ? out.string() : launch.stdoutPath;
            if (!freopen(target.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
            std::vector<char*> argv{const_cast<char*>(GLOOB_EXE)};
            for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(GLOOB_EXE, argv.data());
            _exit(127);
        }
        return child;
    }

    // Waits for the process; -1 when it had to be killed (it hung).
    static int Wait(pid_t child)
    {
        int status = 0;
        for (int i = 0; i < kHangSeconds * 20; i++)
        {
            if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }

    Outcome RunToEnd(const Launch& launch, const std::string& name = "run")
    {
        Outcome run;
        pid_t child = Start(launch, name);
        if (child <= 0) return run;
        run.status = Wait(child);
        run.out = ReadFileText((fs::path(scratch.path) / (name + ".out")).string());
        run.err = ReadFileText((fs::path(scratch.path) / (name + ".err")).string());
        return run;
    }

    TempFolder scratch;
    fs::path home, runtime;
};

std::string StateHash(const std::string& output)
{
    size_t at = output.rfind("state-hash: ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

// "--name VALUE" (or "--name") of every option line a text lists, as name -> value.
std::map<std::string, std::string> HelpOptions(const std::string& help)
{
    std::map<std::string, std::string> found;
    std::istringstream lines(help);
    std::string line;
    const std::regex option(R"(^  (?:-\w, )?--([a-z-]+)(?: ([A-Z][A-Za-z.]*))?(?:\s|$))");
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_search(line, m, option)) found[m[1]] = m[2];
    return found;
}

// The same from the manual page's OPTIONS section (".BI \-\-seed " N"").
std::map<std::string, std::string> ManualOptions(const std::string& manual)
{
    std::map<std::string, std::string> found;
    size_t start = manual.find("\n.SH OPTIONS"), end = manual.find("\n.SH ", start + 1);
    std::istringstream lines(manual.substr(start, end - start));
    std::string line, previous;
    const std::regex option(R"re(^\.B[IR]? (?:\\-\w ", " )?\\-\\-([a-z\\-]+)(?: " ([A-Za-z.]+)")?\s*$)re");
    std::smatch m;
    while (std::getline(lines, line))
    {
        if (previous == ".TP" && std::regex_search(line, m, option))
            found[std::regex_replace(std::string(m[1]), std::regex(R"(\\-)"), "-")] = m[2];
        previous = line;
    }
    return found;
}

// The section of a manual page, from its heading to the next.
std::string Section(const std::string& manual, const std::string& name)
{
    size_t start = manual.find("\n.SH " + name);
    if (start == std::string::npos) return {};
    size_t end = manual.find("\n.SH ", start + 1);
    return manual.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

TEST_F(CommandLine, AnOptionsValueMayFollowAnEqualsSign)
{
    const std::vector<std::string> common = {"--headless", "--selfplay=classic", "--updates", "400", "--state-hash"};
    auto hashOf = [&](std::vector<std::string> seed) {
        Launch launch{common, Desktop()};
        launch.args.insert(launch.args.end(), seed.begin(), seed.end());
        Outcome run = RunToEnd(launch);
        EXPECT_EQ(run.status, 0) << run.err;
        return StateHash(run.out);
    };
    std::string apart = hashOf({"--seed", "5"}), joined = hashOf({"--seed=5"}), other = hashOf({"--seed=6"});
    ASSERT_FALSE(apart.empty());
    EXPECT_EQ(joined, apart);
    EXPECT_NE(other, apart);
}

TEST_F(CommandLine, AWrongCommandLineExitsWithStatusTwoAndPointsToTheHelp)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-x"},
        {"--seed"},
        {"--seed=abc"},
        {"--seed", "5x"},
        {"--play=chess"},
        {"--updates=0", "--headless"},
        {"--script"},
        {"stray"},
        // "--" ends the options: what follows is no option, and the game takes no other arguments.
        {"--", "--headless"},
        {"--script=x", "--data"},
        {"--headless", "--help=yes"},
    };
    for (const auto& args : cases)
    {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        Outcome run = RunToEnd({args, Desktop()});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        const std::string hint = "Try 'gloob --help' for more information.\n";
        ASSERT_GE(run.err.size(), hint.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - hint.size()), hint) << run.err;
        EXPECT_EQ(run.err.rfind("gloob: ", 0), 0u) << run.err;
    }
}

TEST_F(CommandLine, HelpAndVersionFailWhenTheirOutputCannotBeWritten)
{
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* option : {"--help", "-h", "--version"})
    {
        SCOPED_TRACE(option);
        Outcome written = RunToEnd({{option}, Desktop()});
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_FALSE(written.out.empty());
        Outcome full = RunToEnd({{option}, Desktop(), "/dev/full"});
        EXPECT_NE(full.status, 0);
        EXPECT_NE(full.status, -1) << "killed or hung";
        EXPECT_NE(full.err.find("could not write"), std::string::npos) << full.err;
    }
}

TEST_F(CommandLine, TheManualPageListsTheOptionsOfTheHelpAndTheVariablesTheGameReads)
{
    Outcome help = RunToEnd({{"--help"}, Desktop()});
    ASSERT_EQ(help.status, 0);
    std::string manual = ReadFileText(GLOOB_MANUAL);
    ASSERT_FALSE(manual.empty()) << GLOOB_MANUAL;

    std::map<std::string, std::string> fromHelp = HelpOptions(help.out), fromManual = ManualOptions(manual);
    EXPECT_GE(fromHelp.size(), 10u) << help.out;
    EXPECT_EQ(fromManual, fromHelp) << "the manual's OPTIONS and --help list other options or values";

    // Every variable the game's own code reads is explained in ENVIRONMENT.
    std::string environment = Section(manual, "ENVIRONMENT");
    ASSERT_FALSE(environment.empty()) << "the manual has no ENVIRONMENT section";
    std::set<std::string> read;
    const std::regex variable(R"re(getenv\("([A-Z_0-9]+)"\)|"(XDG_[A-Z_]+)")re");
    for (const char* room : {"App", "game", "platform"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(GLOOB_SOURCE_DIR) / room))
        {
            if (!entry.is_regular_file() || entry.path().string().find("/win32/") != std::string::npos) continue;
            std::string text = ReadFileText(entry.path().string());
            for (std::sregex_iterator m(text.begin(), text.end(), variable), end; m != end; ++m)
                read.insert((*m)[1].matched ? (*m)[1] : (*m)[2]);
        }
    EXPECT_GE(read.size(), 8u);
    for (const std::string& name : read)
        EXPECT_NE(environment.find(".B " + name), std::string::npos) << name << " is read but not in ENVIRONMENT";
    // And so is every variable the help names.
    size_t named = help.out.find("Environment:");
    ASSERT_NE(named, std::string::npos) << help.out;
    std::string helpVariables = help.out.substr(named);
    const std::regex word(R"([A-Z][A-Z_]+[A-Z])");
    int count = 0;
    for (std::sregex_iterator m(helpVariables.begin(), helpVariables.end(), word), end; m != end; ++m, ++count)
        EXPECT_NE(environment.find(".B " + m->str()), std::string::npos) << m->str() << " is in --help only";
    EXPECT_GE(count, 8);
    // The files the game keeps are where FILES says.
    std::string files = Section(manual, "FILES");
    for (const char* folder : {"$XDG_CONFIG_HOME/gloob/", "$XDG_DATA_HOME/gloob/", "$XDG_CACHE_HOME/gloob/",
                               "$XDG_STATE_HOME/gloob/"})
        EXPECT_NE(files.find(folder), std::string::npos) << folder;
}

// Without a display SDL would run the game in its invisible "offscreen"
// driver: the game refuses that, says why and fails, and holds no lock that
// would turn a later start on a real display away. It has not touched the
// player's folders either.
TEST_F(CommandLine, NoDisplayIsAnErrorNotAnInvisibleGame)
{
    const std::vector<std::pair<const char*, std::map<std::string, std::string>>> cases = {
        {"no DISPLAY", {{"DISPLAY", ""}}},
        {"a DISPLAY nobody answers", {{"DISPLAY", ":9731"}}},
    };
    for (const auto& [what, extra] : cases)
    {
        SCOPED_TRACE(what);
        auto env = Desktop();
        for (const auto& [key, value] : extra) env[key] = value;
        WriteFileText((home / ".local/share/Brightmoss Games/Gloob/Profiles/config.cfg").string(), "kept=1\r\n");
        Outcome run = RunToEnd({{"--silent"}, env});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot open its window"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(runtime)) << "a lock or socket was left in the runtime folder";
        EXPECT_FALSE(fs::exists(home / ".config/gloob"));
        EXPECT_EQ(ReadFileText((home / ".local/share/Brightmoss Games/Gloob/Profiles/config.cfg").string()),
                  "kept=1\r\n");
    }
}

TEST_F(CommandLine, WithoutHomeTheGameRefusesRatherThanUseASharedFolder)
{
    auto env = Desktop();
    env["HOME"] = "";
    Outcome run = RunToEnd({{"--silent"}, env});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("HOME"), std::string::npos) << run.err;
}

// Asked for by name, the offscreen driver runs the game: its window exists, so
// it takes the lock, and the first start moves the old data folder's files to
// the per-user folders.
TEST_F(CommandLine, AnInvisibleDriverAskedForByNameRunsAndTheOldFolderMoves)
{
    const fs::path old = home / ".local/share/Brightmoss Games/Gloob";
    WriteFileText((old / "Profiles/config.cfg").string(), "Volume=7\r\n");
    WriteFileText((old / "Profiles/Ann/INFO.CFG").string(), "ann");
    WriteFileText((old / "Profiles/HSGloobPuzzle.cfg").string(), "scores");
    WriteFileText((old / "Logs/gloob.log").string(), "old log\n");
    auto env = Desktop();
    env["DISPLAY"] = "";
    env["SDL_VIDEODRIVER"] = "offscreen";
    pid_t game = Start({{"--silent"}, env}, "offscreen");
    ASSERT_GT(game, 0);
    // The settings file is written once the window, the lock and the move are done.
    bool up = false;
    for (int i = 0; i < kHangSeconds * 20 && !up; i++)
    {
        up = fs::exists(home / ".config/gloob/config.cfg") && !fs::is_empty(runtime);
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(game, nullptr, WNOHANG) == game) break;
    }
    kill(game, SIGTERM);
    int status = Wait(game);
    std::string err = ReadFileText((fs::path(scratch.path) / "offscreen.err").string());
    ASSERT_TRUE(up) << err;
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(ReadFileText((home / ".config/gloob/config.cfg").string()).find("Volume=7"), std::string::npos);
    EXPECT_EQ(ReadFileText((home / ".local/share/gloob/Profiles/Ann/INFO.CFG").string()), "ann");
    EXPECT_EQ(ReadFileText((home / ".local/share/gloob/Profiles/HSGloobPuzzle.cfg").string()).rfind("scores", 0), 0u);
    EXPECT_EQ(ReadFileText((home / ".local/state/gloob/gloob.log").string()).rfind("old log\n", 0), 0u);
    EXPECT_FALSE(fs::exists(home / ".local/share/Brightmoss Games")) << "the old folder was left behind";
    EXPECT_TRUE(fs::exists(home / ".cache/gloob"));
}
