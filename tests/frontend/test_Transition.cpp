// The star transition: the screen operation runs exactly once, only after the
// star has covered the screen, and the transition ends by itself.
#include "app/GloobApp.h"
#include "TestSupport.h"
#include "core/Screens.h"
#include "modes/GameInterface.h"
#include "screens/ScreenDirector.h"
#include "screens/TransitionStar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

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
    ASSERT_EQ(app->screens.mainMenu, nullptr);
    app->screens.StartTransition(ScreenOperation::MainMenu);
    ASSERT_TRUE(app->screens.InTransition());
    auto* star = dynamic_cast<TransitionStar*>(app->screens.transition);
    ASSERT_NE(star, nullptr);
    // A second request while one runs is dropped.
    app->screens.StartTransition(ScreenOperation::StartClassic);
    EXPECT_EQ(app->screens.transition, star);

    int coveringSteps = 0;
    while (app->screens.mainMenu == nullptr && coveringSteps < 200)
    {
        EXPECT_EQ(star->Phase(), 0);
        Step();
        coveringSteps++;
    }
    ASSERT_NE(app->screens.mainMenu, nullptr) << "the menu never came";
    // 0.1 grows by 8 % a step past 4: about 48 steps of covering.
    EXPECT_GE(coveringSteps, 45);
    EXPECT_LE(coveringSteps, 50);
    EXPECT_EQ(star->Phase(), 1);
    EXPECT_FALSE(star->IsBusy());
    Gadget* menu = app->screens.mainMenu;

    int uncoveringSteps = 0;
    while (app->screens.InTransition() && uncoveringSteps < 200)
    {
        Step();
        uncoveringSteps++;
        EXPECT_EQ(app->screens.mainMenu, menu);
    }
    EXPECT_FALSE(app->screens.InTransition());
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
        ScreenOperation type;
        GameMode mode;
        bool game;
        HighScoreList* list;
    };
    const Case cases[] = {
        {ScreenOperation::StartClassic, GameMode::Classic, true, &app->classicList},
        {ScreenOperation::StartSpeed, GameMode::Speed, true, &app->speedList},
        {ScreenOperation::StartZen, GameMode::Zen, true, nullptr},
        {ScreenOperation::StartClassic, GameMode::Begloobed, true, nullptr},
        {ScreenOperation::MainMenu, GameMode::Classic, false, nullptr},
    };
    for (const Case& c : cases)
    {
        app->SelectMode(c.mode, Difficulty::Casual, false);
        app->screens.RunScreenOperation(c.type);
        Step();
        EXPECT_EQ(app->game != nullptr, c.game) << int(c.type);
        EXPECT_EQ(app->screens.mainMenu != nullptr, !c.game) << int(c.type);
        EXPECT_EQ(app->screens.activeList, c.list) << int(c.type);
        EXPECT_EQ(CountScreens("GameInterface") + CountScreens("GameInterface_Zen") + CountScreens("MainMenu"), 1)
            << int(c.type);
        EXPECT_EQ(CountScreens("titlescreen"), 0);
    }
}

namespace
{
// The screen slots that are filled, in a fixed order: "game+trophyRoom".
std::string FilledSlots(const ScreenDirector& s)
{
    std::string out;
    const std::pair<const char*, const void*> slots[] = {
        {"game", s.game},           {"titleScreen", s.titleScreen}, {"mainMenu", s.mainMenu},
        {"highScores", s.highScores}, {"trophyRoom", s.trophyRoom},   {"dance", s.dance},
        {"howToPlay", s.howToPlay}, {"dialog", s.dialog},
    };
    for (const auto& [name, slot] : slots)
        if (slot) out += (out.empty() ? "" : "+") + std::string(name);
    return out;
}
} // namespace

// Each operation, run after the one before it, builds its screen, kills the
// one that showed and leaves exactly the expected slots filled; the game set
// aside under the trophy room stays out of the gadgets until the player goes
// back to it.
TEST_F(TransitionTest, EveryScreenOperationFillsItsSlotAndClearsTheOthers)
{
    Start();
    app->profiles.AddProfile("Tester");  // no first-name question over the menu
    struct Case
    {
        ScreenOperation operation;
        GameMode mode;
        const char* slots;
        const char* front;  // debug name of the one live screen among the gadgets
        bool gameInGadgets;
    };
    const Case cases[] = {
        {ScreenOperation::MainMenu, GameMode::Classic, "mainMenu", "MainMenu", false},
        {ScreenOperation::HighScores, GameMode::Classic, "highScores", "HighScores", false},
        {ScreenOperation::TrophyRoom, GameMode::Classic, "trophyRoom", "TrophyRoom", false},
        {ScreenOperation::Dance, GameMode::Classic, "dance", "Dance", false},
        {ScreenOperation::StartClassic, GameMode::Classic, "game", "GameInterface", true},
        {ScreenOperation::TrophyRoomOverGame, GameMode::Classic, "game+trophyRoom", "TrophyRoom", false},
        {ScreenOperation::BackToGame, GameMode::Classic, "game", "GameInterface", true},
        {ScreenOperation::None, GameMode::Classic, "game", "GameInterface", true},
        {ScreenOperation::StartZen, GameMode::Zen, "game", "GameInterface_Zen", true},
        {ScreenOperation::StartPuzzles, GameMode::Mindbender, "game", "GameInterface_Mindbender", true},
        {ScreenOperation::StartSpeed, GameMode::Speed, "game", "GameInterface", true},
        {ScreenOperation::MainMenu, GameMode::Classic, "mainMenu", "MainMenu", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.operation));
        app->SelectMode(c.mode, Difficulty::Casual, false);
        GameInterface* before = app->game;
        app->screens.RunScreenOperation(c.operation);
        Step();
        EXPECT_EQ(FilledSlots(app->screens), c.slots);
        int live = 0;
        for (int i = 0; i < app->gadgets.Count(); i++)
            if (!app->gadgets.GetGadget(i)->IsKilled()) live++;
        EXPECT_EQ(live, 1) << "one screen among the gadgets";
        EXPECT_EQ(CountScreens(c.front), 1);
        EXPECT_EQ(app->game != nullptr && app->gadgets.Contains(app->game), c.gameInGadgets);
        EXPECT_EQ(app->mode, c.mode) << "the operation runs the mode that was chosen";
        // Going to the trophies and back keeps the same game.
        if (c.operation == ScreenOperation::TrophyRoomOverGame || c.operation == ScreenOperation::BackToGame ||
            c.operation == ScreenOperation::None)
        {
            EXPECT_EQ(app->game, before);
        }
        EXPECT_FALSE(app->screens.InTransition()) << "running an operation starts no transition";
    }
    EXPECT_EQ(app->screens.GamesStarted(), 4);
}

// A screen change asked for from below the screens (a game, a dialog) goes
// through the bound screen flow; with none bound it is ignored, not a crash.
TEST_F(TransitionTest, TheBoundScreensAreTheDirectorAndAnEmptyOneAnswersWithoutIt)
{
    Start();
    EXPECT_EQ(&TheScreens(), &app->screens);
    TheScreens().StartTransition(ScreenOperation::HighScores);
    EXPECT_TRUE(app->screens.InTransition());
    auto* star = dynamic_cast<TransitionStar*>(app->screens.transition);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Operation(), ScreenOperation::HighScores);
    app.reset();
    Screens& none = TheScreens();
    none.StartTransition(ScreenOperation::MainMenu);
    EXPECT_FALSE(none.InTransition());
    EXPECT_EQ(none.Game(), nullptr);
    EXPECT_EQ(none.ActiveList(), nullptr);
}
