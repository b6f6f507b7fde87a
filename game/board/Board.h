// The playing field: a 480 x 480 gadget holding a 6 x 6 grid of gloobs.
//
// The player drags a whole row or column (it wraps around); a released move
// that leaves three or more touching gloobs of one colour pops them, the
// gloobs above fall, new ones drop in and further groups pop as a cascade. The
// Board also runs the special gloobs (locks, supers, fat and rainbow gloobs),
// the move preview, hints, the search for a possible move and the level doors.
//
// Coordinates are board-local pixels unless a name says screen; cell (c, r)
// has its top-left corner at (80c, 80r). Column and row indices wrap modulo 6.
#pragma once

#include "board/BoardHost.h"
#include "base/Color.h"
#include "gui/Gadget.h"
#include "core/GameMode.h"
#include "base/List.h"
#include "base/ObjectManager.h"
#include "base/Random.h"

#include <vector>

class Animator_EscapingEye;
class Animator_Hint;
class Gloob;
class IOBuffer;

// A cell of the grid.
struct Cell
{
    int column = 0, row = 0;
    bool operator==(const Cell& o) const = default;
};

// The three colour tables of the gloobs, indexed by colour (8 = rainbow).
struct Palette
{
    Color base[9];
    Color highlight[9];
    Color fatHighlight[9];
    void Build();
};

// A move: from one cell corner to another, in board pixels; fromX = -1 means none.
struct MoveLine
{
    float fromX = -1, fromY = -1, toX = -1, toY = -1;
    // The move drags a fat gloob: the points are the centres of its top-left cells.
    bool fat = false;
    bool Valid() const { return fromX >= 0; }
};

// How to make a move with the mouse: the cell to grab, the axis and how many
// cells to drag (positive: right or down).
struct DragPlan
{
    int column = 0, row = 0;
    bool alongRow = true;
    int cells = 0;
};

// The Board's part of a saved game, read whole and checked before anything
// of it reaches a live board.
struct BoardRecord
{
    struct CellRecord
    {
        bool filled = false;
        int color = 0, eyeStyle = 0, pupilStyle = 0;
        float eyeOffsetX = 0, eyeOffsetY = 0, lookAngle = 0;
        bool fat = false, fatPart = false;
        float partOffsetX = 0, partOffsetY = 0;
        bool locked = false;
        float scale = 1;
        bool super = false;
    };
    bool fatAllowed = false;
    float doorsPosition = 265;
    bool doorsClosing = false, doorsOpening = false;
    int lockChance = 0, allowedLocks = 0;
    bool piecesRemoved = false, fullRefill = false;
    int cascadeStep = 0;
    bool quickPreview = false;
    int lockSkip = 0, carriedSupers = 0;
    bool dragStarted = false;
    int lockSkipChance = 100;
    float columnOffset[6] = {}, rowOffset[6] = {};
    CellRecord cells[6][6];
};

class Board : public Gadget
{
public:
    explicit Board(BoardHost* host);
    ~Board() override;

    // ---- Gadget ----
    void Update() override;
    void Draw() override;
    void DrawOverlay() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDown(int x, int y, int button) override;
    void OnDragStart(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnDragEnd(int x, int y) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;

    // ---- The Board's own operations (variants replace some) ----
    // Locks a random unlocked, not fat gloob; with keepTrying, up to 150 draws.
    virtual void LockRandomGloob(bool keepTrying);
    // Fills holes, drops every lock and opens the scramble gadget.
    virtual void StartScramble();
    // Shows the arrow for a move the player can make now.
    virtual void ShowHint();
    // Shows the stored move (planted or found earlier), else a fresh hint.
    virtual void ShowStoredHint();
    virtual void ExplodeSuper(Cell cell);
    virtual void PopFatEffect(Cell cell);
    virtual void PopEffect(Cell cell);
    // A row of stars along a board edge (a fat gloob bumping it).
    virtual void SparkleLine(float x, float y, float dx, float dy);
    virtual void BlastEffect(Cell cell, Gloob* gloob);
    virtual void ShowCascadeMark(float x, float y, int step);
    virtual void UnlockEffect(Cell cell);
    // Adds points to the owner's score and queues a pop-up at the screen point.
    virtual void AwardPoints(int points, float x, float y);
    virtual void ReportNoMoves();
    virtual void OnHintShown(float fromX, float fromY, float toX, float toY, bool fat) {}

    // ---- Used by the owner and other rules ----
    // What the host says of the game (a board on its own: Classic, Casual, no
    // tips, no outfits, level 1).
    GameMode Mode() const;
    Difficulty CurrentDifficulty() const;
    bool TipsOn() const;
    bool ColorBlind() const;
    bool OutfitsOn() const;
    // Shakes the screen by this much.
    void Shake(float amount);
    // Whether a bumped lock's line is marked red in this update: every other
    // 20 updates while it flashes, or all along with reduced motion.
    bool LockFlashShown() const;
    int EffectiveLevel() const;
    void CancelDrag();
    // Pops every standing group (after loading a game or a trophy award).
    virtual void ResolveBoard();
    // Recolours the grid so that no group stands (new level).
    void FillWithoutMatches();
    void OpenDoors();
    void CloseDoors();
    void AdjustLockSkip(int delta);
    void MaybeLockGloob();
    // Supers counted before a level-up and scattered after it.
    void CountSupers();
    void ScatterSupers();
    void RemoveHint();
    void SetHovered(Gloob* gloob);
    // The gloob under the mouse, with its cell; null and -1, -1 outside the grid.
    Gloob* PieceUnderMouse(int& column, int& row);

    // ---- Keyboard play ----
    // Arrows move the focus cell (wrapping); Shift or Ctrl with an arrow slides
    // the focused row (Left/Right) or column (Up/Down) one cell as a drag of one
    // cell that is let go at once; Enter takes the focused line up, the first
    // arrow chooses row or column, arrows slide it a cell each and Enter lets it
    // go. Every slide is played out through the mouse's own drag operations.
    // A line taken up with Enter and not let go yet.
    bool LinePicked() const { return linePicked; }
    // Puts a taken-up line back where it was (Escape), as an abandoned drag.
    void DropLineBack();
    // A keyboard slide is still on its way to its cell (or about to be let go).
    bool KeySlideBusy() const { return keyDrag && (keySlideLeft != 0 || keyReleaseDue); }
    // Forgets held modifier keys (focus went elsewhere, so their releases may never arrive).
    void ResetKeys();
    // Hides the focus cell (the mouse took over).
    void HideKeyFocus();

    // ---- Saved games ----
    // Nothing falls, slides back, waits for a refill, scores or scrambles.
    bool AtRest() const;
    // Runs the Board's own updates (and a running scramble) until it is at
    // rest, at most `limit` updates; true when it got there.
    bool SettleForSave(int limit = 3000);
    // Appends the Board's record (a scramble still running is flushed first by the caller).
    void WriteRecord(IOBuffer& out) const;
    // Reads and checks a Board record; false (and `record` unusable) when the
    // bytes run out or any field is out of range or inconsistent.
    static bool ReadRecord(IOBuffer& in, BoardRecord& record);
    // Puts a checked record on this board: gloobs are made or deleted to match.
    void ApplyRecord(const BoardRecord& record);

    // ---- Groups, popping and scoring ----
    // Is there a group of three or more; fills `cells` with the cells of every
    // group (or the first one with stopAtFirst).
    bool FindGroups(std::vector<Cell>* cells, bool stopAtFirst);
    // Pops the group containing the cell if it has three or more members.
    bool PopGroupAt(int column, int row);
    // Closes a move or a cascade step.
    void FinishMove(int groups);
    void ResolveExplosions();

    // ---- Falling and refill ----
    void DropGloob(int column, int row, bool leaving);
    void Refill();

    // ---- Moves and hints ----
    bool HasAnyMove();
    // The lines are tried in an order drawn from `shuffle`: the game's own
    // searches (hints, the end of moves) draw from the shared generator; a
    // searching tool brings its own, so that play goes on as without it.
    MoveLine FindMove(bool respectLocks, Random& shuffle = gRandom);
    // Places every gloob where a frame drawn now would show it. Called after
    // every update whether or not a frame follows: what play reads of those
    // places (a gloob's squash, the preview's sparkles) must not depend on
    // how many frames the machine draws.
    void PlaceForDrawing();
    void PlantMove();
    void CheckForMoves();

    // ---- Grid helpers ----
    static int Wrap(int index) { return ((index % 6) + 6) % 6; }
    Gloob* At(int column, int row) const { return cells[Wrap(column)][Wrap(row)]; }
    // The gloob standing for a cell: a fat part's fat gloob, else the cell's gloob.
    Gloob* OwnerAt(int column, int row) const;
    bool AnyCellEmpty() const;
    bool IsFalling() const { return !falling.empty(); }
    bool IsDragging() const { return draggingRows || draggingColumns; }
    bool IsSlidingBack() const { return slideBackRows || slideBackColumns; }
    int CountLocked() const;
    bool HasFatGloob() const;
    // Forgets every reference to a gloob that is being deleted.
    void ForgetGloob(Gloob* gloob);
    // Sets the lines of a drag directly (tests and the self-play driver use the
    // same path as the mouse: these only feed OnDragStart/OnDrag/OnDragEnd).
    void Rotate(bool row, int line, int cellsToMove);
    // How many whole cells a line can be dragged each way (a fat gloob in it
    // never wraps; otherwise any shift works).
    void LineLimits(bool row, int line, int& leastCells, int& mostCells) const;
    // The drag that makes a found move: the shorter way round, unless a fat
    // gloob in the line forbids it. False when the line cannot move that far.
    bool PlanDrag(const MoveLine& move, DragPlan& plan) const;

    // The game screen holding the board; null for a board on its own.
    BoardHost* host;
    Gloob* cells[6][6] = {};
    Gloob* cellsBackup[6][6] = {};
    float columnOffset[6] = {}, rowOffset[6] = {};
    ObjectManager pieces;
    ObjectManager effects;
    Random random;
    Palette palette;
    float soundVolume = 1;
    bool fullRefill = true;
    float doorsPosition = 265;
    bool doorsClosing = false, doorsOpening = false;
    bool goEffect = false;
    int goState = 0, goTicks = 0;
    float goAlpha = 0;
    bool settleCheckPending = false;
    bool refillPending = true;
    int cascadeStep = 0;
    bool evaluatingMove = false;
    bool matchFound = false;
    int movesMade = 0;
    bool fatAllowed = false;
    bool groupSupersAllowed = true;
    bool noMoveGuarantee = false;
    bool quickPreview = false;
    int lockChance = 0, allowedLocks = 0;
    int lockSkip = 0;
    int lockGraceMoves = 0;
    int lockSkipChance = 100;
    int carriedSupers = 0;
    Gloob* hovered = nullptr;
    Animator_Hint* hint = nullptr;
    MoveLine hintLine;
    bool hintIsFat = false;
    Gadget* scrambler = nullptr;
    // While the scramble shakes the columns, every column is drawn wrapped.
    bool scrambling = false;
    bool noReactions = false;
    bool popSoundPending = false;
    int popSoundIndex = 0;
    // The player started at least one drag on this board (the speed bar waits for it).
    bool dragStarted = false;

    // Drag state.
    bool dragActive = false;
    bool draggingRows = false, draggingColumns = false;
    int lineCount = 1;
    int lines[2] = {0, 0};
    float minOffset = -100000, maxOffset = 100000;
    bool lockLimited = false;
    bool lockBumped = false;
    int flashTicks = 0;
    Cell flashCell;
    int flashAxis = 0;
    Point lastDragPoint;
    Point boardPressPoint;
    Point lastDelta;
    float reversals = 0;
    int cursorLockTicks = 0;
    Point cursorLockPoint;
    Point outlinePoint;
    bool slideBackRows = false, slideBackColumns = false;
    std::vector<Gloob*> previewList;
    int rowPreviewTicks = 0, columnPreviewTicks = 0;
    int rowStrongTicks = 0, columnStrongTicks = 0;
    int strongPreviewMovesLeft = 3;
    Gloob* clickTarget = nullptr;
    int clickCount = 0;
    int idleMouseTicks = 0;
    Point idleMousePoint;
    Gloob* glaringGloob = nullptr;
    bool cursorKick = false;
    Point kickVector;

    // Keyboard play: the focus cell and whether it is shown.
    Cell keyFocus{2, 2};
    bool keyFocusShown = false;

    // Pop and score accumulators.
    int popId = 0;
    int lastStepTick = -1;
    float sumX = 0, sumY = 0;
    int sumCount = 0;
    int scoreTotal = 0;
    bool bigGroupMark = false, sixGroupMark = false;
    Point bigGroupCentre;
    bool columnSpanned[6] = {}, rowSpanned[6] = {};
    std::vector<Cell> explodeQueue;
    std::vector<Cell> protectedSupers;
    std::vector<Cell> explodedCells;
    std::vector<Animator_EscapingEye*> flyingEyes;
    int supersThisStep = 0;
    int locksThisSweep = 0;
    bool piecesRemoved = false;
    int gemLandingCooldown = 0;

    // Idle hint.
    int idleTicks = 0;
    Gloob* wiggleGloob = nullptr;
    int wiggleTicks = 0;

protected:
    // The working state of one refill: the grid as it will be, the gloobs that
    // fall to get there, and the new gloobs.
    struct RefillPlan
    {
        struct Drop
        {
            int column, row;
            bool leaving;
        };
        Gloob* copy[6][6] = {};
        std::vector<Drop> drops;
        // Live cells whose gloob must fall (remembered for DropGloob).
        bool moved[6][6] = {};
        std::vector<Cell> fresh;
        bool rainbowAllowed = false;
        bool IsFresh(int column, int row) const;
    };
    // A group being popped: its cells, what its members were, its points so far
    // and the sum of its members' screen centres.
    struct PoppedGroup
    {
        std::vector<Cell> members;
        std::vector<int> colors;
        std::vector<bool> normal;
        std::vector<Gloob*> doomed;
        int points = 0;
        float centreX = 0, centreY = 0;
        int counted = 0;
        bool exploded = false;
        bool allRainbow = true;
    };
    // The steps of PopGroupAt, in order.
    bool MayPopNow(int column, int row) const;
    void PromoteCascadeSuper(const std::vector<Cell>& members);
    void TakeGroupOff(PoppedGroup& group);
    void ScoreGroup(PoppedGroup& group);
    void RewardGroup(const PoppedGroup& group, bool begloobed);
    void CascadeEffects(Point centre);
    // The steps of Refill, in order.
    bool RainbowMayAppear(GameMode mode) const;
    void SettleCopy(RefillPlan& plan);
    void MakeFreshGloobs(RefillPlan& plan);
    void MaybeMakeFatGloob(RefillPlan& plan);
    void ColourFreshGloobs(RefillPlan& plan);
    void LetFreshGloobsFall(RefillPlan& plan);
    void ThrowUpAboveExplosions();

    struct Falling
    {
        float x = 0, y = 0, vy = 0, acceleration = 0;
        Gloob* gloob = nullptr;
        bool leaving = false;
    };
    struct PendingScore
    {
        int points;
        float x, y;
    };

    // Group rule: the member cells (fat parts dropped) of the group at a cell.
    void GrowGroup(int column, int row, std::vector<Cell>& members, bool* visited = nullptr) const;
    bool StandsInGroup(int column, int row) const;
    // Rotates a line by n cells in `grid` (positive: to higher indices).
    static void RotateLine(Gloob* grid[6][6], bool row, int line, int n);
    // The partner line of a fat gloob in the line, or -1.
    int PartnerLine(Gloob* grid[6][6], bool row, int line) const;
    bool FatCellOnLastLine(Gloob* grid[6][6]) const;
    // Whether a locked gloob sits in the line or its partner line.
    bool LineHasLock(bool row, int line, int partner) const;

    void StartLineDrag(bool rows, float x, float y);
    void MoveLines(bool rows, float delta);
    void RejectMove(bool quiet);
    void RunPreview(bool strong);
    void UpdateFalling();
    void UpdateSlideBack();
    void UpdateRestingMouse();
    void UpdateIdleHint();
    void UpdateDoors();
    void PlaceScorePopups();
    void BuildDrawPositions();
    void DrawDragRainbow();
    void ShowArrow(const MoveLine& line, bool fat, bool firstMove);
    void LaunchEye(Gloob* gloob, float x, float y, bool rainbow);
    void BreakLock(Cell cell, Gloob* gloob);
    void MakeGroupSuper(const std::vector<Cell>& members, const std::vector<int>& colors, const std::vector<bool>& normal,
                        Point centre);
    // Deletes a gloob from the pieces and forgets every reference to it.
    void DeleteGloob(Gloob* gloob);
    Point CellCentreScreen(int column, int row) const;

    // Keyboard play.
    // Starts a drag of the focused cell's row or column as a press at the cell's centre.
    bool StartKeyDrag(bool rows);
    // Moves the keyboard drag on by one update's share; lets it go when due.
    void UpdateKeySlide();
    // Lets the keyboard drag go where it is and moves the focus with the line when the move stood.
    void ReleaseKeyDrag();
    // Ends any keyboard drag at once (the mouse took over).
    void FinishKeyDrag();
    bool KeysAllowed() const;
    void DrawKeyFocus();
    void DrawPickedLine();

    std::vector<Falling> falling;
    std::vector<PendingScore> pendingScores;

    bool shiftHeld = false, controlHeld = false, enterHeld = false;
    // A line taken up with Enter at `pickedCell`; pickedAxis 0 until the first
    // arrow, then 1 row or 2 column.
    bool linePicked = false;
    int pickedAxis = 0;
    Cell pickedCell;
    // The live drag was started by a key: pixels still to move, and whether it
    // is let go once they are moved.
    bool keyDrag = false;
    float keySlideLeft = 0;
    bool keyReleaseDue = false;
    int keyGlowTicks = 0;
    Point lastMousePoint{-1, -1};
};

// Pop shrieks cycle through six voices, shared by every board.
extern int gShriekCounter;
