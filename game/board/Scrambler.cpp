#include "board/Scrambler.h"
#include "core/Resources.h"

#include "board/Board.h"
#include "board/Gloob.h"
#include "base/Random.h"

#include <cmath>

namespace
{
// Passes that also ask for a possible move; the later ones only free the board of groups.
constexpr int kPassesSeekingAMove = 50;
} // namespace

Scrambler::Scrambler(Board* host) : board(host)
{
    debugName = "Scrambler";
    clickThrough = true;
    board->lockGraceMoves = 10;
    board->lockChance = int(float(board->lockChance) * 0.55f);
    board->allowedLocks = int(float(board->allowedLocks) * 0.5f);
    board->previewList.clear();
    board->scrambling = true;
    for (int c = 0; c < 6; c++)
    {
        speed[c] = 1.0f + float(gRandom.Get(10)) / 10.0f;
        float magnitude = 0.5f + float(gRandom.Get(10)) / 10.0f;
        acceleration[c] = gRandom.RandomSign(magnitude);
        // A column that holds part of a fat gloob must move with its partner.
        for (int r = 0; r < 6; r++)
        {
            Gloob* g = board->cells[c][r];
            if (g && (g->fat || g->fatPart))
            {
                speed[c] = std::fabs(speed[c]);
                acceleration[c] = std::fabs(acceleration[c]);
            }
        }
    }
}

void Scrambler::ShuffleColors(Board* board)
{
    // A fat gloob's parts carry its colour.
    auto paint = [board](int c, int r, int color) {
        Gloob* g = board->cells[c][r];
        g->color = color;
        if (!g->fat) return;
        for (int dc = 0; dc < 2; dc++)
            for (int dr = 0; dr < 2; dr++)
                if (Gloob* part = board->At(c + dc, r + dr); part && part->fatPart) part->color = color;
    };
    // The bound only guards against a board that can never be freed of groups
    // (a single colour in play); with two colours or more a pass nearly always ends it.
    for (int pass = 0; pass < 100; pass++)
    {
        int n = 0;
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++, n++)
                if (Gloob* g = board->cells[c][r]; g && !g->fatPart) paint(c, r, n % 8);
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
            {
                Gloob* g = board->cells[c][r];
                if (!g || g->fatPart) continue;
                g->Recolor(gRandom);
                paint(c, r, g->color);
                for (int again = 0; again < 5 && board->FindGroups(nullptr, true); again++)
                {
                    g->Recolor(gRandom);
                    paint(c, r, g->color);
                }
            }
        // The shuffle is meant to leave the player a move: a colouring without
        // one is drawn again (the settle check that follows the scramble still
        // catches the rare board that has none after every pass).
        if (!board->FindGroups(nullptr, true) && (pass >= kPassesSeekingAMove || board->HasAnyMove())) return;
    }
}

void Scrambler::Update()
{
    if (phase == 0)
    {
        if (countdown == 70) Res().PlaySound("sounds\\scramble");
        for (int c = 0; c < 6; c++)
        {
            board->columnOffset[c] += speed[c];
            speed[c] += acceleration[c];
        }
        if (--countdown <= 0)
        {
            for (int c = 0; c < 6; c++) board->columnOffset[c] = -board->columnOffset[c];
            ShuffleColors(board);
            phase = 1;
        }
        return;
    }
    bool settled = true;
    for (int c = 0; c < 6; c++)
    {
        board->columnOffset[c] *= 0.93f;
        if (std::fabs(board->columnOffset[c]) < 0.1f) board->columnOffset[c] = 0;
        else settled = false;
    }
    if (settled)
    {
        Kill();
        board->scrambling = false;
        board->scrambler = nullptr;
        board->settleCheckPending = true;
    }
}
