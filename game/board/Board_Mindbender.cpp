/*
 * Builds a 6x6 picture puzzle from the board's existing gloobs. LoadPuzzle recolours the gloobs
 * from a layout string, records each cell's colour in target and marks the board solved.
 * ScramblePuzzle then mixes the picture with seeded line shifts and clears that flag, which is
 * what lets the drag handlers act. OnDragEnd turns the dragged pixel offsets into whole-cell
 * rotations and compares every cell with target. A solving drop marks the board solved again and
 * tells the host.
 */
#include "board/Board_Mindbender.h"
#include "core/Resources.h"

#include "App.h"
#include "base/DiagnosticLog.h"
#include "board/Gloob.h"
#include "base/Random.h"

#include <cmath>

Board_Mindbender::Board_Mindbender(BoardHost* boardHost) : Board(boardHost) { debugName = "Board_Mindbender"; }

void Board_Mindbender::LoadPuzzle(const std::string& layout)
{
    fullRefill = false;
    refillPending = false;
    noReactions = false;
    // Clears the fat marks from every cell first, so a fat gloob from an earlier layout cannot
    // survive into one whose letter sits elsewhere.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (Gloob* g = cells[c][r])
            {
                g->fat = g->fatPart = false;
                g->partOffsetX = g->partOffsetY = 0;
            }
    // The layout's lines may be separated by anything; take the cell characters in order.
    std::string chars;
    for (char ch : layout)
        if ((ch >= '0' && ch <= '7') || (ch >= 'A' && ch <= 'P')) chars += ch;
    for (int i = 0; i < 36 && i < int(chars.size()); i++)
    {
        // Cells fill row by row: the eighth character (i = 7) lands at row 1, column 1.
        int r = i / 6, c = i % 6;
        char ch = chars[size_t(i)];
        // The filter above lets only '0'-'7', 'A'-'H' and 'I'-'P' through, so the last branch
        // covers digits: 'C' and 'K' both give colour 2, and '5' gives 5.
        int colour = ch >= 'A' && ch <= 'H' ? ch - 'A' : ch >= 'I' ? ch - 'I' : ch - '0';
        Gloob* g = cells[c][r];
        // A missing gloob leaves its target cell as it was.
        if (!g) continue;
        g->color = colour;
        target[c][r] = uint8_t(colour);
        // A fat gloob covers a 2x2 block, so a letter makes one only in the first five rows and
        // columns; in the last row or column it is a plain colour.
        if (ch >= 'A' && ch <= 'H' && c < 5 && r < 5)
        {
            g->fat = true;
            const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
            for (const auto& o : offs)
                if (Gloob* part = cells[c + o[0]][r + o[1]])
                {
                    part->fatPart = true;
                    // Each part stores the negative of its offset, which points back to its
                    // owner's top-left cell.
                    part->partOffsetX = float(-o[0]);
                    part->partOffsetY = float(-o[1]);
                }
        }
    }
    // Parts always carry their fat gloob's colour.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (Gloob* g = cells[c][r]; g && g->fatPart)
                if (Gloob* fat = OwnerAt(c, r)) g->color = fat->color;
    previewList.clear();
    for (int i = 0; i < pieces.Count(); i++)
    {
        auto* g = static_cast<Gloob*>(pieces.Get(i));
        // The blinks are staggered over 10-19 ticks, and previewGlow fades by 0.01 per
        // Gloob::Update, so the glow lasts about 100 ticks.
        g->Blink(10 + gRandom.Get(10));
        g->previewGlow = 1;
        previewList.push_back(g);
    }
    // While solved is set, OnDragStart and OnDragEnd return at once, so the picture cannot be
    // dragged until ScramblePuzzle clears the flag.
    solved = true;
}

void Board_Mindbender::ShiftLine(int axis, int line)
{
    bool row = axis == 0;
    int partner = PartnerLine(cells, row, line);
    RotateLine(cells, row, line, -1);
    // PartnerLine gives a negative value when no second line has to move with this one.
    if (partner >= 0) RotateLine(cells, row, partner, -1);
}

void Board_Mindbender::UnshiftLine(int axis, int line)
{
    bool row = axis == 0;
    int partner = PartnerLine(cells, row, line);
    RotateLine(cells, row, line, 1);
    if (partner >= 0) RotateLine(cells, row, partner, 1);
}

void Board_Mindbender::ScramblePuzzle(int seed, int count)
{
    // A local generator, so the same seed always replays the same slides without touching gRandom.
    Random shuffle{uint32_t(seed)};
    scrambleSteps.clear();
    for (int n = 0; n < count; n++)
    {
        // All four values are drawn on every pass, even though only one of c and r is used, so
        // that one seed always yields the same sequence; steps runs from 1 to 12.
        int c = shuffle.Get(6), r = shuffle.Get(6), axis = shuffle.Get(2), steps = shuffle.Get(12) + 1;
        int counted = 0;
        ScrambleStep step{axis, axis == 0 ? r : c, 0};
        // Shifts that leave a fat gloob split across the board edge stay applied
        // but do not count.
        for (int guard = 0; counted < steps && guard < 1000; guard++)
        {
            ShiftLine(axis, step.line);
            // shifts counts every single shift, including the ones that did not count toward
            // steps.
            step.shifts++;
            if (AnyCellEmpty()) gLog.Write(axis == 0 ? "Lost Color Grid X" : "Lost Color Grid Y");
            if (!FatCellOnLastLine(cells)) counted++;
        }
        scrambleSteps.push_back(step);
    }
    for (int i = 0; i < pieces.Count(); i++)
    {
        auto* g = static_cast<Gloob*>(pieces.Get(i));
        // For these 25 ticks Gloob::Update zeroes all squash, so the jump to the scrambled places
        // shows no squash; ResetLooks(true) keeps the fat marks that LoadPuzzle set.
        g->squashFreezeTicks = 25;
        g->ResetLooks(true);
        g->previewGlow = 0;
    }
    previewList.clear();
    solved = false;
}

bool Board_Mindbender::IsSolved() const
{
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!cells[c][r] || cells[c][r]->color != target[c][r]) return false;
    return true;
}

void Board_Mindbender::OnDragStart(int x, int y)
{
    if (solved) return;
    Board::OnDragStart(x, y);
}

void Board_Mindbender::OnDragEnd(int, int)
{
    if (solved) return;
    previewList.clear();
    if (gApp) gApp->SetCursor(CursorKind::Arrow);
    evaluatingMove = true;
    if (dragActive && IsDragging() && !IsSlidingBack())
    {
        bool rows = draggingRows;
        float* offsets = rows ? rowOffset : columnOffset;
        for (int k = 0; k < lineCount; k++)
        {
            int o = int(offsets[lines[k]]);
            // Rounds the drag to the nearest whole 80-pixel cell, with halves going away from
            // zero: 130 px gives 2, 39 px gives 0, and -50 px gives -1.
            int n = o > 0 ? (o + 40) / 80 : (o - 40) / 80;
            RotateLine(cells, rows, lines[k], n);
        }
        Res().PlaySound("sounds\\click");
        // The drag offsets are committed into cells, so they are zeroed and the drag state is
        // reset before the solve check.
        for (int i = 0; i < 6; i++) rowOffset[i] = columnOffset[i] = 0;
        lineCount = 1;
        draggingRows = draggingColumns = false;
        dragActive = false;
        if (IsSolved())
        {
            for (int i = 0; i < pieces.Count(); i++) previewList.push_back(static_cast<Gloob*>(pieces.Get(i)));
            solved = true;
            // All pieces go into previewList and reactions are switched off; any staring gloob is
            // released before the host hears of the solve.
            noReactions = true;
            if (glaringGloob)
            {
                glaringGloob->Unstare();
                glaringGloob = nullptr;
            }
            Res().PlaySound("sounds\\MultiPop");
            if (host) host->PuzzleSolved();
        }
    }
    evaluatingMove = false;
}
