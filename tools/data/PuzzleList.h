#pragma once

#include <string>
#include <vector>

// Reads the hand-drawn puzzle pictures and turns them into the lines of the game's
// puzzle file.
//
// Source: "level N" headers (1..20, five pictures each, in order); "puzzle NAME
// [slides=N] [seed=N]" followed by six rows of six colour letters (r g b o y p w t,
// spaces allowed); upper case marks the one 2x2 fat gloob. Lines are formatted
// "SSS NN ROW ROW ROW ROW ROW ROW" (48 characters).
class PuzzleList final
{
  public:
    // Parses and checks the source; missing seeds are chosen so that the game's shuffle
    // leaves enough cells out of place. Throws std::runtime_error with file:line on error.
    static std::vector<std::string> Build(const std::string& text, const std::string& origin);

    // Default slide count for puzzle i (0..4) of level L (1..20): about 2 at level 1, 30 at level 20.
    static int DefaultSlides(int level, int index);

    // Cells that must be out of place after the shuffle of a level-L puzzle.
    static int RequiredMismatches(int level);
};
