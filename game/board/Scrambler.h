// The board shuffle: every column shakes up and down, the gloobs get new
// colours so that no group stands, and the columns settle back into place.
#pragma once

#include "gui/Gadget.h"

class Board;

class Scrambler final : public Gadget
{
public:
    explicit Scrambler(Board* board);
    void Update() override;

    // Recolours the board until no group of three stands: the gloobs take the
    // colours 0..7 in turn in cell order (columns, then rows), then each cell
    // in that order a random colour, redrawn up to five more times while the
    // board holds a group; the pass repeats while a group remains.
    static void ShuffleColors(Board* board);

private:
    Board* board;
    float speed[10] = {};
    float acceleration[10] = {};
    int countdown = 80;
    int phase = 0;
};
