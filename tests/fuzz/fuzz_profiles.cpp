// libFuzzer target for the player records: the profile list in the settings
// file, a player's "INFO.CFG" (trophies and lifetime counters) and a
// high-score list.
//
// Input: the bytes of one file, read as each of the three. The profile list is
// walked and every player's folder is made (names from the file must never
// lead outside "Profiles"); the high-score list is read and a score inserted. Output: nothing; a crash, a sanitizer report, a folder
// made outside the scratch folder or a list that changed size (a trap) is the finding.
#include "FuzzSupport.h"
#include "base/HighScoreList.h"
#include "base/ProfileManager.h"
#include "base/SettingsStore.h"
#include "core/Trophies.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = fuzz::Scratch();
    std::string settings = fuzz::AsFile("Profiles/CONFIG.CFG", data, size);
    {
        SettingsStore store;
        store.Load(settings);
        ProfileManager profiles;
        profiles.Load(store);
        for (int i = 0; i < profiles.GetCount() && i < 16; i++)
        {
            profiles.SelectProfile(i);
            std::string folder = platform::ResolvePath(profiles.GetProfileFolder());
            // (A name too long for a folder name cannot be made at all; that is no escape.)
            std::error_code error;
            std::string canonical = std::filesystem::weakly_canonical(folder, error).string();
            if (!error && canonical.compare(0, root.size() - 1, root, 0, root.size() - 1) != 0) __builtin_trap();
        }
    }

    std::string info = fuzz::AsFile("Profiles/Fuzz/INFO.CFG", data, size);
    Trophies::Record record;
    record.Load(info);

    std::string listPath = fuzz::AsFile("Profiles/HSFuzz.cfg", data, size);
    HighScoreList list;
    list.SetSize(10);
    list.Load(listPath);
    list.Insert("Fuzz", int(size) * 7);
    if (list.GetCount() != 10) __builtin_trap();
    (void)list.GetName(0).size();
    return 0;
}
