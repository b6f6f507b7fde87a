// The index of the games behind the high-score entries: for each entry that
// has one, the journal of the game that made it. One line per entry in
// "Profiles\HighScoreGames.cfg": mode, score, name and the journal's path,
// separated by tabs. The high-score screen offers to watch those games; the
// pruning of the players' old journals keeps them.
#pragma once

#include "core/GameMode.h"

#include <string>
#include <vector>

class HighScoreList;

class JournalIndex final
{
public:
    struct Entry
    {
        int mode = 0;
        int score = 0;
        std::string name, path;
    };

    // Every well-formed line of the index (none when it is missing).
    static std::vector<Entry> Read();
    // The journal behind an entry of a list, when it is still there; else empty.
    static std::string Find(GameMode mode, const std::string& name, int score);
    // Adds the entry and writes the index again with only the entries that
    // are still on their lists (`listFor` gives a mode's list, or null).
    static void Add(const Entry& entry, HighScoreList* (*listFor)(GameMode));
};
