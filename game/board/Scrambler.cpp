#include "Scrambler.h"

#include "Board.h"
#include "Gloob.h"
#include "GloobApp.h"
#include "Random.h"

#include <cmath>

Scrambler::Scrambler(Board* owner) : board(owner)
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
        acceleration[c] = gRandom.RandomSign(0.5f + float(gRandom.Get(10)) / 10.0f);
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
    int n = 0;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (Gloob* g = board->cells[c][r]) g->color = n++ % 8;
    for (int round = 0; round < 6 && board->FindGroups(nullptr, true); round++)
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
                if (Gloob* g = board->cells[c][r]) g->Recolor(gRandom);
    // Fat parts share their fat gloob's colour.
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            Gloob* g = board->cells[c][r];
            if (g && g->fatPart)
                if (Gloob* owner = board->OwnerAt(c, r)) g->color = owner->color;
        }
}

void Scrambler::Update()
{
    if (phase == 0)
    {
        if (countdown == 70) TheApp()->PlaySound("sounds\\scramble");
        for (int c = 0; c < 6; c++)
        {
            board->columnOffset[c] += speed[c];
            speed[c] += acceleration[c];
        }
        if (--countdown <= 0)
        {
            for (int c = 0; c < 6; c++) board->columnOffset[c] = -board->columnOffset[c];
            // Keep recolouring until the shuffled board has no standing group.
            for (int guard = 0; guard < 50; guard++)
            {
                ShuffleColors(board);
                if (!board->FindGroups(nullptr, true)) break;
            }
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
