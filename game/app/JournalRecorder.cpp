/*
 * Keeps every open journal file in step: Begin writes the encoded start to each path, Add gathers
 * encoded events in one string, WriteOut hands that string to every file at once, and End or Close
 * make a last write before Drop closes them.
 */
#include "app/JournalRecorder.h"

#include "base/DiagnosticLog.h"
#include "Platform.h"

#include <cerrno>
#include <cstring>

JournalRecorder::~JournalRecorder() { Drop(); }

bool JournalRecorder::Begin(const Journal::Header& header, const std::vector<std::string>& gamePaths)
{
    // Any journal still open is written out and closed first, so a second Begin leaves no file
    // open.
    Close();
    const std::string start = Journal::EncodeStart(header);
    for (const std::string& path : gamePaths)
    {
        if (path.empty()) continue;
        std::FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "wb");
        // A file that cannot be opened, written whole or flushed is closed and skipped; the other
        // paths still get the journal.
        if (!file || std::fwrite(start.data(), 1, start.size(), file) != start.size() || std::fflush(file) != 0)
        {
            gLog.Write("Cannot write the game's journal %s: %s", path.c_str(), std::strerror(errno));
            if (file) std::fclose(file);
            continue;
        }
        files.push_back(file);
        paths.push_back(path);
    }
    lastUpdate = 0;
    pending.clear();
    return Active();
}

void JournalRecorder::Add(const Journal::Event& event)
{
    if (!Active()) return;
    // Each event is encoded against the update of the one before it, so events must be added in
    // order.
    pending += Journal::EncodeEvent(event, lastUpdate);
    lastUpdate = event.update;
}

void JournalRecorder::Flush()
{
    // The counter rises once a call: with kWriteEvery at 8, the eighth call after a write writes,
    // unless 2048 bytes gathered sooner.
    if (++updatesSinceWrite < kWriteEvery && pending.size() < kWriteBytes) return;
    WriteOut();
}

void JournalRecorder::WriteOut()
{
    updatesSinceWrite = 0;
    if (pending.empty()) return;
    // fflush hands the bytes to the system: a killed process loses nothing of
    // them, and nothing here waits for the disk itself.
    for (std::FILE* file : files)
        if (std::fwrite(pending.data(), 1, pending.size(), file) == pending.size()) std::fflush(file);
    pending.clear();
}

void JournalRecorder::End(const Journal::Ending& ending)
{
    if (!Active()) return;
    // The ending joins the pending events, so Close writes them together.
    pending += Journal::EncodeEnding(ending, lastUpdate);
    Close();
}

void JournalRecorder::Close()
{
    WriteOut();
    Drop();
}

void JournalRecorder::Drop()
{
    // What Add kept since the last write is dropped with the files.
    for (std::FILE* file : files) std::fclose(file);
    files.clear();
    paths.clear();
    pending.clear();
}
