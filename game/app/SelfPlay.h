// Plays the game on its own, as a player would with the mouse and keyboard:
// it asks the Board's move search for a move and performs it as a press, a
// drag and a release through the application's input queue, so every move
// goes through the same path as a real one. Between games it answers every
// screen the way a player would: the no-moves panel, the pause screen, trophy
// awards and the trophy room, the game-over screen, the name entry for a high
// score (typing a name when none is proposed), the high-score screen, and the
// main menu with its questions (a new player's name, continue or not, the
// difficulty). In Zen it keeps playing the endless game and, when the run
// ends, prints what the game made of it: zens painted, tubes filled, charms
// earned and moves made, one line that a seed repeats exactly. Used for
// testing and balancing.
//
// Played through the keys instead (`--keys`), each move is a walk of the
// board's focus cell with the arrows and a slide: Shift or Ctrl with an arrow
// for a move of one cell, Enter, arrows and Enter for a longer one. Such a run
// watches the rules as it plays (the score of a game never falls, the board
// never stays busy for a minute) and prints what it saw at the end.
//
// On the puzzle board it undoes the puzzle's shuffle, newest slide first,
// and goes on to the next puzzle once the picture is whole.
//
// A run that goes kStallUpdates updates without a move to play (a board
// that is ready with no move on it and nothing offered instead, a screen
// that never goes) is stuck: it says so and the run fails. The reward
// screen past the puzzle mode's last level is the end of that mode, not a
// stall.
#pragma once

#include "base/Object.h"
#include "base/Point.h"
#include "base/Random.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Gadget;
class GloobApp;
struct DragPlan;

class SelfPlay final : public Object
{
public:
    SelfPlay();
    ~SelfPlay() override;
    void Update() override;

    // What a Zen run made (zens painted, tubes filled, charms, moves).
    struct ZenFigures
    {
        int zens = 0, tubes = 0, charms = 0, moves = 0;
    };
    const ZenFigures& Zen() const { return zenFigures; }
    // The line printed at the end of a Zen run.
    static std::string ZenLine(const ZenFigures& figures);

    // Updates without a move played (a new game counts as one) after which
    // the run is stuck: no level-up, game-over or screen change takes this long.
    static constexpr int kStallUpdates = 10000;

    // The name typed where a name is asked for and none is there yet.
    static constexpr const char* kName = "Robo";

    // Moves are played through key presses instead of mouse drags (set before the run starts).
    static void PlayThroughKeys(bool on);
    static bool PlaysThroughKeys();

    // What a run played through the keys saw: moves that stood, slides that
    // went back, moves cut short by a screen coming up (a level-up, a trophy),
    // times a game's score fell and times the board stayed busy.
    struct KeyFigures
    {
        int moves = 0, refused = 0, interrupted = 0, scoreFalls = 0, stuck = 0;
    };
    const KeyFigures& Keys() const { return keyFigures; }
    static std::string KeysLine(const KeyFigures& figures);

private:
    // The order its move searches try the lines in: its own, so that a
    // self-played game is only its input (and its journal replays it).
    Random searchOrder{20240607};
    bool BoardReady() const;
    // The drag of the next move: the board's move search, or on the puzzle
    // board the next slide that undoes its shuffle. False when there is none.
    bool NextDrag(DragPlan& plan);
    // The puzzle board: the next slide that undoes its shuffle.
    bool NextPuzzleSlide(DragPlan& plan);
    // The puzzle is whole (or cannot be finished): on to the next, or shuffled again.
    bool AnswerPuzzle();
    void PlanMove();
    // Answers the screen or dialog in front; false when that is the game itself.
    bool AnswerScreens();
    // The front-most gadget that takes input (fading dialogs let clicks through).
    Gadget* FrontGadget() const;
    void Click(Point screen);
    void ClickCentre(const Gadget& gadget);
    void Type(const std::string& text);
    void Send(unsigned message, Point screen);
    // Keeps the figures of a Zen run.
    void FollowZen();
    // Plans the key presses of the next move; empty when there is none.
    void PlanKeys();
    // Sends one key press (with its modifier held around it) as the window would.
    void PressKey(uint32_t key, uint32_t modifier);
    // Plays the next planned key press once the board is ready for it.
    void UpdateKeys();
    // Checks the rules a run through the keys must keep.
    void WatchRules();
    // Counts the move last played as one that stood (the gloobs moved) or not.
    void JudgeMove(int& otherwise);
    std::vector<const void*> CellsNow() const;
    // Counts an update without a move; reports the run stuck once there were too many.
    void WatchForStall();

    GloobApp* app;
    std::vector<Point> path;  // the drag still to perform, screen coordinates
    size_t step = 0;
    int waitTicks = 30;
    bool dragging = false;
    bool zenRun = false;
    ZenFigures zenFigures;

    struct KeyPress
    {
        uint32_t key = 0, modifier = 0;
    };
    std::vector<KeyPress> keyPlan;  // the move still to play through the keys
    size_t keyStep = 0;
    bool keying = false;
    // Where every gloob stood when the move was planned: a move that stood moved some.
    std::vector<const void*> cellsBeforePlan;
    bool planPending = false;  // a played plan waits to be judged
    KeyFigures keyFigures;
    const void* watchedGame = nullptr;
    int watchedSerial = -1;
    int lastScore = 0;
    int busyUpdates = 0;
    int updatesWithoutMove = 0;
    int stallSerial = -1;

    // Undoing a puzzle's shuffle: the steps read from the board, newest first,
    // and how many of them were played.
    struct PuzzleStep
    {
        int axis = 0, line = 0, shifts = 0;
        bool operator==(const PuzzleStep&) const = default;
    };
    std::vector<PuzzleStep> puzzleSteps;
    size_t puzzleStepsPlayed = 0;
    const void* puzzleBoard = nullptr;
    bool puzzleReread = true;
};
