// Trophies, headless: every condition at its boundary, each trophy once, the
// collector's trophy, the award queue shown one trophy at a time and the
// trophy room after it, the player's record in "INFO.CFG" (also damaged), and
// the trophy room's secret order that unlocks the bonus mode.
#include "FlowSupport.h"

#include "modes/GameOver.h"
#include "screens/MainMenu.h"
#include "base/Registry.h"
#include "modes/TrophyAward.h"
#include "screens/TrophyRoom.h"
#include "core/Trophies.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
// A board without a group (neighbours always differ), with the listed cells
// painted colour 0 and the rest 1..5.
std::vector<std::string> Painted(const std::set<std::pair<int, int>>& zeros)
{
    std::vector<std::string> rows(6, std::string(6, '1'));
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++)
            rows[size_t(r)][size_t(c)] = zeros.count({c, r}) ? '0' : char('1' + (c + 2 * r) % 5);
    return rows;
}

// Collects the queue into a set, so comparisons ignore order and repeats; tests that care about
// order compare pendingTrophies itself.
std::set<int> Queued(const GameInterface* game) { return {game->pendingTrophies.begin(), game->pendingTrophies.end()}; }
} // namespace

// Fixture that starts games able to award trophies and answers the award screens, collecting the
// trophies they show.
class TrophyTest : public FlowTest
{
protected:
    void WriteInfo(const std::string& text) { WriteFileText(PlayerFile("INFO.CFG"), text); }

    // Starts a game that may award trophies, for a player who owns none yet
    // (trophies won and not shown in an earlier game were kept for the player).
    void StartAwarding(GameMode mode = GameMode::Classic, const std::string& info = "")
    {
        // Wiping every profile means no trophy is owned from an earlier game; a record given as
        // info is written under Profiles/Nobody, which the game then loads as its player's.
        std::filesystem::remove_all(data / "Profiles");
        if (!info.empty()) WriteFileText(data / "Profiles/Nobody/INFO.CFG", info);
        StartGame(mode);
        // Set after the start; AwardTrophy queues nothing while it is false.
        game->allowTrophies = true;
    }

    // Answers every trophy award once it asks for a click; returns the trophies shown, in order.
    std::vector<int>& AnswerAwards()
    {
        // Looks from the topmost gadget down for a trophy award, notes each new award once by
        // comparing it with the last one found, and clicks at (400, 300) only when the award waits
        // for a click.
        Respond([this] {
            for (int i = app->gadgets.Count() - 1; i >= 0; i--)
                if (auto* award = dynamic_cast<TrophyAward*>(app->gadgets.GetGadget(i)))
                {
                    if (award != lastAward) shown.push_back(award->Trophy());
                    lastAward = award;
                    if (award->WaitingForClick()) QueueClick(400, 300);
                    return;
                }
        });
        // Returning the member by reference lets callers watch it fill while later updates run.
        return shown;
    }

    // Trophies of the awards found, in the order they appeared.
    std::vector<int> shown;
    // The award last found, so one award is not recorded twice.
    TrophyAward* lastAward = nullptr;
};

// ---------------------------------------------------------------------------
// Conditions

TEST_F(TrophyTest, BoardFeatsEarnTheirTrophiesExactlyAtTheirBoundaries)
{
    using Zeros = std::set<std::pair<int, int>>;
    struct Case
    {
        const char* name;
        Zeros zeros;
        std::function<void(Board*)> play;
        std::set<int> expected;
    };
    // Pops the group of the painted cells, by the move itself or at a cascade step.
    auto pop = [](const Zeros& zeros, int step = 0) {
        // The group is chosen by the first cell of the set, the smallest (column, row) pair.
        // evaluatingMove is true only for step 0, so pops at steps 5 and 6 are judged as cascade
        // pops; it is cleared afterwards.
        return [zeros, step](Board* b) {
            b->cascadeStep = step;
            b->evaluatingMove = step == 0;
            b->PopGroupAt(zeros.begin()->first, zeros.begin()->second);
            b->evaluatingMove = false;
        };
    };
    auto explode = [](std::vector<Cell> supers) {
        return [supers](Board* b) {
            for (const Cell& c : supers)
            {
                // Cells are addressed as cells[column][row]; each listed super is marked and
                // queued before the explosions resolve.
                b->cells[c.column][c.row]->super = true;
                b->explodeQueue.push_back(c);
            }
            // Zeroing the step's count makes the listed supers the only ones counted.
            b->supersThisStep = 0;
            b->ResolveExplosions();
        };
    };
    auto combo = [](int groups) {
        return [groups](Board* b) {
            b->evaluatingMove = true;
            // sumCount is set as if each group had three gloobs.
            b->sumCount = groups * 3;
            b->FinishMove(groups);
            b->evaluatingMove = false;
        };
    };
    auto locks = [](int locked) {
        return [locked](Board* b) {
            // Locks cells (1,1) to (locked,1), all inside the row-1 group of three popped at
            // (1,1); allowedLocks of 6 stays above every count tried here, and the sweep's count
            // starts at 0.
            for (int c = 1; c <= locked; c++) b->cells[c][1]->locked = true;
            b->allowedLocks = 6;
            b->locksThisSweep = 0;
            b->evaluatingMove = true;
            b->PopGroupAt(1, 1);
            b->evaluatingMove = false;
        };
    };
    // seven is an L of four across and three down; eight is two rows of four; row and column span
    // the whole 6 by 6 board, while five leaves column 0 out and spans five columns only.
    const Zeros seven = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}};
    const Zeros eight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    const Zeros six = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    const Zeros row = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    const Zeros column = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    const Zeros five = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    const Zeros three = {{1, 1}, {2, 1}, {3, 1}};
    // Each feat is tried one under and at its mark: six gives nothing and seven trophy 1, step 5
    // nothing and step 6 trophy 9, three groups 16 and four 17, three supers 18 and four 19, three
    // locks 14. Eight gives trophy 2 alone, without 1.
    const Case cases[] = {
        {"a group of six", six, pop(six), {}},
        {"a group of seven", seven, pop(seven), {1}},
        {"a group of eight", eight, pop(eight), {2}},
        {"a group across every column", row, pop(row), {3}},
        {"a group down every row", column, pop(column), {3}},
        {"a group of five across five columns", five, pop(five), {}},
        {"a pop at cascade step 5", three, pop(three, 5), {}},
        {"a pop at cascade step 6", three, pop(three, 6), {9}},
        {"two groups in one move", {}, combo(2), {}},
        {"three groups in one move", {}, combo(3), {16}},
        {"four groups in one move", {}, combo(4), {17}},
        {"two supers at once", {}, explode({{0, 0}, {3, 0}}), {}},
        {"three supers at once", {}, explode({{0, 0}, {3, 0}, {0, 3}}), {18}},
        {"four supers at once", {}, explode({{0, 0}, {3, 0}, {0, 3}, {3, 3}}), {19}},
        {"two locks in one sweep", three, locks(2), {}},
        {"three locks in one sweep", three, locks(3), {14}},
    };
    for (const Case& c : cases)
    {
        StartAwarding();
        // Cases without painted cells still get a board with no group, so only play can queue a
        // trophy.
        Layout(Painted(c.zeros));
        c.play(board);
        EXPECT_EQ(Queued(game), c.expected) << c.name;
        // Dropping the app ends the case; the next StartAwarding wipes the profiles, so nothing
        // carries over.
        app.reset();
    }
}

TEST_F(TrophyTest, LifetimeCountersEarnTheirTrophiesOnceTheyPassTheirMarks)
{
    enum Kind { Pops, Fats, Supers };
    struct Case
    {
        Kind kind;
        int start;
        int trophy;
    } cases[] = {
        {Pops, 10000, 4}, {Pops, 100000, 5}, {Pops, 1000000, 6}, {Fats, 1000, 8}, {Supers, 1000, 10},
    };
    for (const Case& c : cases)
    {
        StartAwarding();
        // Binds the field of the kind under test, so the same steps serve all three counters.
        int& counter = c.kind == Pops ? game->totalPopped : c.kind == Fats ? game->totalPoppedFatties : game->totalPoppedSupers;
        auto count = [&] {
            if (c.kind == Pops) game->CountPop();
            else if (c.kind == Fats) game->CountFatPop();
            else game->CountSuperPop();
        };
        // One below the mark: for Pops at 10000 the first count makes 10000 with no trophy, the
        // second makes 10001 and queues trophy 4, so the counter must pass its mark, not just
        // reach it.
        counter = c.start - 1;
        count();  // reaches the mark
        EXPECT_EQ(counter, c.start);
        EXPECT_EQ(Queued(game).count(c.trophy), 0u) << c.trophy;
        count();  // passes it
        EXPECT_EQ(Queued(game).count(c.trophy), 1u) << c.trophy;
        app.reset();
    }
}

TEST_F(TrophyTest, SpeedLevelsEarnTheirTrophiesAndTheLevelUpWaitsForThem)
{
    struct Case
    {
        int lockFree, warningFree;
        bool lockSeen;
        int level;
        std::set<int> expected;
    } cases[] = {
        {1, 1, true, 5, {}},
        {2, 1, true, 5, {11}},
        {1, 2, true, 5, {13}},
        {1, 1, false, 4, {}},
        {1, 1, false, 5, {15}},
        {2, 2, false, 5, {11, 13, 15}},
    };
    // Two lock-free levels give trophy 11 and two warning-free levels 13; completing level 5
    // without a lock seen gives 15, level 4 does not, and one of each with a lock seen gives
    // nothing.
    for (const Case& c : cases)
    {
        StartAwarding(GameMode::Speed);
        game->lockFreeLevels = c.lockFree;
        game->warningFreeLevels = c.warningFree;
        game->lockSeen = c.lockSeen;
        game->level = c.level;
        game->LevelComplete();
        EXPECT_EQ(Queued(game), c.expected);
        // Queued trophies hold the level-up back until they have been shown.
        EXPECT_EQ(game->levelUp == nullptr, !c.expected.empty());
        EXPECT_EQ(game->levelUpPending, !c.expected.empty());
        if (!c.expected.empty())
        {
            std::vector<int>& seen = AnswerAwards();
            // Once the awards are clicked away, the held-back level-up must appear within 4000
            // updates.
            ASSERT_TRUE(RunUntil([&] { return game->levelUp != nullptr; }, 4000));
            EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), c.expected);
            // The collectors and the responder belong to the fixture, so they are cleared and the
            // responder taken out of this app before it is dropped; the next case starts from an
            // empty list.
            shown.clear();
            lastAward = nullptr;
            app->objects.Remove(responder.get());
            responder.reset();
        }
        app.reset();
    }
}

TEST_F(TrophyTest, TheEndOfAGameEarnsItsTrophies)
{
    struct Case
    {
        int fatState;
        bool noHint, noBadMove;
        int level;
        std::set<int> expected;
    } cases[] = {
        {0, false, false, 3, {}},
        {1, false, false, 3, {7}},
        {2, false, false, 3, {}},
        {0, true, false, 1, {}},
        {0, true, false, 2, {26}},
        {0, false, true, 1, {}},
        {0, false, true, 2, {20}},
        {1, true, true, 2, {7, 20, 26}},
    };
    // fatState 1 gives trophy 7 while 0 and 2 give none; no hint gives 26 and no bad move 20, each
    // only when the game ended at level 2 rather than 1.
    for (const Case& c : cases)
    {
        StartAwarding();
        game->fatState = c.fatState;
        game->noHintUsed = c.noHint;
        game->noBadMove = c.noBadMove;
        game->level = c.level;
        // Building the game-over mode judges the finished game; it is deleted at once, the
        // trophies it queued staying with the game.
        delete new GameOver(game);
        EXPECT_EQ(Queued(game), c.expected) << c.fatState << c.noHint << c.noBadMove << c.level;
        app.reset();
    }
}

// ---------------------------------------------------------------------------
// Each trophy once, and the collector

TEST_F(TrophyTest, ATrophyIsAwardedOnceAndOnlyWhileTrophiesAreAllowed)
{
    StartGame();
    game->allowTrophies = false;
    // With trophies disallowed nothing is queued and nothing is marked owned.
    game->AwardTrophy(Trophy::SevenAtOnce);
    EXPECT_TRUE(game->pendingTrophies.empty());
    EXPECT_FALSE(game->trophiesOwned[1]);

    game->allowTrophies = true;
    game->AwardTrophy(Trophy::SevenAtOnce);
    game->AwardTrophy(Trophy::SevenAtOnce);
    // Numbers outside the trophy range, here 0, 27 and -3, and the repeated award are dropped,
    // leaving trophy 1 queued once.
    for (int outside : {0, 27, -3}) game->AwardTrophy(Trophy(outside));
    EXPECT_EQ(game->pendingTrophies, std::vector<int>{1});
    app.reset();

    // A trophy the player already owns is never shown again.
    StartAwarding(GameMode::Classic, "T7=Received March 1st, 2007 at 12:05pm\r\n");
    EXPECT_TRUE(game->trophiesOwned[7]);
    game->fatState = 1;
    delete new GameOver(game);
    EXPECT_TRUE(game->pendingTrophies.empty());
}

TEST_F(TrophyTest, TheLastOtherTrophyBringsTheCollectorsTrophyWithIt)
{
    std::string info;
    // Every trophy but 24 and the collector's is written as owned; the text after '=' is not what
    // makes it owned.
    for (int n = 1; n <= Trophies::kCount; n++)
        if (n != 24 && n != Trophies::kCollector) info += "T" + std::to_string(n) + "=x\r\n";
    StartAwarding(GameMode::Classic, info);
    game->AwardTrophy(Trophy::MentalistSupremo);
    // Winning 24 completes the others, so the collector's trophy is queued right after it.
    EXPECT_EQ(game->pendingTrophies, (std::vector<int>{24, Trophies::kCollector}));
}

// ---------------------------------------------------------------------------
// Showing them

TEST_F(TrophyTest, QueuedTrophiesAreShownOneAfterAnotherThenTheRoomOverTheGame)
{
    StartAwarding();
    // Queued as 16 then 2, they are shown in that order, and lastTrophy holds the last one shown.
    game->AwardTrophy(Trophy::TripleCombo);
    game->AwardTrophy(Trophy::EightAtOnce);
    std::vector<int>& seen = AnswerAwards();
    ASSERT_TRUE(RunUntil([&] { return app->screens.trophyRoom != nullptr; }, 4000));
    EXPECT_EQ(seen, (std::vector<int>{16, 2}));
    EXPECT_EQ(game->lastTrophy, 2);

    // Both are recorded with the day and time they were received.
    Trophies::Record record;
    // A fresh Record reads the file back, so the checks cover what was written rather than the
    // game's memory.
    record.Load(app->profiles.GetProfileFile("INFO.CFG"));
    for (int n : {16, 2})
    {
        EXPECT_TRUE(record.owned[n]);
        EXPECT_EQ(record.awardText[n].rfind("Received ", 0), 0u) << record.awardText[n];
        EXPECT_NE(record.awardText[n].find(" at "), std::string::npos);
    }

    // The game waits aside, the room lets the new trophy fly in, and its button leads back.
    auto* room = static_cast<TrophyRoom*>(app->screens.trophyRoom);
    EXPECT_TRUE(room->OverGame());
    EXPECT_TRUE(room->FlyingIn());
    // While the room is over the game, the game is out of the gadget list yet still held as
    // app->game, ready to be put back.
    EXPECT_FALSE(app->gadgets.Contains(game));
    EXPECT_EQ(app->game, game);
    // The back button is pressed only after the fly-in and the screen transition are over.
    ASSERT_TRUE(RunUntil([&] { return !room->FlyingIn() && !app->screens.InTransition(); }));
    room->OnCommand(room->backButton);
    ASSERT_TRUE(RunUntil([&] { return app->screens.trophyRoom == nullptr; }));
    // Back from the room the game is in the gadgets again, unpaused and with board reactions on.
    EXPECT_TRUE(app->gadgets.Contains(game));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(board->noReactions);
}

TEST_F(TrophyTest, AwardTextNamesTheDayAndTheTwelveHourTime)
{
    // Arguments run month, day, year, hour, minute: hour 12 reads 12pm, hour 0 12am and hour 23
    // 11pm, minutes take two digits and the day an ordinal suffix.
    EXPECT_EQ(Trophies::AwardText(3, 1, 2007, 12, 5), "Received March 1st, 2007 at 12:05pm");
    EXPECT_EQ(Trophies::AwardText(3, 1, 2007, 0, 30), "Received March 1st, 2007 at 12:30am");
    EXPECT_EQ(Trophies::AwardText(11, 22, 2010, 23, 9), "Received November 22nd, 2010 at 11:09pm");
}

// ---------------------------------------------------------------------------
// The player's record

TEST_F(TrophyTest, ADamagedRecordLoadsWhatCanBeRead)
{
    // cut short keeps the whole lines and drops the unfinished last key; in bad values -50 and abc
    // leave their counters at 0, T26 without '=' and T99 outside the range own nothing, T5 with an
    // empty value is owned, and 7x reads as 7.
    struct Case
    {
        const char* name;
        std::string text;
        std::set<int> owned;
        int popped, fatties, supers;
    } cases[] = {
        {"empty", "", {}, 0, 0, 0},
        {"binary noise", std::string("\x00\xff\xfe=\x01\r\x7f", 7), {}, 0, 0, 0},
        {"cut short", "T3=Received\r\nTotalPopped=12345\r\nTotalPoppedFat", {3}, 12345, 0, 0},
        {"bad values", "TotalPopped=-50\r\nTotalPoppedSupers=abc\r\nT26\r\nT5=\r\nT99=x\r\nTotalPoppedFatties=7x", {5}, 0, 7, 0},
    };
    StartGame();
    for (const Case& c : cases)
    {
        // Each case overwrites the same file within one running game, and a fresh Record loads it.
        WriteInfo(c.text);
        Trophies::Record record;
        record.Load(app->profiles.GetProfileFile("INFO.CFG"));
        std::set<int> owned;
        for (int n = 1; n <= Trophies::kCount; n++)
            if (record.owned[n]) owned.insert(n);
        EXPECT_EQ(owned, c.owned) << c.name;
        EXPECT_EQ(record.totalPopped, c.popped) << c.name;
        EXPECT_EQ(record.totalPoppedFatties, c.fatties) << c.name;
        EXPECT_EQ(record.totalPoppedSupers, c.supers) << c.name;
    }
    // A game starts over the damaged record as well.
    std::string path = PlayerFile("INFO.CFG");
    // The path is taken while the app still exists; the damaged text is then written with no game
    // running, so the next start loads it: trophy 5 and 7 fat pops.
    app.reset();
    WriteFileText(path, cases[3].text);
    StartGame();
    EXPECT_TRUE(game->trophiesOwned[5]);
    EXPECT_EQ(game->totalPoppedFatties, 7);
}

TEST_F(TrophyTest, TheCountersAreWrittenAtTheEndOfAGameWithoutLosingTheTrophies)
{
    StartAwarding();
    // From 10000 one pop passes the mark and queues trophy 4, whose award is answered and finished
    // before the fat pop is counted.
    game->totalPopped = 10000;
    game->CountPop();
    std::vector<int>& seen = AnswerAwards();
    ASSERT_TRUE(RunUntil([&] { return !seen.empty() && !game->trophyInProgress; }, 4000));
    game->CountFatPop();
    app->objects.Remove(responder.get());
    responder.reset();
    std::string path = app->profiles.GetProfileFile("INFO.CFG");
    // Leaving the game writes its counters, 10001 pops and 1 fat pop, while trophy 4, recorded
    // when it was shown, must stay in the file.
    app->screens.GoToMainMenu();  // the game is left for another screen
    Registry info;
    info.readOnly = true;
    info.Load(path);
    EXPECT_EQ(info.GetInt("TotalPopped"), 10001);
    EXPECT_EQ(info.GetInt("TotalPoppedFatties"), 1);
    EXPECT_TRUE(info.Has("T4"));
}

// The display going away ends the process right after SaveAll: the game's
// destructor never runs, so that save writes the game's own records too.
TEST_F(TrophyTest, LosingTheDisplayKeepsPendingTrophiesAndTheCounters)
{
    StartAwarding();
    game->totalPopped = 4321;
    game->totalPoppedFatties = 12;
    game->AwardTrophy(Trophy::SevenAtOnce);
    // Trophy 1 is only queued, never shown, so the save has to write pending trophies along with
    // the counters set above.
    ASSERT_EQ(game->pendingTrophies, std::vector<int>{1});
    const std::string path = app->profiles.GetProfileFile("INFO.CFG");
    app->SaveAll();  // what the display-loss handler runs before _exit
    Registry info;
    info.readOnly = true;
    info.Load(path);
    EXPECT_TRUE(info.Has("T1"));
    EXPECT_EQ(info.GetInt("TotalPopped"), 4321);
    EXPECT_EQ(info.GetInt("TotalPoppedFatties"), 12);
}

// ---------------------------------------------------------------------------
// The trophy room and its secret

class TrophyRoomTest : public TrophyTest
{
protected:
    // The room from the main menu, with the player owning these trophies.
    TrophyRoom* OpenRoom(const std::set<int>& owned)
    {
        std::string info;
        // Each owned trophy gets a record line, which StartAwarding writes where the player's
        // record is read.
        for (int n : owned) info += "T" + std::to_string(n) + "=Received March 1st, 2007 at 12:05pm\r\n";
        StartAwarding(GameMode::Classic, info);
        // With the screens cleared the room opens on its own, not over the game; two steps let it
        // be set up.
        app->screens.ClearScreens();
        app->screens.GoToTrophyRoom();
        Step(2);
        return static_cast<TrophyRoom*>(app->screens.trophyRoom);
    }

    // A click on trophy n; waits until it has grown (owned) or answered (locked).
    void ClickTrophy(TrophyRoom* room, int n)
    {
        Point at = TrophyRoom::PlaceCentre(n);
        QueueClick(at.x, at.y);
        Step(2);
        // Only an owned trophy grows, and the wait lasts until its growth has settled; a locked
        // one has answered within the two steps.
        if (room->Enlarged())
        {
            ASSERT_TRUE(RunUntil([&] { return room->EnlargeSettled(); }));
        }
    }

    // A click on the wall that sends the large trophy back.
    void Shrink(TrophyRoom* room)
    {
        // (400, 20) lies on the wall; the wait ends once no trophy is large, Enlarged giving 0.
        QueueClick(400, 20);
        ASSERT_TRUE(RunUntil([&] { return room->Enlarged() == 0; }));
    }
};

TEST_F(TrophyRoomTest, EveryTrophyIsFoundAtItsPlace)
{
    TrophyRoom* room = OpenRoom({});
    for (int n = 1; n <= Trophies::kCount; n++)
    {
        Point at = TrophyRoom::PlaceCentre(n);
        EXPECT_EQ(room->TrophyAt(at.x, at.y), n);
    }
    // (400, 560) lies on no trophy, where TrophyAt gives 0.
    EXPECT_EQ(room->TrophyAt(400, 560), 0);
}

TEST_F(TrophyRoomTest, TheSecretOrderUnlocksTheBonusModeAndOnlyIt)
{
    struct Case
    {
        const char* name;
        std::vector<int> clicks;  // 0 clicks a trophy while the previous one is still large
        bool unlocks;
    } cases[] = {
        {"the order", {7, 19, 2, 24, 11}, true},
        {"a locked trophy in between", {7, 19, 9, 2, 24, 11}, true},
        {"a wrong owned trophy in between", {7, 19, 5, 2, 24, 11}, false},
        {"the order started again after a wrong one", {7, 5, 7, 19, 2, 24, 11}, true},
        {"a trophy twice", {7, 7, 19, 2, 24, 11}, false},
        {"the order backwards", {11, 24, 2, 19, 7}, false},
    };
    for (const Case& c : cases)
    {
        // Owned are the order 7, 19, 2, 24, 11 plus 5 as a wrong one; 9 stays locked and is passed
        // over. A wrong owned trophy resets the count, after which a fresh 7 starts it again, but
        // in 7, 7 the second 7 only resets it, so the rest no longer counts.
        TrophyRoom* room = OpenRoom({2, 5, 7, 11, 19, 24});
        for (int n : c.clicks)
        {
            ClickTrophy(room, n);
            // The loop stops at the unlock message, so no shrink follows it.
            if (room->UnlockMessageShown()) break;
            if (room->Enlarged()) Shrink(room);
        }
        EXPECT_EQ(app->begloobedUnlocked, c.unlocks) << c.name;
        EXPECT_EQ(room->UnlockMessageShown(), c.unlocks) << c.name;
        Registry settings;
        settings.readOnly = true;
        // The unlock is saved as Begloobed in the shared settings file, read here apart from the
        // app.
        settings.Load(DataPath("Profiles\\config.cfg"));
        EXPECT_EQ(settings.GetBool("Begloobed"), c.unlocks) << c.name;
        app.reset();
    }
}

TEST_F(TrophyRoomTest, TheClickThatShrinksATrophyDoesNotCount)
{
    TrophyRoom* room = OpenRoom({2, 7, 11, 19, 24});
    // A click on the first owned trophy of the order takes the step to 1.
    ClickTrophy(room, 7);
    EXPECT_EQ(room->SecretStep(), 1);
    // Clicking where trophy 19 stands only sends trophy 7 back.
    Point at = TrophyRoom::PlaceCentre(19);
    QueueClick(at.x, at.y);
    ASSERT_TRUE(RunUntil([&] { return room->Enlarged() == 0; }));
    EXPECT_EQ(room->SecretStep(), 1);
    // Only a click made with nothing enlarged counts, taking the step to 2.
    ClickTrophy(room, 19);
    EXPECT_EQ(room->SecretStep(), 2);
}

TEST_F(TrophyRoomTest, AfterTheUnlockAClickLeadsToTheMenuWithTheBonusButton)
{
    TrophyRoom* room = OpenRoom({2, 7, 11, 19, 24});
    // The first four of the order, each shrunk again so the next click counts.
    for (int n : {7, 19, 2, 24})
    {
        ClickTrophy(room, n);
        Shrink(room);
    }
    ClickTrophy(room, 11);
    ASSERT_TRUE(room->UnlockMessageShown());
    // A click on the unlock message leads to the main menu.
    QueueClick(400, 300);
    ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr; }));
    Step(2);
    EXPECT_TRUE(static_cast<MainMenu*>(app->screens.mainMenu)->BonusShown());
    EXPECT_GT(static_cast<MainMenu*>(app->screens.mainMenu)->EffectCount(), 0);  // the ring of lights
}

TEST_F(TrophyRoomTest, OnceUnlockedTheOrderIsNoLongerWatched)
{
    TrophyRoom* room = OpenRoom({2, 7, 11, 19, 24});
    // Already unlocked: clicks still enlarge trophies but the step stays 0.
    app->begloobedUnlocked = true;
    ClickTrophy(room, 7);
    EXPECT_EQ(room->SecretStep(), 0);
    EXPECT_EQ(room->Enlarged(), 7);
}
