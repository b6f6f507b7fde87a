#pragma once

#include <array>
#include <string>

// A 6x6 puzzle picture as the game's puzzle board holds it: a colour per cell and at
// most one fat gloob (a 2x2 block) whose parts know their offset to its top-left.
// Replays the game's shuffle so the generator can judge how scrambled a seed leaves
// a picture.
class PuzzleBoard final
{
  public:
    // Builds the board from the 36 cell characters of a puzzle line ("0".."7" gloobs,
    // "A".."H" a fat gloob's top-left, "I".."P" its other cells), top row first.
    explicit PuzzleBoard(const std::string& cells);

    // Shuffles with the game's rules: count slides, each of 1..12 counted one-cell
    // shifts of a random row (left) or column (up). Returns false if a slide fails to
    // finish within a generous number of shifts.
    bool Scramble(int seed, int count);

    // Number of cells whose colour differs from other's.
    int Mismatches(const PuzzleBoard& other) const;

  private:
    struct Cell
    {
        int colour = 0;
        int kind = 0; // 0 plain, 1 fat top-left, 2 fat part
        int partX = 0, partY = 0;
    };

    void ShiftRowLeft(int row);
    void ShiftColumnUp(int column);
    bool FatInLastLine() const;

    std::array<std::array<Cell, 6>, 6> cells_{}; // [column][row]
};
