// Board: Keyboard play (the focus cell, keyboard slides and a line taken up with Enter).
//
// A keyboard slide is a drag like any other: it starts with the mouse's
// OnDragStart as if the focused gloob had been pressed at its centre, moves
// the line with MoveLines a few pixels per update until it has travelled a
// whole cell, and ends with OnDragEnd. Locks, fat gloobs, the preview, the
// judgement of the release and the slide back of a bad move are therefore the
// mouse's own.
#include "board/Board.h"
#include "board/BoardInternal.h"

#include "App.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "Platform.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BoardInternal;

namespace
{
// Pixels a keyboard slide moves per update: a cell in eight updates.
constexpr float kKeySlideStep = 10;

// A soft glowing rounded rectangle outline from (x0, y0) to (x1, y1): a bright
// core fading to nothing `width` pixels inside and outside it.
void GlowOutline(float x0, float y0, float x1, float y1, float radius, float width, const Color& tint, float alpha)
{
    constexpr int kCornerSteps = 8;
    std::vector<Point> path, normals;
    const float cornerX[4] = {x1 - radius, x0 + radius, x0 + radius, x1 - radius};
    const float cornerY[4] = {y1 - radius, y1 - radius, y0 + radius, y0 + radius};
    for (int corner = 0; corner < 4; corner++)
        for (int s = 0; s <= kCornerSteps; s++)
        {
            float a = (float(corner) + float(s) / kCornerSteps) * kPi / 2;
            Point n(std::cos(a), std::sin(a));
            normals.push_back(n);
            path.push_back(Point(cornerX[corner] + n.x * radius, cornerY[corner] + n.y * radius));
        }
    Color core(tint.r, tint.g, tint.b, alpha), clear(tint.r, tint.g, tint.b, 0);
    Color bright(std::min(1.0f, tint.r + 0.3f), std::min(1.0f, tint.g + 0.3f), std::min(1.0f, tint.b + 0.3f),
                 std::min(1.0f, alpha * 1.4f));
    size_t count = path.size();
    for (size_t i = 0; i < count; i++)
    {
        size_t j = (i + 1) % count;
        Point a = path[i], b = path[j], na = normals[i], nb = normals[j];
        // Outer and inner halos, then a thin bright core.
        gGraphics.FillQuad(a, b, a + na * width, b + nb * width, core, core, clear, clear);
        gGraphics.FillQuad(a - na * width, b - nb * width, a, b, clear, clear, core, core);
        gGraphics.FillQuad(a - na * 1.5f, b - nb * 1.5f, a + na * 1.5f, b + nb * 1.5f, bright, bright, bright, bright);
    }
}

bool IsArrow(int key)
{
    return key == platform::VkLeft || key == platform::VkRight || key == platform::VkUp || key == platform::VkDown;
}
} // namespace

// ---------------------------------------------------------------------------
// Keys

bool Board::KeysAllowed() const
{
    if (!host || host->IsPaused() || host->ShowsDialog() || host->GameOverShown()) return false;
    if (fullRefill || doorsPosition < 265 || hidden) return false;
    // A mouse drag holds the board.
    return !(gApp && gApp->router.CapturedGadget() == this);
}

void Board::OnKeyDown(int key)
{
    if (key == platform::VkShift)
    {
        shiftHeld = true;
        return;
    }
    if (key == platform::VkControl)
    {
        controlHeld = true;
        return;
    }
    bool enter = key == platform::VkReturn;
    if (!enter && !IsArrow(key)) return;
    // A held Enter repeats; only a fresh press takes up or lets go.
    if (enter && enterHeld) return;
    if (enter) enterHeld = true;
    if (!KeysAllowed()) return;

    // The first key only shows where the focus is.
    if (!keyFocusShown)
    {
        keyFocusShown = true;
        keyGlowTicks = 0;
        SetHovered(OwnerAt(keyFocus.column, keyFocus.row));
        return;
    }

    if (enter)
    {
        if (linePicked)
        {
            // Let go once the slide under way has arrived; untouched, it just goes down.
            if (keyDrag) keyReleaseDue = true;
            else linePicked = false;
            return;
        }
        if (keyDrag || IsDragging() || IsSlidingBack()) return;
        linePicked = true;
        pickedAxis = 0;
        keyGlowTicks = 0;
        return;
    }

    int dx = key == platform::VkLeft ? -1 : key == platform::VkRight ? 1 : 0;
    int dy = key == platform::VkUp ? -1 : key == platform::VkDown ? 1 : 0;
    bool rows = dx != 0;
    float cell = 80.0f * float(rows ? dx : dy);

    if (linePicked)
    {
        if (keyReleaseDue) return;
        if (pickedAxis == 0)
        {
            // Nothing can move yet (gloobs still fall): the line stays up.
            if (!StartKeyDrag(rows)) return;
            pickedAxis = rows ? 1 : 2;
        }
        // A taken-up line moves along its own axis only.
        if ((pickedAxis == 1) != rows) return;
        keySlideLeft += cell;
        return;
    }

    if (shiftHeld || controlHeld)
    {
        if (keyDrag || IsDragging()) return;
        if (!StartKeyDrag(rows)) return;
        keySlideLeft = cell;
        keyReleaseDue = true;
        return;
    }

    // The focus waits for a slide under way, which carries it along.
    if (keyDrag) return;
    keyFocus = Cell{Wrap(keyFocus.column + dx), Wrap(keyFocus.row + dy)};
    keyGlowTicks = 0;
    SetHovered(OwnerAt(keyFocus.column, keyFocus.row));
}

void Board::OnKeyUp(int key)
{
    if (key == platform::VkShift) shiftHeld = false;
    else if (key == platform::VkControl) controlHeld = false;
    else if (key == platform::VkReturn) enterHeld = false;
}

void Board::ResetKeys() { shiftHeld = controlHeld = enterHeld = false; }

void Board::HideKeyFocus()
{
    keyFocusShown = false;
    if (linePicked) DropLineBack();
}

// ---------------------------------------------------------------------------
// Keyboard drags

bool Board::StartKeyDrag(bool rows)
{
    float cx = 80.0f * float(keyFocus.column) + 40, cy = 80.0f * float(keyFocus.row) + 40;
    boardPressPoint = Point(cx, cy);
    // The drag starts a few pixels along its axis, so the axis rule picks it.
    OnDragStart(int(rows ? cx + 3 : cx), int(rows ? cy : cy + 3));
    if (!dragActive || !IsDragging()) return false;
    lastDragPoint = Point(cx, cy);
    keyDrag = true;
    keySlideLeft = 0;
    keyReleaseDue = false;
    return true;
}

void Board::UpdateKeySlide()
{
    // The glow only needs its phase; long sessions start it over.
    keyGlowTicks = keyGlowTicks < 1000000 ? keyGlowTicks + 1 : 0;
    if (!keyDrag) return;
    if (!dragActive || !IsDragging())
    {
        // The drag was ended elsewhere (a cancel from the host).
        keyDrag = linePicked = keyReleaseDue = false;
        keySlideLeft = 0;
        pickedAxis = 0;
        return;
    }
    if (keySlideLeft != 0)
    {
        float step = std::clamp(keySlideLeft, -kKeySlideStep, kKeySlideStep);
        keySlideLeft -= step;
        bool rows = draggingRows;
        MoveLines(rows, step);
        if (rows) lastDragPoint.x += step;
        else lastDragPoint.y += step;
        return;
    }
    // Let go on the update after the last step, so that the line is seen arriving.
    if (keyReleaseDue) ReleaseKeyDrag();
}

void Board::ReleaseKeyDrag()
{
    bool rows = draggingRows;
    int cells = NearestCells((rows ? rowOffset : columnOffset)[lines[0]]);
    keyDrag = linePicked = keyReleaseDue = false;
    keySlideLeft = 0;
    pickedAxis = 0;
    OnDragEnd(int(lastDragPoint.x), int(lastDragPoint.y));
    // A move that stood carries the focus along with the gloob it grabbed.
    if (cells != 0 && !IsSlidingBack())
    {
        if (rows) keyFocus.column = Wrap(keyFocus.column + cells);
        else keyFocus.row = Wrap(keyFocus.row + cells);
    }
}

void Board::FinishKeyDrag()
{
    if (linePicked)
    {
        DropLineBack();
        return;
    }
    if (!keyDrag) return;
    if (keySlideLeft != 0 && dragActive && IsDragging())
    {
        MoveLines(draggingRows, keySlideLeft);
        keySlideLeft = 0;
    }
    ReleaseKeyDrag();
}

void Board::DropLineBack()
{
    bool live = keyDrag;
    keyDrag = linePicked = keyReleaseDue = false;
    keySlideLeft = 0;
    pickedAxis = 0;
    if (live) CancelDrag();
}

// ---------------------------------------------------------------------------
// Drawing

void Board::DrawPickedLine()
{
    if (!keyFocusShown || !linePicked) return;
    float pulse = 0.5f + 0.5f * std::sin(float(keyGlowTicks) * 0.08f);
    Gloob* g = OwnerAt(keyFocus.column, keyFocus.row);
    Color tint = g && g->color >= 0 && g->color <= 8 ? palette.highlight[g->color] : Color(1, 1, 1, 1);
    auto band = [&](bool row, float strength) {
        // A fat gloob takes its partner line along: the band covers both.
        int partner = PartnerLine(cells, row, row ? keyFocus.row : keyFocus.column);
        int first = row ? keyFocus.row : keyFocus.column;
        int count = 1;
        if (partner >= 0)
        {
            count = 2;
            if (partner == Wrap(first - 1)) first = partner;
        }
        float lo = 80.0f * float(first) + 3, hi = 80.0f * float(first + count) - 3;
        float x0 = row ? 3 : lo, x1 = row ? 477 : hi, y0 = row ? lo : 3, y1 = row ? hi : 477;
        gGraphics.SetColor(1, 1, 1, 0.2f * strength);
        gGraphics.FillRect(x0, y0, x1 - x0, y1 - y0);
        gGraphics.ResetColor();
        GlowOutline(x0, y0, x1, y1, 22, 10, tint, (0.65f + 0.3f * pulse) * strength);
    };
    if (pickedAxis != 2) band(true, pickedAxis == 0 ? 0.6f : 1.0f);
    if (pickedAxis != 1) band(false, pickedAxis == 0 ? 0.6f : 1.0f);
}

void Board::DrawKeyFocus()
{
    if (!keyFocusShown) return;
    // The ring rides along with a line that moves (or eases back).
    Cell at = keyFocus;
    float size = 80;
    if (Gloob* g = cells[at.column][at.row]; g && g->fatPart)
    {
        at = Cell{Wrap(at.column + int(g->partOffsetX)), Wrap(at.row + int(g->partOffsetY))};
        size = 160;
    }
    else if (g && g->fat)
    {
        size = 160;
    }
    float x = 80.0f * float(at.column) + rowOffset[at.row];
    float y = 80.0f * float(at.row) + columnOffset[at.column];
    while (x >= 480 - size / 2) x -= 480;
    while (x < -size / 2) x += 480;
    while (y >= 480 - size / 2) y -= 480;
    while (y < -size / 2) y += 480;

    float pulse = 0.5f + 0.5f * std::sin(float(keyGlowTicks) * 0.1f);
    Color tint = linePicked ? Color(1.0f, 0.9f, 0.45f, 1) : Color(0.85f, 0.95f, 1.0f, 1);
    float alpha = linePicked ? 1.0f : 0.75f + 0.25f * pulse;
    float inset = linePicked ? 2 : 5 - 2 * pulse;
    // A ring cut by the board edge shows again on the far side, as the gloobs wrap.
    std::vector<float> xs{x}, ys{y};
    if (x + size > 480) xs.push_back(x - 480);
    if (x < 0) xs.push_back(x + 480);
    if (y + size > 480) ys.push_back(y - 480);
    if (y < 0) ys.push_back(y + 480);
    for (float px : xs)
        for (float py : ys)
            GlowOutline(px + inset, py + inset, px + size - inset, py + size - inset, 20, 10, tint, alpha);
}
