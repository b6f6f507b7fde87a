#include "Registry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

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
    }  // written on destruction, folders created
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

TEST_F(RegistryTest, LfOnlyFileReadsAsOneEntry)
{
    std::string path = data / "lf.cfg";
    WriteFileText(path, "one=1\ntwo=2\n");
    Registry r;
    r.readOnly = true;
    r.Load(path);
    ASSERT_EQ(r.Entries().size(), 1u);
    EXPECT_EQ(r.Entries()[0].key, "one");
    EXPECT_EQ(r.Entries()[0].value, "1two=2");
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
