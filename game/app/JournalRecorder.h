// Writes the journal of the game being played as it goes: the start when the
// game begins, the events in one write every few updates, the ending when the
// game closes. What reached the file before a crash or a kill stays readable
// up to its last whole event (see Journal); a kill loses at most the events
// of the last kWriteEvery updates.
#pragma once

#include "core/Journal.h"

#include <cstdio>
#include <string>
#include <vector>

class JournalRecorder final
{
public:
    JournalRecorder() = default;
    // Drops: a destructor writes nothing.
    ~JournalRecorder();
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    // Starts a journal in every file of `paths` (game paths), replacing what
    // they held. A file that cannot be made is left out with a log line.
    // True when at least one was made.
    bool Begin(const Journal::Header& header, const std::vector<std::string>& paths);
    // Keeps the event for the next Flush; events come in the order they reached the game.
    void Add(const Journal::Event& event);
    // Called at the end of every update: every kWriteEvery updates, or once
    // kWriteBytes have gathered, hands what Add kept to the files (one write
    // each, no wait for the disk). A write per update would cost more than
    // the events themselves.
    void Flush();
    static constexpr int kWriteEvery = 8;
    // Hands what Add kept to the files at once (before a fault on purpose).
    void WriteNow() { WriteOut(); }
    static constexpr size_t kWriteBytes = 2048;
    // Writes the ending and closes the files.
    void End(const Journal::Ending& ending);
    // Writes what Add kept and closes the files (the journal reads as cut short).
    void Close();
    // Closes the files without writing anything more.
    void Drop();
    bool Active() const { return !files.empty(); }
    // The files being written, in the order given to Begin.
    const std::vector<std::string>& Paths() const { return paths; }

private:
    std::vector<std::FILE*> files;
    std::vector<std::string> paths;
    std::string pending;
    int lastUpdate = 0;
    int updatesSinceWrite = 0;
    void WriteOut();
};
