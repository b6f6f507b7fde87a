// The players of this installation: an ordered list of names, the current
// player, and a folder of their own under "Profiles\" in the data folder for
// saved games, trophies and statistics. The list lives in "Profiles\CONFIG.CFG".
//
// Names are kept exactly as typed; the folder name is derived from the name so
// that no name can reach outside "Profiles" or into another player's folder.
#pragma once

#include "String.h"

#include <vector>

class ProfileManager final
{
public:
    // Reads "Profiles" and "CurrentProfile" from the settings file.
    void Load(const std::string& settingsPath);
    // Writes the list and the current name back (only after Load).
    void Save();
    // Save, then forget everything.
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

    bool listChanged = true;
    bool currentIsNew = false;

private:
    String settingsPath;
    String current;
    bool hasCurrent = false;
    std::vector<String> names;
    bool loaded = false;
};
