#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "Platform.h"
#include "TestSupport.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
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

namespace
{
void SetModified(const fs::path& folder, time_t seconds)
{
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}
} // namespace

// Lookups of files that are not there are answered from a listing of the
// folder; the listing must follow every change of the folder.
TEST_F(Files, LookupsWithoutCaseFollowChangesOfTheFolder)
{
    fs::path old = data / "Old";
    WriteFileText(old / "Border.png", "png");
    SetModified(old, time(nullptr) - 3600);
    EXPECT_EQ(platform::ResolvePath("old\\BORDER.PNG"), old / "Border.png");
    EXPECT_EQ(platform::ResolvePath("old\\border_alpha.png"), old / "border_alpha.png");  // not there

    // A file added later is found, whatever the case asked for.
    WriteFileText(old / "Border_Alpha.PNG", "png");
    EXPECT_EQ(platform::ResolvePath("old\\border_alpha.png"), old / "Border_Alpha.PNG");

    // A file renamed to another case is found under its new spelling.
    fs::rename(old / "Border.png", old / "BORDER.png");
    SetModified(old, time(nullptr) - 1800);
    EXPECT_EQ(platform::ResolvePath("old\\border.png"), old / "BORDER.png");
    fs::remove(old / "BORDER.png");
    SetModified(old, time(nullptr) - 900);
    EXPECT_EQ(platform::ResolvePath("old\\border.png"), old / "border.png");

    // A folder that has only just changed is read again at every lookup: a file
    // system with coarse timestamps may show no new time for the next change.
    fs::path fresh = data / "Fresh";
    fs::create_directories(fresh);
    struct stat before;
    ASSERT_EQ(stat(fresh.c_str(), &before), 0);
    EXPECT_EQ(platform::ResolvePath("fresh\\a.png"), fresh / "a.png");
    WriteFileText(fresh / "A.PNG", "png");
    timespec same[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, fresh.c_str(), same, 0), 0);
    EXPECT_EQ(platform::ResolvePath("fresh\\a.png"), fresh / "A.PNG");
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

// A save killed between writing its temporary file and renaming it leaves
// "<name>.tmp-<pid>" behind; the next start removes those of ended processes
// and nothing else.
TEST_F(Files, TemporaryFilesOfKilledSavesAreRemoved)
{
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);  // an ended process: its pid names a stale file
    const std::string gone = std::to_string(child), running = std::to_string(getppid());
    const std::string stale[] = {"Profiles/config.cfg.tmp-" + gone, "Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT.tmp-" + gone,
                                 "cached/safemode/textures/x.cached.tmp-" + gone,
                                 "Profiles/INFO.CFG.tmp-" + std::to_string(getpid())};
    const std::string kept[] = {"Profiles/HS.cfg.tmp-" + running, "Profiles/notes.tmp-abc", "Profiles/config.cfg",
                                "Profiles/Ann/save.tmp-"};
    for (const std::string& name : stale) WriteFileText(data / name, "half");
    for (const std::string& name : kept) WriteFileText(data / name, "keep");
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(data.path), 4);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(ReadFileText(data / name), "keep") << name;
}

// A write failure names its real cause and the one file, written with one
// kind of separator; while the game closes no box opens: the player reads the
// message at the next start instead.
TEST_F(Files, WriteFailuresNameTheCauseAndWaitForTheNextStartWhileClosing)
{
    struct Case
    {
        int error;
        const char* says;
    };
    const Case cases[] = {{EROFS, "read-only"}, {ENOSPC, "disk is full"}, {EACCES, "permission denied"},
                          {EISDIR, "folder is in the file's place"}};
    for (const Case& c : cases)
    {
        ReportWriteFailure(DataPath("Profiles\\Ann\\INFO.CFG"), c.error);
        const std::string line = gLog.LastLine();
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        if (c.error != EACCES)
        {
            EXPECT_EQ(line.find("ermission"), std::string::npos) << line;
        }
        EXPECT_NE(line.find(data.path + "/Profiles/Ann/INFO.CFG"), std::string::npos) << line;
        EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    }

    // Closing: the first failure of a run is kept for the next start, no box.
    LoadNoticesFromLastRun();  // a fresh run
    const int boxes = platform::MessageBoxCount();
    HoldNoticesForNextStart(true);
    TellPlayer("A message of the closing run.");
    HoldNoticesForNextStart(false);
    EXPECT_EQ(platform::MessageBoxCount(), boxes);
    EXPECT_FALSE(HasPlayerNotices());
    LoadNoticesFromLastRun();
    std::vector<String> notices = TakePlayerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "A message of the closing run.");
    EXPECT_FALSE(fs::exists(data / "notices.txt"));
}
