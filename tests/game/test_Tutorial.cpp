// The how-to-play tutorial, headless: its demonstration played through a
// whole loop of its script, the commands a damaged script may give, and the
// ways it appears: over the first game of a new player, before new games
// unless switched off, and from the options.
#include "base/DiagnosticLog.h"
#include "dialogs/DifficultyDialog.h"
#include "base/FileUtil.h"
#include "modes/GameInterface.h"
#include "app/GloobApp.h"
#include "screens/HowToPlay.h"
#include "screens/MainMenu.h"
#include "dialogs/Options.h"
#include "base/Registry.h"
#include "app/ScriptRunner.h"
#include "TestSupport.h"
#include "screens/TitleScreen.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What the demonstration shows at one moment.
struct Snapshot
{
    std::string colors;
    float x, y, targetX, targetY;
    bool moving;
    int shape;
    int stopped;
    bool operator==(const Snapshot& o) const = default;
};

Snapshot Take(const HowToPlay& h)
{
    return {h.Demo().Colors(),     h.CursorPosition().x, h.CursorPosition().y, h.CursorTarget().x, h.CursorTarget().y,
            h.CursorMoving(),      h.CursorShape(),      h.Script().stopped};
}

std::ostream& operator<<(std::ostream& out, const Snapshot& s)
{
    return out << s.colors << " pointer (" << s.x << ", " << s.y << ") to (" << s.targetX << ", " << s.targetY
               << ") moving " << s.moving << " shape " << s.shape << " stopped " << s.stopped;
}

// Centres of the menu's Zen button and the options' help button on the screen.
constexpr int kZenX = 508, kZenY = 436;
constexpr int kPlayX = 400, kPlayY = 476;
} // namespace

class TutorialTest : public HeadlessTest
{
protected:
    void TearDown() override
    {
        app.reset();
        gLog.SetQuiet(false);
        HeadlessTest::TearDown();
    }

    void Start(const std::string& script = "")
    {
        LaunchOptions options;
        options.headless = true;
        options.silent = true;
        options.dataFolder = data.path;
        if (!script.empty())
        {
            auto runner = std::make_shared<ScriptRunner>();
            std::string error;
            ASSERT_TRUE(runner->Parse(script + "\n5000 quit\n", error)) << error;
            options.script = runner;
        }
        app = std::make_unique<GloobApp>(options);
        app->Startup();
    }

    // Runs whole updates until the condition holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000)
    {
        for (int i = 0; i < limit && !app->IsQuitting(); i++)
        {
            if (done()) return true;
            app->Update();
            app->GameUpdate();
        }
        return done();
    }

    void Click(float x, float y)
    {
        app->MouseMove(int(x), int(y));
        app->MouseDown(int(x), int(y), -1);
        app->MouseUp(int(x), int(y), -1);
    }
    void ClickButton(const Button& b)
    {
        const Rect& r = b.GetRect();
        Click(r.x + r.width / 2, r.y + r.height / 2);
    }

    void SetSetting(const std::string& key, bool value)
    {
        // Through the running game's settings, which hold what it reads.
        app->SettingsFile().SetBool(key, value);
        app->SettingsFile().Save();
    }
    bool GetSetting(const std::string& key)
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\config.cfg"));
        settings.readOnly = true;
        return settings.GetBool(key);
    }

    HowToPlay* Tutorial() { return static_cast<HowToPlay*>(app->screens.howToPlay); }
    // Every tutorial gadget in the top manager, shown or waiting.
    int TutorialGadgets()
    {
        int n = 0;
        for (int i = 0; i < app->gadgets.Count(); i++)
            if (dynamic_cast<HowToPlay*>(app->gadgets.GetGadget(i)) && !app->gadgets.GetGadget(i)->IsKilled()) n++;
        return n;
    }

    // Zen from the menu: no questions stand in the way.
    MainMenu* ChooseZen()
    {
        app->profiles.AddProfile("Ann");
        app->screens.GoToMainMenu();
        auto* menu = static_cast<MainMenu*>(app->screens.mainMenu);
        RunUntil([] { return false; }, 2);
        Click(kZenX, kZenY);
        return menu;
    }

    std::unique_ptr<GloobApp> app;
};

// ---------------------------------------------------------------------------
// The demonstration

TEST_F(TutorialTest, DemonstrationPlaysItsScenesAndEndsWhereItStarted)
{
    Start();
    HowToPlay tutorial(app.get(), true, false);
    const Snapshot start = Take(tutorial);
    // The first step put the pointer home, showing the pointing hand, on its way to the first gloob.
    EXPECT_EQ(start.colors, DemoBoard::kStartPosition);
    EXPECT_EQ(start, (Snapshot{"3601520340744260", 522, 141, 361, 305, true, 1, 1}));

    // The board after each scene, as the next scene (or the fade) begins.
    const std::vector<std::string> afterScene = {
        "3131521342744660",
        "6431611332275660",
        "4121343331175220",
        "4173312734305223",
    };
    std::vector<std::string> seen;
    bool wasMoving = true, wasResetting = false, sawFirstDrag = false;
    int arrived = -1;
    for (int update = 1; update < 5000 && seen.size() < afterScene.size(); update++)
    {
        tutorial.Update();
        const bool moving = tutorial.CursorMoving();
        // The statement after a move runs only once the pointer has arrived.
        if (wasMoving && !moving) arrived = update;
        if (moving)
        {
            EXPECT_GT(tutorial.Script().stopped, 0);
        }
        if (update == arrived)
        {
            EXPECT_EQ(tutorial.Script().sleepTicks, 0) << "nothing after the move ran yet";
        }
        if (update == arrived + 1)
        {
            EXPECT_EQ(tutorial.Script().sleepTicks, 100) << "the sleep after the move, one update on";
        }
        // Scene 1's drag: column 1 turned up by one makes a group of three.
        if (!sawFirstDrag && tutorial.Demo().ColorAt(1, 0) != 6 && !tutorial.Demo().IsDragging())
        {
            sawFirstDrag = true;
            EXPECT_EQ(tutorial.Demo().Colors().substr(0, 8), "32015003");
            EXPECT_EQ(tutorial.Demo().ColorAt(1, 2), 2);
            EXPECT_EQ(tutorial.Demo().ColorAt(1, 3), 6);
        }
        if ((!wasMoving && moving) || (!wasResetting && tutorial.Resetting()))
        {
            EXPECT_EQ(tutorial.Demo().FallingCount(), 0);
            seen.push_back(tutorial.Demo().Colors());
        }
        wasMoving = moving;
        wasResetting = tutorial.Resetting();
    }
    EXPECT_TRUE(sawFirstDrag);
    EXPECT_EQ(seen, afterScene);
    EXPECT_GT(tutorial.EffectCount(), 0) << "the last pops still sparkle";

    // The fade: half way the board and pointer are back at the start, at the end the script replays.
    ASSERT_TRUE(tutorial.Resetting());
    while (tutorial.Resetting() && tutorial.ResetFade() < HowToPlay::kResetTicks / 2) tutorial.Update();
    EXPECT_EQ(tutorial.Demo().Colors(), DemoBoard::kStartPosition);
    EXPECT_EQ(tutorial.CursorPosition().x, HowToPlay::kCursorHomeX);
    EXPECT_EQ(tutorial.CursorPosition().y, HowToPlay::kCursorHomeY);
    EXPECT_EQ(tutorial.EffectCount(), 0);
    while (tutorial.Resetting()) tutorial.Update();
    EXPECT_EQ(Take(tutorial), start);

    // And again, indefinitely: the second loop reaches its first group as well.
    bool litAgain = false;
    for (int update = 0; update < 1500 && !litAgain; update++)
    {
        tutorial.Update();
        litAgain = tutorial.Demo().IsLit(2, 0) && tutorial.Demo().Glow() > 0;
    }
    EXPECT_TRUE(litAgain);
    EXPECT_EQ(tutorial.Demo().Colors().substr(0, 8), "32015003");
}

TEST_F(TutorialTest, LitGroupGlowsUpToHalfAndPopFlashesFade)
{
    Start();
    HowToPlay tutorial(app.get(), true, false);
    // Runs until the first group is lit, then watches its glow.
    for (int i = 0; i < 1000 && tutorial.Demo().Glow() == 0; i++) tutorial.Update();
    ASSERT_GT(tutorial.Demo().Glow(), 0);
    EXPECT_FLOAT_EQ(tutorial.Demo().Glow(), DemoBoard::kGlowStep);
    for (int i = 0; i < 40; i++) tutorial.Update();
    EXPECT_FLOAT_EQ(tutorial.Demo().Glow(), DemoBoard::kGlowMax);
    EXPECT_TRUE(tutorial.Demo().IsLit(2, 0) && tutorial.Demo().IsLit(1, 1) && tutorial.Demo().IsLit(2, 1));
    // Cleared before the pop; the pop empties the cells that the falls then fill.
    for (int i = 0; i < 1000 && tutorial.Demo().HasGloob(2, 0); i++) tutorial.Update();
    EXPECT_FALSE(tutorial.Demo().IsLit(2, 0));
    EXPECT_FALSE(tutorial.Demo().HasGloob(1, 1));
    EXPECT_EQ(tutorial.Demo().FallingCount(), 4);
    EXPECT_GT(tutorial.EffectCount(), 0);
    for (int i = 0; i < 60; i++) tutorial.Update();
    EXPECT_EQ(tutorial.Demo().FallingCount(), 0);
    EXPECT_EQ(tutorial.Demo().Colors().substr(0, 8), "31315213");
}

// ---------------------------------------------------------------------------
// A damaged script

TEST_F(TutorialTest, WrongCommandsAreReportedAndChangeNothing)
{
    Start();
    gLog.SetQuiet(true);
    HowToPlay tutorial(app.get(), true, false);
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* report;
    };
    const Case cases[] = {
        {"Explode", {"1"}, "unknown command"},
        {"dragv", {"1", "80"}, "unknown command"},
        {"DragV", {"1"}, "takes 2 arguments, not 1"},
        {"ClearHilite", {""}, "takes 0 arguments"},
        {"DragV", {"1", ""}, "is not a number"},
        {"DragV", {"1", "8-0"}, "is not a number"},
        {"MoveMouseTo", {"1e3", "5"}, "is not a number"},
        {"DragH", {"4", "80"}, "cannot drag line 4"},
        {"DragV", {"1.5", "80"}, "cannot drag line 1.5"},
        {"DragV", {"0", "999999"}, "cannot drag"},
        {"Hilite", {"-1", "0"}, "not a cell"},
        {"PopGloob", {"0", "4"}, "not a cell"},
        {"DropGloob", {"0", "0", "7"}, "not a row"},
        {"DropNewGloob", {"0", "-1", "0", "9"}, "cannot drop colour 9"},
        {"DropNewGloob", {"0", "-500", "0", "1"}, "cannot drop"},
        {"SetCursorShape", {"2"}, "neither 0 nor 1"},
        {"PositionMouse", {"100000", "0"}, "too far off"},
    };
    const Snapshot before = Take(tutorial);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tutorial.Execute(c.name, int(c.arguments.size()), c.arguments.data()), "0");
        EXPECT_NE(gLog.LastLine().find(c.report), std::string::npos) << gLog.LastLine();
        EXPECT_EQ(Take(tutorial), before);
        EXPECT_FALSE(tutorial.Demo().IsDragging());
        EXPECT_EQ(tutorial.Demo().FallingCount(), 0);
    }

    // Commands that need a gloob report an empty cell.
    const std::string cell[] = {"1", "1"};
    tutorial.Execute("PopGloob", 2, cell);
    ASSERT_FALSE(tutorial.Demo().HasGloob(1, 1));
    tutorial.Execute("PopGloob", 2, cell);
    EXPECT_NE(gLog.LastLine().find("is empty"), std::string::npos);
    const std::string drop[] = {"1", "1", "3"};
    tutorial.Execute("DropGloob", 3, drop);
    EXPECT_NE(gLog.LastLine().find("is empty"), std::string::npos);
    EXPECT_EQ(tutorial.Demo().FallingCount(), 0);
}

TEST_F(TutorialTest, AnimationsHoldTheScriptOnceEachAndASecondDragIsRefused)
{
    Start();
    gLog.SetQuiet(true);
    HowToPlay tutorial(app.get(), true, false);
    ASSERT_EQ(tutorial.Script().stopped, 1) << "the first move is under way";
    // A second move only changes where the pointer goes: 222 pixels at 2 an update.
    const std::string to[] = {"300", "141"};
    tutorial.Execute("MoveMouseTo", 2, to);
    EXPECT_EQ(tutorial.Script().stopped, 1);
    for (int i = 0; i < 110; i++) tutorial.Update();
    EXPECT_TRUE(tutorial.CursorMoving());
    tutorial.Update();
    EXPECT_FALSE(tutorial.CursorMoving());
    EXPECT_EQ(tutorial.Script().stopped, 0);
    EXPECT_EQ(tutorial.CursorPosition().x, 300);

    // A drag holds the script once; a second one meanwhile is refused.
    const std::string drag[] = {"0", "80"};
    tutorial.Execute("DragV", 2, drag);
    EXPECT_EQ(tutorial.Script().stopped, 1);
    tutorial.Execute("DragH", 2, drag);
    EXPECT_EQ(tutorial.Script().stopped, 1);
    EXPECT_NE(gLog.LastLine().find("already being dragged"), std::string::npos);
    for (int i = 0; i < 79; i++) tutorial.Update();
    EXPECT_TRUE(tutorial.Demo().IsDragging());
    tutorial.Update();
    EXPECT_FALSE(tutorial.Demo().IsDragging());
    EXPECT_EQ(tutorial.Script().stopped, 0);
    EXPECT_EQ(tutorial.CursorPosition().x, 300);
    EXPECT_EQ(tutorial.CursorPosition().y, 141 + 80) << "the drag carried the pointer down";
    EXPECT_EQ(tutorial.Demo().ColorAt(0, 1), 3) << "column 0 turned down by one";
    EXPECT_EQ(tutorial.Demo().ColorAt(0, 0), 4) << "and wrapped round";
}

// ---------------------------------------------------------------------------
// Where it appears

TEST_F(TutorialTest, FirstStartShowsTheFirstGameFormOverTheFirstClassicGame)
{
    WriteFileText(data / "Fonts/bauhaus9316.txt", "Define CharList ('B', 'o', 'b')\r\nDefine WidthList (20, 8, 8)\r\n");
    Start("10 text Bob\n20 key Return");
    auto* title = static_cast<TitleScreen*>(app->screens.titleScreen);
    ASSERT_NE(title, nullptr);
    title->LoadingDone();
    RunUntil([] { return false; }, 2);
    Click(kPlayX, kPlayY);
    ASSERT_EQ(app->profiles.GetCount(), 1);
    ASSERT_TRUE(app->screens.InTransition());
    EXPECT_EQ(Tutorial(), nullptr) << "nothing shows before the game exists";
    EXPECT_EQ(TutorialGadgets(), 1);

    ASSERT_TRUE(RunUntil([&] { return Tutorial() != nullptr; }));
    ASSERT_NE(app->game, nullptr);
    EXPECT_EQ(app->mode, GameMode::Classic);
    HowToPlay* tutorial = Tutorial();
    EXPECT_TRUE(tutorial->FromTitle());
    EXPECT_FALSE(tutorial->IsWaiting());
    EXPECT_TRUE(tutorial->Children()->Contains(&tutorial->playButton));
    EXPECT_FALSE(tutorial->Children()->Contains(&tutorial->skipButton)) << "a first game offers only to play";
    // It lies over the game, which stands still and takes no keys meanwhile.
    EXPECT_TRUE(app->gadgets.IsExclusive());
    EXPECT_EQ(app->gadgets.GetGadget(0), tutorial);
    EXPECT_EQ(app->router.KeyboardFocus(), tutorial);
    RunUntil([] { return false; }, 200);
    EXPECT_FALSE(app->screens.InTransition());
    EXPECT_EQ(Tutorial(), tutorial);

    ClickButton(tutorial->playButton);
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(TutorialGadgets(), 0);
    EXPECT_FALSE(app->gadgets.IsExclusive());
    ASSERT_NE(app->game, nullptr);
    EXPECT_TRUE(app->gadgets.Contains(app->game));
    EXPECT_EQ(app->router.KeyboardFocus(), app->game) << "the game takes the keys back";
    EXPECT_FALSE(GetSetting("SkipTutorial"));
}

TEST_F(TutorialTest, NewGamesShowItUntilTheButtonSwitchesItOff)
{
    Start();
    SetSetting("SkipTutorial", false);
    ChooseZen();
    ASSERT_TRUE(RunUntil([&] { return Tutorial() != nullptr; }));
    HowToPlay* tutorial = Tutorial();
    EXPECT_FALSE(tutorial->FromTitle());
    EXPECT_FALSE(tutorial->FromOptions());
    ASSERT_TRUE(tutorial->Children()->Contains(&tutorial->skipButton));
    EXPECT_EQ(app->mode, GameMode::Zen);

    ClickButton(tutorial->skipButton);
    EXPECT_TRUE(GetSetting("SkipTutorial"));
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(TutorialGadgets(), 0);
    EXPECT_FALSE(app->gadgets.IsExclusive());
    app.reset();

    // Switched off: the next new game comes without it.
    Start();
    ChooseZen();
    ASSERT_TRUE(app->screens.InTransition());
    EXPECT_EQ(TutorialGadgets(), 0);
    ASSERT_TRUE(RunUntil([&] { return !app->screens.InTransition(); }));
    EXPECT_NE(app->game, nullptr);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(TutorialGadgets(), 0);
}

TEST_F(TutorialTest, AWaitingTutorialGoesAwayWhenNoGameComesOrTheScreenChanges)
{
    Start();
    // No transition follows: it gives up at its first update.
    HowToPlay::ShowOverNextGame(app.get(), false);
    EXPECT_EQ(TutorialGadgets(), 1);
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(TutorialGadgets(), 0);
    EXPECT_EQ(Tutorial(), nullptr);

    // Shown over a game, then the screen changes: the new screen shows.
    SetSetting("SkipTutorial", false);
    ChooseZen();
    ASSERT_TRUE(RunUntil([&] { return Tutorial() != nullptr; }));
    app->screens.GoToMainMenu();
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(TutorialGadgets(), 0);
    EXPECT_FALSE(app->gadgets.IsExclusive());
    EXPECT_TRUE(app->gadgets.Contains(app->screens.mainMenu));
}

TEST_F(TutorialTest, HelpFromTheOptionsCoversThemAndGivesThemBack)
{
    Start();
    app->profiles.AddProfile("Ann");
    app->screens.GoToMainMenu();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    RunUntil([] { return false; }, 30);
    const Rect& help = options->helpButton.GetRect();
    Click(help.x + help.width / 2, help.y + help.height / 2);
    HowToPlay* tutorial = Tutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->FromOptions());
    EXPECT_TRUE(app->gadgets.IsExclusive());
    EXPECT_EQ(app->gadgets.GetGadget(0), tutorial);
    EXPECT_FALSE(tutorial->Children()->Contains(&tutorial->skipButton));
    RunUntil([] { return false; }, 50);

    // Escape closes the help, not the options beneath it.
    app->KeyChar(27);
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_FALSE(app->gadgets.IsExclusive());
    EXPECT_TRUE(app->gadgets.Contains(options));
    EXPECT_FALSE(options->IsKilled());
    EXPECT_EQ(app->router.KeyboardFocus(), options);

    // Again, closed with its button this time.
    Click(help.x + help.width / 2, help.y + help.height / 2);
    ASSERT_NE(Tutorial(), nullptr);
    ClickButton(Tutorial()->playButton);
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_TRUE(app->gadgets.Contains(options));
    EXPECT_FALSE(GetSetting("SkipTutorial"));
}
