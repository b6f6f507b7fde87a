// The players of this installation: an ordered list of names, the current
// player, and a folder of their own under "Profiles\" in the data folder for
// saved games, trophies and statistics. The list lives in the settings file
// (see SettingsStore).
//
// Names are kept exactly as typed; the folder name is derived from the name so
// that no name can reach outside "Profiles" or into another player's folder.
#pragma once

#include "base/String.h"

#include <vector>

class SettingsStore;

class ProfileManager final
{
public:
    // Reads "Profiles" and "CurrentProfile" from the settings, which the
    // manager keeps using until Shutdown. A name that a comma split in two
    // (older versions allowed commas) is read whole when only the whole name
    // has a folder; player folders with files in them that the list does not
    // name are listed again (see `relisted`).
    void Load(SettingsStore& settings);
    // Puts the list and the current name into the settings (only after Load); writes nothing.
    void Store();
    // Store, then writes the settings file.
    void Save();
    // Forgets everything; writes nothing.
    void Shutdown();

    // Whether a name matches, without regard to case.
    bool Exists(const std::string& name) const;
    // Adds the name (made unique with 2, 3, ... when taken) and makes it current.
    void AddProfile(const std::string& name);
    // Removes the player and deletes their folder.
    void DeleteProfile(int index);
    void SelectProfile(int index);
    // The name at the index, or empty.
    String GetProfileName(int index) const;
    int GetCurrentIndex() const;
    int GetCount() const { return int(names.size()); }
    const String& GetCurrentName() const { return current; }

    // The current player's folder ("Nobody" when there is none), no trailing separator.
    // Creates the folders above it.
    String GetProfileFolder();
    // GetProfileFolder() + "\" + file name.
    String GetProfileFile(const std::string& fileName);

    // The folder name used for a player's name: printable, no separators, no
    // leading dot, no drive prefix; distinct names give distinct folders.
    static String FolderNameFor(const std::string& name);

    // The name a player folder belongs to, or empty when no name gives that folder.
    static String NameForFolder(const std::string& folder);
    // Characters a player's name may not hold: path characters, and the comma
    // that separates names in the stored list.
    static constexpr const char* kRefusedInNames = "~/\\:*?\"<>|.,";

    // Players found again by Load from their folders (the game says so).
    std::vector<String> relisted;
    bool listChanged = true;
    bool currentIsNew = false;

private:
    static bool PlayerFolderExists(const std::string& name);
    void RelistUnnamedFolders();

    SettingsStore* settings = nullptr;
    String current;
    bool hasCurrent = false;
    std::vector<String> names;
    bool loaded = false;
};
