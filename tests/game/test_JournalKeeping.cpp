// The journals a player keeps: every game leaves one in the player's folder,
// the newest 20 stay, the game behind a high-score entry stays however old,
// and the high-score screen offers to watch exactly those entries' games.
#include "GameFixture.h"

#include "base/FileUtil.h"
#include "core/JournalIndex.h"
#include "screens/HighScores.h"
#include "Platform.h"

#include <gtest/gtest.h>

namespace
{
int JournalsIn(const std::string& folder)
{
    int count = 0;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder))
        if (!entry.folder && entry.name.size() > 8 && entry.name.compare(entry.name.size() - 8, 8, ".journal") == 0)
            count++;
    return count;
}
} // namespace

class JournalKeepingTest : public GameFixture
{
};

TEST_F(JournalKeepingTest, TheNewestGamesAndThoseBehindAHighScoreAreKept)
{
    StartGame();
    // The first game makes the Classic list; closing it ends its journal.
    game->score = 900000;
    app->classicList.Insert("Ann", 900000);
    app->screens.GoToMainMenu();
    const std::string best = app->LastJournal();
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(JournalIndex::Find(GameMode::Classic, "Ann", 900000), best);
    EXPECT_EQ(JournalIndex::Find(GameMode::Speed, "Ann", 900000), "");
    EXPECT_EQ(JournalIndex::Find(GameMode::Classic, "Ann", 899999), "");

    const std::string folder = std::string(app->profiles.GetProfileFolder()) + "\\Journals";
    std::string oldestPlain;
    for (int i = 0; i < 24; i++)
    {
        app->SelectMode(GameMode::Classic, Difficulty::Casual, false);
        app->screens.StartClassic();
        Step();
        app->screens.GoToMainMenu();
        if (i == 0) oldestPlain = app->LastJournal();
    }
    // 25 games: the newest 20, and the best one.
    EXPECT_EQ(JournalsIn(folder), 21);
    EXPECT_TRUE(platform::PathExists(best));
    EXPECT_FALSE(platform::PathExists(oldestPlain));

    // A score that fell off its list loses its place in the index.
    for (int i = 0; i < 5; i++) app->classicList.Insert("Top", 1000000 + i);
    JournalIndex::Add({int(GameMode::Classic), 5, "Nobody there", best}, [](GameMode m) { return State().ListFor(m); });
    EXPECT_EQ(JournalIndex::Find(GameMode::Classic, "Ann", 900000), "");
    EXPECT_TRUE(JournalIndex::Read().empty());
}

TEST_F(JournalKeepingTest, TheScreenOffersToWatchTheEntriesThatHaveTheirGames)
{
    StartGame();
    game->score = 70000;
    app->classicList.Insert("Ann", 70000);
    app->screens.GoToMainMenu();
    const std::string kept = app->LastJournal();
    ASSERT_FALSE(kept.empty());
    // An index line whose journal has gone is offered nowhere.
    app->speedList.Insert("Bob", 9000);
    JournalIndex::Add({int(GameMode::Speed), 9000, "Bob", DataPath("Profiles\\gone.journal")},
                      [](GameMode m) { return State().ListFor(m); });
    app->screens.RunScreenOperation(ScreenOperation::HighScores);
    auto* screen = static_cast<HighScores*>(app->screens.highScores);
    ASSERT_NE(screen, nullptr);
    int offered = 0;
    for (int list = 0; list < 2; list++)
        for (int row = 0; row < HighScores::kRows; row++)
        {
            const bool ann = list == 0 && screen->NameShown(0, row) == "Ann";
            EXPECT_EQ(screen->WatchJournal(list, row), ann ? kept : std::string()) << list << " " << row;
            offered += !screen->WatchJournal(list, row).empty();
        }
    EXPECT_EQ(offered, 1);
}
