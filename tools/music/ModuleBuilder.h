#pragma once

#include "TuneBook.h"
#include "XmModule.h"

#include <string>
#include <vector>

// Lays several songs out in one module: each song's patterns and order entries
// follow the previous song's, every song first sets its own speed and tempo, a
// looping song ends with a jump back to its own first position, and a song played
// once ends with a jump to a shared silent stop position (also the restart
// position) that releases every channel and holds there.
class ModuleBuilder final
{
  public:
    struct SongStart
    {
        std::string name;
        int position; // index into the order list
    };

    // Builds the module around the given instruments (looked up by name).
    // Throws std::runtime_error on unknown instruments or a pattern with no room for
    // the speed, tempo or jump effects.
    static XmModule Build(const std::vector<TuneSong>& songs, const std::vector<XmInstrument>& instruments,
                          std::vector<SongStart>& starts);
};
