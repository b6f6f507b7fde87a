// Where the player's files live: the per-user folders named from the XDG
// variables and HOME, the routing of each file to the folder of its kind, and
// the one-time move out of the single data folder of earlier versions, also
// when an earlier move stopped halfway.
#include "base/FileUtil.h"
#include "base/SettingsStore.h"
#include "render/Graphics.h"
#include "render/HWTester.h"
#include "Platform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace
{
const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};

// Sets the variables of one case and puts the process's own back afterwards.
class Environment
{
public:
    Environment()
    {
        for (const char* name : kVariables)
            if (const char* value = getenv(name)) saved[name] = value;
    }
    ~Environment()
    {
        for (const char* name : kVariables)
        {
            auto it = saved.find(name);
            if (it == saved.end()) unsetenv(name);
            else setenv(name, it->second.c_str(), 1);
        }
    }
    // Only the given variables are set; the others are unset.
    void Use(const std::map<std::string, std::string>& values)
    {
        for (const char* name : kVariables) unsetenv(name);
        for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::map<std::string, std::string> saved;
};

// The same file as the tests name it and as DataPath gives it, letter case and
// separators aside.
std::string Real(const std::string& path) { return platform::ResolvePath(path); }
} // namespace

class DataFolders : public HeadlessTest
{
protected:
    // Per-user folders below the scratch folder, as a player's desktop names them.
    void UseScratchHome()
    {
        env.Use({{"HOME", data / "home"}});
        std::string problem;
        ASSERT_TRUE(UseUserFolders("gloob", problem)) << problem;
    }
    fs::path Home() const { return fs::path(data.path) / "home"; }
    fs::path Settings() const { return Home() / ".config/gloob"; }
    fs::path Player() const { return Home() / ".local/share/gloob"; }
    fs::path Cache() const { return Home() / ".cache/gloob"; }
    fs::path State() const { return Home() / ".local/state/gloob"; }
    fs::path Old() const { return Home() / ".local/share/Brightmoss Games/Gloob"; }

    Environment env;
};

TEST_F(DataFolders, EachKindHasItsXdgFolderAndNoneFallsBackToASharedOne)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> variables;
        std::optional<platform::UserFolders> expected;  // nullopt: refused
        const char* problemNames = "";                  // the variable the refusal names
    } cases[] = {
        {"HOME only: the defaults below it",
         {{"HOME", "/home/ann"}},
         platform::UserFolders{"/home/ann/.config/gloob/", "/home/ann/.local/share/gloob/", "/home/ann/.cache/gloob/",
                               "/home/ann/.local/state/gloob/"}},
        {"every variable set, with or without a trailing slash",
         {{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "/cfg"},
          {"XDG_DATA_HOME", "/dat/"},
          {"XDG_CACHE_HOME", "/tmp/ann-cache"},
          {"XDG_STATE_HOME", "/st"}},
         platform::UserFolders{"/cfg/gloob/", "/dat/gloob/", "/tmp/ann-cache/gloob/", "/st/gloob/"}},
        {"a relative variable is ignored",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "relative/cfg"}, {"XDG_STATE_HOME", ""}},
         platform::UserFolders{"/home/ann/.config/gloob/", "/home/ann/.local/share/gloob/", "/home/ann/.cache/gloob/",
                               "/home/ann/.local/state/gloob/"}},
        {"all four variables without HOME",
         {{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/k"}, {"XDG_STATE_HOME", "/s"}},
         platform::UserFolders{"/c/gloob/", "/d/gloob/", "/k/gloob/", "/s/gloob/"}},
        {"neither HOME nor any variable", {}, std::nullopt, "XDG_CONFIG_HOME"},
        {"a relative HOME", {{"HOME", "home/ann"}}, std::nullopt, "XDG_CONFIG_HOME"},
        {"one variable missing without HOME",
         {{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
         std::nullopt,
         "XDG_CACHE_HOME"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        env.Use(c.variables);
        platform::UserFolders found;
        std::string problem;
        bool named = platform::FindUserFolders("gloob", found, problem);
        ASSERT_EQ(named, c.expected.has_value()) << problem;
        if (c.expected)
        {
            EXPECT_EQ(found.settings, c.expected->settings);
            EXPECT_EQ(found.data, c.expected->data);
            EXPECT_EQ(found.cache, c.expected->cache);
            EXPECT_EQ(found.state, c.expected->state);
            continue;
        }
        EXPECT_NE(problem.find("HOME"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.problemNames), std::string::npos) << problem;
        // A refusal leaves the folders in use as they were, never a shared one.
        SetDataFolderPath(data.path);
        EXPECT_FALSE(UseUserFolders("gloob", problem));
        for (FileKind kind : {FileKind::Settings, FileKind::Player, FileKind::Cache, FileKind::State})
            EXPECT_EQ(GetDataFolder(kind), data.path + "/");
    }
}

TEST_F(DataFolders, TheOldFolderIsNamedAsEarlierVersionsDid)
{
    env.Use({{"HOME", "/home/ann"}});
    EXPECT_EQ(platform::OldUserDataFolder("Brightmoss Games", "Gloob"), "/home/ann/.local/share/Brightmoss Games/Gloob/");
    env.Use({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}});
    EXPECT_EQ(platform::OldUserDataFolder("Brightmoss Games", "Gloob"), "/d/Brightmoss Games/Gloob/");
    // No company: never the whole data root.
    EXPECT_EQ(platform::OldUserDataFolder("", "Gloob"), "/d/Gloob/");
    EXPECT_EQ(platform::OldUserDataFolder("Brightmoss Games", ""), "");
    env.Use({});
    EXPECT_EQ(platform::OldUserDataFolder("Brightmoss Games", "Gloob"), "");
}

// Every name the game uses goes to the folder of its kind; "--data" and the
// tests keep everything in one folder under the names of earlier versions.
TEST_F(DataFolders, EachFileGoesToTheFolderOfItsKind)
{
    UseScratchHome();
    struct Case
    {
        std::string name;
        FileKind kind;
        fs::path routed;  // below the per-user folders
    } cases[] = {
        {kSettingsFile, FileKind::Settings, Settings() / "config.cfg"},
        // The settings file takes one spelling in its own folder.
        {"PROFILES/CONFIG.CFG", FileKind::Settings, Settings() / "config.cfg"},
        {"Profiles\\config.cfg.damaged-2", FileKind::Settings, Settings() / "config.cfg.damaged-2"},
        {"Profiles\\config.cfgs", FileKind::Player, Player() / "Profiles/config.cfgs"},
        {"Profiles\\Ann\\INFO.CFG", FileKind::Player, Player() / "Profiles/Ann/INFO.CFG"},
        {"Profiles\\HSGloobPuzzle.cfg", FileKind::Player, Player() / "Profiles/HSGloobPuzzle.cfg"},
        {"cached\\Sounds\\Chime.cached", FileKind::Cache, Cache() / "converted/Sounds/Chime.cached"},
        {"cached\\safemode\\", FileKind::Cache, Cache() / "converted/safemode/"},
        {"cached", FileKind::Cache, Cache() / "converted"},
        {Compatibility::HWTester::kResultsFile, FileKind::Cache, Cache() / "HardwareTestResults/Hardware.registry"},
        {"Logs", FileKind::State, State()},
        {"Logs\\gloob.log.1", FileKind::State, State() / "gloob.log.1"},
        {"CrashReport.txt", FileKind::State, State() / "CrashReport.txt"},
        {Graphics::kCrashMarker, FileKind::State, State() / "CrashedRun.txt"},
        {"notices.txt", FileKind::State, State() / "notices.txt"},
        {"cachedthing.txt", FileKind::Player, Player() / "cachedthing.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindOfDataFile(c.name), c.kind);
        EXPECT_EQ(Real(DataPath(c.name)), Real(c.routed.string()));
    }
    // The folders hold no company name and no space.
    for (const String& folder : GetDataFolders())
    {
        std::string below = folder.substr(data.path.size());
        EXPECT_EQ(below.find(' '), std::string::npos) << folder;
    }
    EXPECT_EQ(GetDataFolders().size(), 4u);

    SetDataFolderPath(data.path);
    for (const Case& c : cases) EXPECT_EQ(DataPath(c.name), data.path + "/" + c.name);
    EXPECT_EQ(GetDataFolders().size(), 1u);
}

TEST_F(DataFolders, TheOldFolderMovesOnceAndIsThenGone)
{
    UseScratchHome();
    const std::map<std::string, fs::path> files = {
        {"Profiles/config.cfg", Settings() / "config.cfg"},
        {"Profiles/HSGloobPuzzle.cfg", Player() / "Profiles/HSGloobPuzzle.cfg"},
        {"Profiles/Ann/INFO.CFG", Player() / "Profiles/Ann/INFO.CFG"},
        {"Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT", Player() / "Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT"},
        {"cached/Sounds/Chime.cached", Cache() / "converted/Sounds/Chime.cached"},
        {"HardwareTestResults/Hardware.registry", Cache() / "HardwareTestResults/Hardware.registry"},
        {"Logs/gloob.log", State() / "gloob.log"},
        {"CrashReport.txt", State() / "CrashReport.txt"},
    };
    for (const auto& [name, target] : files) WriteFileText(Old() / name, "content of " + name);

    EXPECT_EQ(MoveOldDataFolder(Old().string() + "/"), 0);
    for (const auto& [name, target] : files) EXPECT_EQ(ReadFileText(target), "content of " + name) << name;
    EXPECT_FALSE(fs::exists(Old()));

    // Once moved, later starts find nothing to move and change nothing.
    EXPECT_EQ(MoveOldDataFolder(Old().string() + "/"), 0);
    for (const auto& [name, target] : files) EXPECT_EQ(ReadFileText(target), "content of " + name) << name;
}

// A move that stopped halfway (the game killed during it, a folder that could
// not be written) goes on at the next start; no file is lost or overwritten.
TEST_F(DataFolders, AHalfFinishedMoveGoesOnWithoutLosingAFile)
{
    UseScratchHome();
    // Moved already: only the new file is left.
    WriteFileText(Settings() / "config.cfg", "settings");
    // Copied across file systems, the old one not removed yet: the same bytes.
    WriteFileText(Old() / "Profiles/Ann/INFO.CFG", "ann");
    WriteFileText(Player() / "Profiles/Ann/INFO.CFG", "ann");
    // Not reached yet.
    WriteFileText(Old() / "Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT", "game");
    WriteFileText(Old() / "cached/Sounds/Chime.cached", "chime");
    // A new file of the same name with other content: both are kept.
    WriteFileText(Old() / "Profiles/HSSpeedGloob.cfg", "old scores");
    WriteFileText(Player() / "Profiles/HSSpeedGloob.cfg", "new scores");

    EXPECT_EQ(MoveOldDataFolder(Old().string()), 1);
    EXPECT_EQ(ReadFileText(Settings() / "config.cfg"), "settings");
    EXPECT_EQ(ReadFileText(Player() / "Profiles/Ann/INFO.CFG"), "ann");
    EXPECT_EQ(ReadFileText(Player() / "Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT"), "game");
    EXPECT_EQ(ReadFileText(Cache() / "converted/Sounds/Chime.cached"), "chime");
    EXPECT_EQ(ReadFileText(Player() / "Profiles/HSSpeedGloob.cfg"), "new scores");
    EXPECT_EQ(ReadFileText(Old() / "Profiles/HSSpeedGloob.cfg"), "old scores");
    // Only the file kept back is left of the old folder.
    int left = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Old()))
        if (entry.is_regular_file()) left++;
    EXPECT_EQ(left, 1);
}

TEST_F(DataFolders, AMoveThatCouldNotWriteGoesOnAtTheNextStart)
{
    UseScratchHome();
    WriteFileText(Old() / "Profiles/config.cfg", "settings");
    WriteFileText(Old() / "Profiles/Ann/INFO.CFG", "ann");
    WriteFileText(Old() / "Logs/gloob.log", "log");
    // A file in the settings folder's place: that file waits, the others move.
    WriteFileText(Settings().string(), "in the way");
    EXPECT_EQ(MoveOldDataFolder(Old().string()), 1);
    EXPECT_EQ(ReadFileText(Old() / "Profiles/config.cfg"), "settings");
    EXPECT_EQ(ReadFileText(Player() / "Profiles/Ann/INFO.CFG"), "ann");
    // The move's own lines are logged once it is over, after the old log's.
    EXPECT_EQ(ReadFileText(State() / "gloob.log").rfind("log", 0), 0u);

    fs::remove(Settings());
    EXPECT_EQ(MoveOldDataFolder(Old().string()), 0);
    EXPECT_EQ(ReadFileText(Settings() / "config.cfg"), "settings");
    EXPECT_FALSE(fs::exists(Old()));
}

// The one folder of "--data" is never moved into itself.
TEST_F(DataFolders, OneFolderLayoutMovesNothing)
{
    WriteFileText(data / "Profiles/config.cfg", "settings");
    SetDataFolderPath(data.path);
    EXPECT_EQ(MoveOldDataFolder(data.path), 0);
    EXPECT_EQ(ReadFileText(data / "Profiles/config.cfg"), "settings");
}
