#include "core/Trophies.h"

#include "Platform.h"
#include "base/Registry.h"
#include "base/TextFormat.h"

#include <algorithm>

namespace Trophies
{
namespace
{
struct Entry
{
    const char* title;
    const char* description;
    float x, y;
};

// Indexed by trophy number; entry 0 is empty.
const Entry kTable[kCount + 1] = {
    {"", "", 0, 0},
    {"SEVEN AT ONCE!", "For popping seven Gloobs as one group!", -19, 75},
    {"EIGHT AT ONCE!", "For popping eight or more Gloobs as one group!", 62, 39},
    {"GLOOB BINGO!", "For popping across the whole board with one color!", 56, 121},
    {"TEN GRAND!", "For popping 10,000 Gloobs!", 98, 303},
    {"HUNDRED GRAND!", "For popping 100,000 Gloobs!", 100, 209},
    {"MILLION GLOOB MAN!", "For popping 1,000,000 Gloobs!", 218, 220},
    {"BIG BOY", "For sparing all Fat Gloobs in a game!", -28, 284},
    {"FAT BLASTER", "For popping 1,000 Fat Gloobs!", 657, 129},
    {"REACTOR!", "For causing a seven-step cascade!", 371, 412},
    {"GLOOBBOMBER!", "For popping 1,000 Super Gloobs!", 288, 409},
    {"SPEED FREAK!", "For clearing two Speed Levels without getting a lock!", 451, 371},
    {"GLOOB 10!", "For reaching level 10 in Classic or Speed Gloob!", 560, 163},
    {"SPEED MASTER!", "For clearing two Speed Levels without getting a warning!", 447, 225},
    {"LOCKMASTER!", "For removing three or more locks in one sweep!", -19, 179},
    {"SPEED DEMON!", "For passing Speed Level 5 without getting a lock!", 471, 103},
    {"TRIPLE COMBO!", "For making a triple combo!", 20, 375},
    {"QUAD COMBO!", "For making a quadruple combo!", 131, 406},
    {"TRIPLE BOOMER", "For exploding three Super Gloobs at once!", 218, 355},
    {"QUAD BOOMER", "For exploding four Super Gloobs at once!", 332, 299},
    {"FLAWLESS!", "For playing an entire game without a bad move!", 175, 100},
    {"PUZZLER", "For reaching level 10 in Voda Rezira!", 541, 299},
    {"PSYCHIC", "For solving all puzzles through level 10 in Voda Rezira!", 645, 356},
    {"MENTALIST MASTER", "For reaching level 20 in Voda Rezira!", 545, 392},
    {"MENTALIST SUPREMO", "For solving all Voda Rezira puzzles!", 630, 245},
    {"TROPHY COLLECTOR!", "For obtaining every other trophy!", 328, 128},
    {"BRAINIAC", "For playing an entire game without using hints!", 579, 60},
};

bool Valid(int n) { return n >= 1 && n <= kCount; }
} // namespace

const char* Title(int n) { return Valid(n) ? kTable[n].title : ""; }
const char* Description(int n) { return Valid(n) ? kTable[n].description : ""; }
String ImageName(int n) { return String::Format("textures\\trophies\\t%.2d", Valid(n) ? n : 1); }
Point RoomPosition(int n) { return Valid(n) ? Point(kTable[n].x, kTable[n].y) : Point(0, 0); }
String Key(int n) { return String::Format("T%d", n); }

String AwardText(int month, int day, int year, int hour, int minute)
{
    return String::Format("Received %s at %s", FormatDate(month, day, year).c_str(), FormatTime(hour, minute).c_str());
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
    for (int n = 1; n <= kCount; n++)
        if (Registry::Entry* e = store.Find(Key(n)))
        {
            owned[n] = true;
            awardText[n] = e->value;
        }
    totalPopped = std::max(0, store.GetInt("TotalPopped"));
    totalPoppedFatties = std::max(0, store.GetInt("TotalPoppedFatties"));
    totalPoppedSupers = std::max(0, store.GetInt("TotalPoppedSupers"));
}

bool Record::AllButCollectorOwned() const
{
    for (int n = 1; n <= kCount; n++)
        if (n != kCollector && !owned[n]) return false;
    return true;
}

void Store(const std::string& path, int n)
{
    if (!Valid(n)) return;
    Registry store;
    store.Load(path);
    store.SetString(Key(n), AwardTextNow());
    store.Close();
}

void StoreCounters(const std::string& path, int popped, int fatties, int supers)
{
    Registry store;
    store.Load(path);
    store.SetInt("TotalPopped", popped);
    store.SetInt("TotalPoppedFatties", fatties);
    store.SetInt("TotalPoppedSupers", supers);
    store.Close();
}
} // namespace Trophies
