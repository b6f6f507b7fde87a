// The puzzle mode: puzzles solved through real drags and seen solved, the
// level lock, the puzzle file's bad lines, the way past the last level, the
// developer editor's export, and the mode's saved games (restored field by
// field; a damaged tail refused without touching the game).
#include "PuzzleSupport.h"

#include "screens/Dance.h"
#include "base/IOBuffer.h"
#include "screens/MainMenu.h"
#include "dialogs/OKDialog.h"
#include "Platform.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace
{

// Where the mode's tail starts in a record without level-up or no-moves
// records, and its fields.
constexpr int kTailAt = 112;
// The offsets follow from the sizes the save test copies: five button ints take 20 bytes, so the
// solved flags start at +20; 20 levels of 5 one-byte flags take 100, giving +120 for the current
// button; four ints follow at +120, +124, +128 and +132; the preview block spans 24 bytes, from
// +136 to +160; 20 seed ints take 80, giving +240; the 6x6 byte picture takes 36, giving +276; one
// finished byte puts the Board's own record at +277.
constexpr int kButtonsAt = kTailAt, kSolvedAt = kTailAt + 20, kCurrentAt = kTailAt + 120, kUnlockedAt = kTailAt + 124,
              kBlinkAt = kTailAt + 128, kReachedAt = kTailAt + 132, kPreviewAt = kTailAt + 136,
              kSeedsAt = kTailAt + 160, kTargetAt = kTailAt + 240, kBoardSolvedAt = kTailAt + 276,
              kBoardAt = kTailAt + 277;

// Writes the int little-endian, low byte first, into four bytes that must already exist; for
// example, -3 becomes FD FF FF FF.
void PutInt(std::vector<uint8_t>& bytes, int at, int32_t value)
{
    for (int i = 0; i < 4; i++) bytes[size_t(at + i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// The float's bit pattern is copied through memcpy rather than a cast, so a NaN or a negative
// value reaches the record byte for byte.
void PutFloat(std::vector<uint8_t>& bytes, int at, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(bytes, at, bits);
}

// Each row is the one above shifted left by a cell, so every colour from 0 to 5 appears once in
// each row and each column: a readable picture with no fat gloob.
const std::vector<std::string> kLatin = {"012345", "123450", "234501", "345012", "450123", "501234"};

}  // namespace

TEST_F(PuzzleTest, APuzzleSolvedByDragsIsSeenSolvedAndMarked)
{
    StartPuzzles(PlainFile());
    // Puzzle 4 of the plain file is the one with the fat gloob, so both picture kinds go through
    // the same checks.
    for (int button : {0, 4})  // a plain picture and one with a fat gloob
    {
        SCOPED_TRACE(button);
        screen->SelectPuzzle(button, false);
        ASSERT_FALSE(puzzleBoard->solved);
        ASSERT_GT(Mismatches(), 0);
        std::string why;
        ASSERT_TRUE(SolveByDrags(&why)) << why;
        EXPECT_EQ(Mismatches(), 0);
        EXPECT_TRUE(puzzleBoard->solved);
        EXPECT_TRUE(screen->IsSolvedAt(1, button));
        // The finished picture glows, and no drag moves it any more.
        EXPECT_EQ(int(puzzleBoard->previewList.size()), puzzleBoard->pieces.Count());
        // A row dragged by two cells on a finished board must leave the mismatch count at zero: a
        // solved puzzle ignores drags.
        DragLine(true, 3, 2);
        EXPECT_EQ(Mismatches(), 0);
        // Nothing of the other modes follows: no pops, no refill, no no-moves panel.
        Step(300);
        EXPECT_EQ(Mismatches(), 0);
        EXPECT_FALSE(game->ShowsDialog());
        EXPECT_FALSE(board->AnyCellEmpty());
    }
}

// Every control of the side panel lies inside the window and left of the
// board's frame: none is hidden under it or cut by it.
TEST_F(PuzzleTest, ThePanelsControlsStayClearOfTheBoardFrame)
{
    StartPuzzles(PlainFile());
    using Mode = GameInterface_Mindbender;
    // The frame is drawn left of the board's origin, so its left edge is the board's x minus the
    // frame width; the panel must end before it.
    const float frameLeft = board->GetScreenPosition().x - Mode::kFrameWidth;
    EXPECT_LT(Mode::kPanelRight, frameLeft);
    std::vector<std::pair<const Gadget*, std::string>> controls = {
        {&screen->previousButton, "previous level"}, {&screen->nextButton, "next level"}, {&screen->retryButton, "retry line"}};
    for (int b = 0; b < Mode::kButtons; b++) controls.push_back({&screen->puzzleButtons[b], "puzzle " + std::to_string(b + 1)});
    for (const auto& [control, name] : controls)
    {
        SCOPED_TRACE(name);
        const Point at = control->GetScreenPosition();
        const Rect& r = control->GetRect();
        // (Without their pictures, as here, the star buttons take no room.)
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + r.width, Mode::kPanelRight);
        EXPECT_LE(at.y + r.height, 600);
    }
    // The puzzle buttons do not overlap one another.
    for (int a = 0; a < Mode::kButtons; a++)
        for (int b = a + 1; b < Mode::kButtons; b++)
        {
            const Rect &ra = screen->puzzleButtons[a].GetRect(), &rb = screen->puzzleButtons[b].GetRect();
            // The centres of two puzzle buttons must lie at least one button width apart, so discs
            // of that width never overlap.
            const float dx = (ra.x + ra.width / 2) - (rb.x + rb.width / 2), dy = (ra.y + ra.height / 2) - (rb.y + rb.height / 2);
            EXPECT_GE(std::hypot(dx, dy), ra.width) << "buttons " << a + 1 << " and " << b + 1;
        }
}

TEST_F(PuzzleTest, ALineDraggedBackAndForthChangesNothing)
{
    StartPuzzles(PlainFile());
    const int before = Mismatches();
    ASSERT_GT(before, 0);
    Point o = board->GetScreenPosition();
    // Row 1's centre is 120 px down (80 px cells). The grab at x=40 and the path 80, 160, 240,
    // 160, 80, 40 end where they began: net zero cells.
    app->MouseMove(int(o.x + 40), int(o.y + 120));
    app->MouseDown(int(o.x + 40), int(o.y + 120), -1);
    for (int x : {80, 160, 240, 160, 80, 40}) app->MouseDrag(int(o.x) + x, int(o.y + 120));
    app->MouseUp(int(o.x + 40), int(o.y + 120), -1);
    Step(2);
    EXPECT_EQ(Mismatches(), before);
    EXPECT_FALSE(puzzleBoard->solved);
}

TEST_F(PuzzleTest, ThreeSolvedPuzzlesOpenTheNextLevelAndNoFurther)
{
    StartPuzzles(PlainFile());
    struct Case
    {
        int button;
        int unlockedAfter;
        bool nextShown;
    };
    // Solving the level's puzzles in order: the third opens level 2, the
    // fourth and fifth open nothing more.
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {2, 2, true}, {3, 2, true}, {4, 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        screen->SelectPuzzle(c.button, false);
        ASSERT_TRUE(SolveByDrags());
        ASSERT_TRUE(puzzleBoard->solved);
        EXPECT_EQ(screen->maxUnlocked, c.unlockedAfter);
        EXPECT_EQ(!screen->nextButton.hidden, c.nextShown);
        if (c.button == 2)
        {
            // The next-level star blinks for 50 updates from the unlock (the drag took a few).
            EXPECT_GT(screen->unlockBlink, 40);
        }
    }
    // A solved puzzle opened again shows its picture instead of a shuffle.
    screen->SelectPuzzle(1, true);
    EXPECT_TRUE(puzzleBoard->solved);
    EXPECT_EQ(Mismatches(), 0);

    // Level 2 shows the file's next five lines; its previous-level star leads back.
    screen->OnCommand(screen->nextButton);
    EXPECT_EQ(game->level, 2);
    EXPECT_EQ(screen->puzzleOfButton[0], 5);
    EXPECT_EQ(screen->puzzleOfButton[4], 9);
    EXPECT_TRUE(screen->nextButton.hidden);
    EXPECT_FALSE(screen->previousButton.hidden);
    EXPECT_FALSE(puzzleBoard->solved);
    screen->OnCommand(screen->previousButton);
    EXPECT_EQ(game->level, 1);
    EXPECT_TRUE(screen->previousButton.hidden);
}

TEST_F(PuzzleTest, TheRetryLineShufflesAgainOrGoesOnToTheNextUnsolvedPuzzle)
{
    StartPuzzles(PlainFile());
    screen->SelectPuzzle(3, false);
    ASSERT_TRUE(SolveByDrags());
    // Solved: on to the next unsolved puzzle in cyclic order (4, then 0).
    screen->OnCommand(screen->retryButton);
    EXPECT_EQ(screen->currentButton, 4);
    EXPECT_FALSE(puzzleBoard->solved);
    ASSERT_TRUE(SolveByDrags());
    screen->OnCommand(screen->retryButton);
    EXPECT_EQ(screen->currentButton, 0);

    // Unsolved: the same puzzle, shuffled again from its line.
    DragLine(false, 2, 1);
    screen->OnCommand(screen->retryButton);
    EXPECT_EQ(screen->currentButton, 0);
    // A separate board built from the same line, seed and slide count must match the retried board
    // cell for cell, so a retry repeats the shuffle exactly instead of drawing a new one.
    Board_Mindbender fresh(game);
    fresh.LoadPuzzle(Puzzles::BoardLayout(screen->CurrentPuzzle()));
    fresh.ScramblePuzzle(screen->CurrentPuzzle().seed, screen->CurrentPuzzle().slides);
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++) EXPECT_EQ(puzzleBoard->cells[c][r]->color, fresh.cells[c][r]->color);
}

TEST_F(PuzzleTest, PastTheLastLevelLiesTheDanceAndTheGameIsKept)
{
    StartPuzzles(PlainFile());
    // 21 is one past the 20 levels, so the next-level star shows on level 20, whose first button
    // holds puzzle (20-1)*5 = 95.
    screen->maxUnlocked = 21;
    screen->SetMindbenderLevel(20);
    screen->RefreshButtons();
    ASSERT_FALSE(screen->nextButton.hidden);
    EXPECT_EQ(screen->puzzleOfButton[0], 95);
    screen->OnCommand(screen->nextButton);
    ASSERT_TRUE(RunUntil([&] { return app->screens.dance != nullptr && !app->screens.InTransition(); }));
    EXPECT_EQ(app->game, nullptr);
    // Leaving for the dance keeps the save file usable, so Continue returns to level 20.
    EXPECT_TRUE(MainMenu::SavedGameUsable(PlayerFile(GameInterface::SaveFileName(GameMode::Mindbender))));
    // Continuing comes back to level 20.
    ContinuePuzzles();
    EXPECT_EQ(game->level, 20);
    EXPECT_EQ(screen->maxUnlocked, 21);
}

TEST_F(PuzzleTest, BadPuzzleLinesAreReadAsEmptyPuzzles)
{
    // Line(seed, slides, grid) yields 48 characters; cell (c, r) sits at 7 + 7r + c, so each row
    // takes seven characters, and the seed and slide fields lie before position 7.
    const std::string good = Line(123, 12, kLatin);
    ASSERT_EQ(good.size(), 48u);
    auto with = [&](size_t at, char ch) {
        std::string line = good;
        line[at] = ch;
        return line;
    };
    // Writes a fat gloob's top letter at (c, r) and its part letter to the right, below and
    // diagonally, but only where those cells exist; at column 5 or row 5 some parts go unwritten,
    // which the edge cases rely on.
    auto fat = [&](int c, int r, char top, char part) {
        std::string line = good;
        line[size_t(7 + 7 * r + c)] = top;
        if (c < 5) line[size_t(7 + 7 * r + c + 1)] = part;
        if (r < 5) line[size_t(7 + 7 * (r + 1) + c)] = part;
        if (c < 5 && r < 5) line[size_t(7 + 7 * (r + 1) + c + 1)] = part;
        return line;
    };
    struct Case
    {
        const char* what;
        std::string line;
        bool readable;
    };
    const Case cases[] = {
        {"a good line", good, true},
        {"a good line with one trailing space", good + " ", true},
        {"a good fat gloob", fat(4, 4, 'C', 'K'), true},
        {"empty", "", false},
        {"one character short", good.substr(0, 47), false},
        {"two characters long", good + "  ", false},
        {"colour 8 (no gloob has it)", with(9, '8'), false},
        {"a letter past the alphabet", with(9, 'Q'), false},
        {"a lower-case letter", with(9, 'a'), false},
        {"a control character", with(21, '\t'), false},
        {"a seed that is not a number", with(1, 'x'), false},
        {"a slide count that is not a number", with(5, '-'), false},
        {"a fat gloob in the last column", fat(5, 2, 'C', 'K'), false},
        {"a fat gloob in the last row", fat(2, 5, 'C', 'K'), false},
        {"a fat gloob whose parts have another colour", fat(1, 1, 'C', 'L'), false},
        {"a fat gloob without its parts", with(7, 'A'), false},
        {"a part without its fat gloob", with(7, 'I'), false},
        {"two fat gloobs", [&] {
             // A second fat gloob with its top at (3, 3) is added to the first at (0, 0), both
             // otherwise well formed.
             std::string line = fat(0, 0, 'A', 'I');
             line[size_t(7 + 7 * 3 + 3)] = 'B';
             line[size_t(7 + 7 * 3 + 4)] = line[size_t(7 + 7 * 4 + 3)] = line[size_t(7 + 7 * 4 + 4)] = 'J';
             return line;
         }(), false},
    };
    std::string file;
    for (const Case& c : cases)
    {
        Puzzles::Puzzle puzzle;
        EXPECT_EQ(Puzzles::ParsePuzzleLine(c.line, puzzle), c.readable) << c.what;
        EXPECT_EQ(puzzle.valid, c.readable) << c.what;
        if (c.readable)
        {
            EXPECT_EQ(puzzle.seed, 123) << c.what;
            EXPECT_EQ(puzzle.slides, 12) << c.what;
        }
        // The cases are joined with CR LF into a puzzle file; the case at index i becomes button i
        // % 5 of level i / 5 + 1.
        file += c.line + "\r\n";
    }

    // The same lines as a puzzle file: every one can be opened; the bad ones
    // show an empty picture that is neither shuffled nor ever counted solved.
    StartPuzzles(file);
    for (size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(cases[i].what);
        int level = int(i) / 5 + 1;
        // 18 cases need levels 1 to 4; the level is changed only when the next five begin.
        if (game->level != level) screen->SetMindbenderLevel(level);
        screen->SelectPuzzle(int(i) % 5, true);
        Step();
        if (cases[i].readable)
        {
            EXPECT_FALSE(puzzleBoard->solved);
            continue;
        }
        // A refused line gives an empty picture that counts as finished at once, yet forcing the
        // solve handler must still not mark it solved.
        EXPECT_TRUE(puzzleBoard->solved);
        DragLine(true, 1, 1);
        screen->PuzzleSolved();
        EXPECT_FALSE(screen->IsSolvedAt(level, int(i) % 5));
    }
}

TEST_F(PuzzleTest, ThePuzzleFileIsReadWhateverItsLineEnds)
{
    const std::string a = Line(1, 2, kLatin), b = Line(3, 4, kLatin);
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> first;
    };
    // Each case gives the first lines expected; the reader always returns kPuzzles entries,
    // padding missing ones with empty strings.
    const Case cases[] = {
        {"CR LF", a + "\r\n" + b + "\r\n", {a, b, ""}},
        {"LF", a + "\n" + b + "\n", {a, b, ""}},
        {"CR", a + "\r" + b + "\r", {a, b, ""}},
        {"no end on the last line", a + "\r\n" + b, {a, b, ""}},
        {"an empty line kept in place", a + "\r\n\r\n" + b, {a, "", b}},
        {"NUL bytes", a + std::string("\0\0", 2) + "\r\n" + b, {a + std::string("\0\0", 2), b, ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileText(data / "data/mindbenders.txt", c.text);
        auto read = Puzzles::ReadPuzzleFile("data\\mindbenders.txt");
        ASSERT_EQ(int(read.size()), Puzzles::kPuzzles);
        for (size_t i = 0; i < c.first.size(); i++) EXPECT_EQ(read[i], c.first[i]) << i;
        EXPECT_EQ(read.back(), "");
    }

    // A runaway line is kept short (and refused), more than 100 lines are ignored.
    std::string huge(1 << 20, '7');
    WriteFileText(data / "data/mindbenders.txt", huge + "\n" + a + "\n");
    auto read = Puzzles::ReadPuzzleFile("data\\mindbenders.txt");
    EXPECT_LE(read[0].size(), 50u);
    EXPECT_EQ(read[1], a);
    std::string many;
    // 100 copies of a followed by 50 of b: the last entry is still a, so lines beyond the
    // hundredth are dropped.
    for (int i = 0; i < 150; i++) many += (i < 100 ? a : b) + "\n";
    WriteFileText(data / "data/mindbenders.txt", many);
    read = Puzzles::ReadPuzzleFile("data\\mindbenders.txt");
    ASSERT_EQ(int(read.size()), Puzzles::kPuzzles);
    EXPECT_EQ(read.back(), a);
}

TEST_F(PuzzleTest, WithoutAPuzzleFileEveryPuzzleIsEmptyAndNothingBreaks)
{
    // With no puzzle file every line is empty, so every button opens a finished empty picture that
    // is never marked solved.
    StartPuzzles("", false);
    for (int b = 0; b < 5; b++)
    {
        screen->OnCommand(screen->puzzleButtons[b]);
        Step(5);
        EXPECT_TRUE(puzzleBoard->solved);
        EXPECT_FALSE(screen->IsSolvedAt(1, b));
    }
    screen->OnCommand(screen->retryButton);
    // Retry with nothing solvable must not loop or unlock: after 50 updates level 1 is still the
    // highest.
    Step(50);
    EXPECT_EQ(screen->maxUnlocked, 1);
}

TEST_F(PuzzleTest, TheEditorWritesEveryLineBackOrSaysItCouldNot)
{
    const std::string original = PlainFile();
    StartPuzzles(original);
    screen->editMode = true;
    screen->RefreshPuzzle();
    // An edit: every cell of the current puzzle in colour 2, one slide more.
    screen->editColour = 2;
    // Space fills the current puzzle with the edit colour, and '+' adds a slide; together they
    // give a line of colour 2 with seed 100 and four slides.
    screen->OnChar(' ');
    screen->OnChar('+');
    const std::string edited = Line(100, 4, std::vector<std::string>(6, "222222"));
    EXPECT_EQ(screen->lines[0], edited);

    // The mouse: a palette swatch, a cell painted, a fat gloob made and undone.
    auto cellOf = [&](int c, int r) { return screen->lines[0][size_t(7 + 7 * r + c)]; };
    const float cellX = screen->previewView.x + 5, cellY = screen->previewView.y + 5;
    // Swatches sit 20 px apart from kPaletteX, so x = kPaletteX + 105 picks swatch 5.
    screen->OnMouseDown(int(GameInterface_Mindbender::kPaletteX) + 20 * 5 + 5, 175, -1);
    EXPECT_EQ(screen->editColour, 5);
    // Preview cells are 18 px wide, so this left click lands on column 2, row 3 and paints it
    // colour 5.
    screen->OnMouseDown(int(cellX + 18 * 2), int(cellY + 18 * 3), -1);
    EXPECT_EQ(cellOf(2, 3), '5');
    // Button 1 makes a fat gloob with its top at (4, 1): the top becomes 'F' and its three parts
    // 'N'.
    screen->OnMouseDown(int(cellX + 18 * 4), int(cellY + 18 * 1), 1);
    EXPECT_EQ(cellOf(4, 1), 'F');
    EXPECT_EQ(std::string() + cellOf(5, 1) + cellOf(4, 2) + cellOf(5, 2), "NNN");
    EXPECT_TRUE(puzzleBoard->HasFatGloob());
    // A second fat-gloob click elsewhere leaves the old four cells back in plain colour 5 and no
    // fat gloob on the board.
    screen->OnMouseDown(int(cellX), int(cellY), 1);
    EXPECT_EQ(std::string() + cellOf(4, 1) + cellOf(5, 1) + cellOf(4, 2) + cellOf(5, 2), "5555");
    EXPECT_FALSE(puzzleBoard->HasFatGloob());
    // Refilling with colour 2 wipes the mouse edits, so the line must equal the earlier edit
    // again.
    screen->editColour = 2;
    screen->OnChar(' ');
    EXPECT_EQ(screen->lines[0], edited);

    // Exporting shows a message box; the player closes it.
    std::string said;
    Respond([&] {
        for (int i = app->gadgets.Count() - 1; i >= 0; i--)
            if (auto* box = dynamic_cast<OKDialog*>(app->gadgets.GetGadget(i)); box && !box->closing)
            {
                said = box->text;
                box->EndModal(1);
            }
    });
    screen->OnChar('x');
    EXPECT_EQ(said, "Exported");
    // The export writes the edited first line followed by every line of the original after its
    // first newline.
    std::string expected = edited + "\r\n" + original.substr(original.find('\n') + 1);
    EXPECT_EQ(ReadFileText(data / "data/mindbenders.txt"), expected);

    // A folder that cannot be written: the file stays as it was and the box says so.
    screen->OnChar('+');
    said.clear();
    // From here every file write fails until -1 turns the failure off again, which is done at once
    // so later tests write normally.
    platform::SetWriteFailureAfter(0);
    screen->OnChar('x');
    platform::SetWriteFailureAfter(-1);
    EXPECT_NE(said, "Exported");
    EXPECT_NE(said.find("could not be"), std::string::npos) << said;
    EXPECT_EQ(ReadFileText(data / "data/mindbenders.txt"), expected);
}

TEST_F(PuzzleTest, AGameSavedMidPuzzleComesBackFieldByField)
{
    StartPuzzles(PlainFile());
    // Level 1 done but for one puzzle, level 2 entered, its fifth puzzle (with
    // the fat gloob) half solved.
    for (int b = 0; b < 4; b++)
    {
        screen->SelectPuzzle(b, false);
        ASSERT_TRUE(SolveByDrags());
    }
    screen->OnCommand(screen->nextButton);
    screen->SelectPuzzle(4, true);
    // Values a fresh screen would not hold, so the restored screen can only match them if they
    // were saved.
    screen->unlockBlink = 17;
    screen->previewPhase = 123.5f;
    const auto before = Grid();
    // Row 0 moves one cell right; moving it one cell left after the reload must give back the grid
    // from before this drag.
    DragLine(true, 0, 1);
    ASSERT_FALSE(puzzleBoard->solved);
    Step(10);

    const auto grid = Grid();
    bool solved[20][5];
    std::memcpy(solved, screen->solved, sizeof solved);
    int seeds[20];
    std::memcpy(seeds, screen->levelSeeds, sizeof seeds);
    uint8_t target[6][6];
    std::memcpy(target, puzzleBoard->target, sizeof target);
    const int blink = screen->unlockBlink;
    const float phase = screen->previewPhase, glow = screen->previewGlow;
    ASSERT_TRUE(game->SaveGame());

    ContinuePuzzles();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(game->level, 2);
    for (int b = 0; b < 5; b++) EXPECT_EQ(screen->puzzleOfButton[b], 5 + b);
    EXPECT_EQ(std::memcmp(solved, screen->solved, sizeof solved), 0);
    EXPECT_EQ(screen->currentButton, 4);
    EXPECT_EQ(screen->maxUnlocked, 2);
    EXPECT_EQ(screen->unlockBlink, blink);
    EXPECT_EQ(screen->maxReached, 2);
    EXPECT_FLOAT_EQ(screen->previewPhase, phase);
    EXPECT_FLOAT_EQ(screen->previewGlow, glow);
    EXPECT_EQ(std::memcmp(seeds, screen->levelSeeds, sizeof seeds), 0);
    EXPECT_EQ(std::memcmp(target, puzzleBoard->target, sizeof target), 0);
    EXPECT_FALSE(puzzleBoard->solved);
    EXPECT_EQ(Grid(), grid);

    // Play goes on: the dragged row goes back where it was.
    DragLine(true, 0, -1);
    EXPECT_EQ(Grid(), before);
}

TEST_F(PuzzleTest, AFinishedPictureSavedStaysFinished)
{
    StartPuzzles(PlainFile());
    ASSERT_TRUE(SolveByDrags());
    ASSERT_TRUE(game->SaveGame());
    ContinuePuzzles();
    // 30 updates let the preview glow build up for every piece.
    Step(30);
    EXPECT_TRUE(puzzleBoard->solved);
    EXPECT_TRUE(screen->IsSolvedAt(1, 0));
    EXPECT_EQ(int(puzzleBoard->previewList.size()), puzzleBoard->pieces.Count());
    EXPECT_EQ(Mismatches(), 0);
    DragLine(true, 2, 1);
    EXPECT_EQ(Mismatches(), 0);
}

TEST_F(PuzzleTest, ADamagedPuzzleTailIsRefusedWithoutTouchingTheGame)
{
    StartPuzzles(PlainFile());
    screen->SelectPuzzle(2, false);
    IOBuffer out;
    game->WriteRecord(out);
    const std::vector<uint8_t> record(out.Data(), out.Data() + out.Size());
    // The two bytes before the tail are the level-up and no-moves flags; both zero confirms that
    // the offsets above apply to this record.
    ASSERT_EQ(record[size_t(kTailAt - 2)], 0) << "the level-up flag";
    ASSERT_EQ(record[size_t(kTailAt - 1)], 0) << "the no-moves flag";

    auto accepts = [&](const std::vector<uint8_t>& bytes) {
        IOBuffer in;
        in.SetData(bytes.data(), int(bytes.size()));
        return game->ReadRecord(in);
    };
    ASSERT_TRUE(accepts(record));

    // A game to protect: level 3 reached, puzzles solved there.
    screen->maxUnlocked = 3;
    // The game is changed after the record was taken, so any refused read that still wrote fields
    // would show here.
    screen->SetMindbenderLevel(3);
    screen->solved[2][1] = screen->solved[2][3] = true;
    const auto grid = Grid();

    // Every cut from the start of the tail through the Board's first byte must be refused.
    for (int length = kTailAt; length < kBoardAt + 1; length++)
    {
        std::vector<uint8_t> cut(record.begin(), record.begin() + length);
        EXPECT_FALSE(accepts(cut)) << "cut at " << length;
    }
    struct Damage
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // Each damage changes one field of an otherwise good record: for example, kSolvedAt + 37 is
    // level 7's flag for button 2, kSeedsAt + 40 is level 11's seed, and button 4 set to 9 mixes
    // level 1's buttons with one of level 2.
    const Damage damages[] = {
        {"a puzzle number past the file", [](auto& b) { PutInt(b, kButtonsAt, 100); }},
        {"a negative puzzle number", [](auto& b) { PutInt(b, kButtonsAt + 8, -3); }},
        {"buttons of two levels", [](auto& b) { PutInt(b, kButtonsAt + 16, 9); }},
        {"a solved flag that is not 0 or 1", [](auto& b) { b[size_t(kSolvedAt + 37)] = 5; }},
        {"a current button past the fifth", [](auto& b) { PutInt(b, kCurrentAt, 5); }},
        {"no level unlocked", [](auto& b) { PutInt(b, kUnlockedAt, 0); }},
        {"a level past the last unlocked", [](auto& b) { PutInt(b, kUnlockedAt, 22); }},
        {"an unlock blink out of range", [](auto& b) { PutInt(b, kBlinkAt, -1); }},
        {"a level reached past the last", [](auto& b) { PutInt(b, kReachedAt, 21); }},
        {"a preview value not a number", [](auto& b) { PutFloat(b, kPreviewAt + 4, std::nanf("")); }},
        {"a preview width below zero", [](auto& b) { PutFloat(b, kPreviewAt + 16, -5); }},
        {"a level seed out of range", [](auto& b) { PutInt(b, kSeedsAt + 40, 100000); }},
        {"a picture colour no gloob has", [](auto& b) { b[size_t(kTargetAt + 11)] = 8; }},
        {"a finished flag that is not 0 or 1", [](auto& b) { b[size_t(kBoardSolvedAt)] = 2; }},
        {"the Board's record damaged after a good tail", [](auto& b) { b[size_t(kBoardAt)] = 7; }},
    };
    for (const Damage& d : damages)
    {
        std::vector<uint8_t> bytes = record;
        d.apply(bytes);
        EXPECT_FALSE(accepts(bytes)) << d.what;
        // A refused record must leave level 3 in place, with its first button on puzzle (3-1)*5 =
        // 10 and its two solved flags.
        EXPECT_EQ(game->level, 3) << d.what;
        EXPECT_EQ(screen->puzzleOfButton[0], 10) << d.what;
        EXPECT_TRUE(screen->solved[2][1] && screen->solved[2][3]) << d.what;
        EXPECT_EQ(screen->maxUnlocked, 3) << d.what;
        EXPECT_EQ(Grid(), grid) << d.what;
    }
}

TEST_F(PuzzleTest, FromTheMainMenuAPuzzleIsPickedSolvedAndTheNextOneOffered)
{
    // A player of the puzzles, so that the main menu asks for no name.
    WriteFileText(data / "Profiles/config.cfg", "Profiles=Tester\r\nCurrentProfile=Tester\r\n");
    StartPuzzles(PlainFile());
    app->screens.StartTransition(ScreenOperation::MainMenu);
    ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr && !app->screens.InTransition(); }));
    Step(60);
    // The puzzle mode's plate, then the third puzzle button.
    QueueClick(657, 278);
    ASSERT_TRUE(RunUntil([&] { return app->game != nullptr && !app->screens.InTransition(); }));
    // The game came from the menu, not from the fixture, so the fixture's pointers must be taken
    // from it again.
    Adopt();
    ASSERT_NE(screen, nullptr);
    QueueClick(127, 379);
    Step(3);
    ASSERT_EQ(screen->currentButton, 2);
    ASSERT_TRUE(SolveByDrags());
    EXPECT_TRUE(puzzleBoard->solved);
    // The picture glows.
    Step(40);
    // After 40 updates every piece of the finished picture glows above 0.3.
    for (int i = 0; i < puzzleBoard->pieces.Count(); i++)
        EXPECT_GT(static_cast<Gloob*>(puzzleBoard->pieces.Get(i))->previewGlow, 0.3f);
    // The line under the buttons now leads to the next puzzle.
    QueueClick(128, 427);
    Step(3);
    EXPECT_EQ(screen->currentButton, 3);
    EXPECT_FALSE(puzzleBoard->solved);
}
