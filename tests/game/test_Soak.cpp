// Long self-play runs in every mode self-play knows, over many seeds, with the
// board's invariants checked after every settle. Bounded so that CI (and its
// sanitizer build) stays quick; GLOOB_SOAK_SCALE=N runs N times as many seeds
// and updates by hand.
#include "GameFixture.h"

#include "app/SelfPlay.h"

#include <cstdlib>

namespace
{
int Scale()
{
    const char* text = getenv("GLOOB_SOAK_SCALE");
    int scale = text ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
}

struct Counters
{
    PlayStats stats;
    bool operator<=(const Counters& later) const
    {
        const PlayStats& a = stats;
        const PlayStats& b = later.stats;
        return a.moves <= b.moves && a.pops <= b.pops && a.supers <= b.supers && a.fats <= b.fats &&
               a.rainbows <= b.rainbows && a.locks <= b.locks && a.cascades <= b.cascades && a.noMoves <= b.noMoves;
    }
};
} // namespace

class SoakTest : public GameFixture
{
protected:
    // Self-play in the mode for the updates; checks after every settle.
    void Soak(GameMode mode, int seed, int updates)
    {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", seed " << seed);
        StartGame(mode, Difficulty::Casual, seed, false, true);

        GameInterface* current = nullptr;
        int lastScore = 0;
        Counters last;
        int settles = 0;
        for (int i = 0; i < updates; i++)
        {
            app->Update();
            app->GameUpdate();
            GameInterface* g = app->game;
            if (!g || !g->board) continue;
            if (g != current)
            {
                // A new game (after a game over) starts its score from zero.
                current = g;
                lastScore = g->score;
            }
            Board* b = g->board;
            Counters now{app->stats};
            ASSERT_TRUE(last <= now) << "a counter went down at update " << i;
            last = now;
            ASSERT_GE(g->score, lastScore) << "the score fell at update " << i;
            lastScore = g->score;
            if (!b->AtRest() || b->settleCheckPending) continue;
            // The level-end sequence, a trophy, a pause or the end of the game
            // hold the board as it stands; the rules apply to play.
            if (g->ShowsLevelEndDialog() || g->GameOverShown() || g->trophyInProgress || g->IsPaused()) continue;
            settles++;
            ASSERT_FALSE(b->AnyCellEmpty()) << "a hole at update " << i;
            ASSERT_FALSE(b->FindGroups(nullptr, true)) << "a group left standing at update " << i;
            if (!b->HasAnyMove())
            {
                ASSERT_TRUE(g->NoMovesShown() || mode == GameMode::Zen) << "no move and no way on at update " << i;
            }
        }
        EXPECT_GT(settles, 0);
        EXPECT_GT(app->stats.moves, 0) << "self-play made no move";
        EXPECT_FALSE(app->SelfPlayHasStalled()) << "self-play waited for a move that never came";
        app.reset();
    }
};

TEST_F(SoakTest, SelfPlayKeepsTheBoardSoundInEveryMode)
{
    const GameMode modes[] = {GameMode::Classic, GameMode::Speed, GameMode::Zen, GameMode::Begloobed};
    const int scale = Scale();
    for (GameMode mode : modes)
        for (int seed = 1; seed <= 3 * scale; seed++)
        {
            Soak(mode, seed * 7919, 20000 * scale);
            if (HasFatalFailure()) return;
        }
}
