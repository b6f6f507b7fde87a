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
    std::string name = "GloobTest" + std::to_string(getpid());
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
}
