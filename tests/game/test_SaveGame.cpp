// Saved games: a game written mid-play comes back field by field and plays on;
// damaged, cut short, foreign and hostile records are refused without
// touching the game, and refused files are set aside and the player told.
#include "FlowSupport.h"

#include "board/Animator_EscapingEye.h"
#include "base/FileUtil.h"
#include "dialogs/GameMenu.h"
#include "dialogs/GameWillBeSaved.h"
#include "base/IOBuffer.h"
#include "modes/Levelup.h"
#include "screens/MainMenu.h"
#include "modes/NoMoves.h"
#include "dialogs/OKDialog.h"
#include "dialogs/Options.h"
#include "audio/Audio.h"
#include "base/SettingsStore.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

namespace
{

// No group stands; a fat gloob (colour 0) top left, a rainbow at (2, 3), and
// one move: column 4 brought round so that its 7 joins the 7s of the bottom row.
const std::vector<std::string> kMidGame = {
    "A.3456",
    "..5671",
    "567123",
    "71R345",
    "234567",
    "456717",
};

// Byte offsets in the record of a Classic or Speed game (no mode tail).
constexpr int kExpertAt = 13, kScoreAt = 14, kScramblesAt = 18, kFillAt = 22, kCapacityAt = 26, kLevelAt = 46,
              kSpeedBarAt = 62, kFatStateAt = 75, kMarksAt = 90, kLevelUpAt = 110, kNoMovesAt = 111, kBoardAt = 112;
// Within the Board's record.
constexpr int kDoorsAt = kBoardAt + 1, kLockChanceAt = kBoardAt + 7, kAllowedLocksAt = kBoardAt + 11,
              kCarriedAt = kBoardAt + 26, kColumnOffsetAt = kBoardAt + 35, kCellsAt = kBoardAt + 83;
constexpr int kCellSize = 42;
constexpr int CellAt(int column, int row) { return kCellsAt + (column * 6 + row) * kCellSize; }
// Within a filled cell.
constexpr int kReserved = 1, kColor = 2, kEyeStyle = 6, kPupil = 18, kFat = 26, kFatPart = 27, kPartX = 28, kScale = 37;

class SaveGameTest : public FlowTest
{
protected:
    // A game in the middle of play, with every special gloob on the board.
    void SetUpMidGame(GameMode mode, Difficulty difficulty)
    {
        StartGame(mode, difficulty);
        Layout(kMidGame);
        board->cells[3][0]->locked = true;
        board->cells[5][2]->super = true;
        board->lockChance = 21;
        board->allowedLocks = 2;
        board->lockSkip = 4;
        board->lockSkipChance = 80;
        board->carriedSupers = 1;
        board->dragStarted = true;
        game->score = 12345;
        game->scrambles = 2;
        game->level = 3;
        game->bottleFill = 40;
        game->bottleCapacity = 150;
        game->bonusThresholds[0] = 0;
        game->fatState = 1;
        game->noHintUsed = false;
        game->warningFreeLevels = 2;
        game->lockFreeLevels = 1;
        game->lockSeen = true;
        game->speedBar = 0.4f;
        game->speedIncrement = 0.0011f;
        game->savesOnLeave = true;
    }

    std::string SaveFile(GameMode mode) { return PlayerFile(GameInterface::SaveFileName(mode)); }

    // Continues the saved game of the mode as the main menu does.
    void Continue(GameMode mode)
    {
        app->SelectMode(mode, Difficulty::Casual, true);
        app->screens.StartClassic();
        game = app->game;
        board = game->board;
    }

    struct CellLooks
    {
        int color, eyeStyle, pupilStyle;
        float eyeX, eyeY, look, partX, partY, scale;
        bool fat, fatPart, locked, super;
        bool operator==(const CellLooks&) const = default;
    };
    std::vector<CellLooks> Looks() const
    {
        std::vector<CellLooks> all;
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
            {
                const Gloob* g = board->cells[c][r];
                all.push_back({g->color, g->eyeStyle, g->pupilStyle, g->eyeOffsetX, g->eyeOffsetY, g->lookAngle,
                               g->partOffsetX, g->partOffsetY, g->scale, g->fat, g->fatPart, g->locked, g->super});
            }
        return all;
    }
};

void PutInt(std::vector<uint8_t>& bytes, int at, int32_t value)
{
    for (int i = 0; i < 4; i++) bytes[size_t(at + i)] = uint8_t(uint32_t(value) >> (8 * i));
}

void PutFloat(std::vector<uint8_t>& bytes, int at, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(bytes, at, bits);
}

}  // namespace

TEST_F(SaveGameTest, AGameSavedMidPlayComesBackFieldByFieldAndPlaysOn)
{
    for (auto [mode, difficulty] : {std::pair{GameMode::Classic, Difficulty::Casual},
                                    std::pair{GameMode::Speed, Difficulty::Expert}})
    {
        SCOPED_TRACE(int(mode));
        SetUpMidGame(mode, difficulty);
        ASSERT_TRUE(game->SaveGame());
        ASSERT_TRUE(MainMenu::SavedGameUsable(SaveFile(mode)));

        const auto grid = Grid();
        const auto looks = Looks();
        const int marks[5] = {game->bonusThresholds[0], game->bonusThresholds[1], game->bonusThresholds[2],
                              game->bonusThresholds[3], game->bonusThresholds[4]};
        const float speedIncrement = game->speedIncrement;

        Continue(mode);
        EXPECT_EQ(app->difficulty, difficulty);
        EXPECT_EQ(Grid(), grid);
        EXPECT_TRUE(Looks() == looks);
        EXPECT_EQ(game->score, 12345);
        EXPECT_EQ(game->scoreText, "12345");
        EXPECT_EQ(game->scrambles, 2);
        EXPECT_EQ(game->level, 3);
        EXPECT_FLOAT_EQ(game->bottleFill, 40);
        EXPECT_FLOAT_EQ(game->bottleCapacity, 150);
        for (int i = 0; i < 5; i++) EXPECT_EQ(game->bonusThresholds[i], marks[i]);
        EXPECT_EQ(game->fatState, 1);
        EXPECT_FALSE(game->noHintUsed);
        EXPECT_EQ(game->warningFreeLevels, 2);
        EXPECT_EQ(game->lockFreeLevels, 1);
        EXPECT_TRUE(game->lockSeen);
        EXPECT_FLOAT_EQ(game->speedBar, 0.4f);
        EXPECT_FLOAT_EQ(game->speedIncrement, speedIncrement);
        EXPECT_EQ(board->lockChance, 21);
        EXPECT_EQ(board->allowedLocks, 2);
        EXPECT_EQ(board->lockSkip, 4);
        EXPECT_EQ(board->lockSkipChance, 80);
        EXPECT_EQ(board->carriedSupers, 1);
        EXPECT_TRUE(board->dragStarted);
        EXPECT_FALSE(game->levelUp || game->noMoves);

        // Play goes on: the one move of the board is found and made.
        Step();
        Settle();
        EXPECT_EQ(Grid(), grid);
        MoveLine move = board->FindMove(true);
        ASSERT_TRUE(move.Valid());
        DragPlan plan;
        ASSERT_TRUE(board->PlanDrag(move, plan));
        float x = 80.0f * float(plan.column) + 40, y = 80.0f * float(plan.row) + 40, d = 80.0f * float(plan.cells);
        Drag(x, y, plan.alongRow ? x + d : x, plan.alongRow ? y : y + d, 20);
        EXPECT_EQ(board->movesMade, 1);
        Settle();
        EXPECT_GT(game->score, 12345);
        app.reset();
    }
}

TEST_F(SaveGameTest, ALevelUpSavedOnItsWayContinuesAtTheSamePhase)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    game->bottleFill = game->bottleCapacity - 1;
    game->AddToBottle(1);
    auto* sequence = dynamic_cast<Levelup*>(game->levelUp);
    ASSERT_NE(sequence, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sequence->phase >= 4; }));
    const int phase = sequence->phase, ticks = sequence->phaseTicks, bonus = sequence->bonusTotal;
    ASSERT_TRUE(game->SaveGame());

    Continue(GameMode::Classic);
    auto* restored = dynamic_cast<Levelup*>(game->levelUp);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->phase, phase);
    EXPECT_EQ(restored->phaseTicks, ticks);
    EXPECT_EQ(restored->bonusTotal, bonus);
    ASSERT_TRUE(RunUntil([&] { return game->levelUp == nullptr; }));
    EXPECT_EQ(game->level, 4);
}

TEST_F(SaveGameTest, ALevelUpSavedBeforeOrAfterItRaisedTheLevelRaisesItOnceAndShowsItsBackdrop)
{
    struct Case
    {
        const char* name;
        std::function<bool(const Levelup&)> savedAt;
        int savedLevel;
        int backdropShown;  // until the sequence moves it on
    };
    const Case cases[] = {
        {"the bonus still fading", [](const Levelup& s) { return s.phase == 8 && s.fadeBonus < 0.6f; }, 3, 2},
        {"\"Ready\" showing", [](const Levelup& s) { return s.phase == 8 && s.LevelRaised(); }, 4, 2},
        {"the next level open", [](const Levelup& s) { return s.phase == 9; }, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUpMidGame(GameMode::Classic, Difficulty::Casual);
        game->bottleFill = game->bottleCapacity - 1;
        game->AddToBottle(1);
        auto* sequence = dynamic_cast<Levelup*>(game->levelUp);
        ASSERT_NE(sequence, nullptr);
        ASSERT_TRUE(RunUntil([&] { return c.savedAt(*sequence); }));
        ASSERT_EQ(game->level, c.savedLevel);
        ASSERT_TRUE(game->SaveGame());

        Continue(GameMode::Classic);
        ASSERT_NE(game->levelUp, nullptr);
        EXPECT_EQ(game->level, c.savedLevel);
        // The sky of the level saved: one backdrop a level from the first.
        EXPECT_EQ(game->backdropIndex, c.backdropShown);
        ASSERT_TRUE(RunUntil([&] { return game->levelUp == nullptr && !game->backdropFading; }));
        EXPECT_EQ(game->level, 4);
        EXPECT_EQ(game->backdropIndex, 3);
        app.reset();
    }
}

TEST_F(SaveGameTest, AContinuedGameShowsTheBackdropOfItsLevel)
{
    for (int level : {1, 2, 3, 10, 12})
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        SetUpMidGame(GameMode::Speed, Difficulty::Casual);
        game->level = level;
        ASSERT_TRUE(game->SaveGame());
        Continue(GameMode::Speed);
        EXPECT_EQ(game->level, level);
        EXPECT_EQ(game->backdropIndex, (level - 1) % 9);
        EXPECT_FALSE(game->backdropFading);
        app.reset();
    }
}

TEST_F(SaveGameTest, ABottleOverfilledByEyesOfBigGroupsStillInFlightIsAcceptedAndEndsItsLevel)
{
    // Speed level 1 (a bottle of 80): nearly full, and ten eyes of groups of
    // six or more on their way, ten units each.
    SetUpMidGame(GameMode::Speed, Difficulty::Casual);
    game->level = 1;
    game->bottleCapacity = 80;
    game->bottleFill = 79;
    for (int i = 0; i < 10; i++)
    {
        auto* eye = new Animator_EscapingEye(game, 400, 300, board->cells[2][2], 1);
        eye->sparkling = true;
        game->effects.Add(eye);
    }
    ASSERT_TRUE(game->SaveGame());

    Continue(GameMode::Speed);
    EXPECT_EQ(game->score, 12345) << "the saved game was refused";
    EXPECT_NE(game->levelUp, nullptr) << "the full bottle ends the level";
    EXPECT_LT(game->bottleFill, game->bottleCapacity);
    ASSERT_TRUE(RunUntil([&] { return game->levelUp == nullptr; }));
    EXPECT_EQ(game->level, 2);
}

TEST_F(SaveGameTest, AGameWithoutAMoveLeavesThePreviousSaveAlone)
{
    StartGame();
    WriteFileText(SaveFile(GameMode::Classic), "older");
    EXPECT_FALSE(game->SaveGame());
    EXPECT_EQ(ReadFileText(SaveFile(GameMode::Classic)), "older");
}

TEST_F(SaveGameTest, EveryCutOfARealRecordAndEveryBrokenFieldIsRefusedWithoutTouchingTheGame)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    const std::vector<uint8_t> record = Record();
    ASSERT_EQ(int(record.size()), kCellsAt + 36 * kCellSize + 1);
    ASSERT_TRUE(Accepts(record));
    const auto grid = Grid();

    for (size_t length = 0; length < record.size(); length++)
    {
        std::vector<uint8_t> cut(record.begin(), record.begin() + long(length));
        EXPECT_FALSE(Accepts(cut)) << "cut at " << length;
    }

    const float nan = std::nanf(""), inf = INFINITY;
    struct Damage
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const Damage damages[] = {
        {"magic", [](auto& b) { PutInt(b, 0, 48812); }},
        {"version length past the end", [](auto& b) { PutInt(b, 4, 100000); }},
        {"version length negative", [](auto& b) { PutInt(b, 4, -5); }},
        {"version length disagrees with the text", [](auto& b) { PutInt(b, 4, 4); }},
        {"other version", [](auto& b) { b[10] = '3'; }},
        {"difficulty flag not 0 or 1", [](auto& b) { b[kExpertAt] = 2; }},
        {"negative score", [](auto& b) { PutInt(b, kScoreAt, -1); }},
        {"scrambles out of range", [](auto& b) { PutInt(b, kScramblesAt, 1000); }},
        {"bottle fill not a number", [&](auto& b) { PutFloat(b, kFillAt, nan); }},
        {"bottle fill negative", [](auto& b) { PutFloat(b, kFillAt, -1); }},
        {"bottle fill past anything play holds", [](auto& b) { PutFloat(b, kFillAt, 1.0e6f); }},
        {"bottle capacity zero", [](auto& b) { PutFloat(b, kCapacityAt, 0); }},
        {"bottle capacity infinite", [&](auto& b) { PutFloat(b, kCapacityAt, inf); }},
        {"level zero", [](auto& b) { PutInt(b, kLevelAt, 0); }},
        {"speed bar infinite", [&](auto& b) { PutFloat(b, kSpeedBarAt, inf); }},
        {"fat state unknown", [](auto& b) { PutInt(b, kFatStateAt, 7); }},
        {"score mark negative", [](auto& b) { PutInt(b, kMarksAt + 4, -100); }},
        {"level-up said to follow but absent", [](auto& b) { b[kLevelUpAt] = 1; }},
        {"no-moves panel said to follow but absent", [](auto& b) { b[kNoMovesAt] = 1; }},
        {"doors not a number", [&](auto& b) { PutFloat(b, kDoorsAt, nan); }},
        {"lock chance over 100", [](auto& b) { PutInt(b, kLockChanceAt, 101); }},
        {"allowed locks negative", [](auto& b) { PutInt(b, kAllowedLocksAt, -1); }},
        {"carried supers past the board", [](auto& b) { PutInt(b, kCarriedAt, 99); }},
        {"column offset far off the board", [](auto& b) { PutFloat(b, kColumnOffsetAt + 8, 1.0e9f); }},
        {"reserved flag not 0 or 1", [](auto& b) { b[CellAt(2, 2) + kReserved] = 7; }},
        {"colour 9", [](auto& b) { PutInt(b, CellAt(2, 2) + kColor, 9); }},
        {"colour negative", [](auto& b) { PutInt(b, CellAt(2, 2) + kColor, -1); }},
        {"eye style 4", [](auto& b) { PutInt(b, CellAt(2, 2) + kEyeStyle, 4); }},
        {"pupil style 6", [](auto& b) { PutInt(b, CellAt(2, 2) + kPupil, 6); }},
        {"scale not a number", [&](auto& b) { PutFloat(b, CellAt(2, 2) + kScale, nan); }},
        {"fat gloob that does not fit on the board", [](auto& b) { b[CellAt(5, 5) + kFat] = 1; }},
        {"fat part pointing at nothing fat", [](auto& b) {
             b[CellAt(3, 3) + kFatPart] = 1;
             PutFloat(b, CellAt(3, 3) + kPartX, -1);
         }},
        {"fat part without an offset", [](auto& b) { b[CellAt(3, 3) + kFatPart] = 1; }},
        {"fat part half a cell off", [](auto& b) { PutFloat(b, CellAt(1, 0) + kPartX, -0.5f); }},
        {"fat part in another colour", [](auto& b) { PutInt(b, CellAt(1, 0) + kColor, 3); }},
        {"fat gloob missing a part", [](auto& b) { b[CellAt(1, 1) + kFatPart] = 0; }},
        {"fat and fat part at once", [](auto& b) { b[CellAt(0, 0) + kFatPart] = 1; }},
        {"a plain gloob with a part offset", [](auto& b) { PutFloat(b, CellAt(2, 2) + kPartX, -1); }},
        {"scramble said to follow but absent", [](auto& b) { b.back() = 1; }},
        {"bytes after the record", [](auto& b) { b.push_back(0); }},
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bytes = record;
        damage.apply(bytes);
        EXPECT_FALSE(Accepts(bytes)) << damage.what;
    }
    // Nothing of the refused records reached the game.
    EXPECT_EQ(Grid(), grid);
    EXPECT_EQ(game->score, 12345);
    EXPECT_EQ(game->level, 3);
    EXPECT_EQ(game->scrambles, 2);
}

// A refused file is never deleted: it is kept beside under a new name, and the
// player is told. The menu's "Continue?" and the loader agree on every file.
TEST_F(SaveGameTest, ARefusedOrForeignFileIsSetAsideTheMenuAgreesAndThePlayerIsTold)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    std::vector<uint8_t> record = Record();
    const std::string path = SaveFile(GameMode::Classic);
    TakePlayerNotices();

    // Another version: the menu's check refuses it and keeps it beside.
    std::vector<uint8_t> older = record;
    older[10] = '3';
    WriteFileText(path, std::string(older.begin(), older.end()));
    EXPECT_FALSE(MainMenu::SavedGameUsable(path));
    EXPECT_FALSE(platform::PathExists(path));
    EXPECT_EQ(ReadFileText(AsideName(path)), std::string(older.begin(), older.end()));
    std::vector<String> notices = TakePlayerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("could not be read"), std::string::npos);

    // Right version, damaged inside: the menu refuses it as the loader would,
    // so "Continue?" is never offered for a game that cannot continue.
    std::vector<uint8_t> damaged = record;
    PutInt(damaged, CellAt(2, 2) + kColor, 12);
    WriteFileText(path, std::string(damaged.begin(), damaged.end()));
    EXPECT_FALSE(MainMenu::SavedGameUsable(path));
    EXPECT_EQ(ReadFileText(AsideName(path)), std::string(damaged.begin(), damaged.end()));
    EXPECT_EQ(ReadFileText(AsideName(path, 2)), std::string(older.begin(), older.end()));

    // The loader refusing a file (it changed after the menu's check) keeps it too.
    WriteFileText(path, std::string(damaged.begin(), damaged.end()));
    Continue(GameMode::Classic);
    EXPECT_FALSE(platform::PathExists(path));
    EXPECT_TRUE(platform::PathExists(AsideName(path, 3)));
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->level, 1);
    Settle();
    EXPECT_FALSE(board->AnyCellEmpty());

    // A sound file passes both.
    WriteFileText(path, std::string(record.begin(), record.end()));
    EXPECT_TRUE(MainMenu::SavedGameUsable(path));
}

// The menu's check is the loader's: for every cut of a real record of each
// kept mode, and for records damaged deep inside, both give the same answer.
TEST_F(SaveGameTest, TheMenuAndTheLoaderGiveTheSameAnswerForEveryRecord)
{
    for (GameMode mode : {GameMode::Classic, GameMode::Zen, GameMode::Mindbender})
    {
        SCOPED_TRACE(int(mode));
        app.reset();
        StartGame(mode);
        game->savesOnLeave = true;
        const std::vector<uint8_t> record = Record();
        auto menuAccepts = [&](const std::vector<uint8_t>& bytes) {
            IOBuffer in;
            in.SetData(bytes.data(), int(bytes.size()));
            return GameInterface::CheckRecord(in, mode, app->saveVersion);
        };
        ASSERT_TRUE(menuAccepts(record));
        // Cuts across the whole record (a Zen record holds its picture: every 97th byte there).
        const size_t step = record.size() > 20000 ? 97 : 1;
        for (size_t length = 0; length < record.size(); length += step)
        {
            std::vector<uint8_t> cut(record.begin(), record.begin() + long(length));
            ASSERT_FALSE(menuAccepts(cut)) << "cut at " << length;
        }
        std::vector<uint8_t> longer = record;
        longer.push_back(0);
        EXPECT_FALSE(menuAccepts(longer));
        EXPECT_FALSE(Accepts(longer));
        // The Board's record ends every mode's record: a colour out of range in its last cell.
        std::vector<uint8_t> badCell = record;
        PutInt(badCell, int(badCell.size()) - 1 - kCellSize + kColor, 12);
        EXPECT_EQ(menuAccepts(badCell), Accepts(badCell));
    }
}

TEST_F(SaveGameTest, LeavingThroughTheMenuOrQuittingSavesTheGame)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    const auto grid = Grid();
    Respond([&] {
        for (int i = app->gadgets.Count() - 1; i >= 0; i--)
        {
            Gadget* g = app->gadgets.GetGadget(i);
            if (g->clickThrough) continue;
            if (auto* menu = dynamic_cast<GameMenu*>(g); menu && menu->slide == 0)
                QueueClick(menu->mainMenuButton.GetRect().x + 20, menu->mainMenuButton.GetRect().y + 20);
            if (auto* notice = dynamic_cast<GameWillBeSaved*>(g); notice && notice->offset == 0)
                QueueClick(GameWillBeSaved::kOkX, GameWillBeSaved::kOkY);
            break;
        }
    });
    game->OpenGameMenu();
    ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr; }));
    app->objects.Remove(responder.get());
    responder.reset();
    ASSERT_TRUE(MainMenu::SavedGameUsable(SaveFile(GameMode::Classic)));

    Continue(GameMode::Classic);
    EXPECT_EQ(Grid(), grid);
    EXPECT_EQ(game->score, 12345);

    // Quitting with a game on screen keeps it too.
    platform::RemoveFile(SaveFile(GameMode::Classic));
    game->score = 777;
    app->Quit();
    ASSERT_TRUE(MainMenu::SavedGameUsable(SaveFile(GameMode::Classic)));
    app.reset();
    StartGame();
    Continue(GameMode::Classic);
    EXPECT_EQ(game->score, 777);
    EXPECT_EQ(Grid(), grid);
}

TEST_F(SaveGameTest, EyesStillFlyingWhenTheGameIsSavedAreInTheRestoredBottle)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    MoveLine move = board->FindMove(true);
    DragPlan plan;
    ASSERT_TRUE(board->PlanDrag(move, plan));
    float x = 80.0f * float(plan.column) + 40, y = 80.0f * float(plan.row) + 40, d = 80.0f * float(plan.cells);
    Drag(x, y, plan.alongRow ? x + d : x, plan.alongRow ? y : y + d, 20);
    ASSERT_EQ(board->movesMade, 1);
    ASSERT_GT(game->EyesInFlight(), 0);
    ASSERT_TRUE(game->SaveGame());
    // Saving settles the board; the eyes it launched are still on their way.
    const float expected = game->bottleFill + float(game->EyesInFlight());
    EXPECT_GT(expected, 40);

    Continue(GameMode::Classic);
    EXPECT_FLOAT_EQ(game->bottleFill, expected);
    EXPECT_EQ(game->EyesInFlight(), 0);
}

TEST_F(SaveGameTest, ANoMovesPanelSavedWhileItOffersTheScrambleStillOffersIt)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    game->ShowNoMoves();
    auto* panel = dynamic_cast<NoMoves*>(game->noMoves);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunUntil([&] { return panel->WaitingForScramble(); }));
    const float x = panel->panelX, y = panel->panelY;
    ASSERT_TRUE(game->SaveGame());

    Continue(GameMode::Classic);
    auto* restored = dynamic_cast<NoMoves*>(game->noMoves);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->WaitingForScramble());
    EXPECT_FLOAT_EQ(restored->panelX, x);
    EXPECT_FLOAT_EQ(restored->panelY, y);
    ASSERT_NE(restored->ScrambleButton(), nullptr);
    EXPECT_FALSE(restored->ScrambleButton()->hidden);

    // The scramble is spent as on the panel that was saved.
    Step();
    Rect button = restored->ScrambleButton()->GetRect();
    QueueClick(button.x + button.width / 2, button.y + button.height / 2);
    ASSERT_TRUE(RunUntil([&] { return game->noMoves == nullptr; }));
    EXPECT_EQ(game->scrambles, 1);
}

// The writer of the kill test below: run in a child process (the test binary
// started again with GLOOB_SAVE_WRITER naming the target), it saves two real
// records over the target by turns until it is killed.
TEST(SaveGameWriter, WritesRecordsUntilKilled)
{
    const char* target = getenv("GLOOB_SAVE_WRITER");
    if (!target) GTEST_SKIP() << "runs only as the child of the kill test";
    std::vector<uint8_t> records[2];
    platform::ReadWholeFile(std::string(target) + ".a", records[0]);
    platform::ReadWholeFile(std::string(target) + ".b", records[1]);
    // Tells the parent that writing starts now: a slow start (a loaded machine,
    // a sanitizer build) must not use up the time it waits before the kill.
    std::ofstream(std::string(target) + ".started") << "writing";
    for (unsigned i = 0;; i++)
    {
        IOBuffer out;
        out.SetData(records[i % 2].data(), int(records[i % 2].size()));
        out.SaveToFile(target);
    }
}

// kill -9 at any moment of saving leaves the old or the new saved game whole,
// never an empty, cut or mixed file.
TEST_F(SaveGameTest, KillingTheProcessWhileItSavesNeverLeavesADamagedFile)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    std::vector<uint8_t> first = Record();
    game->score = 777777;
    game->level = 9;
    std::vector<uint8_t> second = Record();
    const std::string target = (data / "kill/classic.sav");
    platform::MakeFolder(data / "kill");
    WriteFileText(target + ".a", std::string(first.begin(), first.end()));
    WriteFileText(target + ".b", std::string(second.begin(), second.end()));
    WriteFileText(target, std::string(first.begin(), first.end()));

    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=SaveGameWriter.WritesRecordsUntilKilled";
    std::mt19937 delays(42);
    int sawSecond = 0;
    const std::string started = target + ".started";
    for (int round = 0; round < 40; round++)
    {
        std::filesystem::remove(started);
        pid_t child = fork();
        if (child == 0)
        {
            setenv("GLOOB_SAVE_WRITER", target.c_str(), 1);
            execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(child, 0);
        for (int waited = 0; waited < 6000 && !std::filesystem::exists(started); waited++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Killed at a random moment of the writing, whatever its start cost.
        std::this_thread::sleep_for(std::chrono::microseconds(delays() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";

        std::vector<uint8_t> now;
        ASSERT_TRUE(platform::ReadWholeFile(target, now));
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
        sawSecond += now == second;
        // And the game takes it.
        EXPECT_TRUE(Accepts(now));
    }
    // The writer did get to write (the check above is not only the file left alone).
    EXPECT_GT(sawSecond, 0);
}

// Faults of the disk: the game keeps running on what it has, tells the player
// once, and never truncates or damages the files already there.
TEST_F(SaveGameTest, AFullDiskKeepsTheOldFilesWholeAndIsReportedOnce)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    const std::string path = SaveFile(GameMode::Classic);
    ASSERT_TRUE(game->SaveGame());
    std::string before = ReadFileText(path);
    std::string settings = ReadFileText(data / "Profiles/CONFIG.CFG");
    int messages = platform::MessageBoxCount();
    int failures = WriteFailureCount();

    // Files may grow no larger than a few bytes: every write fails with EFBIG.
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);

    game->score = 999;
    bool saved1 = game->SaveGame();
    app->colorBlind = !app->colorBlind;
    app->Quit();  // writes the settings, the lists and the game again

    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(saved1);
    EXPECT_EQ(ReadFileText(path), before);
    EXPECT_EQ(ReadFileText(data / "Profiles/CONFIG.CFG"), settings);
    EXPECT_GT(WriteFailureCount(), failures);
    EXPECT_LE(platform::MessageBoxCount(), messages + 1);  // once per run, however many writes fail
    EXPECT_TRUE(MainMenu::SavedGameUsable(path));
}

TEST_F(SaveGameTest, ASettingsFileThatIsAFolderOrAProfileFolderDeletedWhilePlayingDoNotStopTheGame)
{
    // The settings file is a folder: the game starts on defaults and plays.
    std::filesystem::create_directories(data / "Profiles/CONFIG.CFG");
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    Step(60);
    EXPECT_TRUE(std::filesystem::is_directory(data / "Profiles/CONFIG.CFG"));

    // The player's folder goes away under the running game: the next save
    // makes it again, and what it wrote reads back.
    const std::string path = SaveFile(GameMode::Classic);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(game->SaveGame());
    EXPECT_TRUE(MainMenu::SavedGameUsable(path));
    app->Quit();
    EXPECT_TRUE(std::filesystem::is_directory(data / "Profiles/CONFIG.CFG"));
}

// Quitting never waits on a box: a save that fails while the game closes (a
// stop signal, a logout) is logged and the player told at the next start,
// over the main menu, in the game's own box.
TEST_F(SaveGameTest, ASaveFailingWhileQuittingOpensNoBoxAndIsToldAtTheNextStart)
{
    SetUpMidGame(GameMode::Classic, Difficulty::Casual);
    const std::string path = SaveFile(GameMode::Classic);
    std::filesystem::create_directories(path + "/in-the-way");  // a folder in the file's place
    const int boxes = platform::MessageBoxCount();
    app->Quit();
    EXPECT_EQ(platform::MessageBoxCount(), boxes);
    EXPECT_TRUE(std::filesystem::exists(data / "notices.txt"));
    app.reset();
    std::filesystem::remove_all(path);

    StartGame();
    app->profiles.AddProfile("Ann");  // a player: the menu asks for no name first
    app->screens.ClearScreens();
    app->screens.GoToMainMenu();
    OKDialog* told = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        for (int i = 0; i < app->gadgets.Count() && !told; i++) told = dynamic_cast<OKDialog*>(app->gadgets.GetGadget(i));
        return told != nullptr;
    }, 200));
    EXPECT_NE(told->text.find("could not save"), std::string::npos) << told->text;
    EXPECT_FALSE(std::filesystem::exists(data / "notices.txt"));
    EXPECT_EQ(platform::MessageBoxCount(), boxes);
}

// Saves killed halfway leave "<file>.tmp-<pid>" behind: the next start removes them.
TEST_F(SaveGameTest, TemporaryFilesOfSavesKilledHalfwayAreRemovedAtTheNextStart)
{
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string left[] = {"Profiles/config.cfg.tmp-", "Profiles/Nobody/SAVEGAME-GLOOBPUZZLE.DAT.tmp-"};
    for (const std::string& name : left) WriteFileText(data / (name + std::to_string(child)), "half");
    StartGame();
    for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(data / (name + std::to_string(child)))) << name;
}

// ---------------------------------------------------------------------------
// One save for every way out

class SaveAllTest : public SaveGameTest
{
protected:
    // A Classic game in play for the player "Ann" with everything a save
    // writes changed since the start: the game itself, a trophy won and not
    // shown yet, the lifetime statistics, a high score, the colour-blind
    // marks and both volumes.
    void ChangeEverything()
    {
        std::filesystem::remove_all(data / "Profiles");
        SetUpMidGame(GameMode::Classic, Difficulty::Casual);
        app->profiles.AddProfile("Ann");
        game->allowTrophies = true;
        game->AwardTrophy(Trophy::SevenAtOnce);
        ASSERT_EQ(game->pendingTrophies, std::vector<int>{1});
        game->totalPopped = 4321;
        game->totalPoppedFatties = 12;
        game->totalPoppedSupers = 3;
        app->classicList.Insert("ANN", 987654);
        app->colorBlind = true;
        ASSERT_TRUE(gAudio.VolumesLoaded());
        gAudio.SetSoundVolume(0.25f, false);
        gAudio.SetMusicVolume(0.5f);
    }

    // Everything ChangeEverything changed is in the files.
    void ExpectEverythingWritten()
    {
        EXPECT_TRUE(MainMenu::SavedGameUsable(SaveFile(GameMode::Classic)));
        Registry info;
        info.readOnly = true;
        info.Load(PlayerFile("INFO.CFG"));
        EXPECT_TRUE(info.Has("T1")) << "the pending trophy";
        EXPECT_EQ(info.GetInt("TotalPopped"), 4321);
        EXPECT_EQ(info.GetInt("TotalPoppedFatties"), 12);
        EXPECT_EQ(info.GetInt("TotalPoppedSupers"), 3);
        EXPECT_NE(DataFile("Profiles\\HSGloobPuzzle.cfg").find("=987654"), std::string::npos) << "the high score";
        std::map<std::string, std::string> settings = ReadSettings(data.path);
        EXPECT_EQ(settings["Profiles"], "Ann");
        EXPECT_EQ(settings["CurrentProfile"], "Ann");
        EXPECT_EQ(settings["ColorBlind"], "true");
        EXPECT_EQ(settings["AllowTrophies"], "true");
        EXPECT_EQ(settings["Audio::SoundVolume"], "0.250000");
        EXPECT_EQ(settings["Audio::MusicVolume"], "0.500000");
    }

    // Every file of the data folder with its contents and time of last change.
    // The display keeps its own "DX::" keys in the settings file and writes
    // them as graphics shut down: of that file only the other lines count.
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot()
    {
        std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path))
        {
            if (!entry.is_regular_file()) continue;
            std::string text = ReadFileText(entry.path().string());
            if (entry.path().filename() != "config.cfg")
            {
                files[entry.path().string()] = {text, entry.last_write_time()};
                continue;
            }
            std::string kept;
            for (size_t at = 0, end; at < text.size(); at = end + 1)
            {
                end = text.find('\n', at);
                if (end == std::string::npos) end = text.size();
                if (text.compare(at, 4, "DX::") != 0) kept += text.substr(at, end + 1 - at);
            }
            files[entry.path().string()] = {kept, {}};
        }
        return files;
    }
};

// Quitting, a stop signal (the pump turns it into the window's close message),
// the end of the desktop session and the display going away (its handler runs
// SaveAll, then the process ends without destroying anything) each write
// everything at once, before anything is destroyed.
TEST_F(SaveAllTest, EveryWayOutWritesTheGameItsRecordsTheListsAndTheSettings)
{
    struct Case
    {
        const char* name;
        std::function<void(GloobApp&)> leave;
    };
    const Case cases[] = {
        {"quit", [](GloobApp& a) { a.Quit(); }},
        {"stop signal", [](GloobApp& a) { a.WindowProc(platform::MsgClose, 0, 0); }},
        {"session end", [](GloobApp& a) { a.WindowProc(platform::MsgEndSession, 0, 0); }},
        {"display loss", [](GloobApp& a) { a.SaveAll(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChangeEverything();
        c.leave(*app);
        ExpectEverythingWritten();
        app.reset();
    }
}

// Choices made in the options dialog count when the game ends with it open.
TEST_F(SaveAllTest, QuittingWithTheOptionsOpenKeepsTheirChoices)
{
    StartGame();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    options->colorBlind = true;
    app->Quit();
    EXPECT_EQ(ReadSettings(data.path)["ColorBlind"], "true");
}

// Destructors free memory and write nothing: a game, an open options dialog,
// a settings store and the whole application destroyed without a save leave
// every file of the data folder as it was.
TEST_F(SaveAllTest, DestroyingTheGameTheDialogsAndTheApplicationWritesNothing)
{
    ChangeEverything();
    app->SaveAll();
    // Changed again after the last save, and then only destroyed.
    game->pendingTrophies.push_back(2);
    game->totalPopped = 5000;
    app->classicList.Insert("BOB", 999999);
    app->colorBlind = false;
    app->showTips = !app->showTips;
    gAudio.SetSoundVolume(0.75f, false);
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    options->colorBlind = true;
    const auto before = Snapshot();
    {
        Registry store;
        store.Load(DataPath(kSettingsFile));
        store.SetBool("ColorBlind", false);
        SettingsStore settings;
        settings.Load(DataPath(kSettingsFile));
        settings.SetBool("ShowTips", false);
    }
    EXPECT_EQ(Snapshot(), before) << "a store written on destruction";
    app.reset();
    EXPECT_EQ(Snapshot(), before) << "the application written on destruction";
}
