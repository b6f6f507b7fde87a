// Board: Drawing the board.
#include "board/Board.h"
#include "core/Resources.h"
#include "board/BoardInternal.h"

#include "effects/Animators.h"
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
// Drawing

void Board::PlaceForDrawing()
{
    // Where Draw builds them.
    if (!fullRefill && doorsPosition != 0) BuildDrawPositions();
}

// Rebuilds every gloob's list of screen spots, one per visible copy. Pieces.Draw relies on these
// lists, so Draw calls this just before it. Fat parts are never placed, and falling gloobs are
// placed at their own coordinates.
void Board::BuildDrawPositions()
{
    for (int i = 0; i < pieces.Count(); i++) static_cast<Gloob*>(pieces.Get(i))->drawPositions.clear();
    bool rowsMoving = draggingRows || slideBackRows;
    bool columnsMoving = draggingColumns || slideBackColumns || scrambling;
    auto rowMoving = [&](int j) { return rowsMoving && std::find(lines, lines + lineCount, j) != lines + lineCount; };
    auto columnMoving = [&](int i) {
        // While scrambling, every column counts as moving and is drawn by the column pass below.
        return scrambling || (columnsMoving && std::find(lines, lines + lineCount, i) != lines + lineCount);
    };
    auto place = [](Gloob* g, float x, float y) {
        if (g && !g->fatPart) g->drawPositions.push_back(Point(x, y));
    };

    // Running from -1 adds a copy one cell beyond the top and left edges, for example at x = -80.
    // This lets a wrapped line show at both sides.
    for (int i = -1; i <= 5; i++)
        for (int j = -1; j <= 5; j++)
        {
            // Dragged lines are skipped here so their cells are not placed twice.
            if (rowMoving(Wrap(j)) || columnMoving(Wrap(i))) continue;
            place(cells[Wrap(i)][Wrap(j)], 80.0f * float(i) + rowOffset[Wrap(j)], 80.0f * float(j) + columnOffset[Wrap(i)]);
        }
    for (int j = -1; j <= 5; j++)
    {
        if (!rowMoving(Wrap(j))) continue;
        float o = rowOffset[Wrap(j)];
        // The span widens by the whole cells the offset covers, so copies cover the board. For o =
        // 100, shift is 1 and i runs from -2 to 6, giving x from -60 to 580. For o = -100, shift
        // is -1 and i runs from 0 to 7, giving x from -100 to 460.
        int shift = int(o) / 80;
        for (int i = -shift - 1; i <= 6 - shift + (o > 0 ? 1 : 0); i++) place(cells[Wrap(i)][Wrap(j)], 80.0f * float(i) + o, 80.0f * float(j));
    }
    for (int i = -1; i <= 5; i++)
    {
        if (!columnMoving(Wrap(i))) continue;
        float o = columnOffset[Wrap(i)];
        int shift = int(o) / 80;
        for (int j = -shift - 1; j <= 6 - shift + (o > 0 ? 1 : 0); j++) place(cells[Wrap(i)][Wrap(j)], 80.0f * float(i), 80.0f * float(j) + o);
    }
    for (const Falling& f : falling) place(f.gloob, f.x, f.y);

    // The copy that lies on the board comes first: a gloob's squash follows its
    // first draw position, which must not jump when a wrapped copy appears.
    for (int k = 0; k < pieces.Count(); k++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(k));
        auto& p = g->drawPositions;
        if (p.size() < 2) continue;
        auto inside = std::find_if(p.begin(), p.end(), [](const Point& q) {
            // A copy counts as inside when its centre (+40) lies within the 480 by 480 board.
            return q.x + 40 >= 0 && q.x + 40 < 480 && q.y + 40 >= 0 && q.y + 40 < 480;
        });
        if (inside != p.end() && inside != p.begin()) std::iter_swap(p.begin(), inside);
    }
}

bool Board::LockFlashShown() const
{
    // The flash shows only after a bump against a lock, and blinks on ticks 21 to 39 of each 40.
    if (flashTicks == 0 || !lockBumped) return false;
    // Reduced motion marks the line steadily instead of flashing it.
    return (host && host->ReducedMotion()) || flashTicks % 40 > 20;
}

void Board::DrawDragRainbow()
{
    if (flashTicks == 0)
    {
        Sprite* rainbow = Res().Tex("Textures\\DragRainbow");
        if (draggingRows && !(host && host->ShowsDialog()))
        {
            // Opacity grows with the drag distance, capped at 400 / 250. Any value above 0.55
            // jumps to 0.65; for example, an offset of 150 gives 0.6, which becomes 0.65.
            float alpha = std::min(std::fabs(rowOffset[lines[0]]), 400.0f) / 250.0f;
            if (alpha > 0.55f) alpha = 0.65f;
            int top = lineCount == 2 ? std::min(lines[0], lines[1]) : lines[0];
            gGraphics.SetAlpha(alpha);
            Draw::Stretched(rainbow, 240, 80.0f * float(top) + 40.0f * float(lineCount), float(lineCount), 1, 90);
        }
        else if (draggingColumns && !scrambler)
        {
            float alpha = std::min(std::fabs(columnOffset[lines[0]]), 400.0f) / 250.0f;
            if (alpha > 0.55f) alpha = 0.65f;
            int left = lineCount == 2 ? std::min(lines[0], lines[1]) : lines[0];
            gGraphics.SetAlpha(alpha);
            Draw::Stretched(rainbow, 80.0f * float(left) + 40.0f * float(lineCount), 240, float(lineCount), 1, 0);
        }
        gGraphics.ResetColor();
    }
    else if (LockFlashShown())
    {
        gGraphics.SetColor(0.5f, 0, 0, 1);
        // Axis 2 marks a column; anything else marks a row. The bar runs 25 past both board edges.
        if (flashAxis == 2) gGraphics.FillRect(80.0f * float(flashCell.column) + 10, -25, 60, 530);
        else gGraphics.FillRect(-25, 80.0f * float(flashCell.row) + 10, 530, 60);
        gGraphics.ResetColor();
    }
}

void Board::Draw()
{
    // Nothing is drawn while the board refills at once.
    if (fullRefill) return;
    Point origin(rect.x, rect.y);
    if (doorsPosition != 0)
    {
        // Board content is clipped to the 480 square and drawn only while the doors are open. The
        // order sets the layers: the rainbow and effects sit under the pieces, and focus sits over
        // them.
        gGraphics.PushClip();
        gGraphics.SetClip(0, 0, 480, 480);
        DrawDragRainbow();
        DrawPickedLine();
        effects.Draw();
        BuildDrawPositions();
        pieces.Draw();
        DrawKeyFocus();
        gGraphics.PopClip();
    }
    gGraphics.ResetColor();
    if (doorsPosition < 265)
    {
        SpriteStrip* doors = Res().Strip("Textures\\LevelupDoors");
        // The top door moves up and the bottom door moves down by doorsPosition. They stop being
        // drawn from 265.
        Draw::TopLeft(doors, 0, -8, -7 - doorsPosition);
        Draw::TopLeft(doors, 1, -8, doorsPosition + 247);
    }
    // Fixed screen coordinates minus the board origin give board-local positions.
    Draw::TopLeft(Res().Tex("Textures\\border"), 229 - origin.x, 29 - origin.y);
    GameMode mode = Mode();
    if ((mode == GameMode::Classic || mode == GameMode::Speed) && host)
    {
        Draw::TopLeft(Res().Tex("Textures\\Scrambles"), 497 - origin.x, 0 - origin.y);
        int shown = std::min(host->ScramblesShown(), 3);
        for (int i = 0; i < shown; i++)
            Draw::TopLeft(Res().Tex("Textures\\ScrambleStar"), 675.0f + 36.0f * float(i) - origin.x, 0 - origin.y);
        Draw::TopLeft(Res().Tex("Textures\\LevelStar"), 627 - origin.x, 535 - origin.y);
        host->DrawLevelBadge(731 - origin.x, 573 - origin.y);
    }
}

void Board::DrawOverlay()
{
    if (fullRefill) return;
    bool clipped = doorsPosition < 265;
    if (clipped)
    {
        gGraphics.PushClip();
        Point origin(rect.x, rect.y);
        // The clip keeps overlays between the doors. With doorsPosition 100, top is 147, bottom is
        // 347 and the height is 200; closed doors clamp the height to 0.
        float top = 254 - (doorsPosition + 7), bottom = doorsPosition + 247;
        gGraphics.SetClip(-origin.x, top, 800, std::max(0.0f, bottom - top));
    }
    bool flashing = LockFlashShown();
    for (int i = 0; i < pieces.Count(); i++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(i));
        if (!g->locked) continue;
        if (flashing)
        {
            bool inLine = false;
            // A full scan finds the gloob's cell; the last match decides inLine.
            for (int c = 0; c < 6; c++)
                for (int r = 0; r < 6; r++)
                    if (cells[c][r] == g)
                        inLine = (flashAxis == 2 && c == flashCell.column) || (flashAxis == 1 && r == flashCell.row);
            if (inLine) gGraphics.SetColor(1, 0, 0, 1);
        }
        g->DrawLockOverlay();
        // The colour is reset for each gloob, so the red tint stays on flashed gloobs alone.
        gGraphics.ResetColor();
    }
    if (clipped) gGraphics.PopClip();
}
