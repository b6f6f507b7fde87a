// The living board: move search and hints, no-moves, supers, locks, fat and
// rainbow gloobs, the puzzle board, and deterministic self-play.
#include "GameFixture.h"

#include "board/Board_Mindbender.h"
#include "app/SelfPlay.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
// A board on which no move exists (checked at the end of the first test), and the base of most
// layouts here: each board in kSingleMoves differs from it by one character.
const std::vector<std::string> kNoMove = {"323515", "406373", "541701", "175015", "227123", "015440"};

// One board with exactly one move, and that move's axis, line and shift, as the move search should
// report them.
struct SingleMove
{
    std::vector<std::string> rows;
    bool row;
    // The shift is taken modulo 6, so a drag of one cell toward lower indices counts as shift 5.
    int line, shift;  // the only move: this line shifted by `shift` cells toward higher indices
};

// Each board has exactly one move (found by an independent search).
const SingleMove kSingleMoves[] = {
    {{"323515", "406373", "541701", "175015", "227123", "035440"}, false, 1, 1},
    {{"323511", "406373", "541701", "175015", "227123", "015440"}, false, 3, 2},
    {{"323515", "406373", "541701", "135015", "227123", "015440"}, false, 1, 3},
    {{"323515", "406373", "531701", "175015", "227123", "015440"}, false, 1, 4},
    {{"323515", "407373", "541701", "175015", "227123", "015440"}, false, 3, 5},
    {{"323515", "406373", "541701", "175075", "227123", "015440"}, true, 2, 1},
    {{"323515", "405373", "541701", "175015", "227123", "015440"}, true, 2, 2},
    {{"323515", "406373", "541701", "105015", "227123", "015440"}, true, 2, 3},
    {{"323515", "476373", "541701", "175015", "227123", "015440"}, true, 2, 4},
    {{"323515", "406073", "541701", "175015", "227123", "015440"}, true, 2, 5},
};
} // namespace

// Every test starts with a game already running, started with the fixture's defaults.
class SpecialsTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
    }

    // Performs a found move with the mouse; true when the board accepted it.
    bool Perform(const MoveLine& move)
    {
        // PlanDrag turns a found move into a starting cell, an axis and a cell count; false means
        // the move cannot be dragged.
        DragPlan plan;
        if (!board->PlanDrag(move, plan)) return false;
        int moves = board->movesMade;
        // Cells are 80 units wide, so a cell's centre is at 80 × index + 40: column 2, row 3 gives
        // (200, 280), and a two-cell drag along the row ends at (360, 280).
        float x = 80.0f * float(plan.column) + 40, y = 80.0f * float(plan.row) + 40;
        float distance = 80.0f * float(plan.cells);
        Drag(x, y, plan.alongRow ? x + distance : x, plan.alongRow ? y : y + distance, 20);
        // Success means the board counted exactly one more move, not just that the drag ended.
        return board->movesMade == moves + 1;
    }
};

TEST_F(SpecialsTest, MoveSearchFindsTheOnlyMoveOfEachBoard)
{
    for (const SingleMove& m : kSingleMoves)
    {
        // Each board starts from rest with no group standing, so the search result is this board's
        // only move.
        Layout(m.rows);
        ASSERT_FALSE(board->FindGroups(nullptr, true));
        EXPECT_TRUE(board->HasAnyMove());
        MoveLine move = board->FindMove(true);
        ASSERT_TRUE(move.Valid()) << m.rows[0];
        // A move along a row keeps its y; the line index comes from the unchanged coordinate
        // divided by 80, e.g. fromY 200 gives row 2.
        bool row = move.fromY == move.toY;
        EXPECT_EQ(row, m.row) << m.rows[0];
        int line = int(row ? move.fromY : move.fromX) / 80;
        EXPECT_EQ(line, m.line) << m.rows[0];
        int from = int(row ? move.fromX : move.fromY) / 80, to = int(row ? move.toX : move.toY) / 80;
        // The shift is normalised to 0 to 5: from 4 to 1 gives -3, and ((-3 % 6) + 6) % 6 is 3.
        EXPECT_EQ(((to - from) % 6 + 6) % 6, m.shift) << m.rows[0];
        // The move is also played with the mouse, then Settle lets its pops finish before the next
        // layout.
        EXPECT_TRUE(Perform(move)) << m.rows[0];
        Settle();
    }
    Layout(kNoMove);
    EXPECT_FALSE(board->HasAnyMove());
    EXPECT_FALSE(board->FindMove(true).Valid());
}

// Each case allows a set of lines because a move of a fat gloob can be reported on either of the
// lines it covers.
TEST_F(SpecialsTest, MoveSearchTakesFatPartnersAlongAndKeepsThemOnTheBoard)
{
    struct FatCase
    {
        std::vector<std::string> rows;
        bool row;
        std::set<int> lines;
    } cases[] = {
        {{"323515", "406373", "5E.701", "1..015", "227123", "415440"}, false, {1, 2}},
        {{"323515", "406373", "541701", "G.5015", "..7166", "015440"}, true, {3, 4}},
        {{"623515", "406373", "541701", "175615", "G.7123", "..5440"}, false, {0, 1}},
    };
    for (const FatCase& c : cases)
    {
        Layout(c.rows);
        ASSERT_FALSE(board->FindGroups(nullptr, true));
        EXPECT_TRUE(board->HasAnyMove());
        MoveLine move = board->FindMove(true);
        ASSERT_TRUE(move.Valid()) << c.rows[0];
        float inset = move.fat ? 40.0f : 0.0f;
        bool row = move.fromY == move.toY;
        EXPECT_EQ(row, c.row);
        EXPECT_TRUE(c.lines.count(int((row ? move.fromY : move.fromX) - inset) / 80)) << c.rows[0];
        EXPECT_TRUE(Perform(move)) << c.rows[0];
        Settle();
    }
}

TEST_F(SpecialsTest, AMoveInALockedLineCountsForTheRefillButNotForThePlayer)
{
    // The cell at column 4, row 2 sits in the only moving row, so locking it leaves a move for the
    // refill's check (HasAnyMove) but none that FindMove offers the player.
    Layout(kSingleMoves[5].rows);  // the only move shifts row 2
    board->cells[4][2]->locked = true;
    EXPECT_TRUE(board->HasAnyMove());
    EXPECT_FALSE(board->FindMove(true).Valid());

    // The settle check reports it once.
    int reports = app->stats.noMoves;
    // Raising settleCheckPending twice checks that the same no-move board is reported once: the
    // counter goes up by one and the no-moves panel exists.
    board->settleCheckPending = true;
    Step();
    EXPECT_EQ(app->stats.noMoves, reports + 1);
    EXPECT_NE(game->noMoves, nullptr);
    board->settleCheckPending = true;
    Step();
    EXPECT_EQ(app->stats.noMoves, reports + 1);
}

// 25 seeds, 4 rounds each: after every refill the board must be full and still have a move.
TEST_F(SpecialsTest, RefillsKeepAMoveOverManySeeds)
{
    for (int seed = 1; seed <= 25; seed++)
    {
        app.reset();
        StartGame(GameMode::Classic, Difficulty::Casual, seed);
        for (int round = 0; round < 4; round++)
        {
            // Empty the middle 2 x 3 block and let it refill.
            for (int c = 2; c < 4; c++)
                for (int r = 0; r < 3; r++)
                {
                    // The gloob is taken out of its cell and out of the pieces list before it is
                    // deleted, so neither still holds it.
                    Gloob* g = board->cells[c][r];
                    board->cells[c][r] = nullptr;
                    board->pieces.Remove(g);
                    delete g;
                }
            // refillPending makes the next Settle refill the emptied block.
            board->refillPending = true;
            Settle();
            ASSERT_FALSE(board->AnyCellEmpty());
            EXPECT_TRUE(board->HasAnyMove()) << "seed " << seed << " round " << round;
        }
    }
}

TEST_F(SpecialsTest, ASuperBlastsItsNeighboursAndChainsButNotIntoANewOne)
{
    // Super at (2,2) is queued; its 3 x 3 block holds the super at (3,3), which chains into its
    // own block. The two blocks overlap in 2 x 2 cells, so 9 + 9 - 4 = 14 cells empty.
    Layout(kNoMove);
    board->cells[2][2]->super = true;
    board->cells[3][3]->super = true;
    board->explodeQueue.push_back({2, 2});
    board->ResolveExplosions();
    int empty = 0;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) empty += board->cells[c][r] == nullptr;
    EXPECT_EQ(empty, 9 + 9 - 4);  // both 3 x 3 blocks
    for (int c = 1; c <= 4; c++)
        for (int r = 1; r <= 4; r++)
        {
            // The corners (1,4) and (4,1) of the 4 x 4 span lie outside both blocks and stay
            // filled.
            if (!(c == 1 && r == 4) && !(c == 4 && r == 1))
            {
                EXPECT_EQ(board->cells[c][r], nullptr) << c << "," << r;
            }
        }
    Settle();

    // A super just made by a big group is protected in its step.
    Layout(kNoMove);
    board->cells[2][2]->super = true;
    board->cells[3][3]->super = true;
    // Listed in protectedSupers, the super at (3,3) survives the blast and sets off no chain: only
    // the first block empties, 9 - 1 = 8 cells.
    board->protectedSupers.push_back({3, 3});
    board->explodeQueue.push_back({2, 2});
    board->ResolveExplosions();
    ASSERT_NE(board->cells[3][3], nullptr);
    EXPECT_TRUE(board->cells[3][3]->super);
    empty = 0;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) empty += board->cells[c][r] == nullptr;
    EXPECT_EQ(empty, 8);
    Settle();
}

TEST_F(SpecialsTest, AGroupOfFiveLeavesASuperAtItsCentre)
{
    Layout({"323515", "406373", "541701", "175015", "227123", "100000"});
    // The pop runs with evaluatingMove raised, as during a move; FinishMove then adds the move's
    // points.
    board->evaluatingMove = true;
    board->PopGroupAt(3, 5);
    board->evaluatingMove = false;
    ASSERT_NE(board->cells[3][5], nullptr);
    EXPECT_TRUE(board->cells[3][5]->super);
    EXPECT_EQ(board->cells[3][5]->color, 0);
    EXPECT_EQ(board->cells[1][5], nullptr);
    int before = game->score;
    board->FinishMove(1);
    EXPECT_EQ(game->score, before + 250);  // the big-group bonus, not multiplied
}

TEST_F(SpecialsTest, LocksBreakWhenTheirGloobPops)
{
    game->allowTrophies = true;
    Layout({"323515", "406373", "541701", "175015", "227123", "015000"});
    // The three cells from column 3 on in the bottom row are locked, and allowedLocks of 3 puts
    // the board exactly at its limit.
    for (int c = 3; c < 6; c++) board->cells[c][5]->locked = true;
    board->allowedLocks = 3;
    int before = game->score;
    board->evaluatingMove = true;
    board->PopGroupAt(5, 5);
    board->evaluatingMove = false;
    EXPECT_EQ(game->score - before, 30 + 250 + 500 + 750);
    EXPECT_TRUE(game->trophiesOwned[14]);
    EXPECT_EQ(board->CountLocked(), 0);
    // At the limit, breaking the locks grants 4 to 7 grace moves.
    EXPECT_GE(board->lockGraceMoves, 4);  // the board was at its lock limit
    EXPECT_LE(board->lockGraceMoves, 7);
}

TEST_F(SpecialsTest, ABoardAtItsLockLimitGetsNoNewLock)
{
    Layout(kNoMove);
    // Chance 100 and no skip make MaybeLockGloob lock on its first call; lockSkip is reset before
    // the second call so that only the limit of one can stop a second lock.
    board->lockChance = 100;
    board->allowedLocks = 1;
    board->lockSkip = 0;
    board->lockGraceMoves = 0;
    game->bottleFill = game->bottleCapacity;  // no scaling by the fill
    board->MaybeLockGloob();
    EXPECT_EQ(board->CountLocked(), 1);
    board->lockSkip = 0;
    board->MaybeLockGloob();
    EXPECT_EQ(board->CountLocked(), 1);
}

TEST_F(SpecialsTest, AFatGloobPopsAsOneMember)
{
    Layout({"323515", "406373", "541701", "175415", "2274E.", "0151.."});
    int fats = game->totalPoppedFatties;
    board->evaluatingMove = true;
    int before = game->score;
    EXPECT_TRUE(board->PopGroupAt(4, 4));
    board->evaluatingMove = false;
    EXPECT_EQ(game->score - before, 40 + 10 + 10);
    // All four cells of the fat gloob's 2 x 2 block empty, and it counts as one popped fat gloob.
    for (int c = 4; c < 6; c++)
        for (int r = 4; r < 6; r++) EXPECT_EQ(board->cells[c][r], nullptr);
    EXPECT_EQ(game->totalPoppedFatties, fats + 1);
    EXPECT_EQ(game->fatState, 2);
}

TEST_F(SpecialsTest, RainbowsGroupOnlyWithRainbows)
{
    // The first layout's check finds no group; the second adds one cell above the pair and does
    // pop, for 3000 points and one rainbow in the stats.
    Layout({"323515", "406373", "541701", "175015", "227123", "0154RR"});
    EXPECT_FALSE(board->FindGroups(nullptr, true));
    Layout({"323515", "406373", "541701", "175015", "22712R", "0154RR"});
    int before = game->score;
    board->evaluatingMove = true;
    EXPECT_TRUE(board->PopGroupAt(5, 5));
    board->evaluatingMove = false;
    EXPECT_EQ(game->score - before, 3000);
    EXPECT_EQ(app->stats.rainbows, 1);
}

TEST_F(SpecialsTest, PuzzleBoardScramblesRepeatablyAndIsSolvedByTheInverse)
{
    const std::string picture = "012345 123450 2AI501 3II012 450123 501234";
    // The puzzle is a child of the game while it lives and is removed before it is deleted;
    // `again` below is never added.
    auto* puzzle = new Board_Mindbender(game);
    game->AddChild(puzzle);
    puzzle->LoadPuzzle(picture);
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_TRUE(puzzle->cells[1][2]->fat);
    puzzle->ScramblePuzzle(123, 6);
    EXPECT_FALSE(puzzle->solved);
    EXPECT_FALSE(puzzle->IsSolved());
    std::vector<int> first;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) first.push_back(puzzle->cells[c][r]->color);

    // The same picture scrambled with the same seed and count must give the same colours cell for
    // cell.
    Board_Mindbender again(game);
    again.LoadPuzzle(picture);
    again.ScramblePuzzle(123, 6);
    std::vector<int> second;
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) second.push_back(again.cells[c][r]->color);
    EXPECT_EQ(first, second);

    // Undoing every recorded step in reverse order restores the picture.
    const auto& steps = puzzle->scrambleSteps;
    ASSERT_FALSE(steps.empty());
    // UnshiftLine undoes one shift; steps are undone last first, each as many times as it shifted.
    for (size_t i = steps.size(); i-- > 0;)
        for (int k = 0; k < steps[i].shifts; k++) puzzle->UnshiftLine(steps[i].axis, steps[i].line);
    EXPECT_TRUE(puzzle->IsSolved());
    game->RemoveChild(puzzle);
    delete puzzle;
}

TEST_F(SpecialsTest, PuzzleBoardReportsThePictureFinishedByTheMouse)
{
    auto* puzzle = new Board_Mindbender(game);
    game->AddChild(puzzle);
    puzzle->LoadPuzzle("012345 123450 234501 345012 450123 501234");
    puzzle->ScramblePuzzle(5, 1);
    // Undo all but one shift of the first step; that one is undone by a drag.
    const auto& steps = puzzle->scrambleSteps;
    ASSERT_FALSE(steps.empty());
    // The loop stops at index 1, leaving step 0; its shifts are undone all but one, so a single
    // one-cell drag finishes the picture.
    for (size_t i = steps.size(); i-- > 1;)
        for (int k = 0; k < steps[i].shifts; k++) puzzle->UnshiftLine(steps[i].axis, steps[i].line);
    for (int k = 1; k < steps[0].shifts; k++) puzzle->UnshiftLine(steps[0].axis, steps[0].line);
    EXPECT_FALSE(puzzle->IsSolved());
    int axis = steps[0].axis, line = steps[0].line;
    Point o = puzzle->GetScreenPosition();
    float x = axis == 0 ? 40 : 80.0f * float(line) + 40, y = axis == 0 ? 80.0f * float(line) + 40 : 40;
    float sx = axis == 0 ? x + 3 : x, sy = axis == 0 ? y : y + 3;
    float ex = axis == 0 ? sx + 80 : sx, ey = axis == 0 ? sy : sy + 80;
    app->MouseMove(int(o.x + x), int(o.y + y));
    app->MouseDown(int(o.x + x), int(o.y + y), -1);
    app->MouseDrag(int(o.x + sx), int(o.y + sy));
    app->MouseDrag(int(o.x + ex), int(o.y + ey));
    app->MouseUp(int(o.x + ex), int(o.y + ey), -1);
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_TRUE(puzzle->solved);
    EXPECT_TRUE(puzzle->noReactions);

    // A solved picture takes no more drags.
    app->MouseDown(int(o.x + x), int(o.y + y), -1);
    app->MouseDrag(int(o.x + sx), int(o.y + sy));
    app->MouseDrag(int(o.x + ex), int(o.y + ey));
    // A solved picture starts no drag at all.
    EXPECT_FALSE(puzzle->IsDragging());
    app->MouseUp(int(o.x + ex), int(o.y + ey), -1);
    EXPECT_TRUE(puzzle->IsSolved());
    game->RemoveChild(puzzle);
    delete puzzle;
}

class SelfPlayTest : public GameFixture
{
protected:
    // Each run starts from fresh settings, as a new player would.
    PlayStats Run(int seed, int updates, int& score, int& level)
    {
        // The previous run's application goes first, so the new one opens its own folder.
        app.reset();
        TempFolder fresh;
        // The folder's path moves to runFolders and is emptied in `fresh`, so the folder stays for
        // the run and TearDown deletes it.
        runFolders.push_back(std::move(fresh.path));
        fresh.path.clear();
        LaunchOptions options;
        options.mode = GameMode::Classic;
        options.headless = true;
        options.silent = true;
        options.seed = seed;
        options.dataFolder = runFolders.back();
        options.selfPlay = true;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
        app->StartGame();
        for (int i = 0; i < updates; i++)
        {
            app->Update();
            app->GameUpdate();
        }
        // -1 marks a run that ended with no game.
        score = app->game ? app->game->score : -1;
        level = app->game ? app->game->level : -1;
        return app->stats;
    }
    // The fixture's teardown runs first, then each run folder is removed; the error_code keeps a
    // failed removal from throwing.
    void TearDown() override
    {
        GameFixture::TearDown();
        for (const std::string& folder : runFolders)
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    std::vector<std::string> runFolders;
};

// Two runs with seed 77 from fresh folders must match in every counter, score and level.
TEST_F(SelfPlayTest, ALongSeededRunPlaysAndRepeatsExactly)
{
    // Long enough, even under the sanitizers (about ten seconds), to reach
    // several boards without a move.
    const int updates = 100000;
    int score1, level1, score2, level2;
    PlayStats a = Run(77, updates, score1, level1);
    PlayStats b = Run(77, updates, score2, level2);
    // The player keeps moving: through no-moves panels, scrambles and new games.
    EXPECT_GT(a.moves, updates / 400);
    EXPECT_GT(a.pops, 3 * a.moves);
    EXPECT_GT(a.cascades, 0);
    EXPECT_GT(a.noMoves, 0);
    EXPECT_EQ(score1, score2);
    EXPECT_EQ(level1, level2);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.pops, b.pops);
    EXPECT_EQ(a.supers, b.supers);
    EXPECT_EQ(a.fats, b.fats);
    EXPECT_EQ(a.rainbows, b.rainbows);
    EXPECT_EQ(a.locks, b.locks);
    EXPECT_EQ(a.cascades, b.cascades);
    EXPECT_EQ(a.noMoves, b.noMoves);
}
