#include "base/HighScoreList.h"
#include "base/ProfileManager.h"
#include "base/Registry.h"
#include "base/SettingsStore.h"
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

class Profiles : public HeadlessTest
{
protected:
    std::string config() { return DataPath("Profiles\\CONFIG.CFG"); }
    // The settings file as it is now, read into a store of its own (as a new run would).
    SettingsStore& Settings()
    {
        stores.push_back(std::make_unique<SettingsStore>());
        stores.back()->Load(config());
        return *stores.back();
    }
    std::vector<std::unique_ptr<SettingsStore>> stores;
};

TEST_F(Profiles, NamesAreMadeUniqueWithoutRegardToCase)
{
    ProfileManager p;
    p.Load(Settings());
    p.AddProfile("Ann");
    p.AddProfile("Bob");
    p.AddProfile("bob");
    EXPECT_EQ(p.GetProfileName(2), "bob2");
    EXPECT_EQ(p.GetCurrentName(), "bob2");
    EXPECT_TRUE(p.currentIsNew);
    p.AddProfile("Bob");
    EXPECT_EQ(p.GetProfileName(3), "Bob3");
    EXPECT_EQ(p.GetProfileName(4), "");
    EXPECT_EQ(p.GetCount(), 4);
    p.Save();
    EXPECT_NE(ReadFileText(data / "Profiles/CONFIG.CFG").find("Profiles=Ann,Bob,bob2,Bob3\r\nCurrentProfile=Bob3\r\n"),
              std::string::npos);
}

TEST_F(Profiles, EmptyCurrentFallsBackToTheFirstName)
{
    WriteFileText(data / "Profiles/CONFIG.CFG", "CurrentProfile=\r\nProfiles=Ann,Bob\r\n");
    ProfileManager p;
    p.Load(Settings());
    EXPECT_EQ(p.GetCurrentName(), "Ann");
    EXPECT_EQ(p.GetCurrentIndex(), 0);
    p.SelectProfile(1);
    EXPECT_EQ(p.GetCurrentName(), "Bob");
    p.SelectProfile(9);
    EXPECT_EQ(p.GetCurrentName(), "Bob");
}

TEST_F(Profiles, DeletingTheOnlyPlayerRemovesTheFolderAndFallsBackToNobody)
{
    ProfileManager p;
    p.Load(Settings());
    p.AddProfile("Ann");
    String save = p.GetProfileFile("SAVEGAME-GLOOBPUZZLE.DAT");
    WriteFileText(platform::ResolvePath(save), "game");
    ASSERT_TRUE(fs::exists(data / "Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT"));
    p.DeleteProfile(0);
    EXPECT_FALSE(fs::exists(data / "Profiles/Ann"));
    EXPECT_EQ(p.GetCurrentIndex(), -1);
    EXPECT_EQ(p.GetProfileFolder(), DataPath("Profiles\\Nobody"));
    EXPECT_EQ(p.GetCurrentName(), "Nobody");
}

TEST_F(Profiles, NoNameCanReachOutsideItsOwnFolder)
{
    WriteFileText(data / "Profiles/Ann/INFO.CFG", "T1=1\r\n");
    WriteFileText(data / "outside.txt", "keep");
    struct Case
    {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Ann", "Ann"},
        {"Mary Jo", "Mary Jo"},
        {"..", "%2E."},
        {".", "%2E"},
        {"../Ann", "%2E.%2FAnn"},
        {"..\\..", "%2E.%5C.."},
        {"C:", "C%3A"},
        {"/etc", "%2Fetc"},
        {"a%2Fb", "a%252Fb"},
        {"tab\there", "tab%09here"},
        {"", "%00"},
        {"\xE9t\xE9", "%E9t%E9"},
        // The same name in UTF-8 keeps the folder earlier versions made for it.
        {"\xC3\xA9t\xC3\xA9", "%E9t%E9"},
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "%D0%98%D0%B2%D0%B0%D0%BD"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProfileManager::FolderNameFor(c.name), c.folder) << c.name;

    // Deleting hostile names never touches anything but their own folders.
    ProfileManager p;
    p.Load(Settings());
    for (const char* hostile : {"..", "../Ann", "..\\..", "/", "."}) p.AddProfile(hostile);
    // Ann's folder holds her files, so she is listed again (see below); only the hostile names go.
    for (int i = p.GetCount() - 1; i >= 0; i--)
        if (p.GetProfileName(i) != "Ann") p.DeleteProfile(i);
    EXPECT_EQ(p.GetCount(), 1);
    EXPECT_EQ(ReadFileText(data / "Profiles/Ann/INFO.CFG"), "T1=1\r\n");
    EXPECT_EQ(ReadFileText(data / "outside.txt"), "keep");

    p.AddProfile("../Ann");
    EXPECT_EQ(p.GetProfileFile("INFO.CFG"), DataPath("Profiles\\%2E.%2FAnn\\INFO.CFG"));
}

// Names are UTF-8 in the game; files keep a name of Latin-1 letters as
// earlier versions wrote it (one byte a letter), and any other name as UTF-8.
// A name in another script than the game's language (Latin-1 letters under
// Russian, Cyrillic under German) comes back exactly as typed.
TEST_F(Profiles, NamesOfEveryScriptSurviveTheFilesOfEveryVersion)
{
    const std::string oedegaard = "\xC3\x98" "deg\xC3\xA5rd", ivan = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";
    // A list written by an earlier version: Latin-1 bytes, with the player's folder.
    WriteFileText(data / "Profiles/CONFIG.CFG", "Profiles=Ann,\xD8" "deg\xE5rd\r\nCurrentProfile=\xD8" "deg\xE5rd\r\n");
    WriteFileText(data / "Profiles/%D8deg%E5rd/INFO.CFG", "T1=1\r\n");
    {
        ProfileManager p;
        p.Load(Settings());
        ASSERT_EQ(p.GetCount(), 2);
        EXPECT_EQ(p.GetProfileName(1), oedegaard);
        EXPECT_EQ(p.GetCurrentName(), oedegaard);
        EXPECT_EQ(p.GetProfileFile("INFO.CFG"), DataPath("Profiles\\%D8deg%E5rd\\INFO.CFG"));
        p.AddProfile(ivan);
        p.SelectProfile(1);
        p.Save();
    }
    // Written back: the Latin-1 name as before, the Cyrillic one in UTF-8.
    EXPECT_NE(ReadFileText(data / "Profiles/CONFIG.CFG")
                  .find("Profiles=Ann,\xD8" "deg\xE5rd," + ivan + "\r\nCurrentProfile=\xD8" "deg\xE5rd\r\n"),
              std::string::npos);
    ProfileManager again;
    again.Load(Settings());
    ASSERT_EQ(again.GetCount(), 3);
    EXPECT_EQ(again.GetProfileName(1), oedegaard);
    EXPECT_EQ(again.GetProfileName(2), ivan);
    EXPECT_EQ(again.GetCurrentName(), oedegaard);
    // Its folder lost from the list, a Cyrillic player is found again by folder name.
    WriteFileText(data / "Profiles/CONFIG.CFG", "Profiles=Ann\r\n");
    WriteFileText(data / ("Profiles/" + ProfileManager::FolderNameFor(ivan) + "/INFO.CFG"), "T2=1\r\n");
    ProfileManager found;
    found.Load(Settings());
    std::vector<std::string> names;
    for (int i = 0; i < found.GetCount(); i++) names.push_back(found.GetProfileName(i));
    EXPECT_NE(std::find(names.begin(), names.end(), ivan), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), oedegaard), names.end());

    // High-score lists likewise.
    HighScoreList list;
    list.SetSize(3);
    list.Load(DataPath("Profiles\\HSNames.cfg"));
    list.Insert(oedegaard, 300);
    list.Insert(ivan, 200);
    list.Save();
    const std::string written = ReadFileText(data / "Profiles/HSNames.cfg");
    EXPECT_NE(written.find("NAME0=\xD8" "deg\xE5rd\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("NAME1=" + ivan + "\r\n"), std::string::npos) << written;
    HighScoreList read;
    read.SetSize(3);
    read.Load(DataPath("Profiles\\HSNames.cfg"));
    EXPECT_EQ(read.GetName(0), oedegaard);
    EXPECT_EQ(read.GetName(1), ivan);
}

TEST_F(Profiles, HighScoreListsInsertBelowEqualScores)
{
    HighScoreList list;
    list.SetSize(5);
    for (int s : {20, 40, 60, 80, 100}) list.Insert("X", s);
    EXPECT_FALSE(list.Qualifies(20));
    EXPECT_TRUE(list.Qualifies(21));
    list.Insert("NEW", 80);
    EXPECT_EQ(list.GetScore(1), 80);
    EXPECT_EQ(list.GetName(1), "X");
    EXPECT_EQ(list.GetName(2), "NEW");
    EXPECT_EQ(list.GetScore(4), 40);
    EXPECT_EQ(list.GetName(5), "");
    EXPECT_EQ(list.GetScore(-1), 0);

    WriteFileText(data / "Profiles/HS.cfg", "NAME0=ZED\r\nSCORE0=999999\r\n");
    HighScoreList loaded;
    loaded.SetSize(5);
    for (int s : {28330, 37220, 59620, 64635, 101340}) loaded.Insert("DEF", s);
    loaded.Load(DataPath("Profiles\\HS.cfg"));
    EXPECT_EQ(loaded.GetName(0), "ZED");
    EXPECT_EQ(loaded.GetScore(0), 999999);
    EXPECT_EQ(loaded.GetScore(1), 64635);  // untouched defaults
    loaded.Save();
    HighScoreList again;
    again.SetSize(5);
    again.Load(DataPath("Profiles\\HS.cfg"));
    EXPECT_EQ(again.GetScore(4), 28330);

    // A list edited by hand out of order is put back in order, best first.
    WriteFileText(data / "Profiles/HS.cfg", "NAME0=LOW\r\nSCORE0=5\r\nNAME3=TOP\r\nSCORE3=700000\r\n");
    HighScoreList edited;
    edited.SetSize(5);
    for (int s : {28330, 37220, 59620, 64635, 101340}) edited.Insert("DEF", s);
    edited.Load(DataPath("Profiles\\HS.cfg"));
    EXPECT_EQ(edited.GetName(0), "TOP");
    EXPECT_EQ(edited.GetScore(1), 64635);
    EXPECT_EQ(edited.GetName(4), "LOW");
    for (int i = 1; i < 5; i++) EXPECT_GE(edited.GetScore(i - 1), edited.GetScore(i));
}

// The stored list joins names with commas. Older versions let a comma into a
// name; such a name is read back whole when its folder says so, never split
// into two players who own nothing.
TEST_F(Profiles, ANameWithACommaIsReadBackWholeWhenItsFolderSaysSo)
{
    struct Case
    {
        const char* name;
        const char* list;
        std::vector<std::string> folders;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"one player with a comma", "Ann,Bob", {"Ann,Bob"}, {"Ann,Bob"}},
        {"two players", "Ann,Bob", {"Ann", "Bob"}, {"Ann", "Bob"}},
        {"players without folders yet", "Ann,Bob", {}, {"Ann", "Bob"}},
        {"a comma name beside its first part", "Ann,Ann,Bob,Cy", {"Ann", "Ann,Bob", "Cy"}, {"Ann", "Ann,Bob", "Cy"}},
        {"two commas", "x,Ann,Bob,Cy", {"Ann,Bob,Cy"}, {"x", "Ann,Bob,Cy"}},
        {"empty pieces and repeats dropped", "Ann,,Ann", {"Ann"}, {"Ann"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data / "Profiles");
        WriteFileText(data / "Profiles/CONFIG.CFG", std::string("Profiles=") + c.list + "\r\n");
        for (const std::string& folder : c.folders) fs::create_directories(data / ("Profiles/" + folder));
        ProfileManager p;
        p.Load(Settings());
        std::vector<std::string> names;
        for (int i = 0; i < p.GetCount(); i++) names.push_back(p.GetProfileName(i));
        EXPECT_EQ(names, c.names);
        p.listChanged = false;
    }
}

// A list lost to a damaged settings file leaves the players' folders on disk:
// every folder holding a player's files comes back into the list.
TEST_F(Profiles, PlayerFoldersTheListDoesNotNameAreListedAgain)
{
    // The list was damaged: only its first line reads back.
    WriteFileText(data / "Profiles/CONFIG.CFG",
                  std::string("CurrentProfile=Ann\r\nProfiles=Ann,Ma") + std::string(8, '\0') + "\r\n");
    WriteFileText(data / "Profiles/Ann/INFO.CFG", "T1=1\r\n");
    WriteFileText(data / "Profiles/Mary Jo/SAVEGAME-GLOOBPUZZLE.DAT", "game");
    WriteFileText(data / "Profiles/%2E.%2FAnn/INFO.CFG", "T1=1\r\n");  // the name "../Ann"
    WriteFileText(data / "Profiles/Nobody/INFO.CFG", "T1=1\r\n");       // play without a player
    WriteFileText(data / "Profiles/odd%zz/INFO.CFG", "T1=1\r\n");        // no name gives this folder
    fs::create_directories(data / "Profiles/Empty");
    ProfileManager p;
    p.Load(Settings());
    std::vector<std::string> names;
    for (int i = 0; i < p.GetCount(); i++) names.push_back(p.GetProfileName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"../Ann", "Ann", "Mary Jo"}));
    EXPECT_EQ(p.relisted.size(), 3u);
    EXPECT_EQ(p.GetCurrentName(), "Ann");
    EXPECT_EQ(p.GetProfileFile("INFO.CFG"), DataPath("Profiles\\Ann\\INFO.CFG"));
    // Saved, the list names them all, and the next start lists nobody again.
    p.Save();
    ProfileManager again;
    again.Load(Settings());
    EXPECT_EQ(again.GetCount(), 3);
    EXPECT_TRUE(again.relisted.empty());
}

// High-score lists are settings files too: a damaged line loses only itself.
TEST_F(Profiles, ADamagedHighScoreListKeepsItsCleanLines)
{
    WriteFileText(data / "Profiles/HS.cfg", std::string("NAME0=ZED\r\nSCORE0=999999\r\nNAME1=AMY\r\nSCORE1=") +
                                                std::string(6, '\0') + "\r\nNAME2=BO\r\nSCORE2=500000\r\n");
    HighScoreList list;
    list.SetSize(5);
    for (int s : {28330, 37220, 59620, 64635, 101340}) list.Insert("DEF", s);
    list.Load(DataPath("Profiles\\HS.cfg"));
    EXPECT_EQ(list.GetName(0), "ZED");
    EXPECT_EQ(list.GetScore(0), 999999);
    EXPECT_EQ(list.GetName(1), "BO");
    EXPECT_EQ(list.GetScore(1), 500000);
    EXPECT_TRUE(fs::exists(data / "Profiles/HS.cfg.damaged"));
}
