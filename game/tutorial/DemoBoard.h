// The tutorial's small demonstration board: 4 x 4 cells of gloobs, a line
// dragged one pixel per update, a lit group, pop flashes and gloobs falling
// into their cells. It only keeps and draws that state; the how-to-play
// screen decides what happens and when, from its script.
//
// Cell (x, y): x the column, y the row, both 0..3; its top-left corner lies at
// screen (280 + 80 x, 144 + 80 y).
#pragma once

#include "board/Board.h"
#include "base/Color.h"
#include "tutorial/DemoGloob.h"

#include <string>
#include <vector>

class App;

class DemoBoard final
{
public:
    static constexpr int kSize = 4;
    static constexpr float kLeft = 280, kTop = 144, kCell = 80;
    static constexpr float kExtent = kSize * kCell;
    // Where every demonstration starts: one colour digit per cell, row by row.
    static constexpr const char* kStartPosition = "3601520340744260";
    // The glow of a lit group rises this much per update, up to kGlowMax;
    // pop flashes fall by the same step.
    static constexpr float kGlowStep = 0.02f;
    static constexpr float kGlowMax = 0.5f;
    // Falling gloobs gain this much speed (pixels per update) every update.
    static constexpr float kFallAcceleration = 0.25f;

    DemoBoard();

    // Fills the cells from 16 colour digits ("0".."8") read row by row, with
    // fresh looks; any other character leaves its cell empty. Clears the lit
    // group, the flashes, the falling gloobs and a drag.
    void Fill(const std::string& digits);

    static bool Inside(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
    bool HasGloob(int x, int y) const { return Inside(x, y) && cells[x][y].filled; }
    // The colour in the cell, -1 when it is empty or outside the board.
    int ColorAt(int x, int y) const { return HasGloob(x, y) ? cells[x][y].gloob.color : -1; }
    const DemoGloob* GloobAt(int x, int y) const { return HasGloob(x, y) ? &cells[x][y].gloob : nullptr; }
    // The 16 colours row by row ("." for an empty cell), as Fill reads them.
    std::string Colors() const;

    // ---- Dragging ----
    // Starts moving a column (vertical) or a row by `pixels` (negative: up or
    // left), one pixel per update.
    void StartDrag(bool vertical, int line, int pixels);
    bool IsDragging() const { return dragging; }
    struct DragStep
    {
        float dx = 0, dy = 0;
        bool finished = false;
    };
    // Moves a running drag one pixel; at its end the line's cells turn by
    // pixels / 80 places, wrapping, and its gloobs get new looks.
    DragStep AdvanceDrag();
    float DragOffset() const { return dragOffset; }

    // ---- The lit group ----
    void Hilite(int x, int y);
    // Colours the lit cells and starts their glow.
    void GoHilite(const Color& color);
    void ClearHilite();
    bool IsLit(int x, int y) const;
    float Glow() const { return glow; }
    // Lit glow rises, pop flashes fade.
    void AdvanceGlow();

    // ---- Popping and falling ----
    // Empties the cell and starts its flash; returns the colour popped, -1 when it was empty.
    int Pop(int x, int y);
    // The gloob in the cell leaves it and falls to `toRow`; false when the cell is empty.
    bool Drop(int x, int y, int toRow);
    // A new gloob of the colour falls from cell (x, y) (y may be above the board) to `toRow`.
    void DropNew(int x, int y, int toRow, int color);
    int FallingCount() const { return int(falling.size()); }
    // Falling gloobs speed up and drop into their cells on arrival.
    void AdvanceFalling();

    // Wobbles, blinks and the squash of moving gloobs (after the drag has moved).
    void UpdateLooks();

    // Draws the lit glow, the gloobs (a dragged line also 320 pixels further
    // each way, so that it wraps), the flashes and the falling gloobs, clipped
    // to the board.
    void Draw(App* app) const;

private:
    struct Cell
    {
        bool filled = false;
        DemoGloob gloob;
    };
    struct Falling
    {
        DemoGloob gloob;
        int column = 0;
        float y = 0;  // pixels below the board's top edge
        float speed = 0;
        float moved = 0;
        int toRow = 0;
    };
    // Where a cell's gloob is drawn this frame, the drag offset included.
    void CellPosition(int x, int y, float& px, float& py) const;
    bool InDraggedLine(int x, int y) const;
    // The slow swell of a lit group's light, about 1.
    float Breath() const;
    void DrawGloob(App* app, const DemoGloob& g, float px, float py, bool lit) const;

    Cell cells[kSize][kSize];
    Palette palette;

    bool dragging = false;
    bool dragVertical = false;
    int dragLine = 0;
    int dragDirection = 0;
    int dragTicks = 0;
    int dragSteps = 0;
    float dragOffset = 0;
    float dragMoved = 0;

    std::vector<std::pair<int, int>> lit;
    Color glowColor{1, 1, 1, 1};
    bool glowing = false;
    float glow = 0;
    int glowTicks = 0;
    float flash[kSize][kSize] = {};
    Color flashColor[kSize][kSize];

    std::vector<Falling> falling;
};
