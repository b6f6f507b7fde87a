#include "base/ProfileManager.h"
#include "base/Utf8.h"

#include "base/FileUtil.h"
#include "base/SettingsStore.h"

#include "base/DiagnosticLog.h"
#include "Platform.h"

#include <algorithm>
#include <cctype>
#include <cstring>

void ProfileManager::Load(SettingsStore& store)
{
    settings = &store;
    String list = store.GetString("Profiles");
    hasCurrent = store.Has("CurrentProfile");
    current = Utf8::FromStored(store.GetString("CurrentProfile"));

    names.clear();
    relisted.clear();
    std::vector<String> pieces;
    size_t start = 0;
    while (!list.empty() && start <= list.size())
    {
        size_t comma = list.find(',', start);
        pieces.push_back(Utf8::FromStored(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Names are joined with commas, and older versions let a comma into a name:
    // pieces that make a player's folder together are that one player ("Ann,Bob"
    // with a folder "Ann,Bob"); the longest such run wins.
    for (size_t i = 0; i < pieces.size();)
    {
        size_t take = 1;
        String joined = pieces[i];
        // A name is short (the name box holds a few words; a folder name at most 255 bytes).
        for (size_t j = i + 1; j < pieces.size() && j - i < 16 && joined.size() < 255; j++)
        {
            joined += "," + pieces[j];
            if (PlayerFolderExists(joined)) take = j - i + 1;
        }
        String name = pieces[i];
        for (size_t j = i + 1; j < i + take; j++) name += "," + pieces[j];
        if (!name.empty() && !Exists(name)) names.push_back(name);
        i += take;
    }
    RelistUnnamedFolders();
    if (current.empty() && !names.empty())
    {
        current = names[0];
        hasCurrent = true;
    }
    loaded = true;
}

bool ProfileManager::PlayerFolderExists(const std::string& name)
{
    return platform::IsFolder(DataPath("Profiles\\" + FolderNameFor(name)));
}

String ProfileManager::NameForFolder(const std::string& folder)
{
    String name;
    for (size_t i = 0; i < folder.size(); i++)
    {
        auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (folder[i] == '%' && i + 2 < folder.size() && hex(folder[i + 1]) && hex(folder[i + 2]))
        {
            name += char(std::stoi(folder.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else name += folder[i];
    }
    // Only a folder FolderNameFor makes for the name is that player's folder.
    const String utf8 = Utf8::FromStored(name);
    return FolderNameFor(utf8) == folder ? utf8 : String();
}

void ProfileManager::RelistUnnamedFolders()
{
    // A player folder holding a player's files, that the list does not name (the
    // list was lost to a damaged settings file), is that player's again.
    std::vector<String> found;
    for (const auto& entry : platform::ListFolder(DataPath("Profiles")))
    {
        if (!entry.folder) continue;
        String name = NameForFolder(entry.name);
        // "Nobody" is the folder of play without a player, not a player's own.
        if (name.empty() || name == "Nobody" || Exists(name)) continue;
        // A player's own files lie at the top of the folder (saved games, trophies,
        // statistics); folders below it alone (kept games) make nobody a player.
        bool holdsFiles = false;
        for (const auto& inside : platform::ListFolder(DataPath("Profiles\\" + entry.name)))
            holdsFiles = holdsFiles || !inside.folder;
        if (!holdsFiles) continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    for (const String& name : found)
    {
        gLog.Write("Player folder %s was not in the list of players; listed again", name.c_str());
        names.push_back(name);
        relisted.push_back(name);
        listChanged = true;
    }
}

void ProfileManager::Store()
{
    if (!loaded || !settings) return;
    String list;
    for (size_t i = 0; i < names.size(); i++)
    {
        if (i) list += ',';
        list += Utf8::ToStored(names[i]);
    }
    settings->SetString("Profiles", list);
    settings->SetString("CurrentProfile", Utf8::ToStored(current));
}

void ProfileManager::Save()
{
    if (!loaded || !settings) return;
    Store();
    settings->Save();
}

void ProfileManager::Shutdown()
{
    names.clear();
    loaded = false;
    settings = nullptr;
}

bool ProfileManager::Exists(const std::string& name) const
{
    for (const String& n : names)
        if (EqualsNoCase(n, name)) return true;
    return false;
}

void ProfileManager::AddProfile(const std::string& name)
{
    String candidate = name;
    int counter = 2;
    bool matched = true;
    while (matched)
    {
        matched = false;
        for (const String& n : names)
        {
            if (EqualsNoCase(n, candidate))
            {
                candidate = name + String::Format("%d", counter++);
                matched = true;
            }
        }
    }
    names.push_back(candidate);
    current = candidate;
    hasCurrent = true;
    currentIsNew = true;
    listChanged = true;
}

void ProfileManager::DeleteProfile(int index)
{
    currentIsNew = false;
    if (index < 0 || index >= int(names.size())) return;
    String name = names[size_t(index)];
    names.erase(names.begin() + index);
    DeleteFolder(DataPath("Profiles\\" + FolderNameFor(name)));
    if (EqualsNoCase(name, current))
    {
        if (!names.empty()) current = names[0];
        else
        {
            current.clear();
            hasCurrent = false;
        }
    }
    listChanged = true;
}

void ProfileManager::SelectProfile(int index)
{
    if (index < 0 || index >= int(names.size())) return;
    String before = current;
    current = names[size_t(index)];
    hasCurrent = true;
    if (current != before) currentIsNew = false;
    listChanged = true;
}

String ProfileManager::GetProfileName(int index) const
{
    if (index < 0 || index >= int(names.size())) return String();
    return names[size_t(index)];
}

int ProfileManager::GetCurrentIndex() const
{
    if (!hasCurrent) return -1;
    for (size_t i = 0; i < names.size(); i++)
        if (EqualsNoCase(names[i], current)) return int(i);
    return -1;
}

String ProfileManager::GetProfileFolder()
{
    if (current.empty())
    {
        current = "Nobody";
        hasCurrent = true;
    }
    String folder = DataPath("Profiles\\" + FolderNameFor(current));
    MakeFolders(folder);
    return folder;
}

String ProfileManager::GetProfileFile(const std::string& fileName) { return GetProfileFolder() + "\\" + fileName; }

String ProfileManager::FolderNameFor(const std::string& name)
{
    // Keep plain printable characters; write every other byte as %XX. The escape
    // character itself is escaped, so two different names never share a folder,
    // and no result contains a separator, a drive colon or starts with a dot.
    // The bytes are those of the stored name, so a name of Latin-1 letters
    // keeps the folder earlier versions made for it.
    static const char* unsafe = "/\\:*?\"<>|%";
    const std::string stored = Utf8::ToStored(name);
    String out;
    for (size_t i = 0; i < stored.size(); i++)
    {
        unsigned char c = static_cast<unsigned char>(stored[i]);
        bool plain = c >= 32 && c < 127 && !std::strchr(unsafe, c) && !(i == 0 && c == '.');
        if (plain) out += char(c);
        else out += String::Format("%%%02X", c);
    }
    if (out.empty()) out = "%00";
    return out;
}
