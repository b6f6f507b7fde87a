// The journal file: written and read back whole, cut at every byte, damaged,
// and refused when it is no journal or was played under other rules.
#include "core/Journal.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fills the header fields that ReadsBackWhatWasWritten compares, using edge values: a name with a
// non-ASCII letter and a comma, a negative score, a zero score, binary file bytes and an empty
// file. It does not set rulesVersion, colorBlind, firstGame or begloobedUnlocked, and the
// read-back checks what those come back as.
Journal::Header SampleHeader()
{
    Journal::Header h;
    h.programVersion = "9.99";
    h.mode = 3;
    h.difficulty = 1;
    h.launchSeed = 12345;
    h.boardSeedStart = 0xDEADBEEF;
    // Fifty-five values kept within 30 bits, then two more. The read-back compares the whole
    // vector, so its length and order must come through unchanged.
    for (uint32_t i = 0; i < 55; i++) h.sharedRandom.push_back((i * 2654435761u) & 0x3FFFFFFF);
    h.sharedRandom.push_back(7);
    h.sharedRandom.push_back(38);
    h.showTips = true;
    h.reducedMotion = true;
    h.resumed = true;
    h.openedByTransition = true;
    h.playerName = "Zoë, the 2nd";
    h.classicScores = {{"RUBY", 101340}, {"LUNA", -3}};
    h.speedScores = {{"NORA", 0}};
    // The explicit length of 12 keeps every byte from the leading zero on. Building the string
    // from the literal alone would stop at that zero and give an empty string.
    h.playerFiles = {{"SavedGame.dat", std::string("\0\1\2 binary\xff", 12)}, {"empty.cfg", ""}};
    return h;
}

std::vector<Journal::Event> SampleEvents()
{
    using K = Journal::Kind;
    // Each event is {update, kind, a, x, y}. Updates rise with repeats and one large jump (200 to
    // 200000), and the events include negative and fractional coordinates and a negative wheel
    // value.
    return {{0, K::MouseMove, 0, 400, 300},   {0, K::ButtonDown, 0, 401, 299}, {3, K::MouseMove, 0, -20.375f, 650.1f},
            {3, K::ButtonUp, 0, 1.0e-3f, 599.99f},   {90, K::KeyDown, 0x25, 0, 0},   {90, K::Character, 'a', 0, 0},
            {91, K::KeyUp, 0x25, 0, 0},      {200, K::Wheel, -120, 0, 0},    {200000, K::DoubleClick, 1, 5, 6},
            {200001, K::Inactive, 0, 0, 0}};
}

// A whole journal: the start, the sample events and an ending; `eventEnds`
// gets the length of the file after each record.
std::string SampleFile(std::vector<size_t>* recordEnds = nullptr)
{
    // recordEnds gets the start record's length first, then one entry per event, then the
    // ending's. With ten events that makes twelve entries.
    std::string file = Journal::EncodeStart(SampleHeader());
    if (recordEnds) recordEnds->push_back(file.size());
    // Each record is encoded against the update of the record before it, so this chain must start
    // at 0 and follow every event, as it does on the reading side.
    int previous = 0;
    for (const Journal::Event& e : SampleEvents())
    {
        file += Journal::EncodeEvent(e, previous);
        previous = e.update;
        if (recordEnds) recordEnds->push_back(file.size());
    }
    // The ending's update, 200005, lies past the last event's update, 200001, so LastUpdate can be
    // seen to come from the ending.
    Journal::Ending ending{200005, true, 4321, 7, 88, 0x0123456789ABCDEFull};
    file += Journal::EncodeEnding(ending, previous);
    if (recordEnds) recordEnds->push_back(file.size());
    return file;
}

// Floats are compared exactly, so values such as -20.375f and 1.0e-3f must survive encoding bit
// for bit.
void ExpectSameEvent(const Journal::Event& a, const Journal::Event& b)
{
    EXPECT_EQ(a.update, b.update);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}
} // namespace

TEST(Journal, ReadsBackWhatWasWritten)
{
    Journal j;
    std::string error;
    // Read fails with an error only when the start is refused. A bad record after it is reported
    // in damage instead.
    ASSERT_TRUE(j.Read(SampleFile(), error)) << error;
    EXPECT_TRUE(j.damage.empty()) << j.damage;
    const Journal::Header want = SampleHeader();
    EXPECT_EQ(j.header.programVersion, want.programVersion);
    EXPECT_EQ(j.header.rulesVersion, Journal::kRulesVersion);
    EXPECT_EQ(j.header.mode, 3);
    EXPECT_EQ(j.header.difficulty, 1);
    EXPECT_EQ(j.header.launchSeed, 12345);
    EXPECT_EQ(j.header.boardSeedStart, 0xDEADBEEFu);
    EXPECT_EQ(j.header.sharedRandom, want.sharedRandom);
    EXPECT_TRUE(j.header.showTips && j.header.reducedMotion && j.header.resumed && j.header.openedByTransition);
    EXPECT_FALSE(j.header.colorBlind || j.header.firstGame || j.header.begloobedUnlocked);
    EXPECT_EQ(j.header.playerName, want.playerName);
    ASSERT_EQ(j.header.classicScores.size(), 2u);
    EXPECT_EQ(j.header.classicScores[1].name, "LUNA");
    EXPECT_EQ(j.header.classicScores[1].score, -3);
    ASSERT_EQ(j.header.playerFiles.size(), 2u);
    EXPECT_EQ(j.header.playerFiles[0].bytes, want.playerFiles[0].bytes);
    EXPECT_EQ(j.header.playerFiles[1].name, "empty.cfg");
    const auto events = SampleEvents();
    ASSERT_EQ(j.events.size(), events.size());
    for (size_t i = 0; i < events.size(); i++) ExpectSameEvent(j.events[i], events[i]);
    // Complete holds once the ending record has been read.
    ASSERT_TRUE(j.Complete());
    EXPECT_EQ(j.ending.update, 200005);
    EXPECT_TRUE(j.ending.closed);
    EXPECT_EQ(j.ending.score, 4321);
    EXPECT_EQ(j.ending.stateHash, 0x0123456789ABCDEFull);
    EXPECT_EQ(j.LastUpdate(), 200005);
}

// Wherever a recording stops (a crash, a kill, a full disk), the file reads
// up to its last whole record, and never past a partial one.
TEST(Journal, CutAtEveryByteReadsToTheLastWholeRecord)
{
    std::vector<size_t> ends;
    const std::string file = SampleFile(&ends);
    const size_t headerEnd = ends.front();
    for (size_t cut = 0; cut <= file.size(); cut++)
    {
        Journal j;
        std::string error;
        const bool read = j.Read(file.substr(0, cut), error);
        // Any cut inside the start record, including a cut at 0, refuses the file.
        if (cut < headerEnd)
        {
            EXPECT_FALSE(read) << "cut at " << cut;
            EXPECT_FALSE(error.empty()) << "cut at " << cut;
            continue;
        }
        ASSERT_TRUE(read) << "cut at " << cut << ": " << error;
        // Whole records before the cut: the events among them are all kept.
        size_t whole = 0;
        while (whole + 1 < ends.size() && ends[whole + 1] <= cut) whole++;
        // whole counts the records after the start that end at or before the cut. The ending is
        // one of them but is no event, hence the min: a full file gives whole 11 but 10 events.
        const size_t events = std::min(whole, SampleEvents().size());
        EXPECT_EQ(j.events.size(), events) << "cut at " << cut;
        EXPECT_EQ(j.Complete(), cut == file.size()) << "cut at " << cut;
        // A cut that lands exactly on a record end is clean. One byte past a record end leaves a
        // partial record, which shows up in damage.
        const bool onBoundary = cut == ends[whole];
        EXPECT_EQ(j.damage.empty(), onBoundary) << "cut at " << cut;
    }
}

// Any one byte changed after the header stops the reading at that record:
// the events before it are kept, none after it, none changed.
TEST(Journal, DamagedRecordStopsTheReadingThere)
{
    std::vector<size_t> ends;
    const std::string file = SampleFile(&ends);
    for (size_t at = ends.front(); at < file.size(); at++)
    {
        std::string damaged = file;
        // XOR with 0x41 always changes the byte. Every byte after the start record is tried, the
        // ending's included.
        damaged[at] = char(damaged[at] ^ 0x41);
        Journal j;
        std::string error;
        ASSERT_TRUE(j.Read(damaged, error)) << error;
        size_t record = 0;
        while (ends[record + 1] <= at) record++;
        // record is the index of the record holding the changed byte, counting from the first
        // event at 0. So a change in the first event keeps no events, and a change in the ending
        // keeps all ten but not Complete.
        EXPECT_EQ(j.events.size(), std::min(record, SampleEvents().size())) << "byte " << at;
        EXPECT_FALSE(j.damage.empty()) << "byte " << at;
        EXPECT_FALSE(j.Complete()) << "byte " << at;
    }
}

TEST(Journal, RefusesWhatItCannotPlay)
{
    const std::string good = SampleFile();
    Journal::Header otherRules = SampleHeader();
    otherRules.rulesVersion = Journal::kRulesVersion + 1;
    std::string wrongFormat = good;
    // Byte 8 gets the next format number. The expected "format" message relies on the format lying
    // at that offset.
    wrongFormat[8] = char(Journal::kFormat + 1);
    std::string damagedHeader = good;
    damagedHeader[20] = char(damagedHeader[20] ^ 1);
    Journal::Header sneakyFile = SampleHeader();
    // A player file whose name climbs out of its folder is refused with the same "damaged" message
    // as a broken header.
    sneakyFile.playerFiles = {{"../../settings.cfg", "x"}};
    const struct
    {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not a Gloob game journal"},
        {"another file", "PNG\r\n\x1a\n and more bytes", "not a Gloob game journal"},
        {"another format", wrongFormat, "format"},
        {"damaged header", damagedHeader, "damaged"},
        {"other rules", Journal::EncodeStart(otherRules), "under rules"},
        {"a file name that leaves the folder", Journal::EncodeStart(sneakyFile), "damaged"},
    };
    // Messages are matched as substrings, so the wording around them may change.
    for (const auto& c : cases)
    {
        Journal j;
        std::string error;
        EXPECT_FALSE(j.Read(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // The other rules' message names the version that recorded it.
    Journal j;
    std::string error;
    // The return value is not checked here, only that the error names the programVersion set in
    // SampleHeader.
    j.Read(Journal::EncodeStart(otherRules), error);
    EXPECT_NE(error.find("9.99"), std::string::npos) << error;
}

// Mouse moves are most of a journal: each is a handful of bytes.
TEST(Journal, EventsAreCompact)
{
    // A move one update after the previous record, at 400,300, must fit in 12 bytes.
    const std::string move = Journal::EncodeEvent({5, Journal::Kind::MouseMove, 0, 400, 300}, 4);
    EXPECT_LE(move.size(), 12u);
}
