/*
 * Keeps a fixed number of name and score entries, best first. Load reads them from a settings
 * store and re-sorts them, Qualifies and Insert place a new score, and Save writes every entry
 * back to the path Load remembered. SetSize must come first, because Load only fills entries that
 * already exist.
 */
#include "base/HighScoreList.h"
#include "base/Utf8.h"

#include "base/Registry.h"

#include <algorithm>

void HighScoreList::SetSize(int n) { entries.assign(size_t(n > 0 ? n : 0), Entry{}); }

bool HighScoreList::Qualifies(int score) const
{
    // A tie with the lowest entry does not qualify, and an empty list never qualifies.
    for (const Entry& e : entries)
        if (e.score < score) return true;
    return false;
}

void HighScoreList::Insert(const std::string& name, int score)
{
    for (size_t i = 0; i < entries.size(); i++)
    {
        if (entries[i].score < score)
        {
            // Inserting before the first strictly lower entry puts the new score after equal ones,
            // and pop_back keeps the size fixed.
            entries.insert(entries.begin() + long(i), Entry{String(name), score});
            entries.pop_back();
            return;
        }
    }
}

void HighScoreList::Load(const std::string& file)
{
    path = file;
    Registry store;
    store.Load(file);
    for (size_t i = 0; i < entries.size(); i++)
    {
        String nameKey = String::Format("NAME%d", int(i)), scoreKey = String::Format("SCORE%d", int(i));
        if (store.Has(nameKey)) entries[i].name = Utf8::FromStored(store.GetString(nameKey));
        if (store.Has(scoreKey)) entries[i].score = store.GetInt(scoreKey);
    }
    store.Close();
    // A list edited by hand (or damaged) may be out of order; the best stays first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
}

void HighScoreList::Save()
{
    // Without an earlier Load there is no path, so nothing is written.
    if (path.empty()) return;
    Registry store;
    store.Load(path);
    for (size_t i = 0; i < entries.size(); i++)
    {
        store.SetString(String::Format("NAME%d", int(i)), Utf8::ToStored(entries[i].name));
        store.SetInt(String::Format("SCORE%d", int(i)), entries[i].score);
    }
    store.Close();
}

String HighScoreList::GetName(int index) const
{
    return (index >= 0 && index < int(entries.size())) ? entries[size_t(index)].name : String();
}

int HighScoreList::GetScore(int index) const
{
    return (index >= 0 && index < int(entries.size())) ? entries[size_t(index)].score : 0;
}
