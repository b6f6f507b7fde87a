#include "SelfPlay.h"

#include "Board.h"
#include "Button.h"
#include "GameInterface.h"
#include "GameOver.h"
#include "GloobApp.h"
#include "Graphics.h"
#include "NoMoves.h"
#include "Platform.h"

#include <cmath>

SelfPlay::SelfPlay() : app(TheApp()) { debugName = "SelfPlay"; }

void SelfPlay::Send(unsigned message, Point screen)
{
    int x = int(std::lround(screen.x * gGraphics.ScaleX())), y = int(std::lround(screen.y * gGraphics.ScaleY()));
    app->QueueInput(message, 0, platform::PackPoint(x, y));
}

void SelfPlay::Click(Point screen)
{
    Send(platform::MsgMouseMove, screen);
    Send(platform::MsgLButtonDown, screen);
    Send(platform::MsgLButtonUp, screen);
}

bool SelfPlay::BoardReady() const
{
    GameInterface* game = app->game;
    if (!game || !game->board) return false;
    Board* b = game->board;
    return !b->IsFalling() && !b->IsDragging() && !b->IsSlidingBack() && !b->settleCheckPending && !b->refillPending &&
           !b->scrambler && !b->fullRefill && b->cursorLockTicks == 0 && b->doorsPosition >= 265 &&
           !game->ShowsDialog() && !game->IsPaused() && !b->AnyCellEmpty();
}

void SelfPlay::PlanMove()
{
    Board* b = app->game->board;
    MoveLine move = b->FindMove(true);
    DragPlan plan;
    if (!b->PlanDrag(move, plan)) return;
    int fc = plan.column, fr = plan.row;
    bool row = plan.alongRow;
    int shift = plan.cells;
    Point origin = b->GetScreenPosition();
    // Grab the gloob at its centre (a fat gloob at the centre of its top-left cell).
    Point start(origin.x + 80.0f * float(fc) + 40, origin.y + 80.0f * float(fr) + 40);
    float distance = 80.0f * float(shift);
    path.clear();
    path.push_back(start);
    int steps = std::max(4, int(std::fabs(distance) / 12));
    for (int i = 1; i <= steps; i++)
    {
        float t = float(i) / float(steps);
        path.push_back(row ? Point(start.x + distance * t, start.y) : Point(start.x, start.y + distance * t));
    }
    step = 0;
}

void SelfPlay::Update()
{
    GameInterface* game = app->game;
    if (!game) return;

    if (dragging)
    {
        Board* b = game->board;
        if (b->cursorLockTicks > 0) return;  // the preview holds the cursor a moment
        if (step < path.size())
        {
            Send(platform::MsgMouseMove, path[step++]);
            return;
        }
        Send(platform::MsgLButtonUp, path.back());
        dragging = false;
        waitTicks = 20;
        return;
    }
    if (waitTicks > 0)
    {
        waitTicks--;
        return;
    }

    // Screens that wait for the player.
    if (game->pauseOverlay)
    {
        Click(Point(400, 300));
        waitTicks = 10;
        return;
    }
    if (auto* over = dynamic_cast<GameOver*>(game->gameOver))
    {
        Click(Point(400, 300));
        (void)over;
        waitTicks = 50;
        return;
    }
    if (auto* panel = dynamic_cast<NoMoves*>(game->noMoves))
    {
        if (Button* button = panel->ScrambleButton(); button && panel->WaitingForScramble())
        {
            Point p = button->GetScreenPosition();
            Click(Point(p.x + button->rect.width / 2, p.y + button->rect.height / 2));
        }
        waitTicks = 20;
        return;
    }
    if (!BoardReady()) return;

    PlanMove();
    if (path.empty())
    {
        waitTicks = 20;
        return;
    }
    Send(platform::MsgMouseMove, path[0]);
    Send(platform::MsgLButtonDown, path[0]);
    step = 1;
    dragging = true;
}
