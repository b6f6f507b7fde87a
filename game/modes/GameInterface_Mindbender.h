// The puzzle mode's screen: twenty levels of five hand-made pictures read from
// "data\mindbenders.txt". Each picture is shuffled by seeded slides on a
// Board_Mindbender and the player slides it back. Three solved pictures of a
// level open the next one; past the last level lies the dance.
//
// The panel on the left shows the target picture, the five puzzle buttons of
// the level (with their checks), the level title between the previous- and
// next-level stars, and a line to shuffle again or, once solved, to go on to
// the next puzzle. While cheats are on, "E" toggles an editor that paints the
// current picture and writes the file back.
#pragma once

#include "gui/Button.h"
#include "modes/GameInterface.h"
#include "base/Rect.h"

#include <array>
#include <string>
#include <vector>

class Board_Mindbender;

class GameInterface_Mindbender final : public GameInterface
{
public:
    static constexpr int kLevels = 20;
    static constexpr int kButtons = 5;
    static constexpr int kPuzzles = kLevels * kButtons;
    // Effects tagged with this go when the level changes (rings, glints).
    static constexpr int kLevelEffectTag = 123456;
    // The puzzle file, relative to the program folder.
    static constexpr const char* kPuzzleFile = "data\\mindbenders.txt";
    // The side panel (its picture and shadow, its buttons, the line under
    // them and the word over a solved puzzle) lies left of this x, clear of
    // the board's frame, which starts kFrameWidth left of the board.
    static constexpr float kPanelRight = 226;
    static constexpr float kFrameWidth = 25;
    // The panel's middle, where its title, line and words are centred.
    static constexpr float kPanelCentreX = 113;
    // The word over a solved puzzle is drawn at this share of its picture,
    // pulsing up to kMatchedPulse more.
    static constexpr float kMatchedScale = 0.86f, kMatchedPulse = 0.04f;
    // The editor's palette: eight swatches 20 pixels wide from this x, y 170..190.
    static constexpr float kPaletteX = kPanelCentreX - 80;
    // The line under the puzzle buttons wraps to this width.
    static constexpr float kRetryTextWidth = 130;

    // One line of the puzzle file, decoded: "SSS NN RRRRRR RRRRRR ..." with a
    // three-digit seed, a two-digit slide count and six rows of six cells.
    struct Puzzle
    {
        int seed = 0;
        int slides = 0;
        // 36 cell characters, top row first ("0"-"7", "A"-"H" fat top-left, "I"-"P").
        std::string cells;
        bool valid = false;
    };

    // Builds the screen on a Board_Mindbender, reads the puzzle file and opens level 1.
    GameInterface_Mindbender();
    ~GameInterface_Mindbender() override;

    void Update() override;
    void Draw() override;
    void DrawOverlay() override;
    void OnCommand(Gadget& sender) override;
    void OnChar(int key) override;
    void OnMouseDown(int x, int y, int button) override;
    // The developer keys of the other modes recolour and lock gloobs, fill the
    // bottle or bring up the no-moves panel: none of that belongs on a puzzle,
    // whose own editor answers to typed keys instead.
    void CheatKeys() override {}

    // Shows level L (1..20): its five puzzles, the first one selected.
    void SetMindbenderLevel(int newLevel);
    // Selects a puzzle button of the level: a solved puzzle shows its picture,
    // any other is shuffled from its line. With `animate`, the preview sparkles in.
    void SelectPuzzle(int button, bool animate);
    // The board matches its picture: marks it solved and may open the next level.
    void PuzzleSolved() override;
    // Loads the current puzzle's line into the board again and shuffles it.
    void RefreshPuzzle();
    // Shows or hides the level buttons for the current level and unlocks.
    void RefreshButtons();
    // The retry line: shuffle again, or (solved) the next unsolved puzzle or level.
    void Retry();
    // The next-level star: the next level, or past the last one the dance.
    void GoToNextLevel();
    void GoToPreviousLevel();

    // ---- The puzzle file ----
    // Decodes one line; false (and `out` an empty puzzle) for a line that is
    // too short or too long, has a character outside the cell alphabet, a
    // fat gloob that does not fit, or more than one fat gloob.
    static bool ParsePuzzleLine(const std::string& line, Puzzle& out);
    // Reads the file's first 100 lines (CR LF, LF or CR ends); missing lines are empty.
    static std::vector<std::string> ReadPuzzleFile(const std::string& path);
    // The layout a board takes for a puzzle (six lines of six characters).
    static std::string BoardLayout(const Puzzle& puzzle);
    // Writes every line back, CR LF after each, replacing the file in one step.
    // False when the file cannot be written (the old file stays as it was).
    bool ExportPuzzles(const std::string& path) const;

    // ---- Saved games ----
    void WriteModeRecord(IOBuffer& out) const override;
    // Reads and checks the tail; it is put in place by ModeRecordApplied once
    // the rest of the record has checked out too.
    bool ReadModeRecord(IOBuffer& in) override;
    // The same check without a game: whether the tail reads back whole.
    static bool CheckModeRecord(IOBuffer& in);
    void ModeRecordApplied() override;

    // ---- State ----
    bool IsSolvedAt(int forLevel, int button) const { return solved[forLevel - 1][button]; }
    int SolvedCount(int forLevel) const;
    Board_Mindbender* PuzzleBoard() const;
    // The puzzle behind the current button, decoded.
    Puzzle CurrentPuzzle() const;

    std::array<std::string, kPuzzles> lines;
    int puzzleOfButton[kButtons] = {0, 1, 2, 3, 4};
    int currentButton = 0;
    bool solved[kLevels][kButtons] = {};
    int maxUnlocked = 1;
    int unlockBlink = 0;
    int maxReached = 1;
    int levelSeeds[kLevels] = {};
    // The target preview's animation: two phases and its view rectangle.
    float previewPhase = 0, previewGlow = 0;
    Rect previewView{59, 202, 108, 108};
    bool editMode = false;
    int editColour = 0;

    // The level title's fade-in (0..1) and its direction.
    float titleFade = 1;
    bool titleBackwards = false;
    // The solved glow behind the current puzzle's button.
    float solvedGlow = 0;
    // Per preview cell: updates until it pops in, and its animation frame.
    int cellDelay[6][6] = {};
    int cellFrame[6][6] = {};

    Button puzzleButtons[kButtons];
    Button previousButton, nextButton, retryButton;

private:
    // The puzzle screen's buttons, numbered after the game screen's own; the
    // puzzle buttons count on from FirstPuzzle.
    enum class PuzzleCommand
    {
        Retry = 100,
        Next,
        Previous,
        FirstPuzzle,
    };
    // A record read and checked, kept until the rest of the saved game checks out.
    struct ModeRecord
    {
        int puzzleOfButton[kButtons] = {};
        bool solved[kLevels][kButtons] = {};
        int currentButton = 0, maxUnlocked = 1, unlockBlink = 0, maxReached = 1;
        float previewPhase = 0, previewGlow = 0;
        Rect previewView;
        int levelSeeds[kLevels] = {};
        uint8_t target[6][6] = {};
        bool boardSolved = false;
    };
    ModeRecord pendingRecord;
    bool recordPending = false;
    // Reads and checks a tail into `r`.
    static bool ReadTail(IOBuffer& in, ModeRecord& r);
    // Applies one edit to the current line and shuffles the puzzle again.
    void EditCurrentLine(const std::string& line);
    std::string EditableLine() const;
    void StartRings(float x, float y);
    void DrawPreview();
    void DrawPuzzleButtons();
    void DrawLevelTitle();
    void DrawRetryLine();
    void DrawEditor();
    Point PuzzleButtonCentre(int button) const;

    // The puzzle being shown is an unreadable line: nothing to solve.
    bool emptyPuzzle = false;
    int lastSolvedCount = 0;
};
