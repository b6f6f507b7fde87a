#include "app/SelfPlay.h"

#include "board/Board.h"
#include "board/Board_Mindbender.h"
#include "gui/Button.h"
#include "dialogs/ContinueGame.h"
#include "screens/Dance.h"
#include "dialogs/DifficultyDialog.h"
#include "gui/EditBox.h"
#include "base/FileUtil.h"
#include "modes/GameInterface.h"
#include "modes/GameInterface_Mindbender.h"
#include "modes/GameInterface_Zen.h"
#include "modes/GameOver.h"
#include "dialogs/GameWillBeSaved.h"
#include "app/GloobApp.h"
#include "render/Graphics.h"
#include "dialogs/HighScoreDialog.h"
#include "screens/HighScores.h"
#include "modes/Levelup.h"
#include "screens/MainMenu.h"
#include "dialogs/NewProfileDialog.h"
#include "modes/NoMoves.h"
#include "modes/PauseOverlay.h"
#include "core/GameSettings.h"
#include "Platform.h"
#include "modes/TrophyAward.h"
#include "screens/TrophyRoom.h"
#include "screens/Transition.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
bool playThroughKeys = false;

// The shorter way round from one line index to another: -3 ... 2 cells.
int WrapSteps(int from, int to)
{
    int d = ((to - from) % 6 + 6) % 6;
    return d <= 2 ? d : d - 6;
}
} // namespace

void SelfPlay::PlayThroughKeys(bool on) { playThroughKeys = on; }

bool SelfPlay::PlaysThroughKeys() { return playThroughKeys; }

SelfPlay::SelfPlay() : app(TheApp()) { debugName = "SelfPlay"; }

SelfPlay::~SelfPlay()
{
    if (playThroughKeys)
    {
        std::printf("%s\n", KeysLine(keyFigures).c_str());
        std::fflush(stdout);
    }
    if (!zenRun) return;
    std::printf("%s\n", ZenLine(zenFigures).c_str());
    std::fflush(stdout);
}

std::string SelfPlay::KeysLine(const KeyFigures& figures)
{
    char line[128];
    std::snprintf(line, sizeof line, "keys: moves %d refused %d interrupted %d score-falls %d stuck %d",
                  figures.moves, figures.refused, figures.interrupted, figures.scoreFalls, figures.stuck);
    return line;
}

std::string SelfPlay::ZenLine(const ZenFigures& figures)
{
    char line[128];
    std::snprintf(line, sizeof line, "zen: zens %d tubes %d charms %d moves %d", figures.zens, figures.tubes,
                  figures.charms, figures.moves);
    return line;
}

void SelfPlay::FollowZen()
{
    if (app->options.mode != GameMode::Zen) return;
    zenRun = true;
    if (auto* zen = dynamic_cast<GameInterface_Zen*>(app->game))
    {
        zenFigures.zens = zen->zensPainted;
        zenFigures.tubes = zen->tubesFilled;
        zenFigures.charms = zen->charmCount;
        zenFigures.moves = app->stats.moves;
    }
}

void SelfPlay::Send(unsigned message, Point screen)
{
    // Input arrives in window pixels: through the letterbox, as a real pointer's would.
    Point window = gGraphics.LogicalToWindow(screen);
    int x = int(std::lround(window.x)), y = int(std::lround(window.y));
    app->QueueInput(message, 0, platform::PackPoint(x, y));
}

void SelfPlay::Click(Point screen)
{
    Send(platform::MsgMouseMove, screen);
    Send(platform::MsgLButtonDown, screen);
    Send(platform::MsgLButtonUp, screen);
}

void SelfPlay::ClickCentre(const Gadget& gadget)
{
    Point p = gadget.GetScreenPosition();
    Click(Point(p.x + gadget.GetRect().width / 2, p.y + gadget.GetRect().height / 2));
}

void SelfPlay::Type(const std::string& text)
{
    for (char c : text) app->QueueInput(platform::MsgChar, uint32_t(static_cast<unsigned char>(c)), 0);
}

bool SelfPlay::BoardReady() const
{
    GameInterface* game = app->game;
    if (!game || !game->board) return false;
    Board* b = game->board;
    return !b->IsFalling() && !b->IsDragging() && !b->IsSlidingBack() && !b->settleCheckPending && !b->refillPending &&
           !b->scrambler && !b->fullRefill && b->cursorLockTicks == 0 && b->doorsPosition >= 265 &&
           !game->ShowsDialog() && !game->IsPaused() && !b->AnyCellEmpty();
}

bool SelfPlay::NextDrag(DragPlan& plan)
{
    Board* b = app->game->board;
    if (dynamic_cast<Board_Mindbender*>(b)) return NextPuzzleSlide(plan);
    return b->PlanDrag(b->FindMove(true, searchOrder), plan);
}

bool SelfPlay::NextPuzzleSlide(DragPlan& plan)
{
    auto* b = static_cast<Board_Mindbender*>(app->game->board);
    if (b->solved) return false;
    // A new puzzle, or the same one shuffled again: start over from its newest step.
    std::vector<PuzzleStep> steps;
    for (auto it = b->scrambleSteps.rbegin(); it != b->scrambleSteps.rend(); ++it)
        if (it->shifts % 6 != 0) steps.push_back({it->axis, it->line, it->shifts % 6});
    if (puzzleReread || b != puzzleBoard || steps != puzzleSteps)
    {
        puzzleSteps = steps;
        puzzleStepsPlayed = 0;
        puzzleBoard = b;
        puzzleReread = false;
    }
    if (puzzleStepsPlayed >= puzzleSteps.size()) return false;
    const PuzzleStep& step = puzzleSteps[puzzleStepsPlayed++];
    // A shift moved a row left or a column up: it is undone the other way,
    // the shorter way round unless a fat gloob in the line forbids it.
    plan.alongRow = step.axis == 0;
    int least, most;
    b->LineLimits(plan.alongRow, step.line, least, most);
    int cells = step.shifts <= 3 ? step.shifts : step.shifts - 6;
    if (cells < least || cells > most) cells = cells > 0 ? cells - 6 : cells + 6;
    if (cells < least || cells > most) return false;
    plan.cells = cells;
    // Grabbed at the end that keeps the pointer on the board.
    int grab = cells > 0 ? 0 : 5;
    plan.column = plan.alongRow ? grab : step.line;
    plan.row = plan.alongRow ? step.line : grab;
    return true;
}

bool SelfPlay::AnswerPuzzle()
{
    auto* screen = dynamic_cast<GameInterface_Mindbender*>(app->game);
    auto* b = screen ? dynamic_cast<Board_Mindbender*>(screen->board) : nullptr;
    if (!b || !BoardReady()) return false;
    // Whole: the line under the puzzles goes on to the next one. Every step
    // played and still not whole (a slide was refused): shuffled again.
    bool unfinished = !b->solved && !puzzleReread && b == puzzleBoard && puzzleStepsPlayed >= puzzleSteps.size();
    if (!b->solved && !unfinished) return false;
    ClickCentre(screen->retryButton);
    puzzleReread = true;
    waitTicks = 100;
    return true;
}

void SelfPlay::PlanMove()
{
    Board* b = app->game->board;
    DragPlan plan;
    path.clear();
    if (!NextDrag(plan)) return;
    int fc = plan.column, fr = plan.row;
    bool row = plan.alongRow;
    int shift = plan.cells;
    Point origin = b->GetScreenPosition();
    // Grab the gloob at its centre (a fat gloob at the centre of its top-left cell).
    Point start(origin.x + 80.0f * float(fc) + 40, origin.y + 80.0f * float(fr) + 40);
    float distance = 80.0f * float(shift);
    path.push_back(start);
    int steps = std::max(4, int(std::fabs(distance) / 12));
    for (int i = 1; i <= steps; i++)
    {
        float t = float(i) / float(steps);
        path.push_back(row ? Point(start.x + distance * t, start.y) : Point(start.x, start.y + distance * t));
    }
    step = 0;
}

void SelfPlay::PressKey(uint32_t key, uint32_t modifier)
{
    if (modifier) app->QueueInput(platform::MsgKeyDown, modifier, 0);
    app->QueueInput(platform::MsgKeyDown, key, 0);
    // Enter also types its character, as the window reports it.
    if (key == platform::VkReturn) app->QueueInput(platform::MsgChar, platform::VkReturn, 0);
    app->QueueInput(platform::MsgKeyUp, key, 0);
    if (modifier) app->QueueInput(platform::MsgKeyUp, modifier, 0);
}

void SelfPlay::PlanKeys()
{
    Board* b = app->game->board;
    keyPlan.clear();
    keyStep = 0;
    DragPlan plan;
    if (!NextDrag(plan)) return;
    // The first key only shows the focus cell; it moves nothing.
    if (!b->keyFocusShown) keyPlan.push_back({platform::VkRight, 0});
    int across = WrapSteps(b->keyFocus.column, plan.column), down = WrapSteps(b->keyFocus.row, plan.row);
    for (int i = 0; i < std::abs(across); i++) keyPlan.push_back({across > 0 ? platform::VkRight : platform::VkLeft, 0});
    for (int i = 0; i < std::abs(down); i++) keyPlan.push_back({down > 0 ? platform::VkDown : platform::VkUp, 0});
    uint32_t forward = plan.alongRow ? (plan.cells > 0 ? platform::VkRight : platform::VkLeft)
                                     : (plan.cells > 0 ? platform::VkDown : platform::VkUp);
    if (std::abs(plan.cells) == 1)
    {
        // Both slide modifiers take turns.
        uint32_t modifier = (keyFigures.moves + keyFigures.refused) % 2 ? platform::VkControl : platform::VkShift;
        keyPlan.push_back({forward, modifier});
        return;
    }
    keyPlan.push_back({platform::VkReturn, 0});
    for (int i = 0; i < std::abs(plan.cells); i++) keyPlan.push_back({forward, 0});
    keyPlan.push_back({platform::VkReturn, 0});
}

void SelfPlay::UpdateKeys()
{
    GameInterface* game = app->game;
    // A screen that came up took the move away (its cancel put any line back).
    if (!game || !game->board || game->ShowsDialog() || game->IsPaused() || app->screens.InTransition() ||
        FrontGadget() != game)
    {
        JudgeMove(keyFigures.interrupted);
        keying = false;
        keyPlan.clear();
        waitTicks = 20;
        return;
    }
    if (game->board->KeySlideBusy()) return;
    if (keyStep < keyPlan.size())
    {
        PressKey(keyPlan[keyStep].key, keyPlan[keyStep].modifier);
        keyStep++;
        return;
    }
    keying = false;
    waitTicks = 20;
}

std::vector<const void*> SelfPlay::CellsNow() const
{
    std::vector<const void*> now;
    if (app->game && app->game->board)
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++) now.push_back(app->game->board->cells[c][r]);
    return now;
}

void SelfPlay::JudgeMove(int& otherwise)
{
    if (planPending) (CellsNow() != cellsBeforePlan ? keyFigures.moves : otherwise)++;
    planPending = false;
}

void SelfPlay::WatchRules()
{
    GameInterface* game = app->game;
    if (game != watchedGame || app->GamesStarted() != watchedSerial)
    {
        watchedGame = game;
        watchedSerial = app->GamesStarted();
        lastScore = game ? game->score : 0;
        busyUpdates = 0;
        planPending = false;
        return;
    }
    if (!game) return;
    if (game->score < lastScore) keyFigures.scoreFalls++;
    lastScore = game->score;
    // A minute on the game screen without the board ever being ready is a stuck board.
    bool quiet = FrontGadget() == game && !game->ShowsDialog() && !game->IsPaused() && !app->screens.InTransition();
    busyUpdates = quiet && !BoardReady() ? busyUpdates + 1 : 0;
    if (busyUpdates == 6000) keyFigures.stuck++;
}

Gadget* SelfPlay::FrontGadget() const
{
    for (int i = app->gadgets.Count() - 1; i >= 0; i--)
    {
        Gadget* g = app->gadgets.GetGadget(i);
        if (g && !g->IsKilled() && !g->clickThrough && !g->hidden) return g;
    }
    return nullptr;
}

bool SelfPlay::AnswerScreens()
{
    Gadget* front = FrontGadget();
    if (!front || front == app->game) return false;
    waitTicks = 20;
    if (auto* award = dynamic_cast<TrophyAward*>(front))
    {
        if (award->WaitingForClick()) Click(Point(400, 300));
    }
    else if (auto* entry = dynamic_cast<HighScoreDialog*>(front))
    {
        if (entry->IsOpen() && !entry->closing)
        {
            // The proposed name is kept; an empty box gets a name first.
            if (entry->nameBox->text.empty()) Type(kName);
            Type("\r");
            waitTicks = 40;
        }
    }
    else if (auto* ask = dynamic_cast<NewProfileDialog*>(front))
    {
        if (!ask->closing)
        {
            Type(kName);
            Type("\r");
            waitTicks = 40;
        }
    }
    else if (auto* question = dynamic_cast<ContinueGame*>(front))
    {
        if (question->offset == 0) Click(Point(ContinueGame::kNoX, ContinueGame::kButtonY));
    }
    else if (auto* difficulty = dynamic_cast<DifficultyDialog*>(front))
    {
        bool expert = app->options.difficulty == Difficulty::Expert;
        if (difficulty->offset == 0)
            Click(Point(expert ? DifficultyDialog::kExpertX : DifficultyDialog::kCasualX, DifficultyDialog::kButtonY));
    }
    else if (auto* notice = dynamic_cast<GameWillBeSaved*>(front))
    {
        if (notice->offset == 0) Click(Point(GameWillBeSaved::kOkX, GameWillBeSaved::kOkY));
    }
    else if (auto* room = dynamic_cast<TrophyRoom*>(front))
    {
        if (!room->FlyingIn()) ClickCentre(room->backButton);
        waitTicks = 60;
    }
    else if (auto* scores = dynamic_cast<HighScores*>(front))
    {
        ClickCentre(scores->menuButton);
        waitTicks = 60;
    }
    else if (auto* menu = dynamic_cast<MainMenu*>(front))
    {
        // This player has seen the how-to-play tutorial and switched it off
        // (as its "don't show this again" does).
        if (!Settings().SkipTutorial())
        {
            Settings().SetSkipTutorial(true);
            Settings().Save();
        }
        // A new game of the mode the run plays, chosen as a player would.
        switch (app->options.mode)
        {
        case GameMode::Speed: ClickCentre(menu->speedButton); break;
        case GameMode::Zen: ClickCentre(menu->zenButton); break;
        case GameMode::Begloobed:
            if (menu->BonusShown()) ClickCentre(menu->bonusButton);
            else
            {
                // Not unlocked for this player: the run still plays the mode it was asked for.
                app->SelectMode(GameMode::Begloobed, Difficulty::Casual, false);
                app->screens.StartTransition(ScreenOperation::StartClassic);
            }
            break;
        default: ClickCentre(menu->classicButton); break;
        }
        waitTicks = 60;
    }
    else if (dynamic_cast<GameOver*>(front))
    {
        // A click only hurries the last wait before the high-score screen.
        Click(Point(400, 300));
        waitTicks = 50;
    }
    else if (dynamic_cast<PauseOverlay*>(front))
    {
        Click(Point(400, 300));
        waitTicks = 10;
    }
    else if (auto* panel = dynamic_cast<NoMoves*>(front))
    {
        if (Button* button = panel->ScrambleButton(); button && panel->WaitingForScramble()) ClickCentre(*button);
    }
    else if (!dynamic_cast<Levelup*>(front))
    {
        // Something this player does not know: wait for it to go.
        waitTicks = 10;
    }
    return true;
}

void SelfPlay::WatchForStall()
{
    if (app->GamesStarted() != stallSerial)
    {
        stallSerial = app->GamesStarted();
        updatesWithoutMove = 0;
    }
    Gadget* front = FrontGadget();
    // The reward past the puzzle mode's last level: everything was played.
    if (dynamic_cast<Dance*>(front)) updatesWithoutMove = 0;
    if (++updatesWithoutMove < kStallUpdates || app->SelfPlayHasStalled()) return;
    GameInterface* game = app->game;
    char what[256];
    std::snprintf(what, sizeof what, "no move played for %d updates (level %d, score %d, %s in front%s)",
                  updatesWithoutMove, game ? game->level : 0, game ? game->score : 0,
                  front ? front->debugName : "nothing",
                  BoardReady() ? ", the board ready with no move found" : "");
    app->SelfPlayStalled(what);
}

void SelfPlay::Update()
{
    WatchForStall();
    // A screen change waits for its covered frame to be drawn; a headless
    // self-play run draws no frames until its last, so the covered frame
    // counts as shown.
    if (app->screens.transition && app->screens.transition->IsBusy())
    {
        app->screens.transition->EndModal(0);
        return;
    }
    FollowZen();
    if (playThroughKeys) WatchRules();
    GameInterface* game = app->game;
    if (keying)
    {
        UpdateKeys();
        return;
    }
    if (dragging)
    {
        if (game && game->board && game->board->cursorLockTicks > 0) return;  // the preview holds the cursor a moment
        if (game && step < path.size())
        {
            Send(platform::MsgMouseMove, path[step++]);
            return;
        }
        if (!path.empty()) Send(platform::MsgLButtonUp, path.back());
        dragging = false;
        waitTicks = 20;
        return;
    }
    if (waitTicks > 0)
    {
        waitTicks--;
        return;
    }
    if (app->screens.InTransition()) return;
    if (AnswerScreens()) return;
    if (AnswerPuzzle()) return;
    if (!BoardReady()) return;

    if (playThroughKeys)
    {
        // The last move played is judged once the board is ready again.
        JudgeMove(keyFigures.refused);
        PlanKeys();
        if (keyPlan.empty())
        {
            waitTicks = 20;
            return;
        }
        cellsBeforePlan = CellsNow();
        planPending = true;
        keying = true;
        updatesWithoutMove = 0;
        UpdateKeys();
        return;
    }

    PlanMove();
    if (path.empty())
    {
        waitTicks = 20;
        return;
    }
    Send(platform::MsgMouseMove, path[0]);
    Send(platform::MsgLButtonDown, path[0]);
    step = 1;
    dragging = true;
    updatesWithoutMove = 0;
}
