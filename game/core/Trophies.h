// The twenty-six trophies: their titles, descriptions, pictures and places in
// the trophy room, and the player's record of them in "INFO.CFG" (which
// trophies are owned, when each was received, and the three lifetime pop
// counters that some of them count toward).
#pragma once

#include "base/Point.h"
#include "base/String.h"

namespace Trophies
{
constexpr int kCount = 26;
// Awarded by itself once every other trophy is owned.
constexpr int kCollector = 25;
// The lifetime counters' marks (a trophy once the count is above the mark).
constexpr int kTenGrand = 10000;
constexpr int kHundredGrand = 100000;
constexpr int kMillion = 1000000;
constexpr int kFatMark = 1000;
constexpr int kSuperMark = 1000;
// The trophy room's secret: clicking these owned trophies in this order
// unlocks the bonus mode.
constexpr int kSecretSequence[5] = {7, 19, 2, 24, 11};

// Title and description of trophy n (1..26); empty outside.
const char* Title(int n);
const char* Description(int n);
// The large picture of trophy n ("textures\trophies\t07").
String ImageName(int n);
// Top-left corner of trophy n's frame of the trophy strip in the trophy room.
Point RoomPosition(int n);
// "Received March 1st, 2007 at 12:05pm" for the given local date and time
// (month 1..12, hour 0..23).
String AwardText(int month, int day, int year, int hour, int minute);
// The same for the current local clock.
String AwardTextNow();
// The key of trophy n in the player's settings file ("T7").
String Key(int n);

// A player's trophies and counters as stored in "INFO.CFG". A missing or
// damaged file reads as no trophies and zero counters; a counter that cannot
// be negative reads as 0 when the file says otherwise.
struct Record
{
    bool owned[kCount + 1] = {};
    String awardText[kCount + 1];
    int totalPopped = 0;
    int totalPoppedFatties = 0;
    int totalPoppedSupers = 0;

    void Load(const std::string& path);
    bool AllButCollectorOwned() const;
};

// Records trophy n as received now in the file (other keys stay as they are)
// and writes it at once.
void Store(const std::string& path, int n);
// Writes the three counters into the file, keeping everything else in it.
void StoreCounters(const std::string& path, int popped, int fatties, int supers);
} // namespace Trophies
