// The twenty-six trophies by name. The numbers are the trophies' own: they
// name the pictures ("t07"), the keys of the player's record ("T7") and the
// places in the trophy room, so they never change.
#pragma once

enum class Trophy : int
{
    SevenAtOnce = 1,
    EightAtOnce = 2,
    GloobBingo = 3,
    TenGrand = 4,
    HundredGrand = 5,
    MillionPops = 6,
    BigBoy = 7,
    FatBlaster = 8,
    Reactor = 9,
    GloobBomber = 10,
    SpeedFreak = 11,
    TenLevels = 12,
    SpeedMaster = 13,
    LockMaster = 14,
    SpeedDemon = 15,
    TripleCombo = 16,
    QuadCombo = 17,
    TripleBoomer = 18,
    QuadBoomer = 19,
    Flawless = 20,
    Puzzler = 21,
    Psychic = 22,
    MentalistMaster = 23,
    MentalistSupremo = 24,
    Collector = 25,
    Brainiac = 26,
};

// The trophy's number (1..26).
constexpr int TrophyNumber(Trophy trophy) { return static_cast<int>(trophy); }
