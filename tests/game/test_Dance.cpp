// The dance after the puzzle mode: its caption and the burst of dancers after
// it, the number of dancers over a long run, and the way back to the main menu.
#include "FlowSupport.h"

#include "screens/Dance.h"
#include "dialogs/GameMenu.h"
#include "render/Graphics.h"

class DanceTest : public FlowTest
{
protected:
    Dance* StartDance()
    {
        StartGame();
        app->screens.StartTransition(ScreenOperation::Dance);
        if (!RunUntil([&] { return app->screens.dance != nullptr && !app->screens.InTransition(); })) return nullptr;
        return dynamic_cast<Dance*>(app->screens.dance);
    }
};

TEST_F(DanceTest, TheCaptionGoesAfterSevenHundredUpdatesAndTenDancersBurstOut)
{
    Dance* dance = StartDance();
    ASSERT_NE(dance, nullptr);
    // The transition ran a few updates of the screen already; count from a fresh one.
    Dance fresh(app.get());
    ASSERT_GE(fresh.dancers.size(), 3u);
    EXPECT_EQ(fresh.stars.size(), size_t(Dance::kStarCount));
    for (int i = 0; i < 699; i++) fresh.Update();
    EXPECT_TRUE(fresh.introTimer > 0);
    const size_t before = fresh.dancers.size();
    fresh.Update();
    EXPECT_FALSE(fresh.ShowsCaption());
    EXPECT_LE(fresh.introTimer, 0);
    EXPECT_GE(fresh.dancers.size(), before + 10);
}

TEST_F(DanceTest, OverALongRunDancersComeAndGoAndTheirNumberStaysBounded)
{
    Dance* dance = StartDance();
    ASSERT_NE(dance, nullptr);
    const bool safe = gGraphics.IsSafeMode();
    size_t most = 0, least = 1000;
    for (int i = 0; i < 20000; i++)
    {
        dance->Update();
        if (i < 800) continue;
        most = std::max(most, dance->dancers.size());
        least = std::min(least, dance->dancers.size());
        for (const Dance::Dancer& d : dance->dancers)
        {
            ASSERT_GE(d.position.x, -400);
            ASSERT_LT(d.position.x, 1200);
            ASSERT_LE(d.alpha, 0.75f);
            ASSERT_GE(d.colour, 0);
            ASSERT_LT(d.colour, 8);
        }
    }
    if (safe)
    {
        EXPECT_LE(most, 30u);
        EXPECT_GE(least, 6u);
    }
    else
    {
        EXPECT_GT(least, 10u);
    }
    // The first dancers have spiralled off the screen and were let go: the
    // count is not simply everything ever spawned.
    EXPECT_LT(most, 2000u);
}

TEST_F(DanceTest, TheMenuButtonLeadsToTheMainMenuOrBackToTheDance)
{
    Dance* dance = StartDance();
    ASSERT_NE(dance, nullptr);
    for (int answer : {0, 1})
    {
        SCOPED_TRACE(answer);
        // The in-game menu answers: back to the dance, then the main menu.
        bool answered = false;
        Respond([&] {
            for (int i = app->gadgets.Count() - 1; i >= 0 && !answered; i--)
                if (auto* menu = dynamic_cast<GameMenu*>(app->gadgets.GetGadget(i)); menu && menu->InModalLoop())
                {
                    menu->EndModal(answer);
                    answered = true;
                }
        });
        dance->OnCommand(dance->menuButton);
        EXPECT_TRUE(answered);
        Respond(nullptr);
        if (answer == 0)
        {
            const float angle = dance->fieldAngle;
            Step(10);
            ASSERT_EQ(app->screens.dance, dance);
            EXPECT_GT(dance->fieldAngle, angle) << "the dance stayed held after the menu";
        }
    }
    ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr && !app->screens.InTransition(); }));
    EXPECT_EQ(app->screens.dance, nullptr);
}
