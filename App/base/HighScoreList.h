// A fixed-size table of names and scores, best first, kept in a settings file
// ("NAME%d" / "SCORE%d" per entry).
#pragma once

#include "base/String.h"

#include <vector>

class HighScoreList final
{
public:
    // n entries with empty names and score 0.
    void SetSize(int n);
    // True when some entry scores strictly lower.
    bool Qualifies(int score) const;
    // Puts the score below equal ones; the last entry falls off.
    void Insert(const std::string& name, int score);
    // Replaces names and scores by the stored ones where present.
    void Load(const std::string& path);
    void Save();

    String GetName(int index) const;
    int GetScore(int index) const;
    int GetCount() const { return int(entries.size()); }

private:
    struct Entry
    {
        String name;
        int score = 0;
    };
    String path;
    std::vector<Entry> entries;
};
