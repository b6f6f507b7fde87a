// Board: Groups, popping and scoring.
#include "board/Board.h"
#include "base/Check.h"
#include "core/Resources.h"
#include "board/BoardInternal.h"

#include "effects/Animators.h"
#include "board/Animator_EscapingEye.h"
#include "App.h"
#include "base/DiagnosticLog.h"
#include "core/Draw.h"
#include "board/Gloob.h"
#include "App.h"
#include "render/Graphics.h"
#include "Platform.h"
#include "board/Scrambler.h"

#include <algorithm>
#include <cmath>

using namespace BoardInternal;

// ---------------------------------------------------------------------------
// Groups, popping and scoring

void Board::GrowGroup(int column, int row, std::vector<Cell>& members, bool* visited) const
{
    // Grows the same-coloured region around the cell by a depth-first search over the four
    // straight neighbours, with no wrapping at the board's edges. A fat gloob's cells all share
    // one colour, so the region holds all four of them, but only its top-left cell becomes a
    // member. For example, a fat gloob touching two normal gloobs of its colour gives six region
    // cells and three members.
    members.clear();
    Gloob* start = cells[column][row];
    if (!start) return;
    int color = start->color;
    // Marks cells already reached, so each cell is queued once and the search ends on any shape.
    bool seen[6][6] = {};
    std::vector<Cell> open{{column, row}};
    seen[column][row] = true;
    std::vector<Cell> all;
    while (!open.empty())
    {
        Cell c = open.back();
        open.pop_back();
        all.push_back(c);
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; k++)
        {
            int nc = c.column + dc[k], nr = c.row + dr[k];
            if (nc < 0 || nc > 5 || nr < 0 || nr > 5 || seen[nc][nr]) continue;
            Gloob* g = cells[nc][nr];
            if (!g || g->color != color) continue;
            seen[nc][nr] = true;
            open.push_back({nc, nr});
        }
    }
    // Fat parts stand for their fat gloob, which counts once.
    for (const Cell& c : all)
    {
        // The caller's visited array is indexed column * 6 + row. Every cell of the region is
        // marked, including fat parts and regions too small to pop, so FindGroups never grows the
        // same region twice.
        if (visited) visited[c.column * 6 + c.row] = true;
        if (!cells[c.column][c.row]->fatPart) members.push_back(c);
    }
    // Sorted by column, then row, so the members come out in the same order whichever cell started
    // the search. Later steps walk them in this order and draw random numbers as they go.
    std::sort(members.begin(), members.end(),
              [](const Cell& a, const Cell& b) { return a.column != b.column ? a.column < b.column : a.row < b.row; });
}

bool Board::FindGroups(std::vector<Cell>* out, bool stopAtFirst)
{
    // Shared by every GrowGroup call in the scan, so each region is grown only from its first cell
    // in column-major order.
    bool visited[36] = {};
    bool found = false;
    std::vector<Cell> members;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            if (visited[c * 6 + r] || !cells[c][r]) continue;
            GrowGroup(c, r, members, visited);
            // Counts members, not region cells, so a fat gloob weighs one. A fat gloob and two
            // normal gloobs of its colour just make a group.
            if (members.size() < 3) continue;
            found = true;
            if (out) out->insert(out->end(), members.begin(), members.end());
            if (stopAtFirst) return true;
        }
    return found;
}

bool Board::StandsInGroup(int column, int row) const
{
    std::vector<Cell> members;
    GrowGroup(column, row, members);
    return members.size() >= 3;
}

void Board::LaunchEye(Gloob* gloob, float x, float y, bool rainbow)
{
    if (!host) return;
    auto* eye = new Animator_EscapingEye(host, x, y, gloob, 1);
    eye->rainbow = rainbow;
    host->Effects().Add(eye);
    flyingEyes.push_back(eye);
}

// Popping a group runs in steps: the checks, the group itself, a super for a
// long cascade, the members taken off the board, the score, and the rewards
// and effects of a group popped in play (a full refill pops silently). The
// steps draw from the generators in this order; seeded runs depend on it.
bool Board::PopGroupAt(int column, int row)
{
    GLOOB_CHECK(column >= 0 && column < 6 && row >= 0 && row < 6);
    // Per-pop state: the eyes launched by this pop and the columns and rows its members cover.
    // RewardGroup and the bingo trophy read them.
    flyingEyes.clear();
    std::fill(columnSpanned, columnSpanned + 6, false);
    std::fill(rowSpanned, rowSpanned + 6, false);
    // Leaves popId, the cascade state and the random generators untouched when nothing may pop.
    if (!MayPopNow(column, row)) return false;

    popId++;
    supersThisStep = 0;
    PoppedGroup group;
    GrowGroup(column, row, group.members);
    // Returning here still leaves popId incremented.
    if (group.members.size() < 3) return false;
    const bool begloobed = Mode() == GameMode::Begloobed;

    // Checked before RewardGroup raises cascadeStep for this pop.
    if (cascadeStep >= 6 && host) host->AwardTrophy(Trophy::Reactor);
    if (cascadeStep >= 5 && !begloobed) PromoteCascadeSuper(group.members);

    matchFound = true;
    TakeGroupOff(group);
    ScoreGroup(group);
    // During a full refill the group is still removed and scored, but it gives no rewards, effects
    // or trophies, and the board reports no pop.
    if (!fullRefill) RewardGroup(group, begloobed);

    // Deleted only after scoring and rewards, which still read the taken-off gloobs.
    for (Gloob* d : group.doomed) DeleteGloob(d);
    // Bingo needs one group to cover all six columns or all six rows. A fat gloob covers two of
    // each.
    bool allColumns = std::all_of(columnSpanned, columnSpanned + 6, [](bool b) { return b; });
    bool allRows = std::all_of(rowSpanned, rowSpanned + 6, [](bool b) { return b; });
    if ((allColumns || allRows) && host && !fullRefill) host->AwardTrophy(Trophy::GloobBingo);
    // ResolveBoard counts a group only when this returns true, so groups popped during a full
    // refill never reach the combo count.
    return !fullRefill;
}

// Nothing pops while the host holds popping back, while the doors move or are
// shut, or from an empty cell.
bool Board::MayPopNow(int column, int row) const
{
    if (host && host->BlocksPopping()) return false;
    // 265 is the highest doors position a saved record accepts. Anything lower counts as not yet
    // open.
    if (doorsClosing || doorsOpening || doorsPosition < 265) return false;
    return cells[column][row] != nullptr;
}

// From the fifth step of a cascade, one normal member of the group turns super.
void Board::PromoteCascadeSuper(const std::vector<Cell>& members)
{
    std::vector<Cell> normals;
    for (const Cell& c : members)
        if (cells[c.column][c.row]->IsNormal()) normals.push_back(c);
    // gRandom is drawn only when there is a normal member to promote.
    if (!normals.empty())
    {
        const Cell& pick = normals[size_t(gRandom.Get(int(normals.size())))];
        cells[pick.column][pick.row]->super = true;
    }
}

// Each member leaves the board: a super is queued to explode, a fat gloob
// takes its four cells with it, a normal gloob pops. Sums the group's base
// points and its centre.
void Board::TakeGroupOff(PoppedGroup& group)
{
    const std::vector<Cell>& members = group.members;
    int& points = group.points;
    float& centreX = group.centreX;
    float& centreY = group.centreY;
    int& counted = group.counted;
    bool& exploded = group.exploded;
    bool& allRainbow = group.allRainbow;
    std::vector<Gloob*>& doomed = group.doomed;
    std::vector<int>& poppedColors = group.colors;
    std::vector<bool>& poppedNormal = group.normal;
    Point origin = GetScreenPosition();
    for (const Cell& cell : members)
    {
        Gloob* g = cells[cell.column][cell.row];
        poppedColors.push_back(g->color);
        poppedNormal.push_back(g->IsNormal());
        if (g->color != kRainbow) allRainbow = false;
        // Cells are 80 pixels square, so a cell's centre is 40 pixels in. Column 2, row 1 gives
        // (origin.x + 200, origin.y + 120).
        float cx = origin.x + 80.0f * float(cell.column) + 40, cy = origin.y + 80.0f * float(cell.row) + 40;
        centreX += cx;
        centreY += cy;
        counted++;
        // A super stays in its cell here. ResolveExplosions removes it once all groups of the step
        // have popped.
        if (g->super)
        {
            explodeQueue.push_back(cell);
            points += 10;
            exploded = true;
        }
        else if (g->fat)
        {
            if (!fullRefill)
            {
                if (host) host->PopCounter();
                PopFatEffect(cell);
                columnSpanned[cell.column] = columnSpanned[Wrap(cell.column + 1)] = true;
                rowSpanned[cell.row] = rowSpanned[Wrap(cell.row + 1)] = true;
                Res().PlaySound("Sounds\\BigPop", soundVolume);
            }
            // Empties the whole 2 x 2 square and queues its parts for deletion. Deleting waits
            // until PopGroupAt is done.
            for (int dc = 0; dc < 2; dc++)
                for (int dr = 0; dr < 2; dr++)
                {
                    Gloob* part = cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)];
                    cells[Wrap(cell.column + dc)][Wrap(cell.row + dr)] = nullptr;
                    if (part && part != g) doomed.push_back(part);
                }
            doomed.push_back(g);
            piecesRemoved = true;
            points += 40;
        }
        else
        {
            if (!fullRefill)
            {
                if (host) host->PopCounter();
                PopEffect(cell);
                columnSpanned[cell.column] = rowSpanned[cell.row] = true;
            }
            cells[cell.column][cell.row] = nullptr;
            // Keeps hovered from pointing at a gloob about to be deleted.
            if (hovered == g) hovered = nullptr;
            doomed.push_back(g);
            points += 10;
        }
    }
}

// The level bonus, the bonus for a group of four or more, and the fixed
// prizes of an all-rainbow group.
void Board::ScoreGroup(PoppedGroup& group)
{
    const int m = int(group.members.size());
    int& points = group.points;
    // At level 3 this adds 10 points.
    if (host) points += 5 * (host->Level() - 1);
    // A group of 5 adds 50 points on top of its base points.
    if (m >= 4) points += 25 * (m - 3);
    if (group.allRainbow)
    {
        static const int rainbowPoints[4] = {3000, 6000, 12000, 21000};
        // Replaces every earlier sum. PopGroupAt guarantees at least three members, so the index
        // is 0 to 3: three rainbows give 3000 and six or more give 21000.
        points = rainbowPoints[std::min(m, 6) - 3];
        if (!fullRefill && host) host->Stats().rainbows++;
        AdjustLockSkip(3);
        Res().PlaySound("sounds\\gotrainbow");
    }
}

// A group popped in play: trophies, the speed bar, the cascade count, the
// marks of big groups, the cascade's effects, and the points.
void Board::RewardGroup(const PoppedGroup& group, bool begloobed)
{
    const int m = int(group.members.size());
    const float centreX = group.centreX, centreY = group.centreY;
    const int counted = group.counted;
    if (m == 7 && host) host->AwardTrophy(Trophy::SevenAtOnce);
    if (m >= 8 && host) host->AwardTrophy(Trophy::EightAtOnce);
    if (host) host->ReduceSpeedBar(m);
    // cascadeStep rises at most once per app update, so all groups popped in the same update share
    // one step. It never rises while a move is being evaluated.
    if (!evaluatingMove && lastStepTick != gApp->UpdateCount())
    {
        cascadeStep++;
        if (host) host->Stats().cascades++;
        lastStepTick = gApp->UpdateCount();
    }
    sumX += centreX;
    sumY += centreY;
    sumCount += counted;
    popSoundPending = true;
    popSoundIndex = std::min(cascadeStep, 4);
    // The group centre is the mean of its member cell centres. The guard keeps the division away
    // from zero.
    Point g(centreX / float(m < 2 ? 1 : m), centreY / float(m < 2 ? 1 : m));
    if (m >= 5)
    {
        bigGroupCentre = g;
        AdjustLockSkip(1);
        // No new super comes from a group whose own super exploded.
        if (!group.exploded && groupSupersAllowed)
        {
            Res().PlaySound("sounds\\manygloobs", soundVolume);
            bigGroupMark = true;
            MakeGroupSuper(group.members, group.colors, group.normal, g);
        }
    }
    if (m >= 6)
    {
        AdjustLockSkip(1);
        for (Animator_EscapingEye* eye : flyingEyes) eye->sparkling = true;
        sixGroupMark = true;
    }
    if (cascadeStep >= 1)
    {
        ShowCascadeMark(g.x, g.y, std::min(cascadeStep, 10));
        if (gRandom.Get(100) < lockSkipChance) AdjustLockSkip(1);
        if (!begloobed && host) CascadeEffects(g);
    }
    // A group worth 30 points popped at cascade step 2 awards 90.
    int awarded = group.points * (cascadeStep + 1);
    AwardPoints(awarded, g.x, g.y);
    scoreTotal += awarded;
}

void Board::MakeGroupSuper(const std::vector<Cell>& members, const std::vector<int>& colors,
                           const std::vector<bool>& normal, Point centre)
{
    // The member nearest the group centre (the first on ties) leaves a super.
    Point origin = GetScreenPosition();
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < members.size(); i++)
    {
        const Cell& c = members[i];
        // Only members that were normal when popped and whose cell is now empty can take the new
        // super.
        if (!normal[i] || cells[c.column][c.row]) continue;
        float cx = origin.x + 80.0f * float(c.column) + 40, cy = origin.y + 80.0f * float(c.row) + 40;
        float d = (cx - centre.x) * (cx - centre.x) + (cy - centre.y) * (cy - centre.y);
        if (best < 0 || d < bestDistance)
        {
            best = int(i);
            bestDistance = d;
        }
    }
    if (best < 0) return;
    const Cell& c = members[size_t(best)];
    auto* g = new Gloob(this, colors[size_t(best)]);
    g->super = true;
    cells[c.column][c.row] = g;
    pieces.Add(g);
    // Protected, so the explosions of this same step do not set it off.
    protectedSupers.push_back(c);
}

void Board::FinishMove(int groups)
{
    if (groups == 0) return;
    // A combo bonus needs at least two groups in one evaluated move. It is paid at the mean of all
    // their popped cells.
    if (evaluatingMove && !fullRefill && groups >= 2 && sumCount > 0)
    {
        float cx = sumX / float(sumCount), cy = sumY / float(sumCount);
        Res().PlaySound("sounds\\MultiPop");
        ShowCascadeMark(cx, cy, -1);
        if (host) host->CountCombo();
        AdjustLockSkip(3);
        AwardPoints(500, cx, cy);
        if (groups == 3 && host) host->AwardTrophy(Trophy::TripleCombo);
        if (groups == 4 && host) host->AwardTrophy(Trophy::QuadCombo);
    }
    if (!fullRefill)
    {
        if (bigGroupMark)
        {
            // Paid once per move at the centre of the last group of five or more, however many
            // such groups popped.
            AwardPoints(250, bigGroupCentre.x, bigGroupCentre.y);
            ShowCascadeMark(bigGroupCentre.x, bigGroupCentre.y, -2);
        }
        if (sixGroupMark)
        {
            Res().PlaySound("sounds\\BigScore");
            AwardPoints(1000, bigGroupCentre.x, bigGroupCentre.y);
        }
    }
    // Clears the per-move totals, so the next move starts from zero.
    sumX = sumY = 0;
    sumCount = 0;
    scoreTotal = 0;
    bigGroupMark = sixGroupMark = false;
}

void Board::ResolveBoard()
{
    // Only a full board is resolved.
    if (AnyCellEmpty()) return;
    int groups = 0;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) groups += PopGroupAt(c, r) ? 1 : 0;
    // Runs after every group has popped, so chained supers go off once for the whole move.
    ResolveExplosions();
    FinishMove(groups);
    refillPending = true;
}

