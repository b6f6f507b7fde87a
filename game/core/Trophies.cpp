/*
 * Keeps the trophies' table of titles, descriptions and trophy-room positions, indexed by trophy
 * number from 1 to kCount, and reads and writes the player's awards in a registry file. Look-ups
 * with a number outside that range fall back to empty text, the first trophy's image or the origin
 * rather than failing. Each award is a registry entry named by Key holding the text from
 * AwardText, and the lifetime pop counters sit beside them. Record::Load reads the awards and
 * counters back, and Store and StoreCounters write them.
 */
#include "core/Trophies.h"

#include "Platform.h"
#include "base/Registry.h"
#include "base/TextFormat.h"
#include "base/Translation.h"

#include <algorithm>

namespace Trophies
{
namespace
{
// Title and description are untranslated text marked by TrNoop; Title and Description translate
// them with Tr on each look-up.
struct Entry
{
    const char* title;
    const char* description;
    // Position in the trophy room; some x values are negative.
    float x, y;
};

// Indexed by trophy number; entry 0 is empty.
const Entry kTable[kCount + 1] = {
    {"", "", 0, 0},
    {TrNoop("SEVEN AT ONCE!"), TrNoop("For popping seven Gloobs as one group!"), -19, 75},
    {TrNoop("EIGHT AT ONCE!"), TrNoop("For popping eight or more Gloobs as one group!"), 62, 39},
    {TrNoop("GLOOB BINGO!"), TrNoop("For popping across the whole board with one color!"), 56, 121},
    {TrNoop("TEN GRAND!"), TrNoop("For popping 10,000 Gloobs!"), 98, 303},
    {TrNoop("HUNDRED GRAND!"), TrNoop("For popping 100,000 Gloobs!"), 100, 209},
    {TrNoop("MILLION GLOOB MAN!"), TrNoop("For popping 1,000,000 Gloobs!"), 218, 220},
    {TrNoop("BIG BOY"), TrNoop("For sparing all Fat Gloobs in a game!"), -28, 284},
    {TrNoop("FAT BLASTER"), TrNoop("For popping 1,000 Fat Gloobs!"), 657, 129},
    {TrNoop("REACTOR!"), TrNoop("For causing a seven-step cascade!"), 371, 412},
    {TrNoop("GLOOBBOMBER!"), TrNoop("For popping 1,000 Super Gloobs!"), 288, 409},
    {TrNoop("SPEED FREAK!"), TrNoop("For clearing two Speed Levels without getting a lock!"), 451, 371},
    {TrNoop("GLOOB 10!"), TrNoop("For reaching level 10 in Classic or Speed Gloob!"), 560, 163},
    {TrNoop("SPEED MASTER!"), TrNoop("For clearing two Speed Levels without getting a warning!"), 447, 225},
    {TrNoop("LOCKMASTER!"), TrNoop("For removing three or more locks in one sweep!"), -19, 179},
    {TrNoop("SPEED DEMON!"), TrNoop("For passing Speed Level 5 without getting a lock!"), 471, 103},
    {TrNoop("TRIPLE COMBO!"), TrNoop("For making a triple combo!"), 20, 375},
    {TrNoop("QUAD COMBO!"), TrNoop("For making a quadruple combo!"), 131, 406},
    {TrNoop("TRIPLE BOOMER"), TrNoop("For exploding three Super Gloobs at once!"), 218, 355},
    {TrNoop("QUAD BOOMER"), TrNoop("For exploding four Super Gloobs at once!"), 332, 299},
    {TrNoop("FLAWLESS!"), TrNoop("For playing an entire game without a bad move!"), 175, 100},
    {TrNoop("PUZZLER"), TrNoop("For reaching level 10 in Voda Rezira!"), 541, 299},
    {TrNoop("PSYCHIC"), TrNoop("For solving all puzzles through level 10 in Voda Rezira!"), 645, 356},
    {TrNoop("MENTALIST MASTER"), TrNoop("For reaching level 20 in Voda Rezira!"), 545, 392},
    {TrNoop("MENTALIST SUPREMO"), TrNoop("For solving all Voda Rezira puzzles!"), 630, 245},
    {TrNoop("TROPHY COLLECTOR!"), TrNoop("For obtaining every other trophy!"), 328, 128},
    {TrNoop("BRAINIAC"), TrNoop("For playing an entire game without using hints!"), 579, 60},
};

// Rejects 0, the empty entry, as well as anything past kCount, so kTable is never read out of
// range.
bool Valid(int n) { return n >= 1 && n <= kCount; }
} // namespace

const char* Title(int n) { return Valid(n) ? Tr(kTable[n].title) : ""; }
const char* Description(int n) { return Valid(n) ? Tr(kTable[n].description) : ""; }
// %.2d pads to two digits: trophy 7 gives "textures\trophies\t07".
String ImageName(int n) { return String::Format("textures\\trophies\\t%.2d", Valid(n) ? n : 1); }
Point RoomPosition(int n) { return Valid(n) ? Point(kTable[n].x, kTable[n].y) : Point(0, 0); }
// Registry entry name, such as "T12" for trophy 12; Load and Store both go through it.
String Key(int n) { return String::Format("T%d", n); }

// The placeholders are filled in order: {1} with the date, {2} with the time.
String AwardText(int month, int day, int year, int hour, int minute)
{
    // TRANSLATORS: {1} is a date ("March 3rd, 2007"), {2} a time of day ("3:05pm").
    return Fill(Tr("Received {1} at {2}"), FormatDate(month, day, year), FormatTime(hour, minute));
}

String AwardTextNow()
{
    int hour = 0, minute = 0, month = 1, day = 1, year = 2000;
    platform::LocalTime(hour, minute, month, day, year);
    return AwardText(month, day, year, hour, minute);
}

void Record::Load(const std::string& path)
{
    *this = Record();
    Registry store;
    store.readOnly = true;
    store.Load(path);
    // An entry's presence alone marks the trophy owned; its value is the award text shown for it.
    for (int n = 1; n <= kCount; n++)
        if (Registry::Entry* e = store.Find(Key(n)))
        {
            owned[n] = true;
            awardText[n] = e->value;
        }
    // A negative stored count reads as 0.
    totalPopped = std::max(0, store.GetInt("TotalPopped"));
    totalPoppedFatties = std::max(0, store.GetInt("TotalPoppedFatties"));
    totalPoppedSupers = std::max(0, store.GetInt("TotalPoppedSupers"));
}

bool Record::AllButCollectorOwned() const
{
    // The collector trophy is left out of the check, since it is the one awarded once every other
    // is owned.
    for (int n = 1; n <= kCount; n++)
        if (n != kCollector && !owned[n]) return false;
    return true;
}

void Store(const std::string& path, int n)
{
    // Writes nothing for a number outside 1..kCount.
    if (!Valid(n)) return;
    Registry store;
    // The file is loaded before the entry is set, so the other awards already in it stay in the
    // store.
    store.Load(path);
    store.SetString(Key(n), AwardTextNow());
    store.Close();
}

void StoreCounters(const std::string& path, int popped, int fatties, int supers)
{
    Registry store;
    store.Load(path);
    // The stored totals are replaced by the values given, not added to.
    store.SetInt("TotalPopped", popped);
    store.SetInt("TotalPoppedFatties", fatties);
    store.SetInt("TotalPoppedSupers", supers);
    store.Close();
}
} // namespace Trophies
