// Board: Mouse, dragging and the move preview.
#include "board/Board.h"
#include "core/Resources.h"
#include "board/BoardInternal.h"

#include "effects/Animators.h"
#include "App.h"
#include "base/DiagnosticLog.h"
#include "core/Draw.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "Platform.h"
#include "board/Scrambler.h"

#include <algorithm>
#include <cmath>

using namespace BoardInternal;

// ---------------------------------------------------------------------------
// Mouse: clicks, hover and the resting mouse

void Board::SetHovered(Gloob* gloob)
{
    // Hovering the gloob that is doing the idle-hint wiggle changes nothing, not even the previous
    // hover; a null gloob always clears the hover.
    if (gloob && gloob == wiggleGloob) return;
    hovered = gloob;
    if (hovered) hovered->Wake();
}

void Board::OnMouseMove(int x, int y)
{
    // The mouse takes over from the keys once it really moves.
    Point at{float(x), float(y)};
    // Only a real change of position hides the key focus; a repeated event at the same point
    // leaves it shown.
    if (!(at == lastMousePoint)) HideKeyFocus();
    lastMousePoint = at;
    // While paused the point is still remembered, but the hover stays as it was.
    if (host && host->IsPaused()) return;
    int c = x / 80, r = y / 80;
    // The negative tests are needed because integer division truncates toward zero: x = -40 gives
    // c = 0, which would otherwise count as column 0.
    if (x < 0 || y < 0 || c > 5 || r > 5)
    {
        SetHovered(nullptr);
        return;
    }
    // OwnerAt makes every cell of a fat gloob hover the fat gloob itself.
    SetHovered(OwnerAt(c, r));
}

void Board::OnMouseLeave() { hovered = nullptr; }

void Board::OnMouseDown(int x, int y, int button)
{
    // A keyboard slide under way is finished first: the mouse's drag needs the board.
    HideKeyFocus();
    FinishKeyDrag();
    // Where the left button went down: a drag follows the pointer from here.
    if (button == -1) boardPressPoint = Point(float(x), float(y));
    // While any cell is empty nothing reacts to clicks of either button.
    if (AnyCellEmpty()) return;
    if (button == 1)
    {
        if (IsDragging() || noReactions || !host) return;
        int column, row;
        Gloob* g = PieceUnderMouse(column, row);
        if (!g) return;
        // A fat part hands the poke on to the fat gloob that owns the cell.
        if (g->fatPart) g = OwnerAt(column, row);
        if (!g || g->locked) return;
        if (g->fat) Res().PlaySound("sounds\\speaks\\poke_boredom", 1, 0.75f);
        else Res().PlaySoundSemitones("sounds\\speaks\\poke_boredom", float(x) / 80.0f * 2 + float(y) / 80.0f * 0.5f);
        g->Wake();
        g->squashDown = 20;
        g->Blink(50);
        g->shake = 1.5f;
        hovered = nullptr;
        return;
    }
    if (button != -1) return;
    if (Mode() == GameMode::Begloobed || noReactions) return;
    int c = x / 80, r = y / 80;
    if (x < 0 || y < 0 || c > 5 || r > 5) return;
    Gloob* g = OwnerAt(c, r);
    if (!g) return;
    g->Wake();
    // The first click on a gloob only makes it the target with a count of 0; clicking another
    // gloob starts over.
    if (g != clickTarget)
    {
        clickTarget = g;
        clickCount = 0;
        return;
    }
    // Locked, super and rainbow gloobs that are not fat ignore repeated clicks.
    if (!g->fat && (g->locked || g->super || g->color == kRainbow)) return;
    // Counts with no reaction leave started true and just move on; a reaction that refuses to
    // start keeps the count, so the next click tries it again.
    bool started = true;
    if (g->fat)
    {
        // The second click finds clickCount 0 and only counts; the third (count 1) pokes, and so
        // on through the table.
        switch (clickCount)
        {
        case 1:
        case 2: started = g->FatPoke(); break;
        case 5:
        case 9: started = g->FatDizzy(); break;
        case 7: started = g->FatHurk(); break;
        case 10: started = g->FatRelief(); break;
        default: break;
        }
    }
    else
    {
        switch (clickCount)
        {
        case 1:
        case 2: started = g->Poke(); break;
        case 3: started = g->Oggle(); break;
        case 5: started = g->Cough(); break;
        case 7: started = g->SmallSneeze(); break;
        case 9: started = g->HugeSneeze(); break;
        default: break;
        }
    }
    if (started) clickCount++;
}

void Board::UpdateRestingMouse()
{
    // The kicked cursor glides away and slows down.
    if (cursorKick)
    {
        // The kick is applied in whole pixels and shrinks by 5% per update, so a 12 px kick ends
        // once both parts round to 0, after about 62 updates.
        int dx = int(std::lround(kickVector.x)), dy = int(std::lround(kickVector.y));
        if (dx == 0 && dy == 0) cursorKick = false;
        else
        {
            int mx, my;
            // If the system cursor cannot be read this update the step is skipped, but the kick
            // still decays.
            if (platform::GetMousePosition(mx, my)) platform::WarpMouse(mx + dx, my + dy);
            kickVector = kickVector * 0.95f;
        }
    }

    // The resting mouse is watched only while no drag, busy app, dialog, game-over screen or
    // reaction block is present.
    bool watching = !IsDragging() && gApp && !gApp->IsBusy() && !noReactions && !(host && host->ShowsDialog()) &&
                    !(host && host->GameOverShown());
    if (!watching) return;
    idleMouseTicks++;
    Point mouse = gApp->router.MousePosition();
    bool outside = false;
    // Every 50 updates, a system cursor that cannot be read (outside headless runs) counts like a
    // move and resets the counter.
    if (idleMouseTicks % 50 == 0)
    {
        int mx, my;
        outside = !platform::IsHeadless() && !platform::GetMousePosition(mx, my);
    }
    // Any movement restarts the 700-update wait and ends a glare already under way.
    if (!(mouse == idleMousePoint) || outside)
    {
        idleMouseTicks = 0;
        idleMousePoint = mouse;
        if (glaringGloob)
        {
            glaringGloob->Unstare();
            glaringGloob = nullptr;
        }
        return;
    }
    // After 700 still updates the unlocked gloob under the pointer stares; the screen point is
    // turned into a cell by subtracting the board's screen origin.
    if (idleMouseTicks == 700 && !glaringGloob)
    {
        Point origin = GetScreenPosition();
        int c = int(mouse.x - origin.x) / 80, r = int(mouse.y - origin.y) / 80;
        if (mouse.x >= origin.x && mouse.y >= origin.y && c <= 5 && r <= 5)
        {
            Gloob* g = OwnerAt(c, r);
            if (g && !g->locked)
            {
                glaringGloob = g;
                g->Stare();
            }
        }
    }
    // 400 updates into the stare the gloob shoves the pointer away: any drag is cancelled and a 12
    // px kick in a random whole-degree direction starts.
    if (idleMouseTicks == 1100 && glaringGloob)
    {
        CancelDrag();
        Res().PlaySound("sounds\\speaks\\handsoff");
        glaringGloob->squashDown = 20;
        glaringGloob->Unstare();
        glaringGloob->shake = 0.75f;
        glaringGloob = nullptr;
        float a = float(gRandom.Get(360)) * kPi / 180.0f;
        kickVector = Point(12 * std::cos(a), 12 * std::sin(a));
        cursorKick = true;
    }
}

// ---------------------------------------------------------------------------
// Dragging

int Board::PartnerLine(Gloob* grid[6][6], bool row, int line) const
{
    for (int i = 0; i < 6; i++)
    {
        Gloob* g = row ? grid[i][line] : grid[line][i];
        if (!g) continue;
        if (g->fat) return Wrap(line + 1);
        if (g->fatPart)
        {
            float offset = row ? g->partOffsetY : g->partOffsetX;
            return Wrap(offset != 0 ? line - 1 : line + 1);
        }
    }
    // -1 when the line holds no fat cell at all.
    return -1;
}

void Board::OnDragStart(int x, int y)
{
    // This reset runs even when the drag is refused below, so a refused drag leaves no stale
    // preview, click target or lock bump.
    reversals = 0;
    clickTarget = nullptr;
    previewList.clear();
    rowPreviewTicks = columnPreviewTicks = rowStrongTicks = columnStrongTicks = 0;
    lockBumped = false;
    dragActive = false;

    // Refused drags keep dragActive false, so OnDrag and OnDragEnd ignore the rest of the gesture.
    if (IsFalling() || settleCheckPending) return;
    locksThisSweep = 0;
    bigGroupMark = sixGroupMark = false;
    if (scrambler) return;
    cascadeStep = 0;
    RemoveHint();
    piecesRemoved = false;
    if (IsSlidingBack()) return;

    dragStarted = true;
    // The axis follows the larger pointer travel since the press; ties give columns. Press (100,
    // 100), now (130, 110): 10 < 30, so a row drag.
    bool rows = std::fabs(float(y) - boardPressPoint.y) < std::fabs(float(x) - boardPressPoint.x);
    // The line is the one pressed, wherever a quick flick has taken the pointer since.
    StartLineDrag(rows, boardPressPoint.x, boardPressPoint.y);
    // The line follows the pointer from the press: the way the pointer went
    // before the drag was recognised (a whole quick flick may arrive in one or
    // two events) is moved by the drag event that follows this start.
    lastDragPoint = boardPressPoint;
}

void Board::StartLineDrag(bool rows, float x, float y)
{
    dragActive = true;
    matchFound = false;
    minOffset = -100000;
    maxOffset = 100000;
    if (gApp) gApp->SetCursor(CursorKind::Grab);
    lockLimited = false;
    draggingRows = rows;
    draggingColumns = !rows;
    lineCount = 1;
    int line = std::clamp(int(rows ? y : x) / 80, 0, 5);
    if ((rows ? y : x) < 0) line = 0;
    lines[0] = line;

    // A fat gloob drags its partner line along and never wraps.
    for (int i = 0; i < 6; i++)
    {
        Gloob* g = rows ? cells[i][line] : cells[line][i];
        if (!g || !(g->fat || g->fatPart)) continue;
        int fatIndex;
        if (g->fat)
        {
            lines[1] = Wrap(line + 1);
            fatIndex = i;
        }
        else
        {
            float along = rows ? g->partOffsetX : g->partOffsetY;
            float across = rows ? g->partOffsetY : g->partOffsetX;
            lines[1] = Wrap(across != 0 ? line - 1 : line + 1);
            fatIndex = i + int(along);
        }
        lineCount = 2;
        minOffset = -80.0f * float(fatIndex);
        maxOffset = 80.0f * float(4 - fatIndex);
        break;
    }

    // Any empty cell in the dragged lines refuses the drag; any lock limits it to 10 px each way
    // and flashes for 160 updates (the last lock found is the one marked).
    for (int i = 0; i < 6; i++)
        for (int k = 0; k < lineCount; k++)
        {
            int c = rows ? i : lines[k], r = rows ? lines[k] : i;
            Gloob* g = cells[c][r];
            if (!g)
            {
                draggingRows = draggingColumns = false;
                dragActive = false;
                return;
            }
            if (g->locked)
            {
                flashTicks = 160;
                flashCell = Cell{c, r};
                flashAxis = rows ? 1 : 2;
                minOffset = -10;
                maxOffset = 10;
                lockLimited = true;
            }
        }
}

void Board::MoveLines(bool rows, float delta)
{
    float* offsets = rows ? rowOffset : columnOffset;
    bool hitLimit = false;
    for (int k = 0; k < lineCount; k++)
    {
        float& o = offsets[lines[k]];
        float before = o;
        // Only the whole-pixel part of the delta moves the line; fractions are truncated toward
        // zero and lost.
        float moved = o + float(int(delta));
        o = std::clamp(moved, minOffset, maxOffset);
        // The bump fires only when the line moved part way and stopped at a limit; pushing on
        // while already at the limit leaves o equal to before, so it sounds once per arrival.
        if (o != before && o != moved) hitLimit = true;
    }
    if (hitLimit)
    {
        // A lock bump clanks, flashes again for 40 updates and, for rows only, clears the reversal
        // count.
        if (lockLimited)
        {
            lockBumped = true;
            Res().PlaySound("sounds\\lockclank");
            if (rows) reversals = 0;
            flashTicks = 40;
        }
        else
        {
            // A fat gloob at the board edge: stars along the edge it bumped.
            float o = offsets[lines[0]];
            // Stars run along the edge the fat gloob bumped (480 when the offset is positive), 25
            // px into the lower-indexed of its two lines.
            int fatLine = lineCount == 2 ? std::min(lines[0], lines[1]) : lines[0];
            if (rows) SparkleLine(o > 0 ? 480.0f : 0.0f, 80.0f * float(fatLine) + 25, 0, 1);
            else SparkleLine(80.0f * float(fatLine) + 25, o > 0 ? 480.0f : 0.0f, 1, 0);
            Res().PlaySound("Sounds\\GloobBump");
        }
    }
    // Every move resets the preview ticks: 2 with quick preview, else 30; the strong ones get 2
    // while any strong-preview moves remain.
    int& plain = rows ? rowPreviewTicks : columnPreviewTicks;
    int& strong = rows ? rowStrongTicks : columnStrongTicks;
    plain = quickPreview ? 2 : 30;
    strong = strongPreviewMovesLeft >= 1 ? 2 : 30;
}

void Board::OnDrag(int x, int y)
{
    if (!dragActive || IsSlidingBack()) return;
    if (gApp) gApp->SetCursor(CursorKind::Grab);
    // While the cursor is held, drag events only pin the system cursor and are otherwise dropped;
    // lastDragPoint is not moved on.
    if (cursorLockTicks > 0)
    {
        platform::WarpMouse(int(cursorLockPoint.x), int(cursorLockPoint.y));
        return;
    }
    int mx, my;
    if (platform::GetMousePosition(mx, my)) cursorLockPoint = Point(float(mx), float(my));

    Point d(float(x) - lastDragPoint.x, float(y) - lastDragPoint.y);
    // The fizzy stars of a strong preview are removed once the pointer wanders more than 25 px
    // from where they were placed.
    if (std::fabs(float(x) - outlinePoint.x) > 25 || std::fabs(float(y) - outlinePoint.y) > 25)
        if (host) RemoveOutlines(host->Effects());

    // Shaking a line back and forth makes its gloobs dizzy.
    bool reversed = (draggingRows && d.x * lastDelta.x < 0) || (draggingColumns && d.y * lastDelta.y < 0);
    if (reversed)
    {
        reversals += 1;
        if (reversals > 5 && Mode() != GameMode::Begloobed)
            for (int k = 0; k < lineCount; k++)
                for (int i = 0; i < 6; i++)
                {
                    Gloob* g = draggingRows ? cells[i][lines[k]] : cells[lines[k]][i];
                    if (g) g->SpinEyes();
                }
    }
    lastDelta = d;

    // Switching axis early in a drag.
    if (!lockBumped)
    {
        // The axis may switch only before a lock bump, while the line is within 25 px of home and
        // when cross travel is over three times the along travel: d = (2, 9) gives 9 / 3 = 3 > 2,
        // so a row turns into a column drag.
        if (draggingRows && std::fabs(rowOffset[lines[0]]) < 25 && std::fabs(d.y) / 3 > std::fabs(d.x))
        {
            for (int k = 0; k < lineCount; k++) rowOffset[lines[k]] = 0;
            pressPoint = lastDragPoint;
            StartLineDrag(false, lastDragPoint.x, lastDragPoint.y);
        }
        else if (draggingColumns && std::fabs(columnOffset[lines[0]]) < 25 && std::fabs(d.x) / 3 > std::fabs(d.y))
        {
            for (int k = 0; k < lineCount; k++) columnOffset[lines[k]] = 0;
            pressPoint = lastDragPoint;
            StartLineDrag(true, lastDragPoint.x, lastDragPoint.y);
        }
    }

    if (draggingRows) MoveLines(true, d.x);
    else if (draggingColumns) MoveLines(false, d.y);
    lastDragPoint = Point(float(x), float(y));
}

void Board::OnDragEnd(int x, int y)
{
    RemoveHint();
    if (host) RemoveOutlines(host->Effects());
    previewList.clear();
    if (gApp) gApp->SetCursor(CursorKind::Arrow);
    rowPreviewTicks = columnPreviewTicks = rowStrongTicks = columnStrongTicks = 0;

    // Refused or already-rejected drags still lose their hint, outlines and preview above.
    if (!dragActive || !IsDragging() || IsSlidingBack()) return;

    evaluatingMove = true;
    // The grid as it was before rotation, restored by RejectMove if nothing pops.
    std::copy(&cells[0][0], &cells[0][0] + 36, &cellsBackup[0][0]);
    // lockSkip counts down on every released drag, whether or not it stands.
    lockSkip = std::max(0, lockSkip - 1);
    // Undo is pushed before evaluating and dropped again below when the move is rejected.
    if (host) host->PushUndo();

    int groups = 0;
    bool rows = draggingRows;
    float* offsets = rows ? rowOffset : columnOffset;
    bool moved = false;
    for (int k = 0; k < lineCount; k++)
    {
        // Each line's pixel offset becomes a whole-cell shift; a zero shift leaves the grid
        // untouched.
        int n = NearestCells(offsets[lines[k]]);
        if (n != 0)
        {
            RotateLine(cells, rows, lines[k], n);
            moved = true;
        }
    }
    if (moved)
    {
        if (rows)
        {
            for (int c = 0; c < 6; c++)
                for (int k = 0; k < lineCount; k++) groups += PopGroupAt(c, lines[k]) ? 1 : 0;
        }
        else
        {
            for (int k = 0; k < lineCount; k++)
                for (int r = 0; r < 6; r++) groups += PopGroupAt(lines[k], r) ? 1 : 0;
        }
        ResolveExplosions();
        FinishMove(groups);
    }

    // matchFound is cleared by StartLineDrag, so a release that popped nothing (or did not rotate
    // at all) is rejected.
    if (matchFound)
    {
        // The grid now holds the rotated order, so the pixel offsets return to zero.
        for (int i = 0; i < 6; i++) rowOffset[i] = columnOffset[i] = 0;
        lineCount = 1;
        hintLine = MoveLine();
        movesMade++;
        host->Stats().moves++;
        refillPending = true;
        idleTicks = 0;
        lockGraceMoves = std::max(0, lockGraceMoves - 1);
        // Strong-preview moves are used up only while fullRefill is off.
        if (!fullRefill) strongPreviewMovesLeft--;
    }
    else
    {
        if (host) host->DropUndo();
        RejectMove(false);
        // Early in a Casual game with tips on, a rejected move shows a hint.
        if (CurrentDifficulty() == Difficulty::Casual && TipsOn() && movesMade < 3) ShowStoredHint();
    }
    evaluatingMove = false;
    draggingRows = draggingColumns = false;
    dragActive = false;
}

void Board::RejectMove(bool quiet)
{
    // quiet (CancelDrag) skips the host's bad-move report, but the sound still plays.
    if (!quiet && host && !host->ShowsDialog()) host->BadMoveMade();
    Res().PlaySound("sounds\\badmove", soundVolume);
    // The grid goes back to the backup; the offsets are then eased home by UpdateSlideBack.
    std::copy(&cellsBackup[0][0], &cellsBackup[0][0] + 36, &cells[0][0]);
    if (draggingRows) slideBackRows = true;
    if (draggingColumns) slideBackColumns = true;
    evaluatingMove = false;
    draggingRows = draggingColumns = false;
    dragActive = false;
}

void Board::CancelDrag()
{
    keyDrag = linePicked = keyReleaseDue = false;
    keySlideLeft = 0;
    pickedAxis = 0;
    previewList.clear();
    if (gApp) gApp->SetCursor(CursorKind::Arrow);
    rowPreviewTicks = columnPreviewTicks = rowStrongTicks = columnStrongTicks = 0;
    // The grid is copied into the backup first, so RejectMove's restore changes nothing and the
    // lines just slide back with the bad-move sound.
    if (dragActive && IsDragging() && !IsSlidingBack())
    {
        std::copy(&cells[0][0], &cells[0][0] + 36, &cellsBackup[0][0]);
        evaluatingMove = true;
        RejectMove(true);
        evaluatingMove = false;
    }
    dragActive = false;
    draggingRows = draggingColumns = false;
    // Releasing the capture keeps the router from sending the rest of the gesture here.
    if (gApp && gApp->router.CapturedGadget() == this)
    {
        // The gadget layer must not keep delivering the drag to us.
        dragging = false;
        gApp->router.SetCapturedGadget(nullptr);
    }
}

void Board::UpdateSlideBack()
{
    // Offsets shrink 10% per update and snap to 0 once they truncate to 0; 80 px takes about 42
    // updates. A flag clears only when all six offsets are zero.
    auto ease = [](float* offsets, bool& active) {
        if (!active) return;
        bool allZero = true;
        for (int i = 0; i < 6; i++)
        {
            offsets[i] *= 0.9f;
            if (int(offsets[i]) == 0) offsets[i] = 0;
            else allZero = false;
        }
        if (allZero) active = false;
    };
    ease(rowOffset, slideBackRows);
    ease(columnOffset, slideBackColumns);
}

void Board::RotateLine(Gloob* grid[6][6], bool row, int line, int n)
{
    Gloob* old[6];
    // The line is copied first so entries are not overwritten while moving; Wrap accepts any n, so
    // n = 1 moves index 5 to 0 and n = -7 equals -1.
    for (int i = 0; i < 6; i++) old[i] = row ? grid[i][line] : grid[line][i];
    for (int i = 0; i < 6; i++)
    {
        int to = Wrap(i + n);
        if (row) grid[to][line] = old[i];
        else grid[line][to] = old[i];
    }
}

void Board::Rotate(bool row, int line, int cellsToMove) { RotateLine(cells, row, line, cellsToMove); }

bool Board::PlanDrag(const MoveLine& move, DragPlan& plan) const
{
    if (!move.Valid()) return false;
    // Fat moves store cell centres; the 40 px inset takes them back to the cell corner before
    // dividing.
    float inset = move.fat ? 40.0f : 0.0f;
    int fc = int(move.fromX - inset) / 80, fr = int(move.fromY - inset) / 80;
    int tc = int(move.toX - inset) / 80, tr = int(move.toY - inset) / 80;
    plan.column = fc;
    plan.row = fr;
    plan.alongRow = fr == tr;
    int from = plan.alongRow ? fc : fr, to = plan.alongRow ? tc : tr;
    int d = ((to - from) % 6 + 6) % 6;
    // The shorter way round: from 1 to 5 gives d = 4, so a shift of -2; d = 3 goes +3.
    int shift = d <= 3 ? d : d - 6;
    int least, most;
    LineLimits(plan.alongRow, plan.alongRow ? fr : fc, least, most);
    // If the fat limits forbid that shift the other way round is tried (-2 becomes 4); false if
    // that fails too, or the shift is 0.
    if (shift < least || shift > most) shift = shift > 0 ? shift - 6 : shift + 6;
    plan.cells = shift;
    return shift >= least && shift <= most && shift != 0;
}

void Board::LineLimits(bool row, int line, int& leastCells, int& mostCells) const
{
    leastCells = -5;
    mostCells = 5;
    for (int i = 0; i < 6; i++)
    {
        Gloob* g = row ? cells[i][line] : cells[line][i];
        if (!g || !(g->fat || g->fatPart)) continue;
        // With a fat gloob at index k the shift runs from -k to 4 - k (k = 1: -1..3); a line
        // without one allows -5..5.
        int fatIndex = i + int(g->fatPart ? (row ? g->partOffsetX : g->partOffsetY) : 0);
        leastCells = -fatIndex;
        mostCells = 4 - fatIndex;
        return;
    }
}

// ---------------------------------------------------------------------------
// Move preview

void Board::RunPreview(bool strong)
{
    float* offsets = draggingRows ? rowOffset : columnOffset;
    if (!IsDragging()) return;
    float w = quickPreview ? 15.0f : 30.0f;
    float o = offsets[lines[0]];
    // b is the offset truncated toward zero to a cell multiple; the preview runs only within w px
    // of a boundary. o = 95, w = 30: gap 15, it runs; o = 120: gap 40, it returns.
    float b = float(int(o) / 80 * 80);
    float gap = std::fabs(b - o);
    if (gap > w && gap < 80 - w) return;

    Gloob* saved[6][6];
    // The live grid is rotated only for the group search and restored before anything else reads
    // it.
    std::copy(&cells[0][0], &cells[0][0] + 36, &saved[0][0]);
    for (int k = 0; k < lineCount; k++) RotateLine(cells, draggingRows, lines[k], NearestCells(offsets[lines[k]]));
    std::vector<Cell> groupCells;
    FindGroups(&groupCells, false);
    previewList.clear();
    for (const Cell& c : groupCells)
        if (Gloob* g = cells[c.column][c.row]) previewList.push_back(g);
    std::copy(&saved[0][0], &saved[0][0] + 36, &cells[0][0]);

    bool cue = Mode() != GameMode::Begloobed && Mode() != GameMode::Mindbender;
    // The plain preview shakes and sounds only when some gloob that would pop has previewGlow 0.
    if (!strong)
    {
        bool fresh = false;
        for (Gloob* g : previewList) fresh |= g->previewGlow == 0;
        if (fresh && cue)
        {
            for (Gloob* g : previewList)
            {
                g->shake = 1;
                g->Wake();
            }
            Res().PlaySound("sounds\\Gloobled", soundVolume);
        }
        return;
    }

    // Gloobs that dropped out of the preview lose their strong glow; only newly included ones get
    // it and bring on the stars.
    for (int i = 0; i < pieces.Count(); i++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(i));
        if (std::find(previewList.begin(), previewList.end(), g) == previewList.end()) g->strongGlow = 0;
    }
    bool any = false;
    for (Gloob* g : previewList)
        if (g->strongGlow == 0)
        {
            g->strongGlow = 10;
            any = true;
        }
    if (!any || Mode() == GameMode::Mindbender || !host) return;
    outlinePoint = lastDragPoint;
    // With quick preview the cursor is held 40 updates while strong-preview moves remain and
    // trophies are not allowed, else 2.
    if (quickPreview) cursorLockTicks = (strongPreviewMovesLeft > 0 && !host->TrophiesAllowed()) ? 40 : 2;
    // Fizzy stars fade out around every gloob that would pop.
    Point origin = GetScreenPosition();
    for (Gloob* g : previewList)
    {
        // Gloobs not yet placed for drawing get no stars; six per gloob start on a circle of 0.45
        // of its size and drift outward, tagged so RemoveOutlines clears them.
        if (g->drawPositions.empty()) continue;
        Point p = g->drawPositions[0];
        float size = g->fat ? 160.0f : 80.0f;
        for (int s = 0; s < 6; s++)
        {
            float a = float(gRandom.Get(360)) * kPi / 180.0f;
            float cx = origin.x + p.x + size / 2 + std::sin(a) * size * 0.45f;
            float cy = origin.y + p.y + size / 2 - std::cos(a) * size * 0.45f;
            auto* fizz = new Animator_SpriteFader(Res().Tex("Textures\\fizzystar"), palette.highlight[g->color], cx, cy,
                                                  Point(std::sin(a) * 0.3f, -std::cos(a) * 0.3f), 0.02f, 0.0f, 0);
            fizz->tag = kOutlineTag;
            host->Effects().Add(fizz);
        }
    }
}
