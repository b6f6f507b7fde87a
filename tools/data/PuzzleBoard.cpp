/*
 * Holds a 6x6 board of coloured cells, indexed [column][row], with an optional fat block whose
 * four cells move together. Scramble draws its slides from GameRandom and carries them out with
 * the two shift methods, which rotate one line and, when the fat block crosses it, the
 * neighbouring line too. FatInLastLine marks positions where the block would straddle the edge,
 * and Mismatches scores the result against an untouched board.
 */
#include "PuzzleBoard.h"

#include "GameRandom.h"

PuzzleBoard::PuzzleBoard(const std::string& cells)
{
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column)
        {
            // The string needs at least 36 characters, read row by row; characters outside the
            // three ranges leave a plain cell of colour 0.
            const char c = cells[static_cast<std::size_t>(row * 6 + column)];
            Cell& cell = cells_[column][row];
            if (c >= '0' && c <= '9')
                cell.colour = c - '0';
            else if (c >= 'A' && c <= 'H')
            {
                cell.colour = c - 'A';
                cell.kind = 1;
                const int parts[3][2] = {{1, 0}, {0, 1}, {1, 1}};
                for (const auto& p : parts)
                {
                    // The three other cells sit right, below and diagonal, wrapping mod 6, and
                    // point back to the top-left; their own 'I'..'P' characters set only their
                    // colour.
                    Cell& part = cells_[(column + p[0]) % 6][(row + p[1]) % 6];
                    part.kind = 2;
                    part.partX = -p[0];
                    part.partY = -p[1];
                }
            }
            else if (c >= 'I' && c <= 'P')
                cell.colour = c - 'I';
        }
}

void PuzzleBoard::ShiftRowLeft(int row)
{
    int partner = -1;
    for (int column = 0; column < 6 && partner < 0; ++column)
    {
        const Cell& cell = cells_[column][row];
        // The first fat cell in the row picks the partner: a bottom part (partY set) drags the row
        // above, a top cell the row below, so for a block on rows 2 and 3 shifting either row
        // moves both.
        if (cell.kind == 1) partner = (row + 1) % 6;
        if (cell.kind == 2) partner = cell.partY != 0 ? (row + 5) % 6 : (row + 1) % 6;
    }
    for (int line : {row, partner})
    {
        if (line < 0) continue;
        const Cell first = cells_[0][line];
        for (int column = 0; column < 5; ++column)
            cells_[column][line] = cells_[column + 1][line];
        cells_[5][line] = first;
    }
}

void PuzzleBoard::ShiftColumnUp(int column)
{
    int partner = -1;
    for (int row = 0; row < 6 && partner < 0; ++row)
    {
        const Cell& cell = cells_[column][row];
        if (cell.kind == 1) partner = (column + 1) % 6;
        if (cell.kind == 2) partner = cell.partX != 0 ? (column + 5) % 6 : (column + 1) % 6;
    }
    for (int line : {column, partner})
    {
        if (line < 0) continue;
        const Cell first = cells_[line][0];
        for (int row = 0; row < 5; ++row)
            cells_[line][row] = cells_[line][row + 1];
        cells_[line][5] = first;
    }
}

bool PuzzleBoard::FatInLastLine() const
{
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            if (cells_[column][row].kind == 1 && (column == 5 || row == 5)) return true;
    return false;
}

bool PuzzleBoard::Scramble(int seed, int count)
{
    GameRandom random(static_cast<std::uint32_t>(seed));
    for (int slide = 0; slide < count; ++slide)
    {
        const int column = random.Get(6);
        const int row = random.Get(6);
        const int axis = random.Get(2);
        const int steps = random.Get(12) + 1;
        int counted = 0;
        for (int tries = 0; counted < steps; ++tries)
        {
            // Shifts that leave the top-left in the last column or row are made but not counted;
            // after 100 tries the slide gives up.
            if (tries > 100) return false;
            if (axis == 0)
                ShiftRowLeft(row);
            else
                ShiftColumnUp(column);
            if (!FatInLastLine()) ++counted;
        }
    }
    return true;
}

// Only colour is compared; kind and part offsets are ignored.
int PuzzleBoard::Mismatches(const PuzzleBoard& other) const
{
    int count = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            if (cells_[column][row].colour != other.cells_[column][row].colour) ++count;
    return count;
}
