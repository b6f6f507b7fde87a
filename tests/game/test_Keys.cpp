// Keyboard play on the board: a keyboard slide and the mouse drag of the same
// line by the same cells leave the same board, score and move count (moves
// that pop, moves that slide back, lines held by locks and fat gloobs, the
// puzzle board); the focus cell wraps and gives way to the mouse; Escape puts
// a taken-up line back without opening the menu; the hint key is the hint
// button. Keys travel through the application's input queue as real ones do.
#include "PuzzleSupport.h"

#include "gui/Button.h"
#include "dialogs/GameMenu.h"
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A board on which no row or column shift makes a group.
const std::vector<std::string> kNoMove = {"323515", "406373", "541701", "175015", "227123", "015440"};
// kNoMove with one cell changed so that exactly one move exists.
const std::vector<std::string> kOneMove = {"323515", "406373", "541701", "175075", "227123", "015440"};
// A fat gloob (orange) in columns 1-2 and rows 2-3; moving its column down by
// two cells is the only move.
const std::vector<std::string> kFat = {"323515", "406373", "5E.701", "1..015", "227123", "415440"};

// How a line is moved: the cell grabbed, the axis and the cells (positive:
// right or down). With `enter` the keys take the line up with Enter and
// slide it a cell per arrow; without, Shift and one arrow.
struct Slide
{
    int column = 0, row = 0;
    bool alongRow = true;
    int cells = 1;
    bool enter = false;
};

// What the board holds after a move has settled.
struct Outcome
{
    std::vector<std::string> grid;
    std::string locks;
    int score = 0, movesMade = 0, statsMoves = 0;
    bool noBadMove = true;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    for (const std::string& row : o.grid) out << row << ' ';
    return out << "locks " << o.locks << " score " << o.score << " moves " << o.movesMade << '/' << o.statsMoves
               << " noBadMove " << o.noBadMove;
}
} // namespace

class KeysTest : public PuzzleTest
{
protected:
    // One key press through the input queue, with a modifier held around it,
    // handled by the next update.
    void Press(uint32_t key, uint32_t modifier = 0)
    {
        if (modifier) app->QueueInput(platform::MsgKeyDown, modifier, 0);
        app->QueueInput(platform::MsgKeyDown, key, 0);
        if (key == platform::VkReturn || key == platform::VkEscape) app->QueueInput(platform::MsgChar, key, 0);
        app->QueueInput(platform::MsgKeyUp, key, 0);
        if (modifier) app->QueueInput(platform::MsgKeyUp, modifier, 0);
        Step();
        WatchOffsets();
    }
    void Type(char c)
    {
        app->QueueInput(platform::MsgChar, uint32_t(static_cast<unsigned char>(c)), 0);
        Step();
    }

    // Shows the focus cell and walks it to the cell with the arrows.
    void FocusOn(int column, int row)
    {
        if (!board->keyFocusShown) Press(platform::VkRight);
        ASSERT_TRUE(board->keyFocusShown);
        auto walk = [&](int from, int to, uint32_t less, uint32_t more) {
            int d = ((to - from) % 6 + 6) % 6;
            for (int i = 0; i < (d <= 3 ? d : 6 - d); i++) Press(d <= 3 ? more : less);
        };
        walk(board->keyFocus.column, column, platform::VkLeft, platform::VkRight);
        walk(board->keyFocus.row, row, platform::VkUp, platform::VkDown);
        ASSERT_EQ(board->keyFocus, (Cell{column, row}));
    }

    // The largest line offset seen since the last reset.
    void WatchOffsets()
    {
        for (int i = 0; i < 6; i++)
            peakOffset = std::max({peakOffset, std::fabs(board->rowOffset[i]), std::fabs(board->columnOffset[i])});
    }

    void SlideWithKeys(const Slide& s)
    {
        FocusOn(s.column, s.row);
        uint32_t forward = s.alongRow ? (s.cells > 0 ? platform::VkRight : platform::VkLeft)
                                      : (s.cells > 0 ? platform::VkDown : platform::VkUp);
        if (s.enter)
        {
            Press(platform::VkReturn);
            ASSERT_TRUE(board->LinePicked());
            for (int i = 0; i < std::abs(s.cells); i++) Press(forward);
            Press(platform::VkReturn);
        }
        else
        {
            ASSERT_EQ(std::abs(s.cells), 1);
            Press(forward, platform::VkShift);
        }
        FinishSlide();
    }

    // Runs until a keyboard slide has arrived and been let go.
    void FinishSlide()
    {
        for (int i = 0; i < 200 && (board->KeySlideBusy() || board->IsDragging()); i++)
        {
            Step();
            WatchOffsets();
        }
        ASSERT_FALSE(board->IsDragging());
    }

    void SlideWithMouse(const Slide& s)
    {
        float x = 80.0f * float(s.column) + 40, y = 80.0f * float(s.row) + 40, d = 80.0f * float(s.cells);
        // Small steps: the gadget layer starts the drag at the first step, which moves nothing.
        Drag(x, y, s.alongRow ? x + d : x, s.alongRow ? y : y + d, 16 * std::abs(s.cells));
        Step();
    }

    Outcome Result()
    {
        Settle();
        Outcome o;
        o.grid = Grid();
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
                if (board->cells[c][r] && board->cells[c][r]->locked) o.locks += std::to_string(c * 10 + r) + ' ';
        o.score = game->score;
        o.movesMade = board->movesMade;
        o.statsMoves = app->stats.moves;
        o.noBadMove = game->noBadMove;
        return o;
    }

    float peakOffset = 0;
};

// ---------------------------------------------------------------------------
// The keyboard and the mouse make the same moves

struct ClassicCase
{
    const char* what;
    std::vector<std::string> layout;
    std::vector<Cell> locks;
    Slide slide;
    bool stands;         // the move pops and is kept
    float offsetLimit;   // no line ever moves further than this (0: a whole cell or more)
};

TEST_F(KeysTest, AKeyboardSlideAndTheSameMouseDragLeaveTheSameGame)
{
    // The only move of kOneMove, found by the board's own search.
    StartGame();
    Layout(kOneMove);
    DragPlan plan;
    ASSERT_TRUE(board->PlanDrag(board->FindMove(true), plan));
    ASSERT_EQ(std::abs(plan.cells), 1);
    Slide move{plan.column, plan.row, plan.alongRow, plan.cells, false};
    Slide moveTheLongWay = move;
    moveTheLongWay.enter = true;
    moveTheLongWay.cells = plan.cells > 0 ? plan.cells - 6 : plan.cells + 6;
    // Grabbed at the end of the line that keeps the mouse on the board.
    int farEnd = moveTheLongWay.cells < 0 ? 5 : 0;
    (plan.alongRow ? moveTheLongWay.column : moveTheLongWay.row) = farEnd;
    Slide moveWithEnter = move;
    moveWithEnter.enter = true;
    // A lock anywhere in the line holds it to 10 pixels either way.
    Cell lockInLine = plan.alongRow ? Cell{(plan.column + 3) % 6, plan.row} : Cell{plan.column, (plan.row + 3) % 6};
    app.reset();

    const ClassicCase cases[] = {
        {"the one move, Shift and an arrow", kOneMove, {}, move, true, 0},
        {"the one move, Enter, an arrow and Enter", kOneMove, {}, moveWithEnter, true, 0},
        {"the one move the long way round", kOneMove, {}, moveTheLongWay, true, 0},
        {"a slide that makes nothing goes back", kNoMove, {}, Slide{2, 4, true, 1, false}, false, 0},
        {"three cells that make nothing go back", kNoMove, {}, Slide{0, 1, false, -3, true}, false, 0},
        {"a locked line moves ten pixels and goes back", kOneMove, {lockInLine}, move, false, 10},
        {"a locked line taken up", kOneMove, {lockInLine}, moveWithEnter, false, 10},
        {"the fat gloob's column down two cells", kFat, {}, Slide{1, 2, false, 2, true}, true, 0},
        {"the fat gloob stops at the right edge", kFat, {}, Slide{0, 2, true, 5, true}, false, 240},
        {"the fat gloob stops at the left edge", kFat, {}, Slide{2, 3, true, -3, true}, false, 80},
    };
    for (const ClassicCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Outcome byKeys, byMouse;
        for (bool keys : {true, false})
        {
            app.reset();
            StartGame();
            Layout(c.layout);
            for (Cell lock : c.locks) board->cells[lock.column][lock.row]->locked = true;
            peakOffset = 0;
            if (keys)
            {
                SlideWithKeys(c.slide);
                byKeys = Result();
                if (c.offsetLimit > 0)
                {
                    EXPECT_LE(peakOffset, c.offsetLimit);
                }
            }
            else
            {
                SlideWithMouse(c.slide);
                byMouse = Result();
            }
        }
        EXPECT_EQ(byKeys, byMouse);
        EXPECT_EQ(byKeys.movesMade, c.stands ? 1 : 0);
        // Whatever did not stand was a bad move, as it is for the mouse.
        EXPECT_EQ(byKeys.noBadMove, c.stands);
    }
}

TEST_F(KeysTest, OnThePuzzleBoardTheKeysSlideAsTheMouseDoes)
{
    // Puzzle 4 of the plain file holds a fat gloob; its rows stop it at the edges.
    auto start = [&] {
        app.reset();
        StartPuzzles(PlainFile());
        screen->SelectPuzzle(4, false);
        Step();
    };
    start();
    Cell fat{-1, -1};
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
            if (puzzleBoard->cells[c][r]->fat) fat = Cell{c, r};
    ASSERT_GE(fat.column, 0);
    int least, most;
    puzzleBoard->LineLimits(true, fat.row, least, most);
    int freeRow = (fat.row + 2) % 6;

    const Slide slides[] = {
        {fat.column, fat.row, true, most + 1, true},    // past the right edge: stops there
        {fat.column, fat.row, true, least - 1, true},   // past the left edge
        {0, freeRow, true, -1, false},                  // a free row wraps
        {3, freeRow, false, 2, true},                   // a column (it may cross the fat gloob's rows)
    };
    for (const Slide& s : slides)
    {
        SCOPED_TRACE(testing::Message() << "slide at " << s.column << "," << s.row << " by " << s.cells);
        std::vector<std::string> byKeys, byMouse;
        bool solvedByKeys = false, solvedByMouse = false;
        for (bool keys : {true, false})
        {
            start();
            if (keys) SlideWithKeys(s);
            else SlideWithMouse(s);
            Step(40);
            (keys ? byKeys : byMouse) = Grid();
            (keys ? solvedByKeys : solvedByMouse) = puzzleBoard->solved;
        }
        EXPECT_EQ(byKeys, byMouse);
        EXPECT_EQ(solvedByKeys, solvedByMouse);
    }
}

// ---------------------------------------------------------------------------
// The focus cell

TEST_F(KeysTest, TheFocusCellWrapsAtTheEdges)
{
    StartGame();
    struct Case
    {
        Cell from;
        uint32_t key;
        Cell to;
    } cases[] = {
        {{0, 0}, platform::VkLeft, {5, 0}},  {{0, 0}, platform::VkUp, {0, 5}},
        {{5, 5}, platform::VkRight, {0, 5}}, {{5, 5}, platform::VkDown, {5, 0}},
        {{2, 3}, platform::VkRight, {3, 3}}, {{2, 3}, platform::VkUp, {2, 2}},
    };
    for (const Case& c : cases)
    {
        FocusOn(c.from.column, c.from.row);
        Press(c.key);
        EXPECT_EQ(board->keyFocus, c.to) << "from " << c.from.column << "," << c.from.row;
    }
    // Arrows alone never move a gloob.
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_FALSE(board->IsDragging());
}

TEST_F(KeysTest, TheFirstKeyOnlyShowsTheFocusAndTheMouseHidesIt)
{
    StartGame();
    ASSERT_FALSE(board->keyFocusShown);
    Cell before = board->keyFocus;
    Press(platform::VkDown);
    EXPECT_TRUE(board->keyFocusShown);
    EXPECT_EQ(board->keyFocus, before);

    Point o = board->GetScreenPosition();
    app->MouseMove(int(o.x + 100), int(o.y + 100));
    app->MouseMove(int(o.x + 104), int(o.y + 100));
    EXPECT_FALSE(board->keyFocusShown);

    // A click hides it too, and puts back a line the keys had taken up.
    Press(platform::VkDown);
    Press(platform::VkReturn);
    Press(platform::VkRight);
    ASSERT_TRUE(board->LinePicked());
    ASSERT_TRUE(board->IsDragging());
    app->MouseDown(int(o.x + 104), int(o.y + 100), -1);
    app->MouseUp(int(o.x + 104), int(o.y + 100), -1);
    EXPECT_FALSE(board->keyFocusShown);
    EXPECT_FALSE(board->LinePicked());
    Settle();
    EXPECT_EQ(board->movesMade, 0);
    for (int i = 0; i < 6; i++) EXPECT_EQ(board->rowOffset[i], 0);
}

// ---------------------------------------------------------------------------
// Keys the game already had, and the hint key

TEST_F(KeysTest, EscapePutsATakenUpLineBackAndOtherwiseOpensTheMenu)
{
    StartGame();
    Layout(kOneMove);
    int menus = 0;
    Respond([&] {
        for (int i = 0; i < app->gadgets.Count(); i++)
            if (auto* menu = dynamic_cast<GameMenu*>(app->gadgets.GetGadget(i)); menu && menu->InModalLoop())
            {
                menus++;
                menu->EndModal(0);
            }
    });
    const std::vector<std::string> before = Grid();
    FocusOn(1, 1);
    Press(platform::VkReturn);
    Press(platform::VkRight);
    Press(platform::VkRight);
    ASSERT_TRUE(board->LinePicked());
    Press(platform::VkEscape);
    EXPECT_FALSE(board->LinePicked());
    Settle();
    EXPECT_EQ(Grid(), before);
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_EQ(menus, 0);
    // Putting a line back is no bad move.
    EXPECT_TRUE(game->noBadMove);

    // With nothing taken up, Escape is the menu key it always was.
    Press(platform::VkEscape);
    Step(5);
    EXPECT_EQ(menus, 1);
}

TEST_F(KeysTest, SpaceStillPausesAndDropsATakenUpLine)
{
    StartGame();
    Layout(kNoMove);
    FocusOn(0, 0);
    Press(platform::VkReturn);
    Press(platform::VkDown);
    ASSERT_TRUE(board->IsDragging());
    Type(' ');
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(board->LinePicked());
    EXPECT_FALSE(board->IsDragging());
    // Keys do nothing to a paused board.
    Press(platform::VkRight);
    EXPECT_EQ(board->keyFocus, (Cell{0, 0}));
}

TEST_F(KeysTest, TheHintKeyPressesTheHintButton)
{
    StartGame();
    Layout(kOneMove);
    ASSERT_FALSE(game->hintButton->hidden);
    Type('h');
    EXPECT_FALSE(game->noHintUsed);
    EXPECT_TRUE(game->hintButton->hidden);
    EXPECT_TRUE(game->hintShakeActive);
    // While the button is away the key does nothing either.
    int shake = game->hintShakeTicks;
    Type('H');
    EXPECT_EQ(game->hintShakeTicks, shake - 1);
    // The arrow comes when the bottle has shaken, as after a click.
    Step(40);
    EXPECT_NE(board->hint, nullptr);
}

TEST_F(KeysTest, ScriptsHoldShiftOrCtrlAroundAKey)
{
    ScriptRunner bad;
    std::string error;
    for (const char* line : {"0 key shift+", "0 key ctrl+nothing", "0 key alt+left"})
        EXPECT_FALSE(bad.Parse(line, error)) << line;

    StartGame();
    Layout(kOneMove);
    FocusOn(2, 4);
    for (const char* name : {"Shift+Right", "ctrl+up"})
    {
        SCOPED_TRACE(name);
        ScriptRunner script;
        ASSERT_TRUE(script.Parse(std::string("0 key ") + name + "\n", error)) << error;
        script.Feed(0);
        Step();
        // The modifier was down when the arrow came: the line slides instead of the focus moving.
        EXPECT_TRUE(board->IsDragging());
        EXPECT_EQ(board->keyFocus, (Cell{2, 4}));
        FinishSlide();
        Settle();
    }
    // Nothing stood on this board, and the modifiers were let go.
    EXPECT_EQ(board->movesMade, 0);
    Press(platform::VkLeft);
    EXPECT_EQ(board->keyFocus, (Cell{1, 4}));
}
