// Board: Special gloobs: locks, supers and their explosions, fat gloobs.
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

namespace
{
// The extra lock of high levels runs the lock chance once more, silently; this
// guard keeps it from recursing.
bool extraLockRunning = false;
} // namespace

// ---------------------------------------------------------------------------
// Special gloobs

void Board::AdjustLockSkip(int delta)
{
    // The clamp keeps lockSkip at 0 or 1, so any positive delta sets it to 1 and any negative one
    // clears it.
    lockSkip = std::clamp(lockSkip + delta, 0, 1);
    if (Mode() == GameMode::Speed && host) host->PauseSpeedBar(100);
}

void Board::MaybeLockGloob()
{
    // Begloobed mode and a zero lock chance never lock.
    if (Mode() == GameMode::Begloobed || lockChance == 0) return;
    if (host && host->BlocksPopping()) return;
    if (Mode() == GameMode::Classic && (lockSkip != 0 || lockGraceMoves != 0)) return;
    if (CountLocked() >= allowedLocks) return;
    int a = lockChance;
    float fill = host ? host->BottleFillPercent() : 100;
    // Below half fill, the chance shrinks in proportion: a chance of 40 at 25% fill becomes 20.
    if (fill < 50) a = int(float(a) * float(int(fill)) / 50.0f);
    if (gRandom.Get(100) <= a) LockRandomGloob(false);
}

void Board::LockRandomGloob(bool keepTrying)
{
    // With keepTrying it samples up to 151 random cells. Otherwise it makes one attempt, which may
    // land on an unsuitable cell and lock nothing.
    int tries = keepTrying ? 151 : 1;
    Gloob* found = nullptr;
    int fc = 0, fr = 0;
    for (int i = 0; i < tries && !found; i++)
    {
        int c = gRandom.Get(6), r = gRandom.Get(6);
        Gloob* g = cells[c][r];
        // Fat gloobs and their parts are never locked.
        if (g && !g->locked && !g->fat && !g->fatPart)
        {
            found = g;
            fc = c;
            fr = r;
        }
    }
    if (found)
    {
        found->Lock();
        host->Stats().locks++;
        if (hint && hintLine.Valid())
        {
            bool vertical = hintLine.fromX == hintLine.toX;
            // The hint line's start is turned into a column or row by the 80-pixel cell size. A
            // hint along the locked gloob's line is dropped.
            int hc = int(hintLine.fromX) / 80, hr = int(hintLine.fromY) / 80;
            if ((vertical && hc == fc) || (!vertical && hr == fr)) RemoveHint();
        }
        // Drawn last, so that its lock lies over its neighbours.
        pieces.Remove(found);
        pieces.Add(found);
        // A drag that is moving the locked gloob's row or column is cancelled.
        if ((draggingRows && std::find(lines, lines + lineCount, fr) != lines + lineCount) ||
            (draggingColumns && std::find(lines, lines + lineCount, fc) != lines + lineCount))
            CancelDrag();
        if (!extraLockRunning)
        {
            // The pitch varies with a random draw between 0.8 and about 1.05.
            Res().PlaySound("Sounds\\Lockit", soundVolume, 0.8f + float(gRandom.Get(26)) / 100.0f);
            if (host)
            {
                host->LockAppeared();
            }
        }
    }
    int level = EffectiveLevel();
    // Above level 6 a second lock may follow, with a chance that grows by (level - 6) times the
    // host's factor. The flag keeps the second lock silent and stops it from chaining further.
    if (!extraLockRunning && level > 6 && host && gRandom.Get(100) < (level - 6) * host->ExtraLockFactor())
    {
        extraLockRunning = true;
        MaybeLockGloob();
        extraLockRunning = false;
    }
    // Below level 8 the skip is always set. From 8 to 16 it is set unless gRandom.Get(18 - level)
    // draws zero, so level 10 draws from 8 values. Above 16 it is left as it is.
    if (level < 8) AdjustLockSkip(1);
    else if (level <= 16)
    {
        int b = 18 - level;
        if (gRandom.Get(b) > 0) AdjustLockSkip(1);
    }
}

void Board::BreakLock(Cell cell, Gloob* gloob)
{
    locksThisSweep++;
    if (locksThisSweep > 2 && host) host->AwardTrophy(Trophy::LockMaster);
    Point origin = GetScreenPosition();
    // The reward grows with each lock broken in the sweep: 250, then 500, then 750.
    AwardPoints(250 * locksThisSweep, origin.x + 80.0f * float(cell.column), origin.y + 80.0f * float(cell.row));
    UnlockEffect(cell);
    // Once the board is back at its lock limit, Classic mode gets a grace of a few moves without
    // new locks. The grace is shorter above level 7.
    if (CountLocked() >= allowedLocks) lockGraceMoves = gRandom.Get(4) + (EffectiveLevel() > 7 ? 2 : 4);
    gloob->locked = false;
}

void Board::ExplodeSuper(Cell cell)
{
    Gloob* g = cells[cell.column][cell.row];
    if (!g || !host) return;
    if (g->locked) BreakLock(cell, g);
    host->CountPop();
    host->CountSuperPop();
    Point p = CellCentreScreen(cell.column, cell.row);
    LaunchEye(g, p.x, p.y, false);
    const Color& base = palette.base[g->color];
    auto* splash = new Animator_SpriteStrip(Res().Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f * 2.5f);
    splash->scale = 0.5f;
    splash->color = base;
    host->Effects().Add(splash);
    for (int i = 0; i < 4; i++)
    {
        Point jitter = gRandom.Jitter(40);
        host->Effects().Add(new Animator_Star(p.x + jitter.x, p.y + jitter.y));
    }
    // 480 fuzz particles are spaced 3 degrees apart, so they go four times around a ring of radius
    // 160, each with jitter.
    for (int i = 0; i < 480; i++)
    {
        float a = float(i * 3);
        Point jitter = gRandom.Jitter(40);
        host->Effects().Add(new Animator_Fuzz(p.x + SinDeg(a) * 160 + jitter.x,
                                             p.y - CosDeg(a) * 160 + jitter.y, base));
    }
    if (cascadeStep >= 5)
    {
        for (int i = 0; i < 2; i++)
        {
            auto* wave = new Animator_Shockwave(p.x + 40, p.y + 40);
            wave->scale = 2;
            host->Effects().Add(wave);
        }
    }
    else
    {
        host->Effects().Add(new Animator_BombShockwave(p.x, p.y));
    }
    float angle = float(gRandom.Get(360));
    for (int i = 0; i < 10; i++)
    {
        host->Effects().Add(new Animator_StarSpeeder(p.x, p.y, angle));
        // The ten speeders start at a random angle and each turns 45 degrees plus a small random
        // step from the last.
        angle += 45 + float(gRandom.Get(10, true));
    }
    supersThisStep++;
    AdjustLockSkip(1);
    // Two supers in one pop shake by 25 and three or more by 50, but only up to the fourth cascade
    // step.
    if (supersThisStep >= 2 && cascadeStep <= 4) Shake(supersThisStep >= 3 ? 50.0f : 25.0f);
}

void Board::ResolveExplosions()
{
    std::vector<Cell> blast;
    auto addBlast = [&](Cell c) {
        if (std::find(blast.begin(), blast.end(), c) == blast.end()) blast.push_back(c);
    };
    // Indexed rather than iterated, because explosions append chained supers to explodeQueue
    // inside this loop.
    for (size_t i = 0; i < explodeQueue.size(); i++)
    {
        Cell cell = explodeQueue[i];
        Gloob* g = cells[cell.column][cell.row];
        // Skips an entry whose cell is empty or no longer holds a super.
        if (!g || !g->super) continue;
        if (!fullRefill && host) host->PopCounter();
        if (!fullRefill) ExplodeSuper(cell);
        explodedCells.push_back(cell);
        cells[cell.column][cell.row] = nullptr;
        DeleteGloob(g);
        piecesRemoved = true;
        static const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto& d : around)
        {
            int c = cell.column + d[0], r = cell.row + d[1];
            if (c < 0 || c > 5 || r < 0 || r > 5) continue;
            Gloob* n = cells[c][r];
            if (!n) continue;
            Cell nc{c, r};
            // A neighbouring super chains only if it is neither just made by MakeGroupSuper nor
            // already queued.
            if (n->super && !n->fat && !n->fatPart)
            {
                if (std::find(protectedSupers.begin(), protectedSupers.end(), nc) == protectedSupers.end() &&
                    std::find(explodeQueue.begin(), explodeQueue.end(), nc) == explodeQueue.end())
                    explodeQueue.push_back(nc);
            }
            else if (n->fat || n->fatPart)
            {
                // A fat part's offset leads back to its fat gloob's cell, so a fat gloob is
                // blasted once whichever cell was hit.
                Cell fatCell{c + (n->fatPart ? int(n->partOffsetX) : 0), r + (n->fatPart ? int(n->partOffsetY) : 0)};
                addBlast(fatCell);
            }
            else if (std::find(blast.begin(), blast.end(), nc) == blast.end())
            {
                blast.push_back(nc);
                if (!fullRefill && host) host->PopCounter();
            }
        }
        Res().PlaySound(cascadeStep < 5 ? "Sounds\\BigBang" : "sounds\\cascadepop", soundVolume);
        if (host) host->ReduceSpeedBar(8);
    }
    // Blasted gloobs are removed only after every chained super has gone off. Removing them
    // earlier would stop later explosions from reaching their neighbours.
    for (const Cell& cell : blast)
    {
        Gloob* g = cells[cell.column][cell.row];
        if (!g) continue;
        if (g->fat)
        {
            if (!fullRefill)
            {
                if (host) host->PopCounter();
                PopFatEffect(cell);
                Res().PlaySound("Sounds\\BigPop", soundVolume);
            }
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++)
                {
                    Gloob* part = cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)];
                    cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)] = nullptr;
                    if (part && part != g) DeleteGloob(part);
                }
            DeleteGloob(g);
            piecesRemoved = true;
        }
        else
        {
            if (!fullRefill) BlastEffect(cell, g);
            cells[cell.column][cell.row] = nullptr;
            DeleteGloob(g);
        }
    }
    explodeQueue.clear();
    protectedSupers.clear();
    // Counts supers set off since the last PopGroupAt reset the count, including chained ones.
    if (supersThisStep == 3 && host) host->AwardTrophy(Trophy::TripleBoomer);
    if (supersThisStep == 4 && host) host->AwardTrophy(Trophy::QuadBoomer);
}

void Board::CountSupers()
{
    // Counts supers among all gloobs in pieces, not just those in board cells.
    carriedSupers = 0;
    for (int i = 0; i < pieces.Count(); i++)
        if (static_cast<Gloob*>(pieces.Get(i))->super) carriedSupers++;
}

void Board::ScatterSupers()
{
    // Draws carriedSupers random pieces. Repeated draws and fat gloobs or parts set nothing, so
    // fewer supers can come back than were counted.
    for (int i = 0; i < carriedSupers && pieces.Count() > 0; i++)
    {
        Gloob* g = static_cast<Gloob*>(pieces.Get(gRandom.Get(pieces.Count())));
        if (!g->fat && !g->fatPart) g->super = true;
    }
    carriedSupers = 0;
}
