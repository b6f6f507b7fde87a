#pragma once

#include <map>
#include <string>
#include <vector>

// One event on one row of one track.
struct TuneEvent
{
    int row = 0;
    int note = 0;           // 1..96, 97 = key off, 0 = none
    std::string instrument; // instrument name, empty for a key off
    int volume = -1;        // 0..64, -1 = the track's default
    int effect = 0;         // effect code, 0 = none
    int param = 0;
};

struct TunePattern
{
    std::string name;
    int rows = 32;
    std::map<std::string, std::vector<TuneEvent>> tracks; // by track name
    std::string where;
};

struct TuneTrack
{
    std::string name;
    std::string instrument;
    int volume = -1; // written on notes without their own volume; -1 = the sample's volume
};

struct TuneSong
{
    std::string name;
    bool loop = true;
    int speed = 6;
    int tempo = 125;
    std::vector<TuneTrack> tracks;
    std::vector<TunePattern> patterns;
    std::vector<std::string> order;
    std::string where;
};

// Reads one song per text file.
//
//   song NAME                the song's name (rest of the line)
//   loop yes|no              yes: jumps back to its first position at the end; no: stops
//   speed N / tempo N        ticks per row / beats per minute
//   unit N                   rows per token unless a token says ":n"
//   drum T INSTRUMENT NOTE   upper-case token T plays INSTRUMENT at NOTE
//   track NAME INSTRUMENT [vol=N]
//   pattern NAME ROWS ... end, holding lines "TRACK: tokens" ("TRACK/N: tokens"
//                            counts N rows per token on that line)
//   order NAME NAME ...
//
// Tokens: a note ("c5", "fs4", "bb3") or a drum letter, with optional ":n" (rows),
// "!n" (volume 0..64), "@name" (switch the track's instrument) and "[Xhh]" (effect
// letter and hex parameter); "." or "-" leaves a unit empty; "^" releases the note;
// "|" is ignored; "( tokens )*n" repeats. Each track line must fill the pattern exactly.
class TuneBook final
{
  public:
    // Reads a song file. Throws std::runtime_error with file:line on any error.
    static TuneSong LoadFile(const std::string& path);

    // Reads a song from text; origin names it in error messages.
    static TuneSong LoadText(const std::string& text, const std::string& origin);

    // Converts a note name to an extended-module note number (c0 = 1, c4 = 49), or 0.
    static int NoteNumber(const std::string& text);
};
