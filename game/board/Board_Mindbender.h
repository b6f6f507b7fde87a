// The puzzle board: a hand-made picture of coloured gloobs scrambled by row
// and column shifts, which the player slides back into place. Nothing pops,
// falls or scores here.
#pragma once

#include "board/Board.h"

#include <string>
#include <vector>

class Board_Mindbender final : public Board
{
public:
    explicit Board_Mindbender(BoardHost* host);

    void OnDragStart(int x, int y) override;
    void OnDragEnd(int x, int y) override;
    void ShowHint() override {}
    // Nothing pops on a puzzle: the picture's groups of one colour stand
    // after a trophy award as they stood before it.
    void ResolveBoard() override {}

    // Six lines of six characters, top row first: "0"-"7" colours, "A"-"H" the
    // top-left cell of a fat gloob of colour 0-7, "I"-"P" plain colours 0-7.
    // Other characters are skipped. Shows the finished picture, glowing.
    void LoadPuzzle(const std::string& layout);
    // Scrambles the picture by `count` seeded random slides.
    void ScramblePuzzle(int seed, int count);
    bool IsSolved() const;

    // Shifts a row one cell left (axis 0) or a column one cell up (axis 1);
    // a fat gloob takes its partner line along.
    void ShiftLine(int axis, int line);
    // The opposite shift: a row one cell right, a column one cell down.
    void UnshiftLine(int axis, int line);

    uint8_t target[6][6] = {};
    bool solved = false;
    // One step of the last scramble: the line and how many single shifts it
    // took (every step ends with the picture's fat gloob whole on the board).
    struct ScrambleStep
    {
        int axis = 0, line = 0, shifts = 0;
    };
    std::vector<ScrambleStep> scrambleSteps;
};
