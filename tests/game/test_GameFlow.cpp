// The flow of a game, headless: the level-up pays its bonus and opens the
// next level, the no-moves panel spends scrambles or ends the game, the
// shuffle leaves no group, game over leads through the name entry to the
// high-score screen, leaving through the menu tells the game is kept, the
// continue question answers, two board rules around falling and cascades, and
// self-play going through whole games on the real screens.
#include "FlowSupport.h"

#include "board/Animator_EscapingEye.h"
#include "dialogs/ContinueGame.h"
#include "gui/EditBox.h"
#include "dialogs/GameMenu.h"
#include "modes/GameOver.h"
#include "dialogs/GameWillBeSaved.h"
#include "dialogs/HighScoreDialog.h"
#include "screens/HighScores.h"
#include "modes/Levelup.h"
#include "modes/NoMoves.h"
#include "board/Scrambler.h"
#include "app/ScriptRunner.h"
#include "app/SelfPlay.h"
#include "modes/TrophyAward.h"
#include "core/GlowText.h"
#include "render/Font.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"
#include "render/Texture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> kNoMove = {"323515", "406373", "541701", "175015", "227123", "015440"};
} // namespace

// ---------------------------------------------------------------------------
// Level-up

TEST_F(FlowTest, LevelUpPaysTheLevelBonusAndOpensTheNextLevel)
{
    struct Case
    {
        int level;
        Difficulty difficulty;
        int paid;
    } cases[] = {
        {1, Difficulty::Casual, 1000},  {3, Difficulty::Casual, 3000},  {10, Difficulty::Casual, 10000},
        {14, Difficulty::Casual, 10000}, {3, Difficulty::Expert, 6000}, {12, Difficulty::Expert, 20000},
    };
    for (const Case& c : cases)
    {
        StartGame(GameMode::Classic, c.difficulty);
        // Trophies are allowed from level 3 on; the tenth level's own is not looked at here.
        game->trophiesOwned[12] = true;
        game->level = c.level;
        game->score = 0;
        game->bottleFill = game->bottleCapacity - 1;
        game->AddToBottle(1);
        ASSERT_NE(game->levelUp, nullptr);
        auto* sequence = static_cast<Levelup*>(game->levelUp);
        EXPECT_EQ(sequence->bonusTotal, c.paid) << c.level;
        ASSERT_TRUE(RunUntil([&] { return game->levelUp == nullptr; }));
        EXPECT_EQ(game->score, c.paid) << "level " << c.level;
        EXPECT_EQ(game->level, c.level + 1);
        EXPECT_EQ(game->bottleFill, 0);
        EXPECT_EQ(game->corkOffset, -600);
        EXPECT_FALSE(board->FindGroups(nullptr, true));
        ASSERT_TRUE(RunUntil([&] { return board->doorsPosition >= 265; }));
        app.reset();
    }
}

TEST_F(FlowTest, LevelUpWaitsForTheLastEyesAndGivesTheTenthLevelItsTrophy)
{
    StartGame();
    game->allowTrophies = true;
    game->level = 9;
    auto* eye = new Animator_EscapingEye(game, 400, 300, board->cells[0][0], 1);
    game->effects.Add(eye);
    game->bottleFill = game->bottleCapacity - 1;
    game->AddToBottle(1);
    auto* sequence = static_cast<Levelup*>(game->levelUp);
    ASSERT_NE(sequence, nullptr);
    Step(5);
    EXPECT_EQ(sequence->phase, 0);
    EXPECT_EQ(game->corkOffset, -600);
    ASSERT_TRUE(RunUntil([&] { return game->EyesInFlight() == 0; }));
    Step(2);
    EXPECT_GE(sequence->phase, 1);

    // The trophy is queued as the sequence ends; its award is then shown.
    bool awarded = false;
    Respond([&] {
        for (int i = app->gadgets.Count() - 1; i >= 0; i--)
            if (auto* award = dynamic_cast<TrophyAward*>(app->gadgets.GetGadget(i)))
            {
                awarded = award->Trophy() == 12;
                if (award->WaitingForClick()) QueueClick(400, 300);
            }
    });
    ASSERT_TRUE(RunUntil([&] { return awarded; }, 6000));
    EXPECT_EQ(game->level, 10);
}

// ---------------------------------------------------------------------------
// No moves and the shuffle

TEST_F(FlowTest, TheLastScrambleCanBeSpentAndShufflesTheBoard)
{
    StartGame();
    Layout(kNoMove);
    game->scrambles = 1;
    game->ShowNoMoves();
    auto* panel = static_cast<NoMoves*>(game->noMoves);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->ScrambleButton(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return panel->WaitingForScramble(); }));
    panel->OnCommand(*panel->ScrambleButton());
    ASSERT_TRUE(RunUntil([&] { return game->noMoves == nullptr; }));
    EXPECT_EQ(game->scrambles, 0);
    ASSERT_NE(board->scrambler, nullptr);
    ASSERT_TRUE(RunUntil([&] { return board->scrambler == nullptr; }));
    EXPECT_FALSE(board->FindGroups(nullptr, true));
    EXPECT_EQ(game->gameOver, nullptr);
}

TEST_F(FlowTest, WithoutScramblesThePanelOffersNoButtonAndTheGameEndsAHundredTicksLater)
{
    StartGame();
    Layout(kNoMove);
    game->scrambles = 0;
    game->ShowNoMoves();
    auto* panel = static_cast<NoMoves*>(game->noMoves);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ScrambleButton(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return panel->phase == 2; }));
    Step(99);
    EXPECT_EQ(game->gameOver, nullptr);
    Step(1);
    EXPECT_NE(game->gameOver, nullptr);
}

TEST_F(FlowTest, ZenShufflesAtOnceWithoutAPanel)
{
    StartGame(GameMode::Zen);
    Layout(kNoMove);
    int scrambles = game->scrambles;
    game->ShowNoMoves();
    ASSERT_NE(game->noMoves, nullptr);
    Step();
    EXPECT_EQ(game->noMoves, nullptr);
    EXPECT_NE(board->scrambler, nullptr);
    EXPECT_EQ(game->scrambles, scrambles);
}

TEST_F(FlowTest, AShuffledBoardNeverStartsWithAGroup)
{
    StartGame();
    const std::vector<std::vector<std::string>> boards = {
        kNoMove,
        {"000000", "000000", "000000", "000000", "000000", "000000"},
        {"111222", "1A.222", "1..333", "444555", "444555", "666777"},
    };
    for (int colours : {8, 4})
    {
        gGloobColorCount = colours;
        for (int seed = 0; seed < 20; seed++)
            for (const auto& rows : boards)
            {
                gRandom.Seed(uint32_t(seed));
                Layout(rows);
                Scrambler::ShuffleColors(board);
                EXPECT_FALSE(board->FindGroups(nullptr, true)) << colours << " colours, seed " << seed;
                // The fat gloob's parts carry its colour.
                for (int c = 0; c < 6; c++)
                    for (int r = 0; r < 6; r++)
                        if (board->cells[c][r]->fatPart)
                        {
                            EXPECT_EQ(board->cells[c][r]->color, board->OwnerAt(c, r)->color);
                        }
            }
    }
    gGloobColorCount = 8;
}

// ---------------------------------------------------------------------------
// Fresh boards: every one has a move, or the no-moves flow comes at once

namespace
{
// The application and a game of the mode, not yet updated: the board's first
// colouring (its full refill) has not run.
void StartUnsettled(std::unique_ptr<GloobApp>& app, const std::string& folder, GameMode mode)
{
    LaunchOptions options;
    options.mode = mode;
    options.headless = true;
    options.silent = true;
    options.seed = 1234;
    options.dataFolder = folder;
    app = std::make_unique<GloobApp>(options);
    app->Startup();
    app->showTips = false;
    app->StartGame();
}
} // namespace

TEST_F(FlowTest, EveryFreshBoardHasAMoveOrBringsUpTheNoMovesFlowAtOnce)
{
    // Each way a board is made fresh, given a board without a move where its
    // own colouring stands; the check that follows must notice.
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    auto newGame = [&](GameMode mode) {
        StartUnsettled(app, data.path, mode);
        game = app->game;
        board = game->board;
        Layout(kNoMove);
    };
    const Case cases[] = {
        {"a new Classic game", [&] { newGame(GameMode::Classic); }},
        {"a new Zen game", [&] { newGame(GameMode::Zen); }},
        {"a new game of the bonus mode", [&] { newGame(GameMode::Begloobed); }},
        {"the next level",
         [&] {
             StartGame();
             game->bottleFill = game->bottleCapacity - 1;
             game->AddToBottle(1);
             auto* sequence = static_cast<Levelup*>(game->levelUp);
             ASSERT_NE(sequence, nullptr);
             // The sequence has just given the board its new colours.
             ASSERT_TRUE(RunUntil([&] { return sequence->phase >= 9; }));
             Layout(kNoMove);
             ASSERT_TRUE(RunUntil([&] { return game->levelUp == nullptr; }));
         }},
        {"a continued game",
         [&] {
             StartGame();
             Layout(kNoMove);
             game->savesOnLeave = true;
             ASSERT_TRUE(game->SaveGame());
             app->SelectMode(GameMode::Classic, Difficulty::Casual, true);
             app->screens.StartClassic();
             game = app->game;
             board = game->board;
             ASSERT_EQ(Grid(), kNoMove);
             // The continued game's screen is uncovered.
             ASSERT_TRUE(RunUntil([&] { return !game->resolveAfterLoad; }));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        if (HasFatalFailure()) return;
        const int before = app->stats.noMoves;
        EXPECT_TRUE(RunUntil([&] { return app->stats.noMoves > before; }, 10)) << "nothing noticed the board";
        app.reset();
    }
}

TEST_F(FlowTest, TheNextLevelsColoursAndAShuffleLeaveAMoveToMake)
{
    StartGame();
    for (uint32_t seed = 0; seed < 400; seed++)
    {
        gRandom.Seed(seed);
        board->FillWithoutMatches();
        EXPECT_FALSE(board->FindGroups(nullptr, true)) << "seed " << seed;
        EXPECT_TRUE(board->HasAnyMove()) << "the next level, seed " << seed;
        gRandom.Seed(seed);
        Scrambler::ShuffleColors(board);
        EXPECT_TRUE(board->HasAnyMove()) << "a shuffle, seed " << seed;
    }
}

TEST_F(FlowTest, SelfPlayThatFindsNoMoveForTooLongReportsItselfStalled)
{
    StartGame(GameMode::Classic, Difficulty::Casual, 1234, false, true);
    // A board without a move, with its check already done and nothing
    // offered instead: the self-play can only wait.
    ASSERT_TRUE(RunUntil([&] { return !board->settleCheckPending && !board->IsFalling(); }));
    Layout(kNoMove);
    Step(SelfPlay::kStallUpdates - 200);
    EXPECT_FALSE(app->SelfPlayHasStalled());
    Step(400);
    EXPECT_TRUE(app->SelfPlayHasStalled());
    EXPECT_EQ(app->ExitStatus(), 1);
}

// ---------------------------------------------------------------------------
// Pause

TEST_F(FlowTest, AnyKeyResumesThePausedGameButNotTheReleaseOfTheKeyThatPausedIt)
{
    StartGame();
    // A key pressed and released as the window reports it.
    auto press = [&](const std::string& name) {
        uint32_t vk = 0;
        int ch = 0;
        uint8_t scan = 0;
        ASSERT_TRUE(ScriptRunner::KeyByName(name, vk, ch, scan)) << name;
        app->QueueInput(platform::MsgKeyDown, vk, 0);
        if (ch) app->QueueInput(platform::MsgChar, uint32_t(ch), 0);
        app->QueueInput(platform::MsgKeyUp, vk, 0);
        Step(2);
    };
    for (const char* key : {"Left", "Down", "F5", "F12", "Home", "Delete", "Return", "a", "7", "p", "space"})
    {
        SCOPED_TRACE(key);
        press("p");
        ASSERT_TRUE(game->IsPaused()) << "the release of P resumed at once";
        ASSERT_NE(game->pauseOverlay, nullptr);
        press(key);
        EXPECT_FALSE(game->IsPaused());
        EXPECT_EQ(game->pauseOverlay, nullptr);
        if (game->IsPaused()) game->SetPaused(0);
    }
}

// ---------------------------------------------------------------------------
// Game over

TEST_F(FlowTest, GameOverRemovesOnlyTheSavedGameOfItsMode)
{
    StartGame(GameMode::Classic);
    WriteFileText(PlayerFile("SAVEGAME-GLOOBPUZZLE.DAT"), "saved");
    WriteFileText(PlayerFile("SAVEGAME-SPEEDGLOOB.DAT"), "saved");
    game->scrambles = 0;
    game->ShowNoMoves();
    ASSERT_TRUE(RunUntil([&] { return game->gameOver != nullptr; }));
    EXPECT_FALSE(platform::PathExists(PlayerFile("SAVEGAME-GLOOBPUZZLE.DAT")));
    EXPECT_TRUE(platform::PathExists(PlayerFile("SAVEGAME-SPEEDGLOOB.DAT")));
}

TEST_F(FlowTest, AQualifyingScoreAsksForTheNameAndTheHighScoreScreenFollows)
{
    StartGame(GameMode::Classic);
    game->score = 80000;
    game->scrambles = 0;
    game->ShowNoMoves();
    std::string proposed;
    Respond([&] {
        for (int i = app->gadgets.Count() - 1; i >= 0; i--)
            if (auto* entry = dynamic_cast<HighScoreDialog*>(app->gadgets.GetGadget(i)))
                if (entry->IsOpen() && !entry->closing && proposed.empty())
                {
                    proposed = entry->nameBox->text;
                    QueueText(std::string(proposed.size(), '\b') + "Ann\r");
                }
    });
    ASSERT_TRUE(RunUntil([&] { return app->screens.highScores != nullptr; }, 3000));
    EXPECT_EQ(proposed, app->profiles.GetCurrentName());
    EXPECT_EQ(app->game, nullptr);
    EXPECT_EQ(app->classicList.GetName(1), "Ann");
    EXPECT_EQ(app->classicList.GetScore(1), 80000);
    // Saved at once, before the lists are saved at the end.
    EXPECT_NE(DataFile("Profiles/HSGloobPuzzle.cfg").find("Ann"), std::string::npos);
}

TEST_F(FlowTest, AScoreOutsideTheListWaitsForTheHighScoreScreenAndAClickHurriesIt)
{
    StartGame(GameMode::Classic);
    game->score = 10;
    game->scrambles = 0;
    game->ShowNoMoves();
    ASSERT_TRUE(RunUntil([&] { return game->gameOver != nullptr; }));
    auto* over = static_cast<GameOver*>(game->gameOver);
    EXPECT_FALSE(over->Qualifies());
    ASSERT_TRUE(RunUntil([&] { return over->CurrentStage() == GameOver::Stage::BeforeScores; }));
    EXPECT_EQ(over->Wait(), 400);
    Step(10);
    EXPECT_FALSE(app->screens.InTransition());
    QueueClick(400, 300);
    Step(3);
    EXPECT_TRUE(app->screens.InTransition());
    ASSERT_TRUE(RunUntil([&] { return app->screens.highScores != nullptr; }));
    EXPECT_EQ(app->classicList.GetScore(4), 28330);
}

// ---------------------------------------------------------------------------
// Leaving a game, continuing one

TEST_F(FlowTest, LeavingThroughTheMenuTellsTheGameIsKeptOnlyOnceGamesAreSaved)
{
    for (bool saves : {false, true})
    {
        StartGame(GameMode::Classic);
        game->savesOnLeave = saves;
        bool noticeShown = false;
        Respond([&] {
            for (int i = app->gadgets.Count() - 1; i >= 0; i--)
            {
                Gadget* g = app->gadgets.GetGadget(i);
                if (g->clickThrough) continue;
                if (auto* menu = dynamic_cast<GameMenu*>(g); menu && menu->slide == 0)
                    QueueClick(menu->mainMenuButton.GetRect().x + 20, menu->mainMenuButton.GetRect().y + 20);
                if (auto* notice = dynamic_cast<GameWillBeSaved*>(g); notice && notice->offset == 0)
                {
                    noticeShown = true;
                    QueueClick(GameWillBeSaved::kOkX, GameWillBeSaved::kOkY);
                }
                break;
            }
        });
        game->OpenGameMenu();
        EXPECT_TRUE(app->screens.InTransition());
        EXPECT_EQ(noticeShown, saves);
        ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr; }));
        app->objects.Remove(responder.get());
        responder.reset();
        app.reset();
    }
}

TEST_F(FlowTest, TheContinueQuestionAnswersYesOrNoOrIsBackedOutOf)
{
    StartGame();
    struct Answer
    {
        float x;
        std::string keys;
        int expected;
    } answers[] = {
        {ContinueGame::kYesX, "", 1},
        {ContinueGame::kNoX, "", 0},
        {-1, "\r", 1},
        {-1, "\x1b", ModalDialog::kBackedOut},  // Escape keeps the saved game: neither answer
    };
    for (const Answer& a : answers)
    {
        auto* question = new ContinueGame(app.get());
        Respond([&] {
            if (question->offset != 0 || question->closing) return;
            if (a.x >= 0) QueueClick(a.x, ContinueGame::kButtonY);
            else QueueText(a.keys);
            Respond(nullptr);
        });
        EXPECT_EQ(question->Run(), a.expected);
    }
}

// ---------------------------------------------------------------------------
// Board rules

// The tuning file may be edited by hand or damaged: every value is held to its
// range as it is read, so no value can overflow the game's arithmetic (the
// Expert level offset above all, which every level adds to).
TEST_F(FlowTest, ExtremeTuningValuesAreHeldToTheirRanges)
{
    const char* values[] = {"-2147483648", "2147483647", "-1", "0", "99999999999", "nan", "1e39"};
    for (const char* value : values)
    {
        std::string text;
        for (const char* key : {"ScrambleCount", "ClassicGloob::ExpertStartsAtLevel"})
            text += std::string(key) + "=" + value + "\r\n";
        for (int n = 1; n <= 10; n++)
            for (const char* key : {"ClassicGloob::BottleFill_", "ClassicGloob::ChanceToLock_", "ClassicGloob::AllowedLocks_",
                                    "SpeedGloob::BottleFill_", "SpeedGloob::SpeedIncrement_"})
                text += key + std::to_string(n) + "=" + value + "\r\n";
        WriteFileText(data / "data/gamedata.cfg", text);
        for (GameMode mode : {GameMode::Classic, GameMode::Speed})
            for (Difficulty difficulty : {Difficulty::Casual, Difficulty::Expert})
            {
                SCOPED_TRACE(std::string(value) + (mode == GameMode::Speed ? " Speed" : " Classic") +
                             (difficulty == Difficulty::Expert ? " Expert" : " Casual"));
                app.reset();
                StartGame(mode, difficulty);
                for (int level : {1, 9, 1000000})
                {
                    game->level = level;
                    game->LoadLevelTuning();
                    EXPECT_GE(game->expertLevelOffset, 0);
                    EXPECT_LE(game->expertLevelOffset, 9);
                    EXPECT_GE(game->EffectiveLevel(), level);
                    EXPECT_LE(game->EffectiveLevel(), level + 9);
                    EXPECT_GE(game->bottleCapacity, 1.0f);
                    EXPECT_LE(game->bottleCapacity, 10014.0f);
                    EXPECT_GE(game->scrambles, 0);
                    EXPECT_LE(game->scrambles, 99);
                    EXPECT_GE(board->lockChance, 0);
                    EXPECT_LE(board->lockChance, 100);
                    EXPECT_GE(board->allowedLocks, 0);
                    EXPECT_LE(board->allowedLocks, 36);
                    EXPECT_TRUE(game->speedIncrement >= 0 && game->speedIncrement <= 1) << game->speedIncrement;
                }
                Step(20);
            }
    }
}

TEST_F(FlowTest, AFatGloobThrownUpByABlastLandsWhereTheRefillPlacedIt)
{
    StartGame();
    // A fat gloob at (2, 2); a super at (2, 5) blasts rows 4 and 5 of columns 1 to 3.
    Layout({"012345", "123450", "23C.01", "30..12", "451234", "512345"});
    Gloob* fat = board->cells[2][2];
    Gloob* above[2] = {board->cells[3][0], board->cells[3][1]};
    board->cells[2][5]->super = true;
    board->explodeQueue.push_back({2, 5});
    board->ResolveExplosions();
    board->refillPending = true;

    // Each one's first landing: nothing falls through the fat gloob.
    Cell fatAt{-1, -1}, aboveAt[2] = {{-1, -1}, {-1, -1}};
    auto find = [&](Gloob* g, Cell& at) {
        if (at.column >= 0) return;
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
                if (board->cells[c][r] == g) at = {c, r};
    };
    for (int i = 0; i < 400 && (fatAt.column < 0 || aboveAt[0].column < 0 || aboveAt[1].column < 0); i++)
    {
        Step();
        find(fat, fatAt);
        find(above[0], aboveAt[0]);
        find(above[1], aboveAt[1]);
    }
    EXPECT_EQ(fatAt, (Cell{2, 4}));
    EXPECT_EQ(aboveAt[0], (Cell{3, 2}));
    EXPECT_EQ(aboveAt[1], (Cell{3, 3}));
    Settle();
    EXPECT_FALSE(board->AnyCellEmpty());
}

TEST_F(FlowTest, AtCascadeStepFiveTheNewSuperIsAnyMemberThatIsNeitherSuperNorFat)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::function<void(Board*)> dress;
        int expectedSupers;  // cells of the group queued to explode
    } cases[] = {
        {"three locked gloobs", {"000315", "416373", "541701", "175015", "227123", "015440"},
         [](Board* b) { b->cells[0][0]->locked = b->cells[1][0]->locked = b->cells[2][0]->locked = true; }, 1},
        {"three rainbows", {"RRR315", "416373", "541701", "175015", "227123", "015440"}, [](Board*) {}, 1},
        {"a super and two plain ones", {"000315", "416373", "541701", "175015", "227123", "015440"},
         [](Board* b) { b->cells[1][0]->super = true; }, 2},
        {"a fat gloob and two plain ones", {"00A.15", "41..73", "541701", "175015", "227123", "015440"},
         [](Board*) {}, 1},
    };
    for (const Case& c : cases)
    {
        StartGame();
        Layout(c.rows);
        c.dress(board);
        Gloob* fat = board->cells[2][0]->fat ? board->cells[2][0] : nullptr;
        board->cascadeStep = 5;
        ASSERT_TRUE(board->PopGroupAt(0, 0)) << c.name;
        EXPECT_EQ(int(board->explodeQueue.size()), c.expectedSupers) << c.name;
        for (const Cell& cell : board->explodeQueue) EXPECT_NE(board->cells[cell.column][cell.row], fat) << c.name;
        app.reset();
    }
}

// ---------------------------------------------------------------------------
// Self-play

class FlowSelfPlayTest : public FlowTest
{
protected:
    struct Result
    {
        PlayStats stats;
        int games = 0;
        std::string classicList;
        std::vector<std::string> players;
    };

    // A self-play run on fresh settings where every game ends at its first
    // board without a move and every score enters the list.
    Result Run(int updates)
    {
        app.reset();
        std::filesystem::remove_all(data.path + "/Profiles");
        WriteFileText(data / "Profiles/HSGloobPuzzle.cfg", "SCORE0=1\r\nSCORE1=1\r\nSCORE2=1\r\nSCORE3=1\r\nSCORE4=1\r\n");
        std::string tuning = ReadFileText(data / "data/gamedata.cfg");
        WriteFileText(data / "data/gamedata.cfg", "ScrambleCount=0\r\n" + tuning.substr(tuning.find('\n') + 1));
        LaunchOptions options;
        options.mode = GameMode::Classic;
        options.headless = true;
        options.silent = true;
        options.seed = 21;
        options.dataFolder = data.path;
        options.selfPlay = true;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
        app->StartGame();
        for (int i = 0; i < updates; i++)
        {
            app->Update();
            app->GameUpdate();
        }
        Result result{app->stats, app->GamesStarted(), {}};
        for (int i = 0; i < 5; i++)
            result.classicList += std::string(app->classicList.GetName(i)) + "=" + std::to_string(app->classicList.GetScore(i)) + " ";
        for (int i = 0; i < app->profiles.GetCount(); i++) result.players.push_back(app->profiles.GetProfileName(i));
        return result;
    }
};

TEST_F(FlowSelfPlayTest, SelfPlayGoesThroughGameOversOnTheRealScreensAndRepeatsExactly)
{
    Result a = Run(200000);
    // Several games: each through game over, the name entry, the high-score
    // screen and the main menu.
    EXPECT_GE(a.games, 3);
    EXPECT_GE(a.stats.noMoves, a.games - 1);
    // From its first game on the self-play is a listed player of its own: no
    // game of it belongs to an unlisted "Nobody".
    EXPECT_EQ(a.classicList.find("Nobody="), std::string::npos) << a.classicList;
    EXPECT_NE(a.classicList.find(std::string(SelfPlay::kName) + "="), std::string::npos) << a.classicList;
    EXPECT_EQ(a.players, std::vector<std::string>{SelfPlay::kName});
    EXPECT_FALSE(std::filesystem::exists(data / "Profiles/Nobody"));
    Result b = Run(200000);
    EXPECT_EQ(a.games, b.games);
    EXPECT_EQ(a.stats.moves, b.stats.moves);
    EXPECT_EQ(a.stats.pops, b.stats.pops);
    EXPECT_EQ(a.stats.noMoves, b.stats.noMoves);
    EXPECT_EQ(a.classicList, b.classicList);
}

namespace
{
// Takes the game's assets from the program's folder when the build laid them
// beside it; false for a build without them, such as the sanitizer build.
bool UseAssetKit()
{
    const char* program = std::getenv("GLOOB_PROGRAM_DIR");
    if (!program || !std::filesystem::exists(std::filesystem::path(program) / "data" / "gamedata.cfg")) return false;
    platform::SetBaseFolder(program);
    return true;
}
} // namespace

// A long game passes through many backdrops; only those drawn in the last few
// seconds stay in memory (they once piled up, one more at every level).
TEST_F(FlowTest, BackdropsNotDrawnForAWhileAreLetGo)
{
    // On the real kit: only a picture that loads holds texels.
    if (!UseAssetKit()) GTEST_SKIP() << "this build has no asset kit of its own";
    StartGame();
    for (int i = 1; i <= 9; i++)
    {
        app->resources.Tex("Textures\\Backdrops\\bkg" + std::to_string(i));
        Step(100);  // a second of play on each
    }
    EXPECT_LE(app->resources.CachedBackdrops(), 4u);
    Step(500);  // the game's own backdrop is drawn by frames, which headless steps do not make
    EXPECT_EQ(app->resources.CachedBackdrops(), 0u);
    // One wanted again simply comes back.
    app->resources.Tex("Textures\\Backdrops\\bkg3");
    EXPECT_EQ(app->resources.CachedBackdrops(), 1u);
}

namespace
{
// The texels a sprite shows (its part of its texture), row by row; empty when
// it holds none.
std::vector<uint32_t> ShownTexels(const Sprite& sprite)
{
    std::vector<uint32_t> shown;
    const Texture* texture = sprite.GetTexture();
    if (!sprite.IsLoaded() || !texture || !texture->Texels()) return shown;
    const int tw = texture->Width(), th = texture->Height();
    const int x0 = int(std::lround(sprite.TexLeft() * float(tw))), x1 = int(std::lround(sprite.TexRight() * float(tw)));
    const int y0 = int(std::lround(sprite.TexTop() * float(th))), y1 = int(std::lround(sprite.TexBottom() * float(th)));
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) shown.push_back(texture->Texels()[size_t(y) * size_t(tw) + size_t(x)]);
    return shown;
}
} // namespace

// Any picture not wanted for a while lets go of its texels, but its sprites
// stay: the pointers buttons and screens keep stay good, keep their sizes, and
// the next draw or hit test brings back the very same texels. Pictures the
// game reads as pixels stay whole.
TEST_F(FlowTest, PicturesNotWantedForAWhileLetGoOfTheirTexelsAndComeBackTheSame)
{
    // On the real kit: only a picture that loads holds texels.
    if (!UseAssetKit()) GTEST_SKIP() << "this build has no asset kit of its own";
    StartGame();
    Resources& res = app->resources;
    SpriteStrip* strip = res.Strip("Textures\\trophies\\trophy-strip");
    ASSERT_EQ(strip->FrameCount(), 26);
    Sprite* frame = strip->Frame(5);
    Sprite* single = res.Tex("Textures\\HighScore");
    SpriteStrip* readAsPixels = res.Strip("Textures\\levelfont_color");
    ASSERT_GT(readAsPixels->FrameCount(), 0);
    const int frameW = frame->Width(), frameH = frame->Height(), singleW = single->Width(), singleH = single->Height();
    const std::vector<uint32_t> frameTexels = ShownTexels(*frame), singleTexels = ShownTexels(*single);
    ASSERT_FALSE(frameTexels.empty());
    ASSERT_FALSE(singleTexels.empty());
    Step(3200);  // half a minute with neither drawn: headless steps make no frames
    EXPECT_FALSE(frame->IsLoaded());
    EXPECT_FALSE(strip->Frame(0)->IsLoaded());
    EXPECT_FALSE(single->IsLoaded());
    EXPECT_TRUE(readAsPixels->Frame(0)->IsLoaded());
    const Resources::TexelUse idle = res.MeasureTexels();
    // The same objects, sizes kept, for whoever holds them.
    ASSERT_EQ(strip->FrameCount(), 26);
    EXPECT_EQ(strip->Frame(5), frame);
    EXPECT_EQ(frame->Width(), frameW);
    EXPECT_EQ(frame->Height(), frameH);
    EXPECT_EQ(single->Width(), singleW);
    EXPECT_EQ(single->Height(), singleH);

    // A hit test, like a draw, brings back the whole strip, texel for texel.
    frame->AlphaAt(frameW / 2, frameH / 2);
    EXPECT_TRUE(strip->Frame(0)->IsLoaded());
    EXPECT_GT(res.MeasureTexels().stripBytes, idle.stripBytes);
    EXPECT_EQ(ShownTexels(*frame), frameTexels);
    single->AlphaAt(0, 0);
    EXPECT_EQ(ShownTexels(*single), singleTexels);
    EXPECT_EQ(res.Strip("textures/trophies/TROPHY-STRIP"), strip);
    EXPECT_EQ(res.Tex("textures/highscore"), single);
}

// A font's pages come in with the first draw of one of their glyphs, page by
// page, and go again when not drawn for a while; the glyph sprites stay, and a
// page brought back gives them the same texels.
TEST_F(FlowTest, FontPagesComeWithTheirGlyphsAndGoWhenNotDrawnForAWhile)
{
    if (!UseAssetKit()) GTEST_SKIP() << "this build has no asset kit of its own";
    StartGame();
    app->Load();  // the loader thread's work: the fonts
    Font* font = app->resources.GetFont("Fonts\\bauhaus9348");
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->PageCount(), 1);
    Sprite* latin = font->CharSprite('A');
    Sprite* cyrillic = font->CharSprite(U'\u0416');
    ASSERT_NE(latin, nullptr);
    ASSERT_NE(cyrillic, nullptr);
    ASSERT_NE(latin->GetTexture(), cyrillic->GetTexture()) << "the kit's big font keeps each script on its own page";
    Step(3200);  // half a minute with nothing drawn: headless steps make no frames
    EXPECT_EQ(font->HeldPageCount(), 0);
    EXPECT_TRUE(ShownTexels(*latin).empty());

    latin->AlphaAt(0, 0);
    EXPECT_EQ(font->HeldPageCount(), 1);
    const std::vector<uint32_t> latinTexels = ShownTexels(*latin);
    ASSERT_FALSE(latinTexels.empty());
    cyrillic->AlphaAt(0, 0);
    EXPECT_EQ(font->HeldPageCount(), 2);
    const size_t twoPages = app->resources.MeasureTexels().fontBytes;

    Step(3200);
    EXPECT_EQ(font->HeldPageCount(), 0);
    EXPECT_LT(app->resources.MeasureTexels().fontBytes, twoPages);
    EXPECT_EQ(font->CharSprite('A'), latin);
    latin->AlphaAt(0, 0);
    EXPECT_EQ(ShownTexels(*latin), latinTexels);
}

// Glowing titles read from the font's files only the glyphs they show, page by
// page as texts ask for them: letters from every page come out whole (the
// letters span at least the text's advance), and a text made again, from what
// was read before, is the same picture.
TEST_F(FlowTest, GlowingTextsReadTheLettersOfEveryPageTheyShow)
{
    if (!UseAssetKit()) GTEST_SKIP() << "this build has no asset kit of its own";
    StartGame();
    app->Load();  // the loader thread's work: the fonts
    struct Case
    {
        const char* font;
        const char* text;
    };
    const Case cases[] = {
        {"Fonts\\bauhaus9348", "Level 7"},
        {"Fonts\\bauhaus9348", "\xD0\xA3\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C 7"},  // Cyrillic, later pages
        {"Fonts\\bauhaus9348", "\xC3\x89t\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA"},  // Latin-1 and Extended-A
        {"Fonts\\bauhaus9336", "\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xBE\xD1\x80\xD0\xB4\xD1\x8B"},
        {"Fonts\\bauhaus9336", "Scores"},
    };
    auto pixels = [](const GlowText& glow) {
        const Image& picture = glow.Picture();
        return std::vector<uint32_t>(picture.Pixels(), picture.Pixels() + size_t(picture.Width()) * size_t(picture.Height()));
    };
    const GlowText::Style style;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GlowText first;
        first.Render(c.font, c.text, style);
        ASSERT_FALSE(first.IsEmpty());
        EXPECT_GE(float(first.Width()), first.TextWidth());
        GlowText again;
        again.Render(c.font, c.text, style);
        EXPECT_EQ(pixels(again), pixels(first));
    }
}
