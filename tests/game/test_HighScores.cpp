// High scores, headless: which scores enter a list and where, the name the
// entry dialog puts in (typed, blank, empty), the list saved at once, damaged
// list files, the modes that keep no list, and the high-score screen.
#include "FlowSupport.h"

#include "gui/EditBox.h"
#include "modes/GameOver.h"
#include "dialogs/HighScoreDialog.h"
#include "base/HighScoreList.h"
#include "screens/HighScores.h"
#include "screens/MainMenu.h"

#include <gtest/gtest.h>

namespace
{
// A list of five with the given scores (best first) named A..E.
HighScoreList MakeList(std::vector<int> scores)
{
    HighScoreList list;
    list.SetSize(5);
    for (size_t i = 0; i < scores.size(); i++) list.Insert(std::string(1, char('A' + i)), scores[i]);
    return list;
}

std::string Names(const HighScoreList& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); i++) out += list.GetName(i) + ":" + std::to_string(list.GetScore(i)) + " ";
    return out;
}
} // namespace

class HighScoreTest : public FlowTest
{
protected:
    // Runs the name entry for a score; `keys` are typed once the box is open.
    int Enter(int score, HighScoreList* list, const std::string& keys)
    {
        auto* entry = new HighScoreDialog(app.get(), score, list);
        bool typed = false;
        Respond([&] {
            if (typed || !entry->IsOpen() || entry->closing) return;
            typed = true;
            QueueText(keys);
        });
        int result = entry->Run();
        Respond(nullptr);
        return result;
    }
};

TEST_F(HighScoreTest, ScoresEnterBelowEqualOnesAndPushTheLastOneOut)
{
    struct Case
    {
        int score;
        bool qualifies;
        std::string after;
    } cases[] = {
        {20, false, "A:100 B:80 C:60 D:40 E:20 "},
        {21, true, "A:100 B:80 C:60 D:40 X:21 "},
        {80, true, "A:100 B:80 X:80 C:60 D:40 "},
        {100, true, "A:100 X:100 B:80 C:60 D:40 "},
        {101, true, "X:101 A:100 B:80 C:60 D:40 "},
        {-5, false, "A:100 B:80 C:60 D:40 E:20 "},
    };
    for (const Case& c : cases)
    {
        HighScoreList list = MakeList({100, 80, 60, 40, 20});
        EXPECT_EQ(list.Qualifies(c.score), c.qualifies) << c.score;
        list.Insert("X", c.score);
        EXPECT_EQ(Names(list), c.after) << c.score;
    }
}

TEST_F(HighScoreTest, TheNameEnteredIsTheTypedOneTheBlankOneStandsForThePlayer)
{
    struct Case
    {
        std::string typed, player, entered;
    } cases[] = {
        {"Ann", "Bob", "Ann"},       {"  Ann  ", "Bob", "Ann"}, {"   ", "Bob", "Bob"},
        {"", "Bob", ""},             {"   ", "", ""},          {"\t", " Bob ", "Bob"},
        // Letters beyond ASCII at either end stay, in every script.
        {" \xC3\x98" "deg\xC3\xA5rd ", "Bob", "\xC3\x98" "deg\xC3\xA5rd"},
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "Bob", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},
        {"  ", "\xC5\x81ucja", "\xC5\x81ucja"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(HighScoreDialog::NameToEnter(c.typed, c.player)), c.entered) << "[" << c.typed << "]";
}

TEST_F(HighScoreTest, TheEntryProposesThePlayerAndSavesTheListAtOnce)
{
    StartGame();
    app->profiles.AddProfile("Zoe");
    HighScoreList& list = app->classicList;
    struct Case
    {
        std::string keys;
        int result;
        std::string top;
    } cases[] = {
        {"\r", 1, "Zoe"},             // the proposal kept
        {"\x1b", 1, "Zoe"},           // Escape leaves with the score entered, not thrown away
        {"\b\b\bKim  \r", 1, "Kim"},  // replaced; blanks after it are dropped
        {"\b\b\b   \r", 0, "Kim"},    // the box takes no leading blank: emptied, nothing entered
        {"\b\b\b\r", 0, "Kim"},       // emptied: nothing entered
    };
    int score = 200000;
    for (const Case& c : cases)
    {
        EXPECT_EQ(Enter(score, &list, c.keys), c.result) << c.keys;
        EXPECT_EQ(std::string(list.GetName(0)), c.top) << c.keys;
        EXPECT_NE(DataFile("Profiles/HSGloobPuzzle.cfg").find("NAME0=" + c.top), std::string::npos) << c.keys;
        score += 1000;
    }
}

TEST_F(HighScoreTest, ADamagedOrPartListFileKeepsTheDefaultsWhereItSaysNothing)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"only the first entry", "NAME0=ANN\r\nSCORE0=200000\r\n",
         "ANN:200000 FELIX:64635 MAGGIE:59620 OSCAR:37220 RUBY:28330 "},
        // Read as far as it goes, then put back in order.
        {"cut inside a line", "NAME0=ANN\r\nSCORE0=2000", "FELIX:64635 MAGGIE:59620 OSCAR:37220 RUBY:28330 ANN:2000 "},
        {"noise", std::string("\xff\x00\x13NAME=\r=\r\r", 9), "LUNA:101340 FELIX:64635 MAGGIE:59620 OSCAR:37220 RUBY:28330 "},
        {"a name without its score", "NAME3=ZED\r\nSCORE9=5\r\n",
         "LUNA:101340 FELIX:64635 MAGGIE:59620 ZED:37220 RUBY:28330 "},
    };
    for (const Case& c : cases)
    {
        WriteFileText(data / "Profiles/HSGloobPuzzle.cfg", c.text);
        StartGame();
        EXPECT_EQ(Names(app->classicList), c.expected) << c.name;
        app.reset();
    }
}

TEST_F(HighScoreTest, ZenPuzzlesAndTheBonusModeEnterNoList)
{
    for (GameMode mode : {GameMode::Zen, GameMode::Mindbender, GameMode::Begloobed})
    {
        StartGame(mode);
        EXPECT_EQ(app->screens.activeList, nullptr);
        std::string before = Names(app->classicList) + Names(app->speedList);
        game->score = 5000000;
        auto* over = new GameOver(game);
        EXPECT_FALSE(over->Qualifies());
        delete over;
        EXPECT_EQ(Names(app->classicList) + Names(app->speedList), before);
        app.reset();
    }
    // Speed always enters the Speed list, Classic the Classic list.
    StartGame(GameMode::Speed);
    EXPECT_EQ(app->screens.activeList, &app->speedList);
    app.reset();
    StartGame(GameMode::Classic);
    EXPECT_EQ(app->screens.activeList, &app->classicList);
}

TEST_F(HighScoreTest, TheScreenShowsBothListsAndLeadsBackToTheMenu)
{
    StartGame();
    app->classicList.Insert("Ann", 70000);
    app->speedList.Insert("Bob", 9000);
    app->screens.RunScreenOperation(ScreenOperation::HighScores);
    auto* screen = static_cast<HighScores*>(app->screens.highScores);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(app->game, nullptr);
    for (int row = 0; row < HighScores::kRows; row++)
    {
        EXPECT_EQ(screen->NameShown(0, row), std::string(app->classicList.GetName(row)));
        EXPECT_EQ(screen->ScoreShown(0, row), std::to_string(app->classicList.GetScore(row)));
        EXPECT_EQ(screen->NameShown(1, row), std::string(app->speedList.GetName(row)));
        EXPECT_EQ(screen->ScoreShown(1, row), std::to_string(app->speedList.GetScore(row)));
    }
    EXPECT_EQ(screen->NameShown(0, 1), "Ann");
    EXPECT_EQ(screen->NameShown(1, 3), "Bob");
    // The tint drifts but stays pale.
    for (int i = 0; i < 500; i++)
    {
        Step();
        for (float channel : {screen->Tint().r, screen->Tint().g, screen->Tint().b})
        {
            ASSERT_GE(channel, 0.5f);
            ASSERT_LE(channel, 1.0f);
        }
    }
    QueueClick(HighScores::kButtonX + 100, HighScores::kButtonY + 30);
    ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr; }));
    EXPECT_EQ(app->screens.highScores, nullptr);
}
