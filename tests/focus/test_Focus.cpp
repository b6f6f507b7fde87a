// Menus and dialogs played with the keys: the order the focus takes, Enter and
// Space pressing the focused button as a click does, Escape backing out, the
// ring hidden by the mouse, and the focus handed to a dialog on top and back.
// The real screens run headless; keys go through the application's input.
#include "audio/Audio.h"
#include "dialogs/ByeByeDialog.h"
#include "gui/Button.h"
#include "modes/GameInterface.h"
#include "dialogs/GameMenu.h"
#include "app/GloobApp.h"
#include "screens/HighScores.h"
#include "screens/MainMenu.h"
#include "game/ModalDirector.h"
#include "dialogs/Options.h"
#include "Platform.h"
#include "dialogs/ProfilesDialog.h"
#include "gui/Slider.h"
#include "TestSupport.h"
#include "screens/TitleScreen.h"
#include "screens/TrophyRoom.h"
#include "dialogs/YesNoDialog.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Director = ModalDirector;

// A screen of its own: two buttons side by side and a toggle under them; it
// records what it is told, in order.
class Panel final : public Gadget
{
public:
    Panel()
    {
        keyNavigation = true;
        SetRect(0, 0, 800, 600);
        left.SetRect(100, 100, 80, 40);
        right.SetRect(300, 100, 80, 40);
        toggle.SetRect(100, 300, 80, 40);
        toggle.toggle = true;
        for (Button* b : {&left, &right, &toggle}) b->SetTarget(this, true);
    }
    ~Panel() override
    {
        for (Button* b : {&left, &right, &toggle}) RemoveChild(b);
    }
    void Notify(void* sender) override { notified.push_back(sender); }
    void OnChar(int key) override { typed.push_back(key); }

    Button left, right, toggle;
    std::vector<void*> notified;
    std::vector<int> typed;
};
} // namespace

class FocusTest : public HeadlessTest
{
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        Gadget::ShowFocusRing(false);
    }
    void TearDown() override
    {
        director.reset();
        app.reset();
        Gadget::ShowFocusRing(false);
        HeadlessTest::TearDown();
    }

    void StartApp()
    {
        LaunchOptions options;
        options.headless = true;
        options.silent = true;
        options.seed = 7;
        options.dataFolder = data.path;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
        app->ResetTiming();
        director = std::make_unique<Director>(30000);
    }

    // The main menu with a player, so that nothing asks for a name over it.
    MainMenu* OpenMenu()
    {
        if (app->profiles.GetCount() == 0)
        {
            app->profiles.AddProfile("Kay");
            app->profiles.SelectProfile(0);
        }
        app->screens.GoToMainMenu();
        return static_cast<MainMenu*>(app->screens.mainMenu);
    }

    // A key as the window delivers it: the key, the character it types, the
    // release; handled at once through the application's input queue.
    void Key(int vk, bool withShift = false)
    {
        if (withShift) app->QueueInput(platform::MsgKeyDown, platform::VkShift, 0);
        app->QueueInput(platform::MsgKeyDown, uint32_t(vk), 0);
        if (vk == platform::VkReturn || vk == platform::VkEscape || vk == platform::VkSpace || vk == platform::VkTab)
            app->QueueInput(platform::MsgChar, uint32_t(vk), 0);
        app->QueueInput(platform::MsgKeyUp, uint32_t(vk), 0);
        if (withShift) app->QueueInput(platform::MsgKeyUp, platform::VkShift, 0);
        app->ProcessInput();
    }

    void ShiftTab() { Key(platform::VkTab, true); }


    // Runs whole passes of the main loop until `updates` more updates ran.
    void RunUpdates(int updates)
    {
        int target = app->UpdateCount() + updates;
        while (app->UpdateCount() < target && !app->IsQuitting()) app->Tick();
    }

    template <class T> T* FindLive()
    {
        for (int i = 0; i < app->gadgets.Count(); i++)
            if (auto* g = dynamic_cast<T*>(app->gadgets.GetGadget(i)); g && !g->IsKilled()) return g;
        return nullptr;
    }

    std::unique_ptr<GloobApp> app;
    std::unique_ptr<Director> director;
};

// ---------------------------------------------------------------- the order

// The menu is read row by row from the top (the buttons' tops), left to
// right: the two upper plates, the welcome panel's button, the two lower
// plates, the corner buttons, the bottom row.
TEST_F(FocusTest, MainMenuTabsThroughItsButtonsByRowsAndWraps)
{
    StartApp();
    MainMenu* menu = OpenMenu();
    ASSERT_EQ(app->router.KeyboardFocus(), menu);
    const std::vector<std::pair<Gadget*, const char*>> order = {
        {&menu->classicButton, "Classic"}, {&menu->mindbenderButton, "Mindbender"},
        {&menu->profileButton, "Change profile"}, {&menu->speedButton, "Speed"},
        {&menu->zenButton, "Zen"}, {&menu->optionsButton, "Options"},
        {&menu->quitButton, "Quit"}, {&menu->highScoresButton, "High scores"},
        {&menu->trophyButton, "Trophies"},
    };

    // Nothing shows for a mouse player; the first key shows the first entry.
    EXPECT_FALSE(Gadget::FocusRingShown());
    EXPECT_FALSE(menu->classicButton.IsHovered());
    Key(platform::VkTab);
    EXPECT_TRUE(Gadget::FocusRingShown());
    EXPECT_EQ(menu->FocusedGadget(), &menu->classicButton);
    EXPECT_TRUE(menu->classicButton.IsHovered()) << "the focused button draws as hovered";

    for (size_t i = 1; i <= order.size(); i++)
    {
        const auto& [gadget, name] = order[i % order.size()];
        SCOPED_TRACE(testing::Message() << "Tab " << i << ": " << name);
        Key(platform::VkTab);
        EXPECT_EQ(menu->FocusedGadget(), gadget);
    }
    // Back to Classic after a full round; Shift+Tab goes the other way round.
    ShiftTab();
    EXPECT_EQ(menu->FocusedGadget(), order.back().first);
    ShiftTab();
    EXPECT_EQ(menu->FocusedGadget(), order[order.size() - 2].first);
}

TEST_F(FocusTest, ArrowsMoveToTheNearestButtonThatWay)
{
    StartApp();
    MainMenu* menu = OpenMenu();
    Key(platform::VkDown);  // shows Classic
    struct Step
    {
        int key;
        Gadget* expected;
        const char* name;
    };
    const Step steps[] = {
        {platform::VkRight, &menu->profileButton, "Classic -> Right -> Change profile"},
        {platform::VkRight, &menu->mindbenderButton, "Change profile -> Right -> Mindbender"},
        // Nothing lies wholly to the right: the nearest centre that way.
        {platform::VkRight, &menu->quitButton, "Mindbender -> Right -> Quit"},
        {platform::VkUp, &menu->mindbenderButton, "Quit -> Up -> Mindbender"},
        {platform::VkDown, &menu->zenButton, "Mindbender -> Down -> Zen"},
        {platform::VkLeft, &menu->speedButton, "Zen -> Left -> Speed"},
        {platform::VkUp, &menu->profileButton, "Speed -> Up -> Change profile (nearer than Classic)"},
        {platform::VkLeft, &menu->classicButton, "Change profile -> Left -> Classic"},
        {platform::VkDown, &menu->speedButton, "Classic -> Down -> Speed"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        Key(s.key);
        EXPECT_EQ(menu->FocusedGadget(), s.expected);
    }
}

TEST_F(FocusTest, DialogsListTheirButtonsInReadingOrder)
{
    StartApp();
    MainMenu* menu = OpenMenu();
    struct Case
    {
        const char* name;
        std::function<Gadget*()> open;
        std::function<std::vector<Gadget*>(Gadget*)> expected;
        std::function<Gadget*(Gadget*)> firstKey;
    };
    app->profiles.AddProfile("Bea");
    app->profiles.AddProfile("Cid");
    const Case cases[] = {
        {"game menu", [&] { return new GameMenu(app.get()); },
         [](Gadget* g) {
             auto* m = static_cast<GameMenu*>(g);
             return std::vector<Gadget*>{&m->returnButton, &m->optionsButton, &m->mainMenuButton};
         },
         [](Gadget* g) { return &static_cast<GameMenu*>(g)->returnButton; }},
        {"yes/no question", [&] { return new YesNoDialog(app.get(), true); },
         [](Gadget* g) {
             auto* q = static_cast<YesNoDialog*>(g);
             return std::vector<Gadget*>{&q->yesButton, &q->noButton};
         },
         [](Gadget* g) { return &static_cast<YesNoDialog*>(g)->yesButton; }},
        {"profiles (three players)",
         [&] {
             app->profiles.SelectProfile(0);
             return new ProfilesDialog(app.get());
         },
         [](Gadget* g) {
             auto* p = static_cast<ProfilesDialog*>(g);
             // The fourth row shows nobody: it is left out.
             return std::vector<Gadget*>{&p->rows[0],   &p->rows[1],     &p->rows[2],        &p->scrollUp,
                                         &p->scrollDown, &p->newButton, &p->deleteButton, &p->acceptButton,
                                         &p->cancelButton};
         },
         // The current player's row.
         [](Gadget* g) { return &static_cast<ProfilesDialog*>(g)->rows[0]; }},
        {"options", [&] { return new Options(app.get()); },
         [&](Gadget* g) {
             auto* o = static_cast<Options*>(g);
             std::vector<Gadget*> v = {&o->languageButton,  o->effectsSlider.get(), o->musicSlider.get(),
                                       &o->windowedBox,      &o->cursorsBox,         &o->hardwareBox,
                                       &o->colorBlindBox,    &o->motionBox};
             // Only the resolutions the dialog offers (not greyed out) take the focus.
             for (Button* r : {&o->res640, &o->res800, &o->res1024, &o->res1280})
                 if (r->GetRect().width > 0 && !r->disabled) v.push_back(r);
             v.push_back(&o->creditsButton);
             if (app->UpdateChecksOffered()) v.push_back(&o->updateButton);
             v.push_back(&o->helpButton);
             v.push_back(&o->doneButton);
             return v;
         },
         [](Gadget* g) { return &static_cast<Options*>(g)->doneButton; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Gadget* dialog = c.open();
        app->gadgets.Add(dialog);
        dialog->TakeKeyboardFocus();
        std::vector<Gadget*> expected = c.expected(dialog);
        EXPECT_EQ(dialog->FocusChain(), expected);
        // The first key shows the default; Tab then follows the order from there.
        Key(platform::VkTab);
        Gadget* first = c.firstKey(dialog);
        EXPECT_EQ(dialog->FocusedGadget(), first);
        auto at = std::find(expected.begin(), expected.end(), first);
        ASSERT_NE(at, expected.end());
        Key(platform::VkTab);
        EXPECT_EQ(dialog->FocusedGadget(), ++at == expected.end() ? expected.front() : *at);
        // The menu under the dialog shows no focus meanwhile.
        EXPECT_FALSE(menu->classicButton.IsHovered());
        dialog->DropKeyboardFocus();
        dialog->Kill();
        RunUpdates(2);
        Gadget::ShowFocusRing(false);
        menu->TakeKeyboardFocus();
    }
}

// ---------------------------------------------------------------- Enter, Space, Escape

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonAsAClickDoes)
{
    StartApp();
    auto* panel = new Panel();
    app->gadgets.Add(panel);
    panel->TakeKeyboardFocus();

    // A click: one notification from the button.
    app->MouseMove(140, 120);
    app->MouseDown(140, 120, -1);
    app->MouseUp(140, 120, -1);
    ASSERT_EQ(panel->notified, std::vector<void*>{&panel->left});

    // Before the ring shows, Enter keeps its old meaning (the screen's own
    // character) and only shows where the focus is.
    Key(platform::VkReturn);
    EXPECT_EQ(panel->notified.size(), 1u);
    EXPECT_EQ(panel->typed, std::vector<int>{13});
    EXPECT_EQ(panel->FocusedGadget(), &panel->left);

    // With the ring shown the keys press the focused button, and the screen
    // no longer gets the character.
    Key(platform::VkRight);
    Key(platform::VkReturn);
    Key(platform::VkSpace);
    EXPECT_EQ(panel->notified, (std::vector<void*>{&panel->left, &panel->right, &panel->right}));
    EXPECT_EQ(panel->typed, std::vector<int>{13});

    // A toggle goes down once, as under the mouse; a disabled button is skipped.
    Key(platform::VkDown);
    EXPECT_EQ(panel->FocusedGadget(), &panel->toggle);
    Key(platform::VkReturn);
    Key(platform::VkReturn);
    EXPECT_EQ(panel->notified.size(), 4u);
    EXPECT_TRUE(panel->toggle.down);
    panel->right.disabled = true;
    Key(platform::VkTab);
    EXPECT_EQ(panel->FocusedGadget(), &panel->left);
    Key(platform::VkTab);
    EXPECT_EQ(panel->FocusedGadget(), &panel->toggle);
}

TEST_F(FocusTest, EnterOnTheFocusedNoAnswersNo)
{
    StartApp();
    auto* question = new YesNoDialog(app.get(), true);
    director->After(2, [&] { Key(platform::VkTab); });
    director->After(3, [&] {
        EXPECT_EQ(question->FocusedGadget(), &question->yesButton);
        Key(platform::VkRight);
        EXPECT_EQ(question->FocusedGadget(), &question->noButton);
        EXPECT_TRUE(question->noButton.IsHovered()) << "the dialog draws No in its hover frame";
        Key(platform::VkReturn);
    });
    EXPECT_EQ(question->Run(), 0);
}

TEST_F(FocusTest, EscapeBacksOutAsTheBackOrCancelButtonDoes)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"game menu returns to the game",
         [&] {
             auto* menu = new GameMenu(app.get());
             director->After(3, [&] { Key(platform::VkEscape); });
             EXPECT_EQ(menu->Run(), 0);
         }},
        {"options close",
         [&] {
             auto* options = new Options(app.get());
             app->gadgets.Add(options);
             Key(platform::VkEscape);
             EXPECT_TRUE(options->closing);
         }},
        {"main menu asks whether to quit",
         [&] {
             OpenMenu();
             bool asked = false;
             director->After(3, [&] {
                 asked = FindLive<ByeByeDialog>() != nullptr;
                 Key(platform::VkEscape);  // and No
             });
             Key(platform::VkEscape);
             EXPECT_TRUE(asked);
             EXPECT_FALSE(app->IsQuitting());
         }},
        {"high scores lead back to the menu",
         [&] {
             app->screens.GoToHighScores();
             auto* scores = static_cast<HighScores*>(app->screens.highScores);
             ASSERT_EQ(app->router.KeyboardFocus(), scores);
             Key(platform::VkEscape);
             EXPECT_TRUE(scores->menuButton.disabled);
             EXPECT_TRUE(app->screens.InTransition());
         }},
        {"trophy room over a game leads back to the game",
         [&] {
             app->profiles.AddProfile("Kay");
             app->profiles.SelectProfile(0);
             app->SelectMode(GameMode::Speed, Difficulty::Casual, false);
             app->StartGame();
             RunUpdates(5);
             ASSERT_NE(app->game, nullptr);
             app->screens.TrophyRoomOverGame();
             auto* room = FindLive<TrophyRoom>();
             ASSERT_NE(room, nullptr);
             RunUpdates(5);
             ASSERT_EQ(app->router.KeyboardFocus(), room);
             Key(platform::VkEscape);
             EXPECT_TRUE(room->backButton.disabled);
             EXPECT_TRUE(app->screens.InTransition());
         }},
        {"trophy room leads back to the menu",
         [&] {
             app->screens.GoToTrophyRoom();
             auto* room = FindLive<TrophyRoom>();
             ASSERT_NE(room, nullptr);
             ASSERT_EQ(app->router.KeyboardFocus(), room);
             Key(platform::VkEscape);
             EXPECT_TRUE(room->backButton.disabled);
         }},
    };
    // Each in a fresh application: a screen change started by one would hold
    // the next (the headless tests never draw the frame it waits for).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        director.reset();
        app.reset();
        StartApp();
        c.run();
    }
}

TEST_F(FocusTest, TitleScreenPlaysOnEnter)
{
    StartApp();
    app->profiles.AddProfile("Kay");
    app->profiles.SelectProfile(0);
    auto* title = static_cast<TitleScreen*>(app->screens.titleScreen);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(app->router.KeyboardFocus(), title);
    Key(platform::VkReturn);
    EXPECT_EQ(app->screens.mainMenu, nullptr) << "Play is not there before loading is done";
    title->LoadingDone();
    Key(platform::VkReturn);
    EXPECT_NE(app->screens.mainMenu, nullptr);
}

// ---------------------------------------------------------------- the mouse and the ring

TEST_F(FocusTest, MovingTheMouseHidesTheRingUntilTheNextKey)
{
    StartApp();
    MainMenu* menu = OpenMenu();
    app->MouseMove(5, 5);
    Key(platform::VkTab);
    Key(platform::VkTab);
    ASSERT_EQ(menu->FocusedGadget(), &menu->mindbenderButton);
    ASSERT_TRUE(menu->mindbenderButton.IsHovered());

    app->MouseMove(6, 5);
    EXPECT_FALSE(Gadget::FocusRingShown());
    EXPECT_FALSE(menu->mindbenderButton.IsHovered());
    // The next key shows the focus where it was, without moving it.
    Key(platform::VkTab);
    EXPECT_TRUE(Gadget::FocusRingShown());
    EXPECT_EQ(menu->FocusedGadget(), &menu->mindbenderButton);
    // A pointer report that did not move (a window event) keeps the ring.
    app->MouseMove(6, 5);
    EXPECT_TRUE(Gadget::FocusRingShown());
}

TEST_F(FocusTest, ADialogOnTopTakesTheFocusAndGivesItBack)
{
    StartApp();
    MainMenu* menu = OpenMenu();
    // The first Tab shows the focus on Classic; then Voda Rezira, Change
    // Profile, Speed, Zen and Options.
    for (int i = 0; i < 6; i++) Key(platform::VkTab);
    ASSERT_EQ(menu->FocusedGadget(), &menu->optionsButton);

    ByeByeDialog* bye = nullptr;
    director->After(3, [&] {
        bye = FindLive<ByeByeDialog>();
        ASSERT_NE(bye, nullptr);
        EXPECT_EQ(app->router.KeyboardFocus(), bye);
        EXPECT_FALSE(menu->optionsButton.IsHovered()) << "only the top dialog shows a focus";
        // The keys are in use: the question shows its default, the safe No, at once.
        EXPECT_EQ(bye->FocusedGadget(), &bye->noButton);
        EXPECT_TRUE(bye->noButton.IsHovered());
        Key(platform::VkReturn);  // No
    });
    Key(platform::VkEscape);  // Quit, asking first
    ASSERT_NE(bye, nullptr);
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_EQ(app->router.KeyboardFocus(), menu);
    EXPECT_EQ(menu->FocusedGadget(), &menu->optionsButton);
    EXPECT_TRUE(menu->optionsButton.IsHovered());
}

// ---------------------------------------------------------------- sliders and the player list

TEST_F(FocusTest, LeftAndRightMoveAFocusedSlider)
{
    StartApp();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    Slider* effects = options->effectsSlider.get();
    effects->value = 0.5f;
    options->SetFocusedGadget(effects);
    Gadget::ShowFocusRing(true);

    Key(platform::VkRight);
    EXPECT_FLOAT_EQ(effects->value, 0.55f);
    EXPECT_FLOAT_EQ(gAudio.SoundVolume(), 0.55f) << "the options are told, as by a drag";
    for (int i = 0; i < 20; i++) Key(platform::VkLeft);
    EXPECT_FLOAT_EQ(effects->value, 0.0f);
    EXPECT_EQ(options->FocusedGadget(), effects);
    // Up and Down leave the slider alone and move the focus.
    Key(platform::VkDown);
    EXPECT_EQ(options->FocusedGadget(), options->musicSlider.get());
    EXPECT_FLOAT_EQ(effects->value, 0.0f);
}

TEST_F(FocusTest, ArrowsOnThePlayerListMoveTheChoiceAndEnterTakesIt)
{
    StartApp();
    for (const char* name : {"Ann", "Bea", "Cid"}) app->profiles.AddProfile(name);
    app->profiles.SelectProfile(0);
    auto* dialog = new ProfilesDialog(app.get());
    director->After(2, [&] {
        Key(platform::VkDown);
        EXPECT_EQ(dialog->selected, 1);
        EXPECT_EQ(dialog->FocusedGadget(), &dialog->rows[1]);
        Key(platform::VkDown);
        Key(platform::VkDown);  // past the last player: the focus leaves the list
        EXPECT_EQ(dialog->selected, 2);
        Gadget* below = dialog->FocusedGadget();
        EXPECT_TRUE(below != &dialog->rows[0] && below != &dialog->rows[1] && below != &dialog->rows[2]);
        // Up from below the list comes back onto the chosen row without changing the choice.
        Key(platform::VkUp);
        EXPECT_EQ(dialog->FocusedGadget(), &dialog->rows[2]);
        EXPECT_EQ(dialog->selected, 2);
    });
    director->After(4, [&] { Key(platform::VkReturn); });  // Enter on the chosen row takes it
    dialog->Run();
    EXPECT_EQ(app->profiles.GetCurrentIndex(), 2);
}
