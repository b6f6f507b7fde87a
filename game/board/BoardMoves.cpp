// Board: Moves, hints, no-moves and scrambling.
#include "board/Board.h"
#include "board/BoardInternal.h"

#include "effects/Animators.h"
#include "board/Animator_Hint.h"
#include "App.h"
#include "base/DiagnosticLog.h"
#include "core/Draw.h"
#include "board/Gloob.h"
#include "render/Graphics.h"
#include "Platform.h"
#include "board/Scrambler.h"

#include <algorithm>
#include <cmath>

using namespace BoardInternal;

// ---------------------------------------------------------------------------
// Moves, hints and no-moves

bool Board::FatCellOnLastLine(Gloob* grid[6][6]) const
{
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (grid[c][r] && grid[c][r]->fat && (c == 5 || r == 5)) return true;
    return false;
}

// ---- The move search works on a packed copy of the grid: colours in an array
// and one bit per cell for each colour, so that a rotation costs six moves and a
// group test a few dozen bit operations. Cell (c, r) is bit r * 6 + c.

namespace
{
constexpr uint64_t kAllCells = (uint64_t(1) << 36) - 1;
constexpr uint64_t ColumnMask(int column)
{
    uint64_t m = 0;
    for (int r = 0; r < 6; r++) m |= uint64_t(1) << (r * 6 + column);
    return m;
}
constexpr uint64_t kNotColumn0 = kAllCells & ~ColumnMask(0);
constexpr uint64_t kNotColumn5 = kAllCells & ~ColumnMask(5);

struct PackedGrid
{
    uint64_t byColor[9];  // the cells of each colour (8 = rainbow)
    uint64_t part;        // a fat gloob's other cells
    uint64_t fat;         // a fat gloob's own cell
};

// The twelve lines (columns and rows), in an order shuffled anew for every search.
struct SearchLine
{
    bool row;
    int index;
};
struct LineOrder
{
    SearchLine lines[12];
    explicit LineOrder(Random& shuffle = gRandom)
    {
        for (int i = 0; i < 6; i++)
        {
            lines[2 * i] = {false, i};
            lines[2 * i + 1] = {true, i};
        }
        for (int i = 0; i < 12; i++) std::swap(lines[i], lines[shuffle.Get(12)]);
    }
    const SearchLine* begin() const { return lines; }
    const SearchLine* end() const { return lines + 12; }
};

PackedGrid Pack(Gloob* const grid[6][6])
{
    PackedGrid p{};
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            const Gloob* g = grid[c][r];
            if (!g || g->color < 0 || g->color > 8) continue;
            uint64_t bit = uint64_t(1) << (r * 6 + c);
            p.byColor[g->color] |= bit;
            if (g->fatPart) p.part |= bit;
            if (g->fat) p.fat |= bit;
        }
    return p;
}

// Moves every cell of a line one place toward index 0 (rows left, columns up).
uint64_t RotateMask(uint64_t m, bool row, int line)
{
    if (row)
    {
        int shift = line * 6;
        uint64_t segment = (m >> shift) & 0x3F;
        uint64_t rotated = (segment >> 1) | ((segment & 1) << 5);
        return (m & ~(uint64_t(0x3F) << shift)) | (rotated << shift);
    }
    uint64_t column = ColumnMask(0) << line;
    uint64_t bits = m & column;
    uint64_t rotated = (bits >> 6) | ((bits & (uint64_t(1) << line)) << 30);
    return (m & ~column) | rotated;
}

void RotatePacked(PackedGrid& p, bool row, int line)
{
    for (uint64_t& m : p.byColor) m = RotateMask(m, row, line);
    p.part = RotateMask(p.part, row, line);
    p.fat = RotateMask(p.fat, row, line);
}

bool PackedFatOnLastLine(const PackedGrid& p) { return (p.fat & (ColumnMask(5) | (uint64_t(0x3F) << 30))) != 0; }

// A group of three: cells of one colour joined side by side (no wrap), fat
// parts joining but not counting as members.
bool PackedHasGroup(const PackedGrid& p)
{
    for (uint64_t left : p.byColor)
    {
        while (__builtin_popcountll(left & ~p.part) >= 3)
        {
            uint64_t group = left & (~left + 1);
            uint64_t before = 0;
            while (group != before)
            {
                before = group;
                group |= ((group << 1) & kNotColumn0) | ((group >> 1) & kNotColumn5) | (group << 6) | (group >> 6);
                group &= left;
            }
            if (__builtin_popcountll(group & ~p.part) >= 3) return true;
            left &= ~group;
        }
    }
    return false;
}
} // namespace

bool Board::HasAnyMove()
{
    LineOrder order;
    const PackedGrid base = Pack(cells);
    for (const SearchLine& line : order)
    {
        int partner = PartnerLine(cells, line.row, line.index);
        PackedGrid g = base;
        for (int k = 0; k < 7; k++)
        {
            // Columns move up, rows to the left.
            RotatePacked(g, line.row, line.index);
            if (partner >= 0) RotatePacked(g, line.row, partner);
            if (PackedFatOnLastLine(g)) continue;
            if (PackedHasGroup(g)) return true;
        }
    }
    return false;
}

bool Board::LineHasLock(bool row, int line, int partner) const
{
    for (int i = 0; i < 6; i++)
    {
        const Gloob* a = row ? cells[i][line] : cells[line][i];
        const Gloob* b = partner < 0 ? nullptr : (row ? cells[i][partner] : cells[partner][i]);
        if ((a && a->locked) || (b && b->locked)) return true;
    }
    return false;
}

MoveLine Board::FindMove(bool respectLocks, Random& shuffle)
{
    LineOrder order(shuffle);
    MoveLine result;
    hintIsFat = false;
    // Holes get new gloobs, so that a search also works while holes exist.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!cells[c][r])
            {
                cells[c][r] = new Gloob(this);
                pieces.Add(cells[c][r]);
            }
    const PackedGrid base = Pack(cells);
    for (const SearchLine& line : order)
    {
        int partner = PartnerLine(cells, line.row, line.index);
        // A line that a lock pins (or whose partner a lock pins) cannot be moved.
        if (respectLocks && LineHasLock(line.row, line.index, partner)) continue;
        PackedGrid g = base;
        for (int k = 1; k <= 7; k++)
        {
            RotatePacked(g, line.row, line.index);
            if (partner >= 0) RotatePacked(g, line.row, partner);
            if (PackedFatOnLastLine(g) || !PackedHasGroup(g)) continue;

            // Found: redo this rotation on the real grid to name the move.
            Gloob* before[6][6];
            std::copy(&cells[0][0], &cells[0][0] + 36, &before[0][0]);
            RotateLine(cells, line.row, line.index, -k);
            if (partner >= 0) RotateLine(cells, line.row, partner, -k);
            std::vector<Cell> groupCells;
            FindGroups(&groupCells, false);
            // The last group cell that lies in the moved line(s).
            const Cell* chosen = nullptr;
            for (const Cell& gc : groupCells)
            {
                int idx = line.row ? gc.row : gc.column;
                if (idx == line.index || idx == partner) chosen = &gc;
            }
            if (chosen)
            {
                Gloob* moved = cells[chosen->column][chosen->row];
                for (int c = 0; c < 6 && !result.Valid(); c++)
                    for (int r = 0; r < 6; r++)
                        if (before[c][r] == moved)
                        {
                            float add = moved->fat ? 40.0f : 0.0f;
                            hintIsFat = moved->fat;
                            result.fat = moved->fat;
                            result.fromX = 80.0f * float(c) + add;
                            result.fromY = 80.0f * float(r) + add;
                            result.toX = 80.0f * float(chosen->column) + add;
                            result.toY = 80.0f * float(chosen->row) + add;
                            break;
                        }
            }
            std::copy(&before[0][0], &before[0][0] + 36, &cells[0][0]);
            if (result.Valid()) return result;
        }
    }
    return result;
}

void Board::RemoveHint()
{
    if (hint)
    {
        hint->Kill();
        hint->board = nullptr;
        hint = nullptr;
    }
}

void Board::ShowArrow(const MoveLine& line, bool fat, bool firstMove)
{
    RemoveHint();
    if (!line.Valid() || !host) return;
    OnHintShown(line.fromX + 40, line.fromY + 40, line.toX + 40, line.toY + 40, fat);
    Point origin = GetScreenPosition();
    bool edge = false;
    if (fat)
    {
        // Would the fat gloob, moved in the hint's direction, leave the board?
        float dx = line.toX - line.fromX, dy = line.toY - line.fromY;
        float endX = line.fromX - 40 + dx, endY = line.fromY - 40 + dy;
        edge = endX < 0 || endY < 0 || endX > 320 || endY > 320;
    }
    hint = new Animator_Hint(origin.x + line.fromX + 40, origin.y + line.fromY + 40, origin.x + line.toX + 40,
                             origin.y + line.toY + 40, edge, fat);
    hint->firstMove = firstMove;
    hint->board = this;
    host->Effects().Add(hint);
}

void Board::ShowHint()
{
    if (IsFalling()) return;
    RemoveHint();
    if (AnyCellEmpty()) return;
    MoveLine move = FindMove(true);
    if (move.Valid())
    {
        hintLine = move;
        ShowArrow(hintLine, hintIsFat, false);
    }
    else
    {
        settleCheckPending = true;
    }
}

void Board::ShowStoredHint()
{
    if (!hintLine.Valid())
    {
        ShowHint();
        return;
    }
    ShowArrow(hintLine, hintIsFat, false);
}

void Board::CheckForMoves()
{
    if (IsFalling() || IsDragging() || AnyCellEmpty()) return;
    // The level-end sequence gives the board new colours: the board that
    // comes out of it is the one checked, once the sequence has ended.
    if (host && host->ShowsLevelEndDialog()) return;
    settleCheckPending = false;
    MoveLine move = FindMove(true);
    if (move.Valid()) return;
    if (FindGroups(nullptr, true))
    {
        settleCheckPending = true;
        return;
    }
    ReportNoMoves();
    lockBumped = false;
}

void Board::ReportNoMoves()
{
    if (host) host->ShowNoMoves();
}

void Board::UpdateIdleHint()
{
    GameMode mode = Mode();
    bool expert = CurrentDifficulty() == Difficulty::Expert;
    // Zen blinks its hint button after a while whatever the tips setting.
    bool allowed = (TipsOn() || mode == GameMode::Zen) && !IsDragging() &&
                   (mode == GameMode::Zen || (mode != GameMode::Begloobed && mode != GameMode::Mindbender && !expert));
    if (!allowed) return;
    idleTicks++;
    if (idleTicks > 5000) idleTicks = 0;
    if (host)
    {
        if (idleTicks == 1500) host->SetHintBlink(200);
        if (idleTicks == 2500) host->SetHintBlink(300);
        if (idleTicks == 4500) host->SetHintBlink(400);
    }
    if ((idleTicks == 2000 || idleTicks == 3000 || idleTicks == 4000) && !expert && !AnyCellEmpty())
    {
        MoveLine move = FindMove(true);
        if (!move.Valid()) return;
        int c = int(move.fromX) / 80, r = int(move.fromY) / 80;
        Gloob* g = OwnerAt(c, r);
        if (!g) return;
        wiggleGloob = g;
        wiggleTicks = 120;
        if (idleTicks == 3000)
        {
            g->shake = 1.5f;
            g->Wake();
        }
        if (idleTicks == 4000)
        {
            g->shake = 2;
            wiggleTicks = 180;
            g->Wake();
        }
    }
}

void Board::PlantMove()
{
    while (true)
    {
        int s = 3 + gRandom.Get(2), r = 1 + gRandom.Get(3), k = gRandom.Get(gGloobColorCount);
        Gloob* a = cells[s][r];
        Gloob* b = cells[s + 1][r];
        if (!a || !b || a->fat || a->fatPart || b->fat || b->fatPart) return;
        int oldA = a->color, oldB = b->color;
        a->color = b->color = k;
        if (FindGroups(nullptr, true))
        {
            a->color = oldA;
            b->color = oldB;
            continue;
        }
        for (int attempt = 0; attempt < 101; attempt++)
        {
            int col = gRandom.Get(3);
            int t = r + (gRandom.Get(2) ? 1 : -1);
            Gloob* third = cells[col][t];
            if (!third || third->fat || third->fatPart) continue;
            int old = third->color;
            third->color = k;
            if (FindGroups(nullptr, true))
            {
                third->color = old;
                continue;
            }
            int target = col == s - 1 ? s + 1 : s;
            hintLine.fromX = 80.0f * float(col);
            hintLine.fromY = 80.0f * float(t);
            hintLine.toX = 80.0f * float(target);
            hintLine.toY = 80.0f * float(t);
            hintIsFat = false;
            ShowStoredHint();
            if (hint) hint->firstMove = true;
            return;
        }
    }
}

void Board::StartScramble()
{
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!cells[c][r])
            {
                cells[c][r] = new Gloob(this);
                pieces.Add(cells[c][r]);
            }
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->locked = false;
    auto* s = new Scrambler(this);
    AddChild(s);
    scrambler = s;
}

void Board::FillWithoutMatches()
{
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->ResetLooks(false);
    // Fat parts are plain gloobs again: the grid holds 36 independent cells.
    for (int guard = 0; guard < 1000 && FindGroups(nullptr, true); guard++)
    {
        std::vector<Cell> groupCells;
        FindGroups(&groupCells, false);
        for (const Cell& c : groupCells)
            if (cells[c.column][c.row]) cells[c.column][c.row]->Recolor(gRandom);
    }
    // New colours with no group standing and at least one move to make: a
    // colouring without a move is drawn again. The bound only matters when
    // very few colours are in play.
    for (int attempt = 0; attempt < 100; attempt++)
    {
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
            {
                Gloob* g = cells[c][r];
                if (!g) continue;
                g->Recolor(gRandom);
                for (int guard = 0; guard < 100 && StandsInGroup(c, r); guard++) g->Recolor(gRandom);
            }
        if (!FindGroups(nullptr, true) && HasAnyMove()) break;
    }
    // The new level's board is checked like every settled board: should it
    // still have no move the player can make, the no-moves flow comes at once.
    settleCheckPending = true;
}

