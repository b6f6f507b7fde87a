// Board: its part of a saved game. Writing is a plain dump of the grid and the
// rule state; reading checks every field before anything touches the live
// board, so a damaged or hostile file can only be refused, never half-applied.
#include "board/Board.h"

#include "base/FieldReader.h"
#include "board/Gloob.h"
#include "base/IOBuffer.h"
#include "board/Scrambler.h"

#include <cmath>

namespace
{
// Wide enough for every value play produces, narrow enough that no later
// arithmetic on the value can overflow.
constexpr float kAnyPosition = 100000.0f;
}  // namespace

bool Board::AtRest() const
{
    return falling.empty() && !refillPending && !IsSlidingBack() && !IsDragging() && !scrambler &&
           pendingScores.empty() && !AnyCellEmpty();
}

bool Board::SettleForSave(int limit)
{
    CancelDrag();
    for (int i = 0; i < limit && !AtRest(); i++)
    {
        Update();
        // The scramble is a child gadget; it is not run by the Board's update.
        if (scrambler) scrambler->Update();
    }
    return AtRest();
}

void Board::WriteRecord(IOBuffer& out) const
{
    out.WriteBool(fatAllowed);
    out.WriteFloat(doorsPosition);
    out.WriteBool(doorsClosing);
    out.WriteBool(doorsOpening);
    out.WriteInt(lockChance);
    out.WriteInt(allowedLocks);
    out.WriteBool(piecesRemoved);
    out.WriteBool(fullRefill);
    out.WriteInt(cascadeStep);
    out.WriteBool(quickPreview);
    out.WriteInt(lockSkip);
    out.WriteInt(carriedSupers);
    out.WriteBool(dragStarted);
    out.WriteInt(lockSkipChance);
    for (float v : columnOffset) out.WriteFloat(v);
    for (float v : rowOffset) out.WriteFloat(v);
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            const Gloob* g = cells[c][r];
            out.WriteBool(g != nullptr);
            if (!g) continue;
            out.WriteBool(false);  // reserved
            out.WriteInt(g->color);
            out.WriteInt(g->eyeStyle);
            out.WriteFloat(g->eyeOffsetX);
            out.WriteFloat(g->eyeOffsetY);
            out.WriteInt(g->pupilStyle);
            out.WriteFloat(g->lookAngle);
            out.WriteBool(g->fat);
            out.WriteBool(g->fatPart);
            out.WriteFloat(g->partOffsetX);
            out.WriteFloat(g->partOffsetY);
            out.WriteBool(g->locked);
            out.WriteFloat(g->scale);
            out.WriteBool(g->super);
        }
    // A scramble is always run to its end before saving (its shake lives in
    // the scramble gadget), so no scramble record follows.
    out.WriteBool(false);
}

bool Board::ReadRecord(IOBuffer& in, BoardRecord& record)
{
    FieldReader f(in);
    record.fatAllowed = f.Flag();
    record.doorsPosition = f.Float(0, 265);
    record.doorsClosing = f.Flag();
    record.doorsOpening = f.Flag();
    record.lockChance = f.Int(0, 100);
    record.allowedLocks = f.Int(0, 36);
    record.piecesRemoved = f.Flag();
    record.fullRefill = f.Flag();
    record.cascadeStep = f.Int(0, 1000);
    record.quickPreview = f.Flag();
    record.lockSkip = f.Int(-100000, 100000);
    record.carriedSupers = f.Int(0, 36);
    record.dragStarted = f.Flag();
    record.lockSkipChance = f.Int(-100000, 100);
    for (float& v : record.columnOffset) v = f.Float(-480, 480);
    for (float& v : record.rowOffset) v = f.Float(-480, 480);
    for (int c = 0; c < 6 && f.Good(); c++)
        for (int r = 0; r < 6 && f.Good(); r++)
        {
            BoardRecord::CellRecord& cell = record.cells[c][r];
            cell = BoardRecord::CellRecord();
            cell.filled = f.Flag();
            if (!cell.filled) continue;
            f.Flag();  // reserved: ignored, but still a flag
            cell.color = f.Int(0, 8);
            cell.eyeStyle = f.Int(0, 3);
            cell.eyeOffsetX = f.Float(-kAnyPosition, kAnyPosition);
            cell.eyeOffsetY = f.Float(-kAnyPosition, kAnyPosition);
            cell.pupilStyle = f.Int(0, 5);
            cell.lookAngle = f.Float(-kAnyPosition, kAnyPosition);
            cell.fat = f.Flag();
            cell.fatPart = f.Flag();
            cell.partOffsetX = f.Float(-1, 0);
            cell.partOffsetY = f.Float(-1, 0);
            cell.locked = f.Flag();
            cell.scale = f.Float(0, 10);
            cell.super = f.Flag();
        }
    if (f.Flag())
    {
        // A running scramble: read and checked so that the record stays in
        // step, then dropped (the board is restored at rest).
        for (int i = 0; i < 10; i++)
        {
            f.Float(-kAnyPosition, kAnyPosition);
            f.Float(-kAnyPosition, kAnyPosition);
        }
        f.Int(0, 80);
        f.Int(0, 1);
    }
    if (!f.Good()) return false;

    // The cells must describe a board the rules can play: a fat gloob fills
    // the 2 x 2 square right and below of its cell without wrapping, its three
    // parts point back at it and wear its colour; no part stands alone.
    const int parts[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            const BoardRecord::CellRecord& cell = record.cells[c][r];
            if (!cell.filled) continue;
            if (cell.fat && cell.fatPart) return false;
            auto whole = [](float v) { return v == 0 || v == -1; };
            if (!whole(cell.partOffsetX) || !whole(cell.partOffsetY)) return false;
            if (!cell.fatPart && (cell.partOffsetX != 0 || cell.partOffsetY != 0)) return false;
            if (cell.fatPart)
            {
                if (cell.partOffsetX == 0 && cell.partOffsetY == 0) return false;
                int oc = c + int(cell.partOffsetX), orow = r + int(cell.partOffsetY);
                if (oc < 0 || orow < 0) return false;
                const BoardRecord::CellRecord& top = record.cells[oc][orow];
                if (!top.filled || !top.fat || top.color != cell.color) return false;
            }
            if (cell.fat)
            {
                if (c > 4 || r > 4) return false;
                for (const auto& p : parts)
                {
                    const BoardRecord::CellRecord& part = record.cells[c + p[0]][r + p[1]];
                    if (!part.filled || !part.fatPart || part.partOffsetX != float(-p[0]) ||
                        part.partOffsetY != float(-p[1]))
                        return false;
                }
            }
        }
    return true;
}

void Board::ApplyRecord(const BoardRecord& record)
{
    CancelDrag();
    RemoveHint();
    // Gloobs on their way down belong to the board being replaced.
    std::vector<Gloob*> dropping;
    for (const Falling& f : falling) dropping.push_back(f.gloob);
    for (Gloob* g : dropping) DeleteGloob(g);
    falling.clear();
    pendingScores.clear();
    previewList.clear();

    fatAllowed = record.fatAllowed;
    doorsPosition = record.doorsPosition;
    doorsClosing = record.doorsClosing;
    doorsOpening = record.doorsOpening;
    lockChance = record.lockChance;
    allowedLocks = record.allowedLocks;
    piecesRemoved = record.piecesRemoved;
    fullRefill = record.fullRefill;
    cascadeStep = record.cascadeStep;
    quickPreview = record.quickPreview;
    lockSkip = record.lockSkip;
    carriedSupers = record.carriedSupers;
    dragStarted = record.dragStarted;
    lockSkipChance = record.lockSkipChance;
    for (int i = 0; i < 6; i++)
    {
        columnOffset[i] = record.columnOffset[i];
        rowOffset[i] = record.rowOffset[i];
    }
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            const BoardRecord::CellRecord& cell = record.cells[c][r];
            Gloob* g = cells[c][r];
            if (!cell.filled)
            {
                if (g) DeleteGloob(g);
                cells[c][r] = nullptr;
                continue;
            }
            if (!g)
            {
                g = new Gloob(this, cell.color);
                pieces.Add(g);
                cells[c][r] = g;
            }
            g->ResetLooks(false);
            g->color = cell.color;
            g->eyeStyle = cell.eyeStyle;
            g->eyeOffsetX = cell.eyeOffsetX;
            g->eyeOffsetY = cell.eyeOffsetY;
            g->pupilStyle = cell.pupilStyle;
            g->lookAngle = cell.lookAngle;
            g->fat = cell.fat;
            g->fatPart = cell.fatPart;
            g->partOffsetX = cell.partOffsetX;
            g->partOffsetY = cell.partOffsetY;
            g->locked = cell.locked;
            g->scale = cell.scale;
            g->super = cell.super;
        }
    std::copy(&cells[0][0], &cells[0][0] + 36, &cellsBackup[0][0]);
    // Holes left in the record are filled by the usual refill.
    refillPending = AnyCellEmpty() || fullRefill;
}
