// The board shuffle: every column shakes up and down, the gloobs get new
// colours so that no group stands, and the columns settle back into place.
#pragma once

#include "Gadget.h"

class Board;

class Scrambler final : public Gadget
{
public:
    explicit Scrambler(Board* board);
    void Update() override;

    // Recolours the board until no group of three stands.
    static void ShuffleColors(Board* board);

private:
    Board* board;
    float speed[10] = {};
    float acceleration[10] = {};
    int countdown = 80;
    int phase = 0;
};
