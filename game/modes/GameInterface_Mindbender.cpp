// GameInterface_Mindbender: creation, levels, puzzles, clicks, the per-update
// step and the developer editor.
#include "core/Trophy.h"
#include "base/Translation.h"
#include "modes/GameInterface_Mindbender.h"
#include "core/Resources.h"

#include "core/Command.h"
#include "core/Screens.h"
#include "effects/Animators.h"
#include "App.h"
#include "board/Board_Mindbender.h"
#include "base/DiagnosticLog.h"
#include "board/Gloob.h"
#include "App.h"
#include "dialogs/OKDialog.h"
#include "Platform.h"
#include "base/Random.h"
#include "audio/Sound.h"
#include "base/String.h"

#include <algorithm>
#include <cstdio>

namespace
{

// The five puzzle buttons along the arc of the panel (40 x 40, top-left).
constexpr float kButtonX[5] = {13, 53, 93, 133, 173};
// Top edges of the five puzzle buttons, paired by index with kButtonX: the middle one has the
// largest y (359) and the outer ones the smallest, so the row follows the panel's arc.
constexpr float kButtonY[5] = {322, 351, 359, 350, 326};
// One click sound serves the puzzle buttons, both star buttons and the retry button.
constexpr const char* kClickSound = "sounds\\gameselect";
// A line the editor starts from when the current one cannot be read.
constexpr const char* kBlankLine = "000 00 000000 000000 000000 000000 000000 000000";

// Column of the cell (c, r) in a puzzle line.
constexpr size_t CellColumn(int c, int r) { return size_t(7 + 7 * r + c); }

}  // namespace

// The board swap has to come before SetMindbenderLevel at the end, because SelectPuzzle reaches
// the board through PuzzleBoard's static_cast to Board_Mindbender.
GameInterface_Mindbender::GameInterface_Mindbender()
{
    debugName = "GameInterface_Mindbender";
    // The plain Board goes; the puzzle board takes its place.
    RemoveChild(board);
    // The board leaves the children before it is deleted, so the child list never holds a freed
    // pointer.
    delete board;
    board = new Board_Mindbender(this);
    AddChild(board);
    // Mindbender has no hints: the inherited hint button is both hidden and disabled, so it can be
    // neither seen nor clicked.
    hintButton->hidden = true;
    hintButton->disabled = true;
    noBubbles = true;
    // Solved puzzles are progress: leaving keeps them from the start.
    savesOnLeave = true;

    // Each of the kPuzzles lines is kept as text; a line that cannot be parsed is only noticed
    // when its puzzle is selected, and it then shows as empty.
    std::vector<std::string> read = ReadPuzzleFile(kPuzzleFile);
    for (int i = 0; i < kPuzzles; i++) lines[size_t(i)] = read[size_t(i)];
    for (int& seed : levelSeeds) seed = gRandom.Get(100000);

    Sound* click = Res().Sfx(kClickSound);
    for (int b = 0; b < kButtons; b++)
    {
        Button& button = puzzleButtons[b];
        // 40 x 40 and round: the corners between two buttons belong to neither.
        button.SetHitCircle(kButtonX[b] + 20, kButtonY[b] + 20, 20);
        button.SetTarget(this, true);
        button.SetClickSound(click);
        // Commands run consecutively from FirstPuzzle; OnCommand subtracts FirstPuzzle again to
        // get the button index back.
        button.command = int(PuzzleCommand::FirstPuzzle) + b;
    }
    previousButton.Setup(this, Res().Strip("Textures\\mindbendersmallstarleft"), 0, 158, click, nullptr);
    previousButton.sharedStrip = true;
    // The star buttons sit at the ends of the panel's title bar.
    nextButton.Setup(this, Res().Strip("Textures\\mindbendersmallstarright"), 174, 158, click, nullptr);
    nextButton.sharedStrip = true;
    retryButton.SetRect(16, 404, 194, 50);
    retryButton.SetTarget(this, true);
    retryButton.SetClickSound(click);
    SetCommands<PuzzleCommand>({{&retryButton, PuzzleCommand::Retry},
                                {&nextButton, PuzzleCommand::Next},
                                {&previousButton, PuzzleCommand::Previous}});

    // maxUnlocked must be set before SetMindbenderLevel, which calls RefreshButtons; at level 1
    // that hides both star buttons.
    level = 1;
    maxUnlocked = 1;
    SetMindbenderLevel(1);
    // Starting at 1 means no title fade runs, so Update's level trophies are only checked after a
    // level change.
    titleFade = 1;
}

// Removing the member buttons first means the child list keeps no pointers to them once they are
// destroyed.
GameInterface_Mindbender::~GameInterface_Mindbender()
{
    // The buttons are members: they leave the children before they are destroyed.
    for (Button& b : puzzleButtons) RemoveChild(&b);
    for (Button* b : {&previousButton, &nextButton, &retryButton}) RemoveChild(b);
}

// The cast is valid only because the constructor installs a Board_Mindbender in place of the plain
// board.
Board_Mindbender* GameInterface_Mindbender::PuzzleBoard() const { return static_cast<Board_Mindbender*>(board); }

// forLevel is 1-based; row forLevel - 1 of solved holds that level's five flags.
int GameInterface_Mindbender::SolvedCount(int forLevel) const
{
    int count = 0;
    for (int b = 0; b < kButtons; b++) count += solved[forLevel - 1][b] ? 1 : 0;
    return count;
}

GameInterface_Mindbender::Puzzle GameInterface_Mindbender::CurrentPuzzle() const
{
    Puzzle puzzle;
    // The puzzle comes from the line that the current button maps to through puzzleOfButton, not
    // from the button index itself.
    ParsePuzzleLine(lines[size_t(puzzleOfButton[currentButton])], puzzle);
    return puzzle;
}

Point GameInterface_Mindbender::PuzzleButtonCentre(int button) const
{
    // This matches the hit circle set in the constructor, so rings start from the middle of the
    // button.
    return Point(kButtonX[button] + 20, kButtonY[button] + 20);
}

// ---------------------------------------------------------------------------
// Levels and puzzles

void GameInterface_Mindbender::SetMindbenderLevel(int newLevel)
{
    // Out-of-range requests are pulled back into range, so SetMindbenderLevel(0) gives level 1.
    // Once a level above 2 is reached, allowTrophies stays on.
    level = std::clamp(newLevel, 1, kLevels);
    if (level > 2) allowTrophies = true;
    maxReached = std::max(maxReached, level);
    // Stars, rings, glints and blips all carry kLevelEffectTag, so none of them outlives the level
    // they were made for.
    for (int i = 0; i < effects.Count(); i++)
        if (effects.Get(i)->tag == kLevelEffectTag) effects.Get(i)->Kill();
    for (int b = 0; b < kButtons; b++) puzzleOfButton[b] = kButtons * ((level - 1) % kLevels) + b;
    currentButton = 0;
    // Resetting lastSolvedCount to the new level's count keeps counts from different levels apart.
    lastSolvedCount = SolvedCount(level);
    RefreshButtons();
    SelectPuzzle(0, false);
    BuildLevelBadge(level);
}

void GameInterface_Mindbender::SelectPuzzle(int button, bool animate)
{
    currentButton = std::clamp(button, 0, kButtons - 1);
    solvedGlow = 0;
    if (animate)
    {
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
            {
                // Each cell gets its own random delay of at least 10 ticks and its own random
                // frame, so the cells do not arrive together; Update counts the delays down.
                cellDelay[c][r] = 10 + gRandom.Get(10);
                cellFrame[c][r] = gRandom.Get(4);
            }
        Res().PlaySound("sounds\\SelectPuzzle");
        Point at = PuzzleButtonCentre(currentButton);
        StartRings(at.x, at.y);
    }
    Puzzle puzzle = CurrentPuzzle();
    emptyPuzzle = !puzzle.valid;
    if (emptyPuzzle)
        gLog.Write("Puzzle %d of %s cannot be read; it shows as empty", puzzleOfButton[currentButton] + 1, kPuzzleFile);
    Board_Mindbender* puzzleBoard = PuzzleBoard();
    puzzleBoard->CancelDrag();
    puzzleBoard->LoadPuzzle(BoardLayout(puzzle));
    // A solved puzzle shows its picture; an unreadable one has nothing to solve.
    if (emptyPuzzle || (IsSolvedAt(level, currentButton) && !editMode)) return;
    // The scramble uses the seed and slide count stored in the puzzle's own line.
    puzzleBoard->ScramblePuzzle(puzzle.seed, puzzle.slides);
}

void GameInterface_Mindbender::RefreshPuzzle()
{
    SelectPuzzle(currentButton, false);
}

void GameInterface_Mindbender::PuzzleSolved()
{
    // An unreadable puzzle can never count as solved.
    if (emptyPuzzle) return;
    solved[level - 1][currentButton] = true;
    // Any value above zero starts the glow; Update then adds 0.02 a tick until it reaches 1.
    solvedGlow = 0.01f;
    Point at = PuzzleButtonCentre(currentButton);
    StartRings(at.x, at.y);
    // Stars rise over the finished picture.
    Point origin = board->GetScreenPosition();
    for (int i = 0; i < 12; i++)
    {
        // The twelve stars land at random over a 400 x 400 square inset 40 from the board's screen
        // position.
        auto* star = new Animator_Star(origin.x + 40 + float(gRandom.Get(400)), origin.y + 40 + float(gRandom.Get(400)));
        star->size = 0.6f + gRandom.GetFloat();
        star->spin = float(gRandom.Get(360));
        star->tag = kLevelEffectTag;
        effects.Add(star);
    }

    int before = maxUnlocked;
    // A third solved puzzle (more than two of five) unlocks the next level. At level 4, for
    // example, maxUnlocked becomes 5; at the last level it can reach kLevels + 1.
    if (SolvedCount(level) > 2) maxUnlocked = std::max(maxUnlocked, std::min(level + 1, kLevels + 1));
    // unlockBlink counts down in Update, which makes the next button blink.
    if (maxUnlocked != before) unlockBlink = 50;
    lastSolvedCount = SolvedCount(level);
    RefreshButtons();

    auto allSolved = [this](int lastLevel) {
        for (int l = 1; l <= lastLevel; l++)
            if (SolvedCount(l) < kButtons) return false;
        return true;
    };
    // Psychic needs every puzzle of levels 1 to 10 solved; MentalistSupremo needs every level.
    if (allSolved(10)) AwardTrophy(Trophy::Psychic);
    if (allSolved(kLevels)) AwardTrophy(Trophy::MentalistSupremo);
}

void GameInterface_Mindbender::RefreshButtons()
{
    // Next appears only once the following level is unlocked, or always in edit mode; at the last
    // level it leads to the dance.
    bool showNext = level <= kLevels && (level < maxUnlocked || editMode);
    nextButton.hidden = !showNext;
    nextButton.disabled = !showNext;
    bool showPrevious = level > 1;
    previousButton.hidden = !showPrevious;
    previousButton.disabled = !showPrevious;
}

void GameInterface_Mindbender::StartRings(float x, float y)
{
    // Three rings start at scales 0.2, 0.35 and 0.5.
    for (int i = 0; i < 3; i++)
    {
        auto* ring = new Animator_Shockwave(x, y);
        ring->scale = 0.2f + 0.15f * float(i);
        ring->tag = kLevelEffectTag;
        effects.Add(ring);
    }
}

// ---------------------------------------------------------------------------
// Clicks

void GameInterface_Mindbender::OnCommand(Gadget& sender)
{
    // Puzzle buttons are recognised by their offset from FirstPuzzle before the switch; any
    // command that is not a puzzle command falls through to the base class.
    const int puzzle = sender.command - int(PuzzleCommand::FirstPuzzle);
    if (puzzle >= 0 && puzzle < kButtons)
    {
        SelectPuzzle(puzzle, true);
        return;
    }
    switch (CommandOf<PuzzleCommand>(sender))
    {
    case PuzzleCommand::Retry: Retry(); break;
    case PuzzleCommand::Next: GoToNextLevel(); break;
    case PuzzleCommand::Previous: GoToPreviousLevel(); break;
    default: GameInterface::OnCommand(sender); break;
    }
}

void GameInterface_Mindbender::Retry()
{
    // An unsolved puzzle, or any puzzle in edit mode, is simply scrambled again in place.
    if (!IsSolvedAt(level, currentButton) || editMode)
    {
        RefreshPuzzle();
        return;
    }
    for (int step = 1; step < kButtons; step++)
    {
        // The search wraps around: from button 3 it checks 4, 0, 1 and then 2.
        int b = (currentButton + step) % kButtons;
        if (!IsSolvedAt(level, b))
        {
            SelectPuzzle(b, true);
            return;
        }
    }
    // Every puzzle of the level is solved: on to the next level.
    GoToNextLevel();
}

void GameInterface_Mindbender::GoToNextLevel()
{
    // Level changes are ignored while a screen transition runs.
    if (TheScreens().InTransition()) return;
    if (level >= kLevels)
    {
        // Past the last level lies the dance; the game is kept for the way back.
        SaveGame();
        TheScreens().StartTransition(ScreenOperation::Dance);
        return;
    }
    SetMindbenderLevel(level + 1);
    // Restarting the fade replays the title. Forward it takes about 29 ticks (0.035 a tick);
    // backward about 100 (0.01 a tick).
    titleFade = 0;
    titleBackwards = false;
}

void GameInterface_Mindbender::GoToPreviousLevel()
{
    if (level <= 1) return;
    SetMindbenderLevel(level - 1);
    titleFade = 0;
    titleBackwards = true;
}

// ---------------------------------------------------------------------------
// Update

void GameInterface_Mindbender::Update()
{
    if (titleFade < 1)
    {
        titleFade = std::min(1.0f, titleFade + (titleBackwards ? 0.01f : 0.035f));
        if (titleFade >= 1)
        {
            // Trophies are checked when the title fade finishes, so reaching level 10 or 20 in
            // either direction awards them.
            if (level > 9) AwardTrophy(Trophy::Puzzler);
            if (level > 19) AwardTrophy(Trophy::MentalistMaster);
        }
    }
    for (auto& column : cellDelay)
        for (int& delay : column)
            if (delay > 0) delay--;
    // Now and then a glint crosses the target picture.
    if (gRandom.Get(6) == 0)
    {
        int c = gRandom.Get(6), r = gRandom.Get(6);
        Sprite* glint = Res().Tex(gRandom.Get(2) ? "Textures\\mindbenderglint1" : "Textures\\mindbenderglint2");
        auto* sparkle = new Animator_SpriteFader(glint, Color(1, 1, 1, 1), previewView.x + 18.0f * float(c) + 9,
                                                 previewView.y + 18.0f * float(r) + 9, Point(0, 0), 0.04f, -0.01f, 0);
        sparkle->tag = kLevelEffectTag;
        effects.Add(sparkle);
    }
    if (unlockBlink > 0)
    {
        // Reduced motion: one blip instead of a flashing row of them.
        bool blip = unlockBlink % 10 == 0 && (!ReducedMotion() || unlockBlink == 50);
        if (blip && !nextButton.hidden)
        {
            auto* blip = new Animator_SpriteFader(Res().Tex("Textures\\mindbenderlevelup"), Color(1, 1, 0.5f, 1),
                                                  nextButton.rect.x + 24, nextButton.rect.y + 24, Point(0, 0), 0.03f,
                                                  0.03f, 0);
            blip->tag = kLevelEffectTag;
            effects.Add(blip);
        }
        unlockBlink--;
    }
    if (solvedGlow > 0) solvedGlow = std::min(1.0f, solvedGlow + 0.02f);
    previewPhase += 1;
    // previewPhase wraps so that it stays within 0 to 359.
    if (previewPhase >= 360) previewPhase -= 360;
    // The preview glow rises at 0.02 a tick while the puzzle is solved and falls at 0.05
    // otherwise.
    previewGlow = IsSolvedAt(level, currentButton) ? std::min(1.0f, previewGlow + 0.02f) : std::max(0.0f, previewGlow - 0.05f);

    // A loaded game's board glows when its picture was finished.
    Board_Mindbender* puzzleBoard = PuzzleBoard();
    // The empty previewList check means the pieces are added only once, not on every update.
    if (puzzleBoard->solved && puzzleBoard->previewList.empty() && !emptyPuzzle)
        for (int i = 0; i < puzzleBoard->pieces.Count(); i++)
            puzzleBoard->previewList.push_back(static_cast<Gloob*>(puzzleBoard->pieces.Get(i)));

    // The base update runs after the mode's own step.
    GameInterface::Update();
}

// ---------------------------------------------------------------------------
// Keys and the editor

void GameInterface_Mindbender::OnChar(int key)
{
    // Escape always reaches the base class. Space and P reach it only outside edit mode, because
    // in the editor space fills the board.
    if (key == 27 || ((key == ' ' || key == 'P' || key == 'p') && !editMode))
    {
        GameInterface::OnChar(key);
        return;
    }
    // The editor toggles only when cheats are enabled; both the buttons and the board are
    // refreshed, since edit mode changes Next and scrambling.
    if ((key == 'E' || key == 'e') && app->CheatsEnabled())
    {
        editMode = !editMode;
        platform::Beep();
        RefreshButtons();
        RefreshPuzzle();
        return;
    }
    if (!editMode) return;
    // A line that cannot be parsed is replaced by kBlankLine, so the fixed columns written below
    // always exist.
    std::string line = EditableLine();
    if (key == ' ')
    {
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++) line[CellColumn(c, r)] = char('0' + editColour);
        EditCurrentLine(line);
    }
    else if (key == '+' || key == '-')
    {
        Puzzle puzzle;
        ParsePuzzleLine(line, puzzle);
        // The slide count lives in columns 4 and 5 and is kept within 0 to 99: "07" with '+'
        // becomes "08".
        int slides = std::clamp(puzzle.slides + (key == '+' ? 1 : -1), 0, 99);
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02d", slides);
        line[4] = digits[0];
        line[5] = digits[1];
        EditCurrentLine(line);
    }
    else if (key == 'R' || key == 'r')
    {
        char digits[8];
        // A new three-digit seed overwrites columns 0 to 2.
        std::snprintf(digits, sizeof digits, "%03d", gRandom.Get(999));
        line.replace(0, 3, digits, 3);
        EditCurrentLine(line);
    }
    else if (key == 'X' || key == 'x')
    {
        // The dialog reports whether the export could be written.
        bool written = ExportPuzzles(kPuzzleFile);
        auto* message = new OKDialog(app, true);
        message->SetText(written ? Tr("Exported")
                                 : Tr("The puzzles could not be exported: the program folder cannot be written to."));
        message->Run();
    }
}

void GameInterface_Mindbender::OnMouseDown(int x, int y, int button)
{
    GameInterface::OnMouseDown(x, y, button);
    if (!editMode) return;
    const int paletteX = int(kPaletteX);
    // The palette is a strip of eight 20-pixel swatches at y 170 to 189: x = paletteX + 45 picks
    // colour 2.
    if (button == -1 && y >= 170 && y < 190 && x >= paletteX && x < paletteX + 8 * 20)
    {
        editColour = (x - paletteX) / 20;
        return;
    }
    int c = int((float(x) - previewView.x) / 18.0f), r = int((float(y) - previewView.y) / 18.0f);
    // The x and y checks must stay, because int truncates toward zero: a click half a cell left of
    // the preview would otherwise map to column 0.
    if (float(x) < previewView.x || float(y) < previewView.y || c > 5 || r > 5) return;
    std::string line = EditableLine();
    if (button == -1)
    {
        platform::Beep();
        line[CellColumn(c, r)] = char('0' + editColour);
        EditCurrentLine(line);
    }
    else if (button == 1 && c < 5 && r < 5)
    {
        // A fat gloob goes back to plain cells; with none, this cell starts one.
        bool hadFat = false;
        for (int cc = 0; cc < 6; cc++)
            for (int rr = 0; rr < 6; rr++)
            {
                char& ch = line[CellColumn(cc, rr)];
                int colour = ch >= 'A' && ch <= 'H' ? ch - 'A' : ch >= 'I' && ch <= 'P' ? ch - 'I' : -1;
                if (colour < 0) continue;
                ch = char('0' + colour);
                hadFat = true;
            }
        if (!hadFat)
        {
            line[CellColumn(c, r)] = char('A' + editColour);
            line[CellColumn(c + 1, r)] = char('I' + editColour);
            line[CellColumn(c, r + 1)] = char('I' + editColour);
            line[CellColumn(c + 1, r + 1)] = char('I' + editColour);
        }
        EditCurrentLine(line);
    }
}

std::string GameInterface_Mindbender::EditableLine() const
{
    Puzzle puzzle;
    const std::string& line = lines[size_t(puzzleOfButton[currentButton])];
    // A readable line is cut to 48 characters, the length of kBlankLine, so the column positions
    // always match.
    return ParsePuzzleLine(line, puzzle) ? line.substr(0, 48) : std::string(kBlankLine);
}

void GameInterface_Mindbender::EditCurrentLine(const std::string& line)
{
    // The edited line replaces the stored one, and RefreshPuzzle reloads the board from it.
    lines[size_t(puzzleOfButton[currentButton])] = line;
    RefreshPuzzle();
}
