/*
 * Keeps a 4 x 4 grid of cells plus the passing state of one drag, a lit group with its glow, a
 * flash per cell and a list of falling gloobs; each part moves on by its own Advance call once per
 * update, and Draw paints them all. A drag moves only a pixel offset until its ticks run out, and
 * only then does it rotate the cells of its line. Falling gloobs live outside the grid and are
 * written into their target cell when they arrive. Draw paints in layers (glow, cells, flashes,
 * falling gloobs), all clipped to the board.
 */
#include "tutorial/DemoBoard.h"
#include "core/Resources.h"

#include "core/Draw.h"
#include "App.h"
#include "render/Graphics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Maps any index, negative ones too, into 0..kSize-1: -1 gives ((-1 % 4) + 4) % 4 = 3, and 5 gives
// 1.
int Wrap(int i) { return ((i % DemoBoard::kSize) + DemoBoard::kSize) % DemoBoard::kSize; }

// The soft light behind a lit gloob and a popped one's flash.
const char* const kLight = "Textures\\zenlight";
constexpr float kLitLightScale = 1.6f;
// How strongly a lit gloob shines, per unit of glow.
constexpr float kShinePerGlow = 1.4f;
constexpr float kFlashScale = 1.6f;
} // namespace

DemoBoard::DemoBoard()
{
    // The palette is built once here, so Pop and Draw can index its colours.
    palette.Build();
    for (auto& column : flashColor)
        for (Color& c : column) c = Color(1, 1, 1, 1);
}

void DemoBoard::Fill(const std::string& digits)
{
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
        {
            // Row by row: cell (x 1, y 2) reads digit 9.
            size_t i = size_t(y * kSize + x);
            // Characters past the end of the string count as blank, so a short string leaves the
            // rest of the board empty.
            char d = i < digits.size() ? digits[i] : ' ';
            // Every cell is reset before its digit is read, so nothing from the last position
            // survives.
            cells[x][y] = Cell();
            if (d >= '0' && d <= '8')
            {
                cells[x][y].filled = true;
                // The new gloob draws random looks from the shared generator.
                cells[x][y].gloob = DemoGloob(d - '0');
            }
            flash[x][y] = 0;
        }
    falling.clear();
    ClearHilite();
    dragging = false;
    dragTicks = 0;
    dragOffset = 0;
    dragMoved = 0;
}

std::string DemoBoard::Colors() const
{
    std::string out;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) out += cells[x][y].filled ? char('0' + cells[x][y].gloob.color) : '.';
    return out;
}

// ---------------------------------------------------------------------------
// Dragging

void DemoBoard::StartDrag(bool vertical, int line, int pixels)
{
    dragging = true;
    dragVertical = vertical;
    // The line is wrapped, so a line of -1 or 4 drags row or column 3 or 0.
    dragLine = Wrap(line);
    dragDirection = pixels < 0 ? -1 : 1;
    // One tick per pixel: a drag of -160 runs for 160 updates.
    dragTicks = std::abs(pixels);
    // Integer division truncates toward zero: 160 gives 2 steps, -160 gives -2, and 100 gives 1,
    // so 20 pixels of offset are dropped when the line settles.
    dragSteps = pixels / int(kCell);
    dragOffset = 0;
}

DemoBoard::DragStep DemoBoard::AdvanceDrag()
{
    DragStep step;
    // Reset on every call, so UpdateLooks sees motion only on ticks that really moved.
    dragMoved = 0;
    if (!dragging) return step;
    if (dragTicks > 0)
    {
        dragTicks--;
        dragOffset += float(dragDirection);
        dragMoved = float(dragDirection);
        (dragVertical ? step.dy : step.dx) = float(dragDirection);
    }
    // The tick that moves the last pixel also settles the line in the same call; a drag of 0
    // pixels settles at the first call with no turn.
    if (dragTicks > 0) return step;

    // The line comes to rest: its cells turn by whole steps (positive: down or right).
    Cell before[kSize];
    // The line is copied first because the rotation reads cells it is overwriting.
    for (int i = 0; i < kSize; i++) before[i] = dragVertical ? cells[dragLine][i] : cells[i][dragLine];
    for (int i = 0; i < kSize; i++)
    {
        Cell& target = dragVertical ? cells[dragLine][i] : cells[i][dragLine];
        // Cell i takes old cell i - steps: with 1 step, cell 1 gets old cell 0 and cell 0 gets old
        // cell 3.
        target = before[Wrap(i - dragSteps)];
        // Every settled gloob in the line gets new looks, even when the line did not turn.
        if (target.filled) target.gloob.NewLooks();
    }
    dragging = false;
    dragOffset = 0;
    step.finished = true;
    return step;
}

bool DemoBoard::InDraggedLine(int x, int y) const
{
    return dragging && (dragVertical ? x == dragLine : y == dragLine);
}

void DemoBoard::CellPosition(int x, int y, float& px, float& py) const
{
    px = kLeft + kCell * float(x);
    py = kTop + kCell * float(y);
    // Only the dragged line is shifted, and only along the drag's own axis.
    if (InDraggedLine(x, y)) (dragVertical ? py : px) += dragOffset;
}

// ---------------------------------------------------------------------------
// The lit group

void DemoBoard::Hilite(int x, int y)
{
    // Cells outside the board and cells already lit are ignored, so the list holds no duplicates.
    if (!Inside(x, y) || IsLit(x, y)) return;
    lit.emplace_back(x, y);
}

void DemoBoard::GoHilite(const Color& color)
{
    glowColor = color;
    // The glow only starts rising at the next AdvanceGlow.
    glowing = true;
}

void DemoBoard::ClearHilite()
{
    lit.clear();
    glowing = false;
    glow = 0;
    glowTicks = 0;
}

bool DemoBoard::IsLit(int x, int y) const { return std::find(lit.begin(), lit.end(), std::make_pair(x, y)) != lit.end(); }

void DemoBoard::AdvanceGlow()
{
    if (glowing)
    {
        // The glow reaches 0.5 after 25 updates and holds there.
        glow = std::min(kGlowMax, glow + kGlowStep);
        glowTicks++;
    }
    for (auto& column : flash)
        for (float& f : column) f = std::max(0.0f, f - kGlowStep);
}

// ---------------------------------------------------------------------------
// Popping and falling

int DemoBoard::Pop(int x, int y)
{
    if (!HasGloob(x, y)) return -1;
    int color = cells[x][y].gloob.color;
    cells[x][y].filled = false;
    // The flash starts at full strength, in the highlight colour of the popped gloob.
    flash[x][y] = 1;
    flashColor[x][y] = palette.highlight[std::clamp(color, 0, 8)];
    return color;
}

bool DemoBoard::Drop(int x, int y, int toRow)
{
    if (!HasGloob(x, y)) return false;
    Falling f;
    f.gloob = cells[x][y].gloob;
    f.column = x;
    // The fall starts from the cell's own height, at speed 0.
    f.y = kCell * float(y);
    f.toRow = toRow;
    cells[x][y].filled = false;
    falling.push_back(f);
    return true;
}

void DemoBoard::DropNew(int x, int y, int toRow, int color)
{
    Falling f;
    f.gloob = DemoGloob(color);
    f.column = x;
    // A row above the board starts the gloob out of sight: y = -1 starts it 80 pixels above the
    // top, where the clip hides it.
    f.y = kCell * float(y);
    f.toRow = toRow;
    falling.push_back(f);
}

void DemoBoard::AdvanceFalling()
{
    for (Falling& f : falling)
    {
        f.speed += kFallAcceleration;
        // The speed grows by 0.25 each update, so falling one row (80 pixels) from rest takes 25
        // updates: 0.25 x 25 x 26 / 2 = 81.25.
        f.y += f.speed;
        f.moved = f.speed;
        // The fall counts as downward motion, so the gloob stretches downward.
        f.gloob.Update(0, f.moved);
    }
    // Arrivals settle into their cells, keeping the stretch of the fall.
    auto arrived = [](const Falling& f) { return f.y >= kCell * float(f.toRow); };
    for (const Falling& f : falling)
    {
        // An arrival whose target row lies outside the board is not written to any cell; it is
        // still removed below.
        if (!arrived(f) || !Inside(f.column, f.toRow)) continue;
        cells[f.column][f.toRow].filled = true;
        cells[f.column][f.toRow].gloob = f.gloob;
    }
    // The same test removes exactly the gloobs written above, after they have been written.
    falling.erase(std::remove_if(falling.begin(), falling.end(), arrived), falling.end());
}

void DemoBoard::UpdateLooks()
{
    for (int x = 0; x < kSize; x++)
        for (int y = 0; y < kSize; y++)
        {
            if (!cells[x][y].filled) continue;
            // Only gloobs in the dragged line get motion; the others just wobble and blink.
            float moved = InDraggedLine(x, y) ? dragMoved : 0;
            cells[x][y].gloob.Update(dragVertical ? 0 : moved, dragVertical ? moved : 0);
        }
}

// ---------------------------------------------------------------------------
// Drawing

float DemoBoard::Breath() const { return 0.8f + 0.2f * Draw::SinDeg(float(glowTicks) * 4.0f); }

void DemoBoard::DrawGloob(App* app, const DemoGloob& g, float px, float py, bool isLit) const
{
    // Only a lit gloob gets the glow, which raises its eyes.
    g.Draw(app, palette, px, py, isLit ? glow : 0);
    if (isLit) g.DrawShine(app, glowColor, glow * kShinePerGlow * Breath(), px, py);
}

void DemoBoard::Draw(App* app) const
{
    // Without an app nothing is drawn and the clip stack is not touched.
    if (!app) return;
    gGraphics.PushClip();
    gGraphics.SetClip(kLeft, kTop, kExtent, kExtent);

    // The lit group glows from behind, breathing slowly.
    if (glow > 0)
    {
        gGraphics.PushColor();
        gGraphics.SetAdditive(true);
        // Alpha is glow x 2 x breath, capped at 1: full glow (0.5) at the peak of a breath gives
        // 1.
        gGraphics.SetColor(glowColor, std::min(1.0f, glow * 2 * Breath()));
        for (const auto& [x, y] : lit)
        {
            float px, py;
            CellPosition(x, y, px, py);
            // Twice: one soft light is too faint on the dark tray.
            for (int layer = 0; layer < 2; layer++)
                Draw::Centered(Res().Tex(kLight), px + kCell / 2, py + kCell / 2, kLitLightScale);
        }
        gGraphics.SetAdditive(false);
        gGraphics.PopColor();
    }

    for (int x = 0; x < kSize; x++)
        for (int y = 0; y < kSize; y++)
        {
            if (!cells[x][y].filled) continue;
            float px, py;
            CellPosition(x, y, px, py);
            // The lit look shows only once the glow has begun, after GoHilite and at least one
            // AdvanceGlow.
            bool isLit = glow > 0 && IsLit(x, y);
            DrawGloob(app, cells[x][y].gloob, px, py, isLit);
            if (!InDraggedLine(x, y)) continue;
            // The copies a whole board away show the line wrapping round.
            for (float k : {-kExtent, kExtent})
            {
                // Copies 320 pixels before and after the line; the clip shows only the part that
                // slides in from the far edge.
                if (dragVertical) DrawGloob(app, cells[x][y].gloob, px, py + k, isLit);
                else DrawGloob(app, cells[x][y].gloob, px + k, py, isLit);
            }
        }

    gGraphics.PushColor();
    gGraphics.SetAdditive(true);
    for (int x = 0; x < kSize; x++)
        for (int y = 0; y < kSize; y++)
        {
            if (flash[x][y] <= 0) continue;
            gGraphics.SetColor(flashColor[x][y], flash[x][y]);
            // Flashes are drawn at the cell's fixed place, without the drag offset.
            Draw::Centered(Res().Tex(kLight), kLeft + kCell * (float(x) + 0.5f), kTop + kCell * (float(y) + 0.5f), kFlashScale);
        }
    gGraphics.SetAdditive(false);
    gGraphics.PopColor();

    // Falling gloobs are drawn last, over the flashes, and never lit.
    for (const Falling& f : falling) f.gloob.Draw(app, palette, kLeft + kCell * float(f.column), kTop + f.y, 0);

    gGraphics.ResetColor();
    // The clip pushed at the start is popped here, so every push has its pop.
    gGraphics.PopClip();
}
