#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "base/Registry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

class RegistryTest : public HeadlessTest
{
};

TEST_F(RegistryTest, WritesTypedValuesAsCrLfLines)
{
    std::string path = data / "Profiles/CONFIG.CFG";
    {
        Registry r;
        r.Load(path);
        r.SetInt("Count", -5);
        r.SetFloat("Volume", 0.75f);
        r.SetBool("On", true);
        r.SetString("Name", "Mo = Jo");
        uint8_t bytes[] = {1, 200, 3};
        r.SetBytes("Bytes", bytes, 3);
        r.Close();  // written, folders created
    }
    EXPECT_EQ(ReadFileText(path), "Count=-5\r\nVolume=0.750000\r\nOn=true\r\nName=Mo = Jo\r\nBytes=1,-56,3\r\n");

    Registry r;
    r.Load(path);
    EXPECT_EQ(r.GetInt("count"), -5);
    EXPECT_FLOAT_EQ(r.GetFloat("VOLUME"), 0.75f);
    EXPECT_TRUE(r.GetBool("on"));
    EXPECT_EQ(r.GetString("name"), "Mo = Jo");
    uint8_t back[3] = {};
    r.GetBytes("Bytes", back, 3);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 200);
    EXPECT_EQ(back[2], 3);
    uint8_t untouched[2] = {9, 9};
    r.GetBytes("Missing", untouched, 2);
    EXPECT_EQ(untouched[0], 9);
    r.readOnly = true;
}

TEST_F(RegistryTest, ParsesTheFileFormatLiterally)
{
    std::string path = data / "odd.cfg";
    WriteFileText(path, "a = b\r\nnoequals\r\n\r\nApp::LastUpdate=12x\r\nflag=Yes\r\nflag2=ON\r\nflag3=2\r\n"
                        "app::lastupdate=99\r\nneg=-\r\nlast=x=y");
    Registry r;
    r.readOnly = true;
    r.Load(path);
    ASSERT_EQ(r.Entries().size(), 8u);
    EXPECT_EQ(r.Entries()[0].key, "a ");
    EXPECT_EQ(r.Entries()[0].value, " b");
    EXPECT_EQ(r.GetInt("APP::LASTUPDATE"), 12);  // first of duplicates, leading digits only
    EXPECT_TRUE(r.GetBool("flag"));
    EXPECT_TRUE(r.GetBool("flag2"));
    EXPECT_FALSE(r.GetBool("flag3"));
    EXPECT_EQ(r.GetInt("neg"), 0);
    EXPECT_EQ(r.GetString("last"), "x=y");
    EXPECT_EQ(r.GetInt("absent"), 0);
    EXPECT_FALSE(r.GetBool("absent"));

    // A different letter case updates the existing entry, whose key text stays.
    r.SetInt("apP::lastupdate", 7);
    EXPECT_EQ(r.Entries()[1].key, "App::LastUpdate");
    EXPECT_EQ(r.GetInt("App::LastUpdate"), 7);
}

TEST_F(RegistryTest, ReadsEveryLineEndingAlikeAndWritesCrLf)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"crlf", "one=1\r\ntwo=2\r\n"},
        {"lf", "one=1\ntwo=2\n"},
        {"cr", "one=1\rtwo=2\r"},
        {"mixed, no final end", "one=1\ntwo=2"},
        {"blank lines between", "one=1\n\n\r\n\rtwo=2\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = data / "ends.cfg";
        WriteFileText(path, c.text);
        {
            Registry r;
            r.Load(path);
            ASSERT_EQ(r.Entries().size(), 2u);
            EXPECT_EQ(r.GetInt("one"), 1);
            EXPECT_EQ(r.GetInt("two"), 2);
            r.SetInt("two", 3);
            r.Close();
        }
        EXPECT_EQ(ReadFileText(path), "one=1\r\ntwo=3\r\n");
    }
}

TEST_F(RegistryTest, KeepsLinesItDoesNotUnderstandInPlace)
{
    std::string path = data / "notes.cfg";
    WriteFileText(path, "# my settings\r\nA=1\r\nnot a setting\r\nB=2\r\ntrailing note");
    {
        Registry r;
        r.Load(path);
        r.SetInt("B", 5);
        r.SetInt("C", 6);
        r.Close();
    }
    EXPECT_EQ(ReadFileText(path), "# my settings\r\nA=1\r\nnot a setting\r\nB=5\r\ntrailing note\r\nC=6\r\n");
}

// A file that holds garbage or is far larger than any settings file is set
// aside and never written back; of a damaged file the clean lines are kept,
// a huge one is not read at all.
TEST_F(RegistryTest, DamagedOrHugeFileIsSetAsideNotRewritten)
{
    struct Case
    {
        const char* name;
        std::string content;
    };
    std::string garbage("Count=3\r\n\x00\x01\xff\xfe junk \x7f\x02", 22);
    std::string huge = "Count=3\r\n" + std::string(2 << 20, 'x');
    const Case cases[] = {{"garbage", garbage}, {"huge", huge}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = data / "CONFIG.CFG";
        std::filesystem::remove(path + ".damaged");
        WriteFileText(path, c.content);
        {
            Registry r;
            r.Load(path);
            const bool huge = c.content.size() > 1000;
            EXPECT_EQ(r.Entries().size(), huge ? 0u : 1u);
            EXPECT_EQ(r.GetInt("Count"), huge ? 0 : 3);
            EXPECT_NE(gLog.LastLine().find("CONFIG.CFG"), std::string::npos);
            r.SetInt("Count", 1);
            r.Close();
        }
        EXPECT_EQ(ReadFileText(path), "Count=1\r\n");
        EXPECT_EQ(ReadFileText(path + ".damaged"), c.content);
    }
}

TEST_F(RegistryTest, ReplacingAFileKeepsItsModeAndItsLink)
{
    namespace fs = std::filesystem;
    std::string target = data / "real.cfg", link = data / "link.cfg";
    WriteFileText(target, "A=1\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.cfg", link);
    {
        Registry r;
        r.Load(link);
        r.SetInt("A", 2);
        r.Close();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileText(target), "A=2\r\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A file the player made read only stays as it is.
    fs::permissions(target, fs::perms::owner_read);
    {
        Registry r;
        r.Load(target);
        r.SetInt("A", 3);
        EXPECT_FALSE(r.Save());
    }
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFileText(target), "A=2\r\n");
}

TEST_F(RegistryTest, UnchangedStoreDoesNotRewriteItsFile)
{
    std::string path = data / "same.cfg";
    WriteFileText(path, "A=1\r\nB=2\r\n");
    struct stat before{}, after{};
    ::stat(path.c_str(), &before);
    {
        Registry r;
        r.Load(path);
        r.SetInt("A", 1);  // the same value: nothing changes
    }
    ::stat(path.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);  // a rewrite renames a new file over it

    // Two stores on one file: the one that changed nothing does not undo the other.
    Registry a, b;
    a.Load(path);
    b.Load(path);
    b.SetInt("B", 9);
    b.Close();
    a.Close();
    EXPECT_EQ(ReadFileText(path), "A=1\r\nB=9\r\n");
}

TEST_F(RegistryTest, SecondLoadWritesTheFirstFileAndReadOnlyNeverWrites)
{
    std::string first = data / "first.cfg", second = data / "second.cfg";
    WriteFileText(second, "k=v\r\n");
    {
        Registry r;
        r.Load(first);
        r.SetInt("x", 1);
        r.Load(second);
        EXPECT_EQ(ReadFileText(first), "x=1\r\n");
        EXPECT_EQ(r.GetString("k"), "v");
        EXPECT_FALSE(r.Has("x"));
        r.readOnly = true;
        r.SetString("k", "changed");
    }
    EXPECT_EQ(ReadFileText(second), "k=v\r\n");
}

TEST_F(RegistryTest, FailedSaveKeepsTheOldFile)
{
    std::string path = data / "keep.cfg";
    WriteFileText(path, "Score=100\r\n");
    Registry r;
    r.Load(path);
    r.SetInt("Score", 2000000);
    platform::SetWriteFailureAfter(3);
    EXPECT_FALSE(r.Save());
    platform::SetWriteFailureAfter(-1);
    EXPECT_EQ(ReadFileText(path), "Score=100\r\n");
    EXPECT_TRUE(r.Save());
    EXPECT_EQ(ReadFileText(path), "Score=2000000\r\n");
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(data.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Damage to some lines (a crash of the machine leaves NUL bytes behind) loses
// only those lines: every clean line is kept, the clean file is written back at
// once, the damaged original is set aside, and the player hears of it once.
TEST_F(RegistryTest, DamagedLinesAreDroppedAndEveryCleanLineKept)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string kept;  // the file as written back
    };
    const Case cases[] = {
        {"NULs after the last line", std::string("Profiles=Ann,Bob\r\nCurrentProfile=Bob\r\n") + std::string(4, '\0'),
         "Profiles=Ann,Bob\r\nCurrentProfile=Bob\r\n"},
        {"one line in the middle", std::string("A=1\r\nB=\x01\x02x\r\n# note\r\nC=3\r\n"), "A=1\r\n# note\r\nC=3\r\n"},
        {"only NULs", std::string(64, '\0'), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "config.cfg";
        WriteFileText(path, c.content);
        TakePlayerNotices();
        {
            Registry r;
            r.Load(path);
            // Written back at once: a second reader finds a sound file.
            EXPECT_EQ(ReadFileText(path), c.kept);
            EXPECT_EQ(ReadFileText(path + ".damaged"), c.content);
            Registry second;
            second.Load(path);
            EXPECT_EQ(second.Entries().size(), r.Entries().size());
        }
        std::vector<String> notices = TakePlayerNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(path), std::string::npos);
        EXPECT_NE(notices[0].find("config.cfg.damaged"), std::string::npos);
    }

    // A read-only store reads what it can and moves nothing.
    TempFolder folder;
    const std::string path = folder / "peek.cfg";
    const std::string damaged = std::string("Key= value \r\n") + std::string(2, '\0');
    WriteFileText(path, damaged);
    EXPECT_EQ(Registry::Peek(path, "Key"), "value");
    EXPECT_EQ(ReadFileText(path), damaged);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

// A damaged file when an earlier one was already set aside: the new one is set
// aside too, a few generations are kept, and the store can always save.
TEST_F(RegistryTest, EveryDamagedFileIsSetAsideAndSavingNeverStops)
{
    const std::string path = data / "Profiles/config.cfg";
    for (int round = 1; round <= 7; round++)
    {
        SCOPED_TRACE(round);
        std::string content = "Round=" + std::to_string(round) + "\r\n" + std::string(3, '\0');
        WriteFileText(path, content);
        {
            Registry r;
            r.Load(path);
            EXPECT_FALSE(r.readOnly);
            r.SetString("Profiles", "Ann");
            EXPECT_TRUE(r.Save());
        }
        EXPECT_EQ(ReadFileText(path), "Round=" + std::to_string(round) + "\r\nProfiles=Ann\r\n");
        EXPECT_EQ(ReadFileText(AsideName(path)), content);  // the newest copy
    }
    // Five copies are kept, newest first; the oldest went.
    for (int generation = 1; generation <= 5; generation++)
        EXPECT_EQ(ReadFileText(AsideName(path, generation)).substr(0, 7), "Round=" + std::to_string(8 - generation));
    EXPECT_FALSE(std::filesystem::exists(AsideName(path, 6)));

    // A folder standing where the newest copy goes does not stop it either.
    for (int generation = 1; generation <= 5; generation++) std::filesystem::remove(AsideName(path, generation));
    std::filesystem::create_directories(AsideName(path) + "/inside");
    WriteFileText(AsideName(path) + "/inside/file", "x");
    WriteFileText(path, std::string("A=1\r\n") + std::string(1, '\0'));
    {
        Registry r;
        r.Load(path);
        EXPECT_FALSE(r.readOnly);
        r.SetInt("B", 2);
        r.Close();
    }
    EXPECT_EQ(ReadFileText(path), "A=1\r\nB=2\r\n");
}
