#include "DiagnosticLog.h"
#include "FileUtil.h"
#include "Platform.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

class Files : public HeadlessTest
{
};

TEST_F(Files, LooksUpEveryComponentWithoutCase)
{
    WriteFileText(data / "textures/Border.png", "png");
    WriteFileText(data / "Profiles/CONFIG.CFG", "cfg");

    EXPECT_EQ(platform::ResolvePath("Textures\\border.png"), data / "textures/Border.png");
    EXPECT_EQ(platform::ResolvePath(data.path + "/TEXTURES/BORDER.PNG"), data / "textures/Border.png");
    EXPECT_EQ(platform::ResolvePath("Profiles\\config.cfg"), platform::ResolvePath("PROFILES\\CONFIG.CFG"));
    EXPECT_TRUE(FileExists("profiles\\Config.Cfg"));
    // A missing file keeps the spelling it was asked for, inside the existing folder.
    EXPECT_EQ(platform::ResolvePath("Textures\\New\\Thing.png"), data / "textures/New/Thing.png");
}

TEST_F(Files, MakeFoldersCreatesOnlyTheFoldersOfAPath)
{
    MakeFolders(data / "A\\B\\C.DAT");
    EXPECT_TRUE(fs::is_directory(data / "A/B"));
    EXPECT_FALSE(fs::exists(data / "A/B/C.DAT"));
    MakeFolders(data / "X\\Y\\");
    EXPECT_TRUE(fs::is_directory(data / "X/Y"));
    MakeFolders("Single");
    EXPECT_TRUE(fs::is_directory(data / "Single"));
    MakeFolders(data / "A\\B\\C.DAT");  // existing folders are no error
}

TEST_F(Files, DeleteFolderRemovesTreesButRefusesRootsAndNeverFollowsLinks)
{
    WriteFileText(data / "keep/precious.txt", "mine");
    WriteFileText(data / "cached/hwmode/a.cached", "x");
    WriteFileText(data / "cached/b.cached", "y");
    fs::create_directory_symlink(data / "keep", data / "cached/link");

    DeleteFolder(data / "cached");
    EXPECT_FALSE(fs::exists(data / "cached"));
    EXPECT_EQ(ReadFileText(data / "keep/precious.txt"), "mine");

    for (const char* refused : {".", "..", "C", "C:", "C:\\", "/"}) DeleteFolder(refused);
    EXPECT_TRUE(fs::exists(data / "keep/precious.txt"));
}

TEST_F(Files, MigrationsMoveOldDataWithoutOverwriting)
{
    TempFolder program;
    platform::SetBaseFolder(program.path);
    WriteFileText(program / "Profiles/CONFIG.CFG", "old");
    WriteFileText(program / "Profiles/Ann/INFO.CFG", "ann");
    AddMigration("Profiles");
    RunMigrations();
    EXPECT_EQ(ReadFileText(data / "Profiles/CONFIG.CFG"), "old");
    EXPECT_EQ(ReadFileText(data / "Profiles/Ann/INFO.CFG"), "ann");
    EXPECT_FALSE(fs::exists(program / "Profiles"));

    // Target exists: nothing is recorded, nothing overwritten.
    WriteFileText(program / "Profiles/CONFIG.CFG", "older");
    AddMigration("Profiles");
    RunMigrations();
    EXPECT_EQ(ReadFileText(data / "Profiles/CONFIG.CFG"), "old");
}

TEST_F(Files, DataFolderFollowsXdg)
{
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(platform::UserDataFolder("Brightmoss Games", "Gloob"), "/somewhere/data/Brightmoss Games/Gloob/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(platform::UserDataFolder("Co", "P"), "/home/player/.local/share/Co/P/");
}

TEST(InstanceLock, SecondHolderIsRefusedAndNotifiesTheFirst)
{
    namespace fs = std::filesystem;
    fs::path runtime = fs::temp_directory_path() / ("gloob-runtime-" + std::to_string(getpid()));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::string savedRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::string name = "GloobTest";
    ASSERT_TRUE(platform::AcquireInstanceLock(name));
    pid_t child = fork();
    if (child == 0)
    {
        bool got = platform::AcquireInstanceLock(name);
        if (!got) platform::NotifyRunningInstance(name);
        _exit(got ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    bool notified = false;
    platform::PumpMessages([&](const platform::Event& e) {
        notified |= e.message == platform::MsgNotify;
        return true;
    });
    EXPECT_TRUE(notified);
    platform::ReleaseInstanceLock();
    if (savedRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    fs::remove_all(runtime);
}

// The lock and its socket live only in a folder private to the user: a runtime
// folder others can write into (as /tmp) is passed over for one in the cache.
TEST(InstanceLock, LivesOnlyInAPrivateFolder)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("gloob-lock-" + std::to_string(getpid()));
    fs::create_directories(root / "private");
    fs::create_directories(root / "shared");
    fs::permissions(root / "private", fs::perms::owner_all);
    fs::permissions(root / "shared", fs::perms::all);
    std::string name = "GloobLockPlace";
    std::string savedRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);

    setenv("XDG_RUNTIME_DIR", (root / "private").c_str(), 1);
    ASSERT_TRUE(platform::AcquireInstanceLock(name));
    EXPECT_TRUE(fs::exists(root / "private" / (name + "Mutex.lock")));
    platform::ReleaseInstanceLock();

    setenv("XDG_RUNTIME_DIR", (root / "shared").c_str(), 1);
    ASSERT_TRUE(platform::AcquireInstanceLock(name));
    EXPECT_TRUE(fs::is_empty(root / "shared"));
    fs::path fallback = root / "cache" / "gloob-runtime";
    EXPECT_TRUE(fs::exists(fallback / (name + "Mutex.lock")));
    EXPECT_EQ(fs::status(fallback).permissions(), fs::perms::owner_all);
    platform::ReleaseInstanceLock();

    unsetenv("XDG_CACHE_HOME");
    if (savedRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    fs::remove_all(root);
}

// The diagnostic log in the data folder stays small however long the game runs.
TEST_F(Files, DiagnosticLogInTheDataFolderIsCapped)
{
    gLog.SetQuiet(true);
    std::string line(1000, 'x');
    for (int i = 0; i < 600; i++) gLog.Write("%d %s", i, line.c_str());
    gLog.SetQuiet(false);
    std::filesystem::path logs = std::filesystem::path(data.path) / "Logs";
    ASSERT_TRUE(std::filesystem::exists(logs / "gloob.log"));
    ASSERT_TRUE(std::filesystem::exists(logs / "gloob.log.1"));
    EXPECT_LE(std::filesystem::file_size(logs / "gloob.log"), 256u * 1024 + 1100);
    EXPECT_LE(std::filesystem::file_size(logs / "gloob.log.1"), 256u * 1024 + 1100);
    // The newest line is in the current file.
    std::string text = ReadFileText(logs / "gloob.log");
    EXPECT_NE(text.find("599 x"), std::string::npos);
}
