// The star transition: the screen operation runs exactly once, only after the
// star has covered the screen, and the transition ends by itself.
#include "app/GloobApp.h"
#include "TestSupport.h"
#include "screens/TransitionStar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
class TransitionTest : public HeadlessTest
{
protected:
    void Start()
    {
        LaunchOptions options;
        options.headless = true;
        options.silent = true;
        options.seed = 5;
        options.dataFolder = data.path;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
    }
    void Step()
    {
        app->Update();
        app->GameUpdate();
    }
    int CountScreens(const char* debugName)
    {
        int n = 0;
        for (int i = 0; i < app->gadgets.Count(); i++)
        {
            Gadget* g = app->gadgets.GetGadget(i);
            if (!g->IsKilled() && std::strcmp(g->debugName, debugName) == 0) n++;
        }
        return n;
    }
    void TearDown() override
    {
        app.reset();
        HeadlessTest::TearDown();
    }
    std::unique_ptr<GloobApp> app;
};
} // namespace

TEST_F(TransitionTest, RunsItsOperationOnceAfterCoveringThenUncovers)
{
    Start();
    ASSERT_EQ(app->mainMenu, nullptr);
    app->StartTransition(4);
    ASSERT_TRUE(app->InTransition());
    auto* star = dynamic_cast<TransitionStar*>(app->transition);
    ASSERT_NE(star, nullptr);
    // A second request while one runs is dropped.
    app->StartTransition(0);
    EXPECT_EQ(app->transition, star);

    int coveringSteps = 0;
    while (app->mainMenu == nullptr && coveringSteps < 200)
    {
        EXPECT_EQ(star->Phase(), 0);
        Step();
        coveringSteps++;
    }
    ASSERT_NE(app->mainMenu, nullptr) << "the menu never came";
    // 0.1 grows by 8 % a step past 4: about 48 steps of covering.
    EXPECT_GE(coveringSteps, 45);
    EXPECT_LE(coveringSteps, 50);
    EXPECT_EQ(star->Phase(), 1);
    EXPECT_FALSE(star->IsBusy());
    Gadget* menu = app->mainMenu;

    int uncoveringSteps = 0;
    while (app->InTransition() && uncoveringSteps < 200)
    {
        Step();
        uncoveringSteps++;
        EXPECT_EQ(app->mainMenu, menu);
    }
    EXPECT_FALSE(app->InTransition());
    EXPECT_GE(uncoveringSteps, 30);
    EXPECT_LE(uncoveringSteps, 40);
    Step();
    EXPECT_EQ(CountScreens("MainMenu"), 1);
    EXPECT_EQ(CountScreens("TransitionStar"), 0);
}

TEST_F(TransitionTest, ScreenOperationsLeaveOneScreenAndTheRightList)
{
    Start();
    struct Case
    {
        int type;
        GameMode mode;
        bool game;
        HighScoreList* list;
    };
    const Case cases[] = {
        {0, GameMode::Classic, true, &app->classicList},
        {2, GameMode::Speed, true, &app->speedList},
        {1, GameMode::Zen, true, nullptr},
        {0, GameMode::Begloobed, true, nullptr},
        {4, GameMode::Classic, false, nullptr},
    };
    for (const Case& c : cases)
    {
        app->SelectMode(c.mode, Difficulty::Casual, false);
        app->RunScreenOperation(c.type);
        Step();
        EXPECT_EQ(app->game != nullptr, c.game) << c.type;
        EXPECT_EQ(app->mainMenu != nullptr, !c.game) << c.type;
        EXPECT_EQ(app->activeList, c.list) << c.type;
        EXPECT_EQ(CountScreens("GameInterface") + CountScreens("GameInterface_Zen") + CountScreens("MainMenu"), 1)
            << c.type;
        EXPECT_EQ(CountScreens("titlescreen"), 0);
    }
}
