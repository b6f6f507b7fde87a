// Rules of the board: wrapping, dragging, groups, scoring, falling and refill,
// click reactions, and the game interface's score, speed bar and tuning.
#include "GameFixture.h"

#include "board/Animator_EscapingEye.h"

#include <gtest/gtest.h>

namespace
{
// A board on which no row or column shift makes a group (found by search).
const std::vector<std::string> kNoMove = {"323515", "406373", "541701", "175015", "227123", "015440"};
// kNoMove with one cell changed so that exactly one move exists: row 2 shifted
// one cell to the right.
const std::vector<std::string> kRowTwoRight = {"323515", "406373", "541701", "175075", "227123", "015440"};
// A board on which the top row makes a group when shifted two cells to the
// right, and not one cell either way (found by search).
const std::vector<std::string> kTopRowTwoRight = {"675643", "246054", "435056", "264626", "043170", "121335"};
} // namespace

class BoardTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
    }

    // Press at a board point, start the drag with a small move (startDx, startDy),
    // then move to (dx, dy) from the press point: the line follows the pointer
    // from where it was pressed.
    void PressAndPull(float x, float y, float startDx, float startDy, float dx, float dy)
    {
        Point o = board->GetScreenPosition();
        app->MouseMove(int(o.x + x), int(o.y + y));
        app->MouseDown(int(o.x + x), int(o.y + y), -1);
        app->MouseDrag(int(o.x + x + startDx), int(o.y + y + startDy));
        app->MouseDrag(int(o.x + x + dx), int(o.y + y + dy));
    }
    void Release()
    {
        Point p = app->router.MousePosition();
        app->MouseUp(int(p.x), int(p.y), -1);
    }
};

TEST_F(BoardTest, CellIndicesWrapBothWays)
{
    EXPECT_EQ(Board::Wrap(-1), 5);
    EXPECT_EQ(Board::Wrap(6), 0);
    EXPECT_EQ(Board::Wrap(-7), 5);
    EXPECT_EQ(board->At(-1, 3), board->cells[5][3]);
    EXPECT_EQ(board->At(6, -1), board->cells[0][5]);
}

TEST_F(BoardTest, ANewBoardShowsNoStandingGroup)
{
    for (int seed : {1, 2, 3, 99, 4242})
    {
        app.reset();
        StartGame(GameMode::Classic, Difficulty::Casual, seed);
        EXPECT_FALSE(board->fullRefill);
        EXPECT_FALSE(board->AnyCellEmpty());
        EXPECT_FALSE(board->FindGroups(nullptr, true)) << "seed " << seed;
        EXPECT_TRUE(board->HasAnyMove()) << "seed " << seed;
    }
}

TEST_F(BoardTest, ARowReleasedAt39StaysAndAt40MovesOneCell)
{
    Layout(kRowTwoRight);
    PressAndPull(40, 200, 3, 0, 39, 0);
    EXPECT_TRUE(board->draggingRows);
    EXPECT_FLOAT_EQ(board->rowOffset[2], 39);
    Release();
    EXPECT_EQ(Grid(), kRowTwoRight);  // rejected: nothing moved
    EXPECT_TRUE(board->slideBackRows);
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_FALSE(game->noBadMove);
    Settle();
    EXPECT_FLOAT_EQ(board->rowOffset[2], 0);

    int before = game->score;
    PressAndPull(40, 200, 3, 0, 40, 0);
    Release();
    EXPECT_EQ(board->movesMade, 1);
    EXPECT_GT(game->score, before);
    EXPECT_TRUE(board->AnyCellEmpty());  // the group popped and left holes
    Settle();
    EXPECT_FALSE(board->AnyCellEmpty());
}

TEST_F(BoardTest, AQuickFlickMovesTheLineAsFarAsASlowDrag)
{
    // The same 160-pixel pull of the top row, reported in one, two or eight
    // pointer events: each moves the row two cells and pops.
    for (int events : {8, 2, 1})
    {
        SCOPED_TRACE(testing::Message() << events << " events");
        Settle();
        Layout(kTopRowTwoRight);
        const int before = board->movesMade;
        Drag(40, 40, 200, 40, events);
        EXPECT_EQ(board->movesMade, before + 1);
        EXPECT_TRUE(board->AnyCellEmpty()) << "the group popped and left holes";
        Settle();
    }
}

TEST_F(BoardTest, ADiagonalDragStartMovesAColumn)
{
    Layout(kNoMove);
    PressAndPull(40, 40, 3, 3, 0, 20);
    EXPECT_TRUE(board->draggingColumns);
    EXPECT_FALSE(board->draggingRows);
    EXPECT_EQ(board->lines[0], 0);
    EXPECT_FLOAT_EQ(board->columnOffset[0], 20);
    Release();
    Settle();
    EXPECT_EQ(Grid(), kNoMove);
}

TEST_F(BoardTest, ALockedLineMovesAtMostTenPixels)
{
    Layout(kRowTwoRight);
    board->cells[3][2]->locked = true;
    PressAndPull(40, 200, 3, 0, 60, 0);
    EXPECT_FLOAT_EQ(board->rowOffset[2], 10);
    EXPECT_TRUE(board->lockBumped);
    EXPECT_EQ(board->flashTicks, 40);
    app->MouseDrag(int(app->router.MousePosition().x - 100), int(app->router.MousePosition().y));
    EXPECT_FLOAT_EQ(board->rowOffset[2], -10);
    Release();
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_EQ(Grid(), kRowTwoRight);

    // The column through the lock is pinned too.
    Settle();
    PressAndPull(280, 40, 0, 3, 0, 90);
    EXPECT_FLOAT_EQ(board->columnOffset[3], 10);
    Release();
}

TEST_F(BoardTest, AFatGloobDragsTwoLinesAndNeverWraps)
{
    Layout({"323515", "406373", "5E.701", "1..015", "227123", "415440"});
    // Row 2 holds the fat gloob in columns 1 and 2: rows 2 and 3 move together,
    // and the block stops at the right edge (80 * (4 - 1) = 240 pixels).
    PressAndPull(40, 200, 3, 0, 400, 0);
    EXPECT_EQ(board->lineCount, 2);
    EXPECT_FLOAT_EQ(board->rowOffset[2], 240);
    EXPECT_FLOAT_EQ(board->rowOffset[3], 240);
    app->MouseDrag(int(app->router.MousePosition().x - 900), int(app->router.MousePosition().y));
    EXPECT_FLOAT_EQ(board->rowOffset[2], -80);  // and at the left edge
    Release();
    Settle();

    // Dragging the column of the fat gloob down by two cells makes the only move.
    int before = game->score;
    PressAndPull(120, 200, 0, 3, 0, 160);
    EXPECT_EQ(board->lineCount, 2);
    Release();
    EXPECT_EQ(board->movesMade, 1);
    EXPECT_GT(game->score, before);
}

TEST_F(BoardTest, GroupsGrowInAnyShapeButNeverAcrossTheEdge)
{
    struct Case
    {
        std::vector<std::string> rows;
        size_t cells;
    } cases[] = {
        {{"423515", "406373", "444401", "175015", "227123", "015440"}, 6},  // L
        {{"323515", "406373", "541701", "166615", "226123", "016440"}, 5},  // T
        {{"323515", "406373", "541701", "175015", "227123", "115411"}, 0},  // pairs at both ends of a row
        {kNoMove, 0},
    };
    for (const auto& c : cases)
    {
        Layout(c.rows);
        std::vector<Cell> cells;
        board->FindGroups(&cells, false);
        EXPECT_EQ(cells.size(), c.cells) << c.rows[0];
    }
}

TEST_F(BoardTest, GroupScoresFollowSizeLevelAndCascadeStep)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        int level, cascadeStep, points;
    } cases[] = {
        {"three on level 1", {"323515", "406373", "541701", "175015", "227123", "015000"}, 1, 0, 30},
        {"four on level 1", {"323515", "406373", "541701", "175015", "227123", "010000"}, 1, 0, 40 + 25},
        {"five on level 1", {"323515", "406373", "541701", "175015", "227123", "100000"}, 1, 0, 50 + 50},
        {"five, step 2, level 3", {"323515", "406373", "541701", "175015", "227123", "100000"}, 3, 2, (50 + 10 + 50) * 3},
        {"fat and two on level 1", {"323515", "406373", "541701", "175015", "2271E.", "0151.."}, 1, 0, 40 + 20},
    };
    for (const auto& c : cases)
    {
        // The fat case joins two gloobs of its colour above and beside it.
        Layout(c.rows);
        if (std::string(c.what).find("fat") != std::string::npos)
        {
            board->cells[3][4]->color = 4;
            board->cells[3][3]->color = 4;
        }
        game->level = c.level;
        game->score = 0;
        board->cascadeStep = c.cascadeStep;
        board->evaluatingMove = true;  // the move's own groups: the step stays
        int c0 = c.rows[5][5] == '.' ? 4 : 5, r0 = c.rows[5][5] == '.' ? 4 : 5;
        EXPECT_TRUE(board->PopGroupAt(c0, r0)) << c.what;
        board->evaluatingMove = false;
        EXPECT_EQ(game->score, c.points) << c.what;
        board->FinishMove(1);
        Settle();
    }
}

TEST_F(BoardTest, FallingAndRefillLeaveNoHoleAndKeepAMove)
{
    game->bottleCapacity = 1e6f;  // six-groups send sparkling eyes: no level-up here
    for (int round = 0; round < 20; round++)
    {
        // Pop the group of whatever colour stands at the bottom right by making a row of it.
        Gloob* g = board->cells[5][5];
        for (int c = 0; c < 6; c++) board->cells[c][5]->color = g->color;
        board->evaluatingMove = true;
        bool popped = false;
        for (int c = 0; c < 6; c++) popped |= board->PopGroupAt(c, 5);
        ASSERT_TRUE(popped) << "round " << round;
        board->evaluatingMove = false;
        board->refillPending = true;
        Settle();
        ASSERT_FALSE(board->AnyCellEmpty()) << "round " << round;
        EXPECT_FALSE(board->FindGroups(nullptr, true)) << ::testing::PrintToString(Grid());
        EXPECT_TRUE(board->HasAnyMove()) << "round " << round;
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++) EXPECT_TRUE(board->pieces.Contains(board->cells[c][r]));
    }
}

TEST_F(BoardTest, ClickingOneGloobElevenTimesRunsTheReactionsInOrder)
{
    Layout(kNoMove);
    Gloob* g = board->cells[2][2];
    Point o = board->GetScreenPosition();
    std::vector<std::string> seen;
    for (int click = 0; click < 11; click++)
    {
        // A slightly different point each time keeps the resting-mouse glare away.
        app->MouseMove(int(o.x + 200 + click % 2), int(o.y + 200));
        app->MouseDown(int(o.x + 200), int(o.y + 200), -1);
        app->MouseUp(int(o.x + 200), int(o.y + 200), -1);
        const char* names[] = {"oggle", "cough", "small sneeze", "huge sneeze"};
        if (g->expressing && g->expression <= 3) seen.push_back(names[g->expression]);
        else if (g->blinking && g->blinkTicks == 30) seen.push_back("poke");
        else seen.push_back("-");
        g->blinking = false;
        Step(200);  // let the expression run out
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "-", "poke", "poke", "oggle", "-", "cough", "-", "small sneeze", "-",
                                              "huge sneeze"}));
    // Locked, super and rainbow gloobs never react.
    board->clickTarget = nullptr;
    Gloob* locked = board->cells[4][4];
    locked->locked = true;
    for (int click = 0; click < 4; click++)
    {
        app->MouseDown(int(o.x + 360), int(o.y + 360), -1);
        app->MouseUp(int(o.x + 360), int(o.y + 360), -1);
    }
    EXPECT_FALSE(locked->expressing);
    EXPECT_EQ(board->clickCount, 0);
}

TEST_F(BoardTest, BeginnersSeeTheHintAfterABadMove)
{
    app.reset();
    StartGame(GameMode::Classic, Difficulty::Casual, 1234, true);
    EXPECT_NE(board->hint, nullptr);  // the planted first move shows at once
    EXPECT_TRUE(board->hintLine.Valid());
    board->RemoveHint();
    Layout(kRowTwoRight);
    board->hintLine = MoveLine();
    PressAndPull(40, 40, 3, 0, 20, 0);
    Release();
    EXPECT_NE(board->hint, nullptr);
}

class InterfaceTest : public GameFixture
{
};

TEST_F(InterfaceTest, ScoreMarksGrantScramblesOnlyUpToThree)
{
    StartGame();
    game->scrambles = 1;
    game->AddScore(310000);  // crosses 150000 and 300000 at once
    EXPECT_EQ(game->scrambles, 3);
    EXPECT_EQ(game->bonusThresholds[0], 0);
    EXPECT_EQ(game->bonusThresholds[1], 0);
    game->AddScore(150000);  // 460000: held at three, the mark stays armed
    EXPECT_EQ(game->scrambles, 3);
    EXPECT_EQ(game->bonusThresholds[2], 450000);
    game->scrambles = 2;
    game->AddScore(0);
    EXPECT_EQ(game->scrambles, 3);
    EXPECT_EQ(game->bonusThresholds[2], 0);
    Color tint = game->scoreTint;
    game->AddScore(-10000000);  // never below zero, tint unchanged
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->scoreTint, tint);
    EXPECT_EQ(game->scoreText, "0");
}

TEST_F(InterfaceTest, ExpertDoublesPointsAndRaisesTheMarks)
{
    StartGame(GameMode::Classic, Difficulty::Expert);
    game->AddScore(100);
    EXPECT_EQ(game->score, 200);
    EXPECT_EQ(game->bonusThresholds[0], 300000);
}

TEST_F(InterfaceTest, TuningLooksUpTheLevelWithTheExpertOffset)
{
    struct Case
    {
        Difficulty difficulty;
        int level, lookup;
    } cases[] = {
        {Difficulty::Casual, 1, 1}, {Difficulty::Casual, 7, 7}, {Difficulty::Expert, 1, 4},
        {Difficulty::Expert, 7, 10}, {Difficulty::Expert, 9, 10}, {Difficulty::Casual, 14, 10},
    };
    for (const auto& c : cases)
    {
        app.reset();
        StartGame(GameMode::Classic, c.difficulty);
        game->level = c.level;
        game->LoadLevelTuning();
        int fill = 80 + 20 * c.lookup;
        EXPECT_GE(game->bottleCapacity, fill - 14) << c.level;
        EXPECT_LE(game->bottleCapacity, fill + 14) << c.level;
        EXPECT_EQ(board->lockChance, c.lookup * 3);
        EXPECT_EQ(board->allowedLocks, c.lookup / 3);
        if (c.level > 2)
        {
            EXPECT_TRUE(game->allowTrophies);
        }

        app.reset();
        StartGame(GameMode::Speed, c.difficulty);
        game->level = c.level;
        game->LoadLevelTuning();
        EXPECT_EQ(game->bottleCapacity, float(60 + 20 * c.lookup));
        EXPECT_NEAR(game->speedIncrement, 0.001f + 0.0001f * float(c.lookup), 1e-6);
        EXPECT_EQ(board->lockChance, 0);  // Speed locks only on overflow
    }
}

TEST_F(InterfaceTest, SpeedBarGrowsAfterTheFirstDragAndShrinksWithPops)
{
    StartGame(GameMode::Speed);
    float step = game->speedIncrement;
    Step(50);
    EXPECT_FLOAT_EQ(game->speedBar, 0);  // waits for the player's first drag
    board->dragStarted = true;
    Step(100);
    EXPECT_NEAR(game->speedBar, 100 * step, 1e-4);
    game->ReduceSpeedBar(3);
    EXPECT_NEAR(game->speedBar, std::max(0.0f, 100 * step - 3 * 0.04165f), 1e-4);

    // Overflow locks a gloob, then the bar drains before it can grow again.
    game->speedBar = 1.0095f;
    game->speedPauseTicks = 0;
    int locks = board->CountLocked();
    Step(2);
    EXPECT_TRUE(game->speedOverflowed);
    EXPECT_EQ(board->CountLocked(), locks + 1);
    float drained = game->speedBar;
    Step(10);
    EXPECT_NEAR(game->speedBar, drained - 0.1f, 1e-3);

    // The hint button pauses the growth for 100 updates.
    game->speedBar = 0.2f;
    game->speedOverflowed = false;
    board->AdjustLockSkip(-3);
    EXPECT_EQ(game->speedPauseTicks, 100);
}

TEST_F(InterfaceTest, TheBottleEndsTheLevelOnceAndNeverShowsFull)
{
    StartGame();
    game->bottleCapacity = 10;
    game->bottleFill = 9;
    game->AddToBottle(1);
    EXPECT_NE(game->levelUp, nullptr);
    EXPECT_EQ(game->bottleFill, 9);  // held at capacity - 1
    Gadget* first = game->levelUp;
    game->AddToBottle(5);  // eyes landing during the level-up end nothing again
    EXPECT_EQ(game->levelUp, first);
    EXPECT_EQ(game->bottleFill, 9);
}

TEST_F(InterfaceTest, AnEscapingEyeFillsTheBottleWhenItArrives)
{
    StartGame();
    game->bottleCapacity = 100;
    game->bottleFill = 0;
    auto* eye = new Animator_EscapingEye(game, 400, 300, board->cells[0][0], 1);
    game->effects.Add(eye);
    EXPECT_EQ(game->EyesInFlight(), 1);
    int ticks = 0;
    while (game->EyesInFlight() > 0 && ticks < 2000)
    {
        Step();
        ticks++;
    }
    EXPECT_LT(ticks, 2000);
    EXPECT_EQ(game->bottleFill, 1);

    auto* sparkling = new Animator_EscapingEye(game, 400, 300, board->cells[0][0], 1);
    sparkling->sparkling = true;
    game->effects.Add(sparkling);
    while (game->EyesInFlight() > 0) Step();
    EXPECT_EQ(game->bottleFill, 11);
}
