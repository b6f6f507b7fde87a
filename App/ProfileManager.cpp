/*
 * Keeps the ordered player names and the current one. Load reads them from a settings file as a
 * comma-separated "Profiles" value and "CurrentProfile", and Save writes them back. Save and
 * Shutdown do nothing until Load has run. Names compare without regard to case, and each player's
 * folder under "Profiles" is named by FolderNameFor. The editing calls set listChanged and
 * currentIsNew.
 */
#include "ProfileManager.h"

#include "FileUtil.h"
#include "Registry.h"

#include <cstring>

void ProfileManager::Load(const std::string& path)
{
    settingsPath = path;
    Registry settings;
    settings.Load(path);
    String list = settings.GetString("Profiles");
    hasCurrent = settings.Has("CurrentProfile");
    current = settings.GetString("CurrentProfile");
    settings.Close();

    names.clear();
    size_t start = 0;
    // Splits at every comma and keeps empty pieces: "a,,b" gives "a", "", "b", and "a," ends with
    // an empty name. An empty value gives no names.
    while (!list.empty() && start <= list.size())
    {
        size_t comma = list.find(',', start);
        names.push_back(String(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // With no stored current name, the first player becomes current.
    if (current.empty() && !names.empty())
    {
        current = names[0];
        hasCurrent = true;
    }
    loaded = true;
}

void ProfileManager::Save()
{
    if (!loaded) return;
    String list;
    for (size_t i = 0; i < names.size(); i++)
    {
        if (i) list += ',';
        list += names[i];
    }
    Registry settings;
    settings.Load(DataPath("Profiles\\CONFIG.CFG"));
    settings.SetString("Profiles", list);
    settings.SetString("CurrentProfile", current);
    settings.Close();
}

void ProfileManager::Shutdown()
{
    Save();
    names.clear();
    loaded = false;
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
    // Any clash replaces the candidate with the name plus the next number. The whole list is then
    // rescanned until one full pass finds no match. With "Ann" and "Ann2" taken, "ann" becomes
    // "ann3".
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
    // Cleared even when the index is out of range.
    currentIsNew = false;
    if (index < 0 || index >= int(names.size())) return;
    String name = names[size_t(index)];
    names.erase(names.begin() + index);
    // The folder comes from FolderNameFor, the same name GetProfileFolder builds.
    DeleteFolder(DataPath("Profiles\\" + FolderNameFor(name)));
    if (EqualsNoCase(name, current))
    {
        // Deleting the current player moves to the first one left, or to none.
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
    // Choosing the already-current name keeps currentIsNew as it was.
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
    // -1 when there is no current player or the current name is not in the list.
    if (!hasCurrent) return -1;
    for (size_t i = 0; i < names.size(); i++)
        if (EqualsNoCase(names[i], current)) return int(i);
    return -1;
}

String ProfileManager::GetProfileFolder()
{
    if (current.empty())
    {
        // "Nobody" becomes the current name itself, so GetCurrentName reports it from then on.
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
    static const char* unsafe = "/\\:*?\"<>|%";
    String out;
    for (size_t i = 0; i < name.size(); i++)
    {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Examples: "a/b" becomes "a%2Fb", ".x" becomes "%2Ex", and "50%" becomes "50%25". A dot
        // is escaped only in first position.
        bool plain = c >= 32 && c < 127 && !std::strchr(unsafe, c) && !(i == 0 && c == '.');
        if (plain) out += char(c);
        else out += String::Format("%%%02X", c);
    }
    // An empty name still gets a folder name that is not empty.
    if (out.empty()) out = "%00";
    return out;
}
