// Running totals of what happened in play since the program started, printed
// by headless runs and self-play.
#pragma once

struct PlayStats
{
    int moves = 0, pops = 0, supers = 0, fats = 0, rainbows = 0, locks = 0, cascades = 0, noMoves = 0;
};
