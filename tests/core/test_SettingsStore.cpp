// The settings store: the file read once, changes written only by Save and
// only for the keys changed through the store, whatever else wrote the file
// in between.
#include "base/FileUtil.h"
#include "base/SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

class SettingsStoreTest : public HeadlessTest
{
protected:
    // The store loads through DataPath(kSettingsFile), while file() reads "Profiles/config.cfg"
    // under the data folder. Every check therefore also needs these two to name the same file.
    std::string path() { return DataPath(kSettingsFile); }
    std::string file() { return ReadFileText(data / "Profiles/config.cfg"); }
};

TEST_F(SettingsStoreTest, SaveWritesOnlyItsOwnChangesIntoTheFileAsItIsNow)
{
    struct Case
    {
        const char* name;
        // Each case is traced as Load of `before`, then `change`, then an optional overwrite by
        // another writer, then Save, which must leave `after`.
        const char* before;                                   // the file when the store reads it
        std::function<void(SettingsStore&)> change;           // through the store
        const char* meanwhile;                                // written by another writer before Save ("" none)
        const char* after;                                    // the file after Save
    };
    const Case cases[] = {
        {"a new key is added at the end", "A=1\r\n", [](SettingsStore& s) { s.SetBool("Tips", true); }, "",
         "A=1\r\nTips=true\r\n"},
        {"a key changed in place, without regard to case", "a=1\r\nTips=false\r\n",
         [](SettingsStore& s) { s.SetBool("TIPS", true); }, "", "a=1\r\nTips=true\r\n"},
        {"another writer's keys are kept", "A=1\r\n", [](SettingsStore& s) { s.SetInt("B", 7); },
         "A=1\r\nDX::ScreenWidth=1024\r\n", "A=1\r\nDX::ScreenWidth=1024\r\nB=7\r\n"},
        {"a key read but not changed is not written back", "A=1\r\n", [](SettingsStore& s) { (void)s.GetInt("A"); },
         "A=2\r\n", "A=2\r\n"},
        {"the last of several changes wins", "", [](SettingsStore& s) {
             // Two writes to one key before Save. Only the second is written, with six decimals.
             s.SetFloat("Audio::SoundVolume", 0.1f);
             s.SetFloat("Audio::SoundVolume", 0.5f);
         }, "", "Audio::SoundVolume=0.500000\r\n"},
        {"notes without '=' are kept", "# mine\r\nA=1\r\n", [](SettingsStore& s) { s.SetString("A", "x"); }, "",
         "# mine\r\nA=x\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileText(data / "Profiles/config.cfg", c.before);
        SettingsStore store;
        store.Load(path());
        c.change(store);
        // The first character tests for "": an empty `meanwhile` means no other writer touches the
        // file.
        if (*c.meanwhile) WriteFileText(data / "Profiles/config.cfg", c.meanwhile);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(file(), c.after);
        // A successful Save leaves no changes pending.
        EXPECT_FALSE(store.HasChanges());
    }
}

TEST_F(SettingsStoreTest, ReadsComeFromMemoryAndNothingIsWrittenWithoutSave)
{
    WriteFileText(data / "Profiles/config.cfg", "ShowTips=false\r\nVolume=0.5\r\n");
    {
        SettingsStore store;
        store.Load(path());
        // Overwriting the file after Load shows that the reads below come from memory, not from
        // the file.
        WriteFileText(data / "Profiles/config.cfg", "ShowTips=true\r\n");
        EXPECT_TRUE(store.Has("showtips"));
        EXPECT_FALSE(store.GetBool("ShowTips"));  // as read at Load
        EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.5f);
        EXPECT_FALSE(store.Has("Missing"));
        EXPECT_EQ(store.GetInt("Missing"), 0);
        store.SetBool("ShowTips", false);
        store.SetInt("Count", 3);
        EXPECT_TRUE(store.HasChanges());
    }  // destroyed with changes pending
    // The store was destroyed with changes pending, and the file still holds only the other
    // writer's text.
    EXPECT_EQ(file(), "ShowTips=true\r\n");
}

TEST_F(SettingsStoreTest, AnUnchangedStoreLeavesTheFileAlone)
{
    WriteFileText(data / "Profiles/config.cfg", "A=1\r\n");
    auto stamp = std::filesystem::last_write_time(data / "Profiles/config.cfg");
    SettingsStore store;
    store.Load(path());
    // Setting a key to the value it already has does not count as a change. Neither Save writes,
    // so the file's timestamp stays the same.
    store.SetInt("A", 1);  // the value it already has
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(std::filesystem::last_write_time(data / "Profiles/config.cfg"), stamp);
    EXPECT_EQ(file(), "A=1\r\n");
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheChangesForTheNextOne)
{
    WriteFileText(data / "Profiles/config.cfg", "A=1\r\n");
    SettingsStore store;
    store.Load(path());
    store.SetInt("A", 2);
    // A folder in the file's place: nothing can be written.
    std::filesystem::remove(data / "Profiles/config.cfg");
    // With a folder where the file belongs, Save fails and the change to A stays pending.
    std::filesystem::create_directories(data / "Profiles/config.cfg/in-the-way");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasChanges());
    // Once the folder is gone there is no file to merge into. The retried Save writes just the
    // pending key.
    std::filesystem::remove_all(data / "Profiles/config.cfg");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(file(), "A=2\r\n");
}
