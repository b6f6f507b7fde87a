/*
 * Keeps a tab-separated file linking high-score entries to the journals of their games. Read skips
 * malformed lines, Find looks for an exact match whose file still exists, and Add rereads the
 * file, appends the entry and rewrites it atomically with only the entries still on their lists.
 */
#include "core/JournalIndex.h"

#include "base/FileUtil.h"
#include "base/HighScoreList.h"
#include "Platform.h"

#include <cstdlib>

namespace
{
const char kIndexFile[] = "Profiles\\HighScoreGames.cfg";

// Always gives at least one field; a line ending in a tab gives an empty last field.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool ReadWhole(const std::string& text, int& value)
{
    // Eleven characters fit "-2147483648"; the whole text must parse, so "12x" is refused.
    if (text.empty() || text.size() > 11) return false;
    char* rest = nullptr;
    value = int(std::strtol(text.c_str(), &rest, 10));
    return *rest == '\0';
}
} // namespace

std::vector<JournalIndex::Entry> JournalIndex::Read()
{
    std::vector<Entry> entries;
    std::vector<uint8_t> bytes;
    // A file that cannot be read gives no entries.
    if (!platform::ReadWholeFile(DataPath(kIndexFile), bytes, 1 << 20)) return entries;
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::vector<std::string> f = SplitTabs(text.substr(start, end - start));
        start = end + 1;
        Entry e;
        // A line needs exactly four fields, whole numbers for mode and score, and a path; any
        // other line, an empty one included, is skipped.
        if (f.size() != 4 || !ReadWhole(f[0], e.mode) || !ReadWhole(f[1], e.score) || f[3].empty()) continue;
        e.name = f[2];
        e.path = f[3];
        entries.push_back(e);
    }
    return entries;
}

std::string JournalIndex::Find(GameMode mode, const std::string& name, int score)
{
    for (const Entry& e : Read())
        if (e.mode == int(mode) && e.score == score && e.name == name && platform::PathExists(e.path)) return e.path;
    return {};
}

void JournalIndex::Add(const Entry& added, HighScoreList* (*listFor)(GameMode))
{
    std::vector<Entry> entries = Read();
    entries.push_back(added);
    std::string text;
    for (const Entry& e : entries)
    {
        const HighScoreList* list = listFor(GameMode(e.mode));
        bool listed = false;
        // An entry stays only while its mode's list holds the same name with the same score; a
        // null list drops every entry of that mode.
        for (int i = 0; list && i < list->GetCount(); i++)
            listed = listed || (list->GetScore(i) == e.score && std::string(list->GetName(i)) == e.name);
        // Names come from the name entry, which takes no tabs or line breaks.
        const bool plain = e.name.find_first_of("\t\r\n") == std::string::npos &&
                           e.path.find_first_of("\t\r\n") == std::string::npos;
        if (listed && plain)
            text += std::to_string(e.mode) + "\t" + std::to_string(e.score) + "\t" + e.name + "\t" + e.path + "\n";
    }
    platform::WriteWholeFileAtomic(DataPath(kIndexFile), text.data(), text.size());
}
