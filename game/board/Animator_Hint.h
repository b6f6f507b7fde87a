#pragma once

#include "effects/Animator.h"

class Board;

// The hint arrow: circles on the gloob to drag and on its target, joined by
// an arrow. Its owner (the Board) removes it.
class Animator_Hint final : public Animator
{
public:
    Animator_Hint(float fromX, float fromY, float toX, float toY, bool edge, bool fat);
    void Update() override;
    void Draw() override;

    // The arrow of the planted first move also shows "drag from" / "drag to".
    bool firstMove = false;
    // Cleared when the Board lets go of the arrow.
    Board* board = nullptr;

private:
    Point from, to;
    bool edge, fat;
    float arrowAlpha = 0, circleAlpha = 0;
    int ticks = 0;
    int shownTicks = 0;  // ticks as drawn (core/IdleClock.h)
};
