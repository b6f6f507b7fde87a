// libFuzzer target for game journals.
//
// Input: a journal file. The reader must refuse it with a message or read it;
// a journal it reads, written out again from what was read, must read back to
// the same header, events and ending. Output: nothing; a crash, a sanitizer
// report, a time-out or a broken round trip (a trap) is the finding.
#include "core/Journal.h"

#include <cstdint>
#include <string>

namespace
{
bool SameEvents(const Journal& a, const Journal& b)
{
    if (a.events.size() != b.events.size()) return false;
    for (size_t i = 0; i < a.events.size(); i++)
    {
        const Journal::Event &x = a.events[i], &y = b.events[i];
        if (x.update != y.update || x.kind != y.kind || x.a != y.a || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Journal journal;
    std::string error;
    if (!journal.Read(std::string(reinterpret_cast<const char*>(data), size), error))
    {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::string again = Journal::EncodeStart(journal.header);
    int previous = 0;
    for (const Journal::Event& e : journal.events)
    {
        again += Journal::EncodeEvent(e, previous);
        previous = e.update;
    }
    if (journal.hasEnding) again += Journal::EncodeEnding(journal.ending, previous);
    Journal back;
    if (!back.Read(again, error) || !back.damage.empty() || !SameEvents(journal, back) ||
        back.hasEnding != journal.hasEnding || back.header.playerFiles.size() != journal.header.playerFiles.size() ||
        back.header.sharedRandom != journal.header.sharedRandom || back.header.mode != journal.header.mode)
        __builtin_trap();
    return 0;
}
