// Board: Falling and refill.
#include "board/Board.h"
#include "base/Check.h"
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
// Falling and refill

void Board::DropGloob(int column, int row, bool leaving)
{
    column = Wrap(column);
    row = Wrap(row);
    Gloob* g = cells[column][row];
    if (!g) return;
    cells[column][row] = nullptr;
    if (g->fatPart)
    {
        DeleteGloob(g);
        return;
    }
    Falling f;
    f.x = 80.0f * float(column);
    f.y = 80.0f * float(row);
    f.vy = float(row) / 6.0f + 1;
    f.acceleration = 0.06f;
    f.gloob = g;
    f.leaving = leaving;
    falling.push_back(f);
}

void Board::UpdateFalling()
{
    do
    {
        bool hadFalling = !falling.empty();
        for (size_t i = 0; i < falling.size();)
        {
            Falling& f = falling[i];
            f.y += f.vy;
            f.vy += f.acceleration;
            f.acceleration *= 1.04f;
            if (f.y < 0)
            {
                i++;
                continue;
            }
            int column = int(f.x) / 80, row = int(f.y) / 80;
            if (f.leaving)
            {
                if (row >= 7)
                {
                    Gloob* g = f.gloob;
                    falling.erase(falling.begin() + long(i));
                    DeleteGloob(g);
                    continue;
                }
                i++;
                continue;
            }
            Gloob* g = f.gloob;
            bool lands;
            if (g->fat)
                lands = row >= 4 || (row + 2 <= 5 && (cells[column][row + 2] || cells[Wrap(column + 1)][row + 2]));
            else lands = row >= 5 || cells[column][row + 1] != nullptr;
            if (!lands)
            {
                i++;
                continue;
            }
            // The first free row from here upwards receives the gloob.
            int target = -1;
            for (int rr = std::min(row, g->fat ? 4 : 5); rr >= 0; rr--)
            {
                bool free = !cells[column][rr];
                if (g->fat) free = free && !cells[column + 1][rr] && !cells[column][rr + 1] && !cells[column + 1][rr + 1];
                if (free)
                {
                    target = rr;
                    break;
                }
            }
            if (target >= 0)
            {
                cells[column][target] = g;
                if (g->fat)
                {
                    const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
                    for (const auto& o : offs)
                    {
                        auto* part = new Gloob(this, g->color);
                        part->fatPart = true;
                        part->partOffsetX = float(-o[0]);
                        part->partOffsetY = float(-o[1]);
                        cells[column + o[0]][target + o[1]] = part;
                        pieces.Add(part);
                    }
                }
                if (Mode() == GameMode::Begloobed && !fullRefill && gemLandingCooldown == 0)
                {
                    Res().PlaySound("Sounds\\Bonus\\JewelLand");
                    gemLandingCooldown = 10;
                }
            }
            falling.erase(falling.begin() + long(i));
            // Nowhere to land: the gloob leaves play.
            if (target < 0) DeleteGloob(g);
        }

        if ((hadFalling && falling.empty()) || fullRefill)
        {
            int groups = 0;
            for (int c = 0; c < 6; c++)
                for (int r = 0; r < 6; r++) groups += PopGroupAt(c, r) ? 1 : 0;
            ResolveExplosions();
            FinishMove(groups);
            refillPending = true;
            if (fullRefill) Refill();
            else if (!(host && host->ShowsLevelEndDialog()))
            {
                settleCheckPending = true;
                MaybeLockGloob();
            }
        }
    } while (fullRefill && !falling.empty());

    if (fullRefill && falling.empty())
    {
        if (Mode() != GameMode::Begloobed && TipsOn()) PlantMove();
        fullRefill = false;
        // A new board is checked like every settled one: its colours keep a
        // move whenever they can, and when they could not (or the bonus mode
        // guarantees none) the no-moves flow comes at once.
        settleCheckPending = true;
        CheckForMoves();
    }
}

// Refilling runs in steps on a copy of the grid (a RefillPlan): gravity, new
// gloobs for the holes, perhaps a fat gloob among them, their colours (tried
// again until the board keeps a move), then everything falls from where it
// is now to where the copy put it. The steps draw from the generators in this
// order; saved games and seeded runs depend on it.
void Board::Refill()
{
    refillPending = false;
    const GameMode mode = Mode();
    RefillPlan plan;
    plan.rainbowAllowed = RainbowMayAppear(mode);
    SettleCopy(plan);
    MakeFreshGloobs(plan);
    GLOOB_CHECK(std::none_of(&plan.copy[0][0], &plan.copy[0][0] + 36, [](Gloob* g) { return g == nullptr; }));
    MaybeMakeFatGloob(plan);
    ColourFreshGloobs(plan);
    LetFreshGloobsFall(plan);
    for (const RefillPlan::Drop& d : plan.drops) DropGloob(d.column, d.row, d.leaving);
    // The shuffle sound when anything falls.
    if (!falling.empty() && mode != GameMode::Begloobed && !fullRefill) Res().PlaySound("Sounds\\Shuffle", soundVolume);
    ThrowUpAboveExplosions();
}

bool Board::RefillPlan::IsFresh(int c, int r) const
{
    return std::find(fresh.begin(), fresh.end(), Cell{c, r}) != fresh.end();
}

// At most three rainbow gloobs at once, none in the bonus mode; Zen lets them
// in once two charms are earned, the other modes from level 5.
bool Board::RainbowMayAppear(GameMode mode) const
{
    int rainbows = 0;
    for (int i = 0; i < pieces.Count(); i++)
        if (static_cast<Gloob*>(pieces.Get(i))->color == kRainbow) rainbows++;
    bool allowed = rainbows <= 2 && mode != GameMode::Begloobed;
    if (host)
    {
        if (mode == GameMode::Zen) allowed = allowed && host->ZenCounter() >= 2;
        else allowed = allowed && host->Level() >= 5;
    }

    return allowed;
}

// Gravity in the copy of the grid. The fat gloob drops as a block. When one of
// its columns holds it up while the other has holes below, the lowest gloobs
// of the holding column are pushed out of the bottom of the board so that the
// block can drop onto filled cells and no hole stays under it. Every gloob
// whose cell changed is remembered: it falls from its live cell.
void Board::SettleCopy(RefillPlan& plan)
{
    auto& copy = plan.copy;
    auto& drops = plan.drops;
    auto& moved = plan.moved;
    std::copy(&cells[0][0], &cells[0][0] + 36, &copy[0][0]);
    auto settleColumn = [&](int c) {
        for (int r = 4; r >= 0; r--)
        {
            Gloob* g = copy[c][r];
            if (!g || g->fat || g->fatPart) continue;
            int target = r;
            while (target + 1 <= 5 && !copy[c][target + 1]) target++;
            if (target != r)
            {
                copy[c][target] = g;
                copy[c][r] = nullptr;
            }
        }
    };
    for (int c = 5; c >= 0; c--) settleColumn(c);

    int fc = -1, fr = -1;
    for (int c = 0; c < 6 && fc < 0; c++)
        for (int r = 0; r < 6; r++)
            if (copy[c][r] && copy[c][r]->fat)
            {
                fc = c;
                fr = r;
                break;
            }
    if (fc >= 0 && fc < 5 && fr < 5)
    {
        for (int guard = 0; guard < 12; guard++)
        {
            auto holesBelow = [&](int col) {
                int n = 0;
                for (int rr = fr + 2; rr <= 5 && !copy[col][rr]; rr++) n++;
                return n;
            };
            int holesLeft = holesBelow(fc), holesRight = holesBelow(fc + 1);
            if (holesLeft == 0 && holesRight == 0) break;
            if (holesLeft == 0 || holesRight == 0)
            {
                int held = holesLeft == 0 ? fc : fc + 1;
                int need = std::max(holesLeft, holesRight);
                for (int k = 0; k < need; k++)
                {
                    int bottom = 5;
                    while (bottom > fr + 1 && !copy[held][bottom]) bottom--;
                    if (bottom <= fr + 1) break;
                    Gloob* out = copy[held][bottom];
                    for (int c2 = 0; c2 < 6; c2++)
                        for (int r2 = 0; r2 < 6; r2++)
                            if (cells[c2][r2] == out && !moved[c2][r2])
                            {
                                drops.push_back({c2, r2, true});
                                moved[c2][r2] = true;
                            }
                    copy[held][bottom] = nullptr;
                    settleColumn(held);
                }
                continue;
            }
            int drop = std::min(holesLeft, holesRight);
            Gloob* block[2][2];
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++)
                {
                    block[dc][dr] = copy[fc + dc][fr + dr];
                    copy[fc + dc][fr + dr] = nullptr;
                }
            fr += drop;
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++) copy[fc + dc][fr + dr] = block[dc][dr];
            settleColumn(fc);
            settleColumn(fc + 1);
        }
    }

    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            Gloob* g = cells[c][r];
            if (!g || moved[c][r]) continue;
            if (copy[c][r] != g) drops.push_back({c, r, false});
        }
}

// A new gloob for every empty cell of the copy; one may be a rainbow.
void Board::MakeFreshGloobs(RefillPlan& plan)
{
    auto& copy = plan.copy;
    auto& fresh = plan.fresh;
    bool& rainbowAllowed = plan.rainbowAllowed;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (!copy[c][r])
            {
                auto* g = new Gloob(this, 0);
                copy[c][r] = g;
                fresh.push_back({c, r});
                if (rainbowAllowed && gRandom.Get(50) == 0)
                {
                    g->color = kRainbow;
                    rainbowAllowed = false;
                }
            }
}

// Perhaps a fat gloob: four new cells in a square, none a rainbow, while no
// fat gloob is on the board and nothing was removed.
void Board::MaybeMakeFatGloob(RefillPlan& plan)
{
    auto& copy = plan.copy;
    auto& fresh = plan.fresh;
    auto isFresh = [&plan](int c, int r) { return plan.IsFresh(c, r); };
    if (!fresh.empty() && !HasFatGloob() && !piecesRemoved && !fullRefill && fatAllowed)
    {
        std::vector<Cell> order = fresh;
        ShuffleWith(order, random);
        for (const Cell& cell : order)
        {
            int c = cell.column, r = cell.row;
            if (c > 4 || r > 4) continue;
            bool ok = true;
            for (int dc = 0; dc < 2 && ok; dc++)
                for (int dr = 0; dr < 2 && ok; dr++)
                    ok = isFresh(c + dc, r + dr) && copy[c + dc][r + dr]->color != kRainbow;
            if (!ok) continue;
            copy[c][r]->fat = true;
            const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
            for (const auto& o : offs)
            {
                Gloob* part = copy[c + o[0]][r + o[1]];
                part->fatPart = true;
                part->partOffsetX = float(-o[0]);
                part->partOffsetY = float(-o[1]);
            }
            if (host) host->MarkFatSeen();
            break;
        }
    }
}

// Colours for the new gloobs, tried again (from their neighbours' colours)
// until the board keeps a move, at most ten times.
void Board::ColourFreshGloobs(RefillPlan& plan)
{
    auto& copy = plan.copy;
    auto& fresh = plan.fresh;
    auto isFresh = [&plan](int c, int r) { return plan.IsFresh(c, r); };
    for (int attempt = 0; attempt <= 10 && !fresh.empty(); attempt++)
    {
        int k = random.Get(gGloobColorCount);
        for (const Cell& cell : fresh)
        {
            Gloob* g = copy[cell.column][cell.row];
            if (g->fatPart) continue;
            if (attempt > 0)
            {
                std::vector<int> neighbours;
                const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
                for (int d = 0; d < 4; d++)
                {
                    int nc = cell.column + dc[d], nr = cell.row + dr[d];
                    if (nc < 0 || nc > 5 || nr < 0 || nr > 5 || isFresh(nc, nr)) continue;
                    if (copy[nc][nr]) neighbours.push_back(copy[nc][nr]->color);
                }
                ShuffleWith(neighbours, random);
                if (!neighbours.empty()) k = neighbours[0] % gGloobColorCount;
            }
            if (g->color != kRainbow) g->color = k;
            if (g->fat)
                for (int dc = 0; dc < 2; dc++)
                    for (int dr = 0; dr < 2; dr++) copy[cell.column + dc][cell.row + dr]->color = k;
            int dir = random.Get(2) ? 1 : -1;
            k = ((k + dir * (1 + random.Get(4))) % gGloobColorCount + gGloobColorCount) % gGloobColorCount;
        }
        if (noMoveGuarantee) break;
        Gloob* live[6][6];
        std::copy(&cells[0][0], &cells[0][0] + 36, &live[0][0]);
        std::copy(&copy[0][0], &copy[0][0] + 36, &cells[0][0]);
        bool ok = HasAnyMove();
        std::copy(&live[0][0], &live[0][0] + 36, &cells[0][0]);
        if (ok || attempt == 10) break;
        for (const Cell& cell : fresh)
        {
            Gloob* g = copy[cell.column][cell.row];
            g->fat = g->fatPart = false;
            g->partOffsetX = g->partOffsetY = 0;
        }
    }
}

// The new gloobs fall in from above the board; fat parts are made on landing.
void Board::LetFreshGloobsFall(RefillPlan& plan)
{
    auto& copy = plan.copy;
    auto& fresh = plan.fresh;
    auto isFresh = [&plan](int c, int r) { return plan.IsFresh(c, r); };
    for (int c = 0; c < 6; c++)
    {
        int lowest = -1;
        for (const Cell& cell : fresh)
            if (cell.column == c) lowest = std::max(lowest, cell.row);
        if (lowest < 0) continue;
        for (int r = lowest; r >= 0; r--)
        {
            if (!isFresh(c, r)) continue;
            Gloob* g = copy[c][r];
            if (g->fatPart)
            {
                g->board = nullptr;
                delete g;
                continue;
            }
            Falling f;
            f.x = 80.0f * float(c);
            f.y = 82.0f * float(r - lowest - 1);
            f.vy = 0.9f;
            f.acceleration = 0.06f;
            f.gloob = g;
            falling.push_back(f);
            pieces.Add(g);
        }
    }
}

// Gloobs above an exploded super are thrown up first: 4 in its column, 3 in
// the columns beside it. A falling fat gloob takes the kick of its own column
// and passes it on to every record of its second column, so the block and the
// gloobs above and below it keep their order and land where this refill
// placed them.
void Board::ThrowUpAboveExplosions()
{
    int fatColumn = -1;
    for (const Falling& f : falling)
        if (f.gloob && f.gloob->fat && !f.leaving) fatColumn = int(f.x) / 80;
    for (const Cell& e : explodedCells)
        for (Falling& f : falling)
        {
            int column = int(f.x) / 80;
            if (fatColumn >= 0 && column == fatColumn + 1) column = fatColumn;
            if (column == e.column) f.vy -= 4;
            else if (std::abs(column - e.column) == 1) f.vy -= 3;
        }
    explodedCells.clear();
}
