// The game's dialogs driven as a player would: clicks and keys routed through
// the application while the dialogs run their modal loops.
#include "audio/Audio.h"
#include "dialogs/ByeByeDialog.h"
#include "dialogs/ContinueGame.h"
#include "dialogs/CreditsDialog.h"
#include "dialogs/DifficultyDialog.h"
#include "gui/EditBox.h"
#include "base/FileUtil.h"
#include "GameFixture.h"
#include "dialogs/GameMenu.h"
#include "dialogs/GameWillBeSaved.h"
#include "ModalDirector.h"
#include "app/GloobApp.h"
#include "render/Graphics.h"
#include "base/IOBuffer.h"
#include "base/Point.h"
#include "render/Image.h"
#include "dialogs/NewProfileDialog.h"
#include "dialogs/OKDialog.h"
#include "dialogs/Options.h"
#include "PlatformGraphics.h"
#include "dialogs/ProfilesDialog.h"
#include "base/Registry.h"
#include "gui/Slider.h"
#include "dialogs/YesNoDialog.h"
#include "screens/HighScores.h"
#include "screens/MainMenu.h"
#include "screens/TrophyRoom.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Director = ModalDirector;

// The topmost live gadget of the application, or null.
Gadget* Topmost(App* app)
{
    for (int i = app->gadgets.Count() - 1; i >= 0; i--)
    {
        Gadget* g = app->gadgets.GetGadget(i);
        if (g && !g->IsKilled()) return g;
    }
    return nullptr;
}

template <class T> T* FindLive(App* app)
{
    for (int i = 0; i < app->gadgets.Count(); i++)
        if (auto* g = dynamic_cast<T*>(app->gadgets.GetGadget(i)); g && !g->IsKilled()) return g;
    return nullptr;
}
} // namespace

class DialogTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        WriteFont("Fonts/bauhaus9316");
    }
    void TearDown() override
    {
        director.reset();
        platform::SetHeadlessDesktop(1024, 768, 32, {{640, 480}, {800, 600}, {1024, 768}});
        GameFixture::TearDown();
    }

    // The dialogs' font: every printable ASCII character an 8 x 12 box, advance 10.
    void WriteFont(const std::string& folder)
    {
        IOBuffer out;
        out.WriteInt(1);
        out.WriteInt(126 - 32 + 1);
        for (int c = 32; c <= 126; c++)
        {
            int slot = c - 32;
            out.WriteByte(uint8_t(c));
            out.WriteInt(0);
            out.WriteFloat(float((slot % 20) * 12));
            out.WriteFloat(float((slot / 20) * 14));
            out.WriteFloat(7);
            out.WriteFloat(11);
            out.WriteInt(10);
            out.WriteInt(1);
            out.WriteInt(2);
        }
        std::filesystem::create_directories(data / folder);
        ASSERT_TRUE(out.SaveToFile(data / (folder + "/font.description")));
        Image page(256, 256);
        for (int i = 0; i < 256 * 256; i++) page.Pixels()[i] = 0xFFFFFFFFu;
        ASSERT_TRUE(page.SavePNG(data / (folder + "/data0.png")));
    }

    void StartApp()
    {
        LaunchOptions options;
        options.headless = true;
        options.silent = true;
        options.seed = 99;
        options.dataFolder = data.path;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
        // The virtual clock ran on through earlier tests: no catch-up of those updates.
        app->ResetTiming();
        director = std::make_unique<Director>();
    }

    // Ends the running application as the program does (Quit saves everything,
    // then it is destroyed) and starts a new one on the same data folder.
    void RestartApp()
    {
        director.reset();
        app->Quit();
        app.reset();
        StartApp();
    }

    // Runs whole passes of the main loop until `updates` more updates ran.
    void RunUpdates(int updates)
    {
        int target = app->UpdateCount() + updates;
        while (app->UpdateCount() < target && !app->IsQuitting()) app->Tick();
    }

    // A left click at a screen point, as the window system would deliver it.
    void Click(int x, int y)
    {
        app->MouseMove(x, y);
        app->MouseDown(x, y, -1);
        app->MouseUp(x, y, -1);
    }

    // A key press as the window system delivers it: the key, then the
    // character that Enter and Escape type.
    void PressKey(int vk)
    {
        app->KeyDown(vk);
        if (vk == platform::VkReturn || vk == platform::VkEscape) app->KeyChar(vk);
        app->KeyUp(vk);
    }

    bool Shows(Gadget* g) const { return app->gadgets.Contains(g); }

    std::unique_ptr<Director> director;
};

// ---------------------------------------------------------------- message dialogs

TEST_F(DialogTest, YesAndNoAnswerOnlyInsideTheirCircles)
{
    StartApp();
    constexpr int kMissed = 42;
    struct Case
    {
        int x, y, expected;
    };
    const Case cases[] = {
        {323, 406, 1},            // Yes centre
        {477, 406, 0},            // No centre
        {323 + 36, 406, kMissed}, // just outside Yes
        {323 + 24, 406 + 24, 1},  // inside the circle near its rim
        {323 + 26, 406 + 26, kMissed},  // inside the box around Yes, outside its circle
        {477 - 34, 406, 0},
        {400, 406, kMissed},      // between the two
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
        auto* dialog = new YesNoDialog(app.get(), true);
        dialog->SetText("Really?");
        director->After(2, [&] { Click(c.x, c.y); });
        director->After(10, [&] {
            if (dialog->InModalLoop()) dialog->EndModal(kMissed);
        });
        EXPECT_EQ(dialog->Run(), c.expected);
        RunUpdates(30);
        EXPECT_FALSE(Shows(dialog));
    }
}

TEST_F(DialogTest, OkDialogClosesOnItsButtonOrKeys)
{
    StartApp();
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"OK clicked", [&] { Click(400, 406); }},
        {"Enter", [&] { PressKey(platform::VkReturn); }},
        {"Escape", [&] { PressKey(platform::VkEscape); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* dialog = new OKDialog(app.get(), false);
        dialog->SetText("Something happened.");
        director->After(2, c.act);
        director->After(10, [&] {
            if (dialog->InModalLoop()) dialog->EndModal(-1);
        });
        EXPECT_EQ(dialog->Run(), 1);
        RunUpdates(30);
    }
    // A click beside the round button does nothing.
    auto* dialog = new OKDialog(app.get(), false);
    director->After(2, [&] { Click(400 + 30, 406 + 30); });
    director->After(10, [&] {
        if (dialog->InModalLoop()) dialog->EndModal(-1);
    });
    EXPECT_EQ(dialog->Run(), -1);
}

// Every small modal dialog answers the same way whichever way it is closed:
// each button and key gives its dialog's own answer, a dialog killed while it
// waits gives its "nothing chosen" answer, and a key that means nothing there
// leaves the question open. Clicks wait until the sliding dialogs are in place.
TEST_F(DialogTest, EachModalDialogAnswersItsButtonsKeysAndAKill)
{
    StartApp();
    constexpr int kStillOpen = 42;
    enum class Act
    {
        First,   // click the first (left or only) button
        Second,  // click the second button
        Enter,
        Escape,
        Space,   // the typed space character
        Kill,    // the dialog is killed while it waits
    };
    struct Kind
    {
        const char* name;
        std::function<Gadget*()> make;
        std::function<int(Gadget*)> run;
        Point first, second;  // button centres (second: none when equal to first)
    };
    const Kind kinds[] = {
        {"yes/no", [&] { return new YesNoDialog(app.get(), true); },
         [](Gadget* g) { return static_cast<YesNoDialog*>(g)->Run(); }, {323, 406}, {477, 406}},
        {"ok", [&] { return new OKDialog(app.get(), true); },
         [](Gadget* g) { return static_cast<OKDialog*>(g)->Run(); }, {400, 406}, {400, 406}},
        {"game will be saved", [&] { return new GameWillBeSaved(app.get()); },
         [](Gadget* g) { return static_cast<GameWillBeSaved*>(g)->Run(); },
         {GameWillBeSaved::kOkX, GameWillBeSaved::kOkY}, {GameWillBeSaved::kOkX, GameWillBeSaved::kOkY}},
        {"continue", [&] { return new ContinueGame(app.get()); },
         [](Gadget* g) { return static_cast<ContinueGame*>(g)->Run(); }, {ContinueGame::kYesX, ContinueGame::kButtonY},
         {ContinueGame::kNoX, ContinueGame::kButtonY}},
        {"difficulty", [&] { return new DifficultyDialog(app.get()); },
         [](Gadget* g) { return static_cast<DifficultyDialog*>(g)->Run(); },
         {DifficultyDialog::kCasualX, DifficultyDialog::kButtonY}, {DifficultyDialog::kExpertX, DifficultyDialog::kButtonY}},
    };
    struct Case
    {
        const char* kind;
        Act act;
        int expected;
    };
    const Case cases[] = {
        {"yes/no", Act::First, 1},          {"yes/no", Act::Second, 0},
        {"yes/no", Act::Enter, 1},          {"yes/no", Act::Escape, 0},
        {"yes/no", Act::Space, kStillOpen}, {"yes/no", Act::Kill, 0},
        {"ok", Act::First, 1},              {"ok", Act::Enter, 1},
        {"ok", Act::Escape, 1},             {"ok", Act::Space, 1},
        {"ok", Act::Kill, 0},
        {"game will be saved", Act::First, 1},  {"game will be saved", Act::Enter, 1},
        {"game will be saved", Act::Escape, 1}, {"game will be saved", Act::Space, 1},
        {"game will be saved", Act::Kill, 1},
        {"continue", Act::First, 1},          {"continue", Act::Second, 0},
        {"continue", Act::Enter, 1},          {"continue", Act::Escape, ModalDialog::kBackedOut},
        {"continue", Act::Space, kStillOpen}, {"continue", Act::Kill, 0},
        {"difficulty", Act::First, 0},           {"difficulty", Act::Second, 1},
        {"difficulty", Act::Escape, ModalDialog::kBackedOut}, {"difficulty", Act::Space, kStillOpen},
        {"difficulty", Act::Kill, 0},
    };
    for (const Case& c : cases)
    {
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (std::string(k.name) == c.kind) kind = &k;
        ASSERT_NE(kind, nullptr) << c.kind;
        SCOPED_TRACE(testing::Message() << c.kind << ", act " << int(c.act));
        // Keys answer as they do before the focus ring shows (once shown,
        // Enter and Space press the focused button instead).
        Gadget::ShowFocusRing(false);
        Gadget* dialog = kind->make();
        director->After(40, [&, dialog] {
            switch (c.act)
            {
            case Act::First: Click(int(kind->first.x), int(kind->first.y)); break;
            case Act::Second: Click(int(kind->second.x), int(kind->second.y)); break;
            case Act::Enter: PressKey(platform::VkReturn); break;
            case Act::Escape: PressKey(platform::VkEscape); break;
            case Act::Space: app->KeyChar(' '); break;
            case Act::Kill: dialog->Kill(); break;
            }
        });
        bool leftOpen = false, returned = false;
        director->After(50, [&, dialog] {
            if (returned) return;  // answered (a killed dialog may be gone already)
            leftOpen = dialog->InModalLoop();
            if (leftOpen) dialog->EndModal(kStillOpen);
        });
        const int answer = kind->run(dialog);
        returned = true;
        EXPECT_EQ(leftOpen ? kStillOpen : answer, c.expected);
        RunUpdates(30);
        EXPECT_FALSE(Shows(dialog)) << "faded out and gone";
    }
}

// Every control a player can reach on a screen or dialog carries a command
// its owner acts on: a control left without one would do nothing when used,
// and two buttons with one command would do the same thing.
TEST_F(DialogTest, EveryReachableControlCarriesItsOwnCommand)
{
    StartApp();
    app->profiles.AddProfile("Tester");
    struct Case
    {
        const char* name;
        std::function<Gadget*()> make;
    };
    const Case cases[] = {
        {"options", [&] { return new Options(app.get()); }},
        {"game menu", [&] { return new GameMenu(app.get()); }},
        {"profiles", [&] { return new ProfilesDialog(app.get()); }},
        {"new profile", [&] { return new NewProfileDialog(app.get()); }},
        {"credits", [&] { return new CreditsDialog(app.get()); }},
        {"main menu", [&] { return new MainMenu(app.get()); }},
        {"trophy room", [&] { return new TrophyRoom(app.get(), false, 0); }},
        {"high scores", [&] { return new HighScores(app.get()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Gadget* screen = c.make();
        app->gadgets.Add(screen);
        std::vector<Gadget*> controls = screen->FocusOrder();
        EXPECT_FALSE(controls.empty());
        std::map<int, int> buttonsPerCommand;
        for (Gadget* control : controls)
        {
            if (!control) continue;
            EXPECT_NE(control->command, 0) << control->debugName << " at " << control->GetRect().x << ", "
                                           << control->GetRect().y;
            if (dynamic_cast<Button*>(control)) buttonsPerCommand[control->command]++;
        }
        for (const auto& [command, count] : buttonsPerCommand) EXPECT_EQ(count, 1) << "command " << command;
        screen->Kill();
        RunUpdates(2);
    }
}

TEST_F(DialogTest, AnswerComesBeforeTheFadeAndASecondDialogMayOpenMeanwhile)
{
    StartApp();
    auto* first = new YesNoDialog(app.get(), true);
    director->After(2, [&] { PressKey(platform::VkReturn); });
    EXPECT_EQ(first->Run(), 1);
    // Answered, still fully visible: the fade-out happens in the coming updates.
    ASSERT_TRUE(Shows(first));
    EXPECT_FALSE(first->IsKilled());
    EXPECT_FLOAT_EQ(first->fade, 1);
    EXPECT_TRUE(first->clickThrough);

    auto* second = new YesNoDialog(app.get(), false);
    director->After(3, [&] {
        EXPECT_LT(first->fade, 1);  // the first still fades under the second
        Click(477, 406);
    });
    EXPECT_EQ(second->Run(), 0);
    RunUpdates(25);
    EXPECT_FALSE(Shows(first));
    EXPECT_FALSE(Shows(second));
}

TEST_F(DialogTest, FadingDialogStaysUntilItsFadeEnds)
{
    StartApp();
    auto* dialog = new OKDialog(app.get(), true);
    director->After(1, [&] { PressKey(platform::VkReturn); });
    dialog->Run();
    RunUpdates(19);  // 0.05 per update: 20 updates to reach 0
    ASSERT_TRUE(Shows(dialog));
    EXPECT_FALSE(dialog->IsKilled());
    RunUpdates(3);
    EXPECT_FALSE(Shows(dialog));
}

TEST_F(DialogTest, QuitConfirmationQuitsOnlyAfterYesHasFaded)
{
    StartApp();
    auto* bye = new ByeByeDialog(app.get(), true);
    director->After(2, [&] { Click(323, 406); });
    EXPECT_EQ(bye->Run(), 1);
    EXPECT_FALSE(app->IsQuitting());
    RunUpdates(18);
    EXPECT_FALSE(app->IsQuitting());
    RunUpdates(5);
    EXPECT_TRUE(app->IsQuitting());
}

TEST_F(DialogTest, QuitConfirmationNoKeepsRunning)
{
    StartApp();
    auto* bye = new ByeByeDialog(app.get(), true);
    director->After(2, [&] { Click(477, 406); });
    EXPECT_EQ(bye->Run(), 0);
    RunUpdates(30);
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_FALSE(Shows(bye));
}

// A question whose Yes loses something (quitting, deleting a player, a
// restart) starts with the focus on No: Enter, and Escape then Enter, keep
// everything; Yes takes a deliberate move of the keys onto it.
TEST_F(DialogTest, QuestionsThatLoseSomethingFocusTheSafeAnswer)
{
    StartApp();
    struct Case
    {
        const char* name;
        std::function<YesNoDialog*()> make;
        bool yesLoses;
    };
    // The quit question comes last: its Yes ends the run.
    const Case cases[] = {
        {"a harmless question", [&] { return new YesNoDialog(app.get(), true); }, false},
        {"a question marked as losing", [&] {
             auto* q = new YesNoDialog(app.get(), true);
             q->SetYesLoses();
             return q;
         }, true},
        {"quit", [&] { return new ByeByeDialog(app.get(), true); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool ringShown : {false, true})
        {
            SCOPED_TRACE(ringShown ? "keys already in use" : "keys not used yet");
            Gadget::ShowFocusRing(ringShown);
            YesNoDialog* question = c.make();
            EXPECT_EQ(question->DefaultFocus(), c.yesLoses ? &question->noButton : &question->yesButton);
            director->After(5, [&] { PressKey(platform::VkReturn); });
            EXPECT_EQ(question->Run(), c.yesLoses ? 0 : 1) << "Enter answers the focused, safe answer";
            RunUpdates(30);
            EXPECT_FALSE(app->IsQuitting());
        }
        // The keys moved onto Yes choose it on purpose.
        if (c.yesLoses)
        {
            Gadget::ShowFocusRing(true);
            YesNoDialog* question = c.make();
            director->After(5, [&] {
                app->KeyDown(platform::VkLeft);
                app->KeyUp(platform::VkLeft);
                EXPECT_TRUE(question->yesButton.HasVisibleFocus());
                PressKey(platform::VkReturn);
            });
            EXPECT_EQ(question->Run(), 1);
            RunUpdates(30);
        }
    }
    EXPECT_TRUE(app->IsQuitting()) << "Yes to the quit question, chosen with the keys, quits";
    Gadget::ShowFocusRing(false);
}

TEST_F(DialogTest, EscapeThenEnterOnTheMainMenuDoesNotQuit)
{
    StartApp();
    app->profiles.AddProfile("Tester");
    app->screens.GoToMainMenu();
    RunUpdates(60);
    auto* menu = static_cast<MainMenu*>(app->screens.mainMenu);
    ASSERT_NE(menu, nullptr);
    menu->TakeKeyboardFocus();
    bool asked = false;
    director->Always([&] {
        auto* bye = FindLive<ByeByeDialog>(app.get());
        if (!bye || !bye->InModalLoop() || asked) return;
        asked = true;
        PressKey(platform::VkReturn);
    });
    PressKey(platform::VkEscape);
    EXPECT_TRUE(asked) << "Escape on the menu asks whether to quit";
    RunUpdates(40);
    EXPECT_FALSE(app->IsQuitting());
    Gadget::ShowFocusRing(false);
}

TEST_F(DialogTest, SadGloobShakesOnNoAndBlinksOnlyAwayFromIt)
{
    StartApp();
    auto* bye = new ByeByeDialog(app.get(), true);
    bool shookOnEnter = false, shookAgain = false, blinkedOnNo = false, blinkedAway = false;
    director->After(5, [&] { app->MouseMove(477, 406); });
    director->After(6, [&] { shookOnEnter = bye->shake > 0.9f; });
    // Long on No: the countdown of the shake ends and no blink may start.
    director->Always([&] {
        if (director->tick > 20 && director->tick < 2500 && bye->blinkCountdown > 0) blinkedOnNo = true;
    });
    director->After(2500, [&] { app->MouseMove(100, 100); });
    director->Always([&] {
        if (director->tick > 2530 && bye->blinkCountdown > 0) blinkedAway = true;
    });
    director->After(4500, [&] { app->MouseMove(477, 406); });
    director->After(4501, [&] {
        shookAgain = bye->shake > 0.9f;
        bye->EndModal(0);
    });
    EXPECT_EQ(bye->Run(), 0);
    EXPECT_TRUE(shookOnEnter);
    EXPECT_FALSE(blinkedOnNo);
    // With a 1-in-50, later 1-in-200 chance per update, 2000 updates away from No blink.
    EXPECT_TRUE(blinkedAway);
    EXPECT_TRUE(shookAgain);
}

// ---------------------------------------------------------------- profiles

TEST_F(DialogTest, NewProfileTrimsAndCapitalisesTheTypedName)
{
    StartApp();
    auto* dialog = new NewProfileDialog(app.get());
    EXPECT_TRUE(dialog->cancelRemoved);  // no player yet: nothing to cancel to
    EXPECT_TRUE(dialog->cancelButton.disabled);
    director->After(2, [&] {
        for (int c : {' ', ' ', 'b', 'o', 'b', ' ', '\r'}) app->KeyChar(c);
    });
    EXPECT_EQ(dialog->Run(), 0);
    EXPECT_EQ(app->profiles.GetCount(), 1);
    EXPECT_EQ(std::string(app->profiles.GetCurrentName()), "Bob");
}

// A name becomes an entry of a comma-separated list and a folder name: a
// comma is refused like the path characters, typed or pasted alike.
TEST_F(DialogTest, NewProfileRefusesCommasTypedOrPasted)
{
    StartApp();
    auto* dialog = new NewProfileDialog(app.get());
    const int beeps = platform::BeepCount();
    director->After(2, [&] {
        for (int c : {'a', 'n', 'n', ',', 'b', 'o'}) app->KeyChar(c);
        EditBox::pasteDisabled = false;
        platform::SetClipboardText(",b/y");
        dialog->nameBox->caret = int(dialog->nameBox->text.size());
        dialog->nameBox->Paste();
        EditBox::pasteDisabled = true;
        app->KeyChar('\r');
    });
    EXPECT_EQ(dialog->Run(), 0);
    EXPECT_EQ(std::string(app->profiles.GetCurrentName()), "Annboby");
    EXPECT_EQ(platform::BeepCount(), beeps + 2);  // the typed comma, the pasted refusals
}

TEST_F(DialogTest, NewProfileRefusesAnEmptyOrTakenName)
{
    StartApp();
    app->profiles.AddProfile("alice");
    auto* dialog = new NewProfileDialog(app.get());
    EXPECT_FALSE(dialog->cancelRemoved);

    int beeps = platform::BeepCount();
    bool stayedAfterEmpty = false, sawMessage = false, stayedAfterTaken = false;
    // OK with nothing typed: a beep, the box keeps the focus, the dialog stays.
    director->After(2, [&] { Click(334, 425); });
    director->After(5, [&] {
        stayedAfterEmpty = dialog->InModalLoop() && !dialog->closing;
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
        EXPECT_EQ(app->router.KeyboardFocus(), dialog->nameBox.get());
        for (int c : {'A', 'L', 'I', 'C', 'E', '\r'}) app->KeyChar(c);
    });
    // The name exists in another letter case: a message box, answered with Enter.
    director->Always([&] {
        auto* message = dynamic_cast<OKDialog*>(Topmost(app.get()));
        if (message && message->InModalLoop() && !sawMessage)
        {
            sawMessage = true;
            PressKey(platform::VkReturn);
        }
    });
    director->After(40, [&] {
        stayedAfterTaken = dialog->InModalLoop() && !dialog->closing;
        EXPECT_EQ(std::string(dialog->nameBox->text), "ALICE");
        Click(471, 425);  // Cancel
    });
    EXPECT_EQ(dialog->Run(), 0);
    EXPECT_TRUE(stayedAfterEmpty);
    EXPECT_TRUE(sawMessage);
    EXPECT_TRUE(stayedAfterTaken);
    EXPECT_EQ(app->profiles.GetCount(), 1);
    EXPECT_EQ(std::string(app->profiles.GetCurrentName()), "alice");
}

TEST_F(DialogTest, ScrollingKeepsTheSelectionInView)
{
    StartApp();
    for (const char* name : {"Ann", "Ben", "Cid", "Dot", "Eve", "Fay"}) app->profiles.AddProfile(name);
    app->profiles.SelectProfile(0);
    auto* dialog = new ProfilesDialog(app.get());
    EXPECT_EQ(dialog->selected, 0);
    for (int i = 0; i < 4; i++) director->After(2 + i, [&] { Click(530, 351); });  // scroll down
    director->After(10, [&] {
        EXPECT_EQ(dialog->selected, 4);
        EXPECT_EQ(dialog->top, 1);
        for (int i = 0; i < 3; i++) app->KeyDown(platform::VkUp);
        EXPECT_EQ(dialog->selected, 1);
        EXPECT_EQ(dialog->top, 1);
        Click(530, 274);  // scroll up
        EXPECT_EQ(dialog->top, 0);
        Click(451, 435);  // Cancel: nothing chosen
    });
    dialog->Run();
    EXPECT_EQ(std::string(app->profiles.GetCurrentName()), "Ann");
    RunUpdates(3);
    EXPECT_FALSE(Shows(dialog));
}

TEST_F(DialogTest, DoubleClickOnANameChoosesIt)
{
    StartApp();
    for (const char* name : {"Ann", "Ben", "Cid"}) app->profiles.AddProfile(name);
    app->profiles.SelectProfile(0);
    auto* dialog = new ProfilesDialog(app.get());
    director->After(2, [&] {
        int x = 300, y = 273 + 2 * 20 + 10;
        PostMouse(platform::MsgMouseMove, x, y);
        PostMouse(platform::MsgLButtonDown, x, y);
        PostMouse(platform::MsgLButtonUp, x, y);
        PostMouse(platform::MsgLButtonDblClk, x, y);
        PostMouse(platform::MsgLButtonUp, x, y);
    });
    dialog->Run();
    EXPECT_EQ(std::string(app->profiles.GetCurrentName()), "Cid");
}

TEST_F(DialogTest, DeletingTheCurrentPlayerRemovesOnlyTheirFolder)
{
    StartApp();
    for (const char* name : {"Ann", "Ben", "Cid"}) app->profiles.AddProfile(name);
    app->profiles.SelectProfile(0);
    std::string annFolder = platform::ResolvePath(app->profiles.GetProfileFolder());
    WriteFileText(annFolder + "/INFO.CFG", "x");
    app->profiles.SelectProfile(1);
    std::string benFolder = platform::ResolvePath(app->profiles.GetProfileFolder());
    WriteFileText(benFolder + "/INFO.CFG", "x");

    auto* dialog = new ProfilesDialog(app.get());
    ASSERT_EQ(dialog->selected, 1);
    director->Always([&] {
        auto* question = dynamic_cast<YesNoDialog*>(Topmost(app.get()));
        // Yes deletes: it is clicked (Enter answers the safe No).
        if (question && question->InModalLoop()) Click(323, 406);
    });
    director->After(2, [&] { Click(451, 392); });  // Delete, then Yes
    director->After(30, [&] {
        EXPECT_EQ(app->profiles.GetCount(), 2);
        EXPECT_EQ(dialog->selected, app->profiles.GetCurrentIndex());
        Click(339, 435);  // Accept
    });
    dialog->Run();
    EXPECT_FALSE(app->profiles.Exists("Ben"));
    EXPECT_EQ(app->profiles.GetCurrentIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(benFolder));
    EXPECT_TRUE(std::filesystem::exists(annFolder + "/INFO.CFG"));
}

TEST_F(DialogTest, DeletingTheLastPlayerAsksForANewOne)
{
    StartApp();
    app->profiles.AddProfile("Solo");
    auto* dialog = new ProfilesDialog(app.get());
    app->screens.dialog = dialog;
    bool sawNewProfile = false;
    director->Always([&] {
        auto* question = dynamic_cast<YesNoDialog*>(Topmost(app.get()));
        // Yes deletes: it is clicked (Enter answers the safe No).
        if (question && question->InModalLoop()) Click(323, 406);
    });
    director->After(2, [&] { Click(451, 392); });  // Delete, Yes
    director->After(30, [&] {
        EXPECT_EQ(app->profiles.GetCount(), 0);
        EXPECT_EQ(dialog->selected, -1);
        Click(451, 435);  // Cancel without a player asks for one
    });
    director->After(35, [&] {
        auto* ask = FindLive<NewProfileDialog>(app.get());
        sawNewProfile = ask != nullptr;
        if (ask)
        {
            EXPECT_TRUE(ask->cancelRemoved);  // nobody left to go back to
        }
        for (int c : {'n', 'e', 'o', '\r'}) app->KeyChar(c);
    });
    dialog->Run();  // ends with the new player's arrival
    EXPECT_TRUE(sawNewProfile);
    EXPECT_EQ(std::string(app->profiles.GetCurrentName()), "Neo");
    RunUpdates(30);
    EXPECT_EQ(app->screens.dialog, nullptr);
    EXPECT_EQ(FindLive<NewProfileDialog>(app.get()), nullptr);
}

TEST_F(DialogTest, ProfilesDialogEndedWithoutAPlayerLeavesTheNameQuestion)
{
    StartApp();
    app->profiles.AddProfile("Solo");
    auto* dialog = new ProfilesDialog(app.get());
    director->Always([&] {
        auto* question = dynamic_cast<YesNoDialog*>(Topmost(app.get()));
        // Yes deletes: it is clicked (Enter answers the safe No).
        if (question && question->InModalLoop()) Click(323, 406);
    });
    director->After(2, [&] { Click(451, 392); });
    director->After(30, [&] { dialog->EndModal(0); });  // closed from outside
    dialog->Run();
    RunUpdates(3);  // the killed dialog is deleted
    auto* ask = FindLive<NewProfileDialog>(app.get());
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->cancelRemoved);
    // The list on disk no longer names the deleted player.
    Registry config;
    config.readOnly = true;
    config.Load(DataPath("Profiles\\config.cfg"));
    EXPECT_EQ(std::string(config.GetString("Profiles")).find("Solo"), std::string::npos);
    ask->Kill();
}

TEST_F(DialogTest, AcceptAndDeleteWithoutASelectionOnlyExplain)
{
    StartApp();
    app->profiles.AddProfile("Ann");
    auto* dialog = new ProfilesDialog(app.get());
    app->profiles.listChanged = false;
    dialog->selected = -1;
    int messages = 0;
    director->Always([&] {
        auto* message = dynamic_cast<OKDialog*>(Topmost(app.get()));
        if (message && message->InModalLoop() && !message->closing)
        {
            messages++;
            PressKey(platform::VkReturn);
        }
    });
    director->After(2, [&] { Click(339, 435); });   // Accept
    director->After(40, [&] { Click(451, 392); });  // Delete
    director->After(80, [&] {
        EXPECT_TRUE(dialog->InModalLoop());
        dialog->EndModal(0);
    });
    dialog->Run();
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(app->profiles.GetCount(), 1);
}

// ---------------------------------------------------------------- options and menu

TEST_F(DialogTest, OptionsSettingsAreFoundAgainAfterARestart)
{
    StartApp();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    EXPECT_EQ(app->screens.dialog, options);
    RunUpdates(20);

    // Drag each slider's thumb as a player would.
    auto drag = [&](Slider* s, float value) {
        int y = int(s->rect.y + s->rect.height / 2);
        int from = int(s->rect.x + s->ThumbCenter());
        int to = int(s->rect.x + s->thumbWidth / 2 + s->endMargin + value * s->TrackLength());
        app->MouseMove(from, y);
        app->MouseDown(from, y, -1);
        for (int x = from; x != to; x += (to > from ? 1 : -1)) app->MouseDrag(x, y);
        app->MouseDrag(to, y);
        app->MouseUp(to, y, -1);
    };
    drag(options->effectsSlider.get(), 0.25f);
    drag(options->musicSlider.get(), 0.6f);
    EXPECT_NEAR(gAudio.SoundVolume(), 0.25f, 0.01f);  // live
    EXPECT_NEAR(gAudio.MusicVolume(), 0.6f, 0.01f);
    Click(242, 385);  // Colorblind Mode
    EXPECT_TRUE(options->colorBlind);
    EXPECT_FALSE(app->colorBlind);  // applied when the dialog goes away
    Click(399, 473);  // Done
    RunUpdates(30);
    EXPECT_FALSE(Shows(options));
    EXPECT_EQ(app->screens.dialog, nullptr);
    EXPECT_TRUE(app->colorBlind);

    {
        // Written when the dialog closed, not only when the game ends.
        Registry config;
        config.readOnly = true;
        config.Load(DataPath("Profiles\\config.cfg"));
        EXPECT_NEAR(config.GetFloat("Audio::SoundVolume"), 0.25f, 0.01f);
        EXPECT_NEAR(config.GetFloat("Audio::MusicVolume"), 0.6f, 0.01f);
        EXPECT_TRUE(config.GetBool("ColorBlind"));
    }
    RestartApp();
    EXPECT_NEAR(gAudio.SoundVolume(), 0.25f, 0.01f);
    EXPECT_NEAR(gAudio.MusicVolume(), 0.6f, 0.01f);
    EXPECT_TRUE(app->colorBlind);
}

TEST_F(DialogTest, ReducedMotionIsStoredOnlyOnceTheOptionsChangeIt)
{
    StartApp();
    auto stored = [&](bool& value) {
        Registry config;
        config.readOnly = true;
        config.Load(DataPath("Profiles\\config.cfg"));
        if (!config.Has("ReducedMotion")) return false;
        value = config.GetBool("ReducedMotion");
        return true;
    };
    bool value = false;
    // Opened and closed untouched: nothing is stored, the desktop's wish keeps counting.
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    RunUpdates(20);
    Click(399, 473);  // Done
    RunUpdates(30);
    EXPECT_FALSE(stored(value));

    options = new Options(app.get());
    app->gadgets.Add(options);
    RunUpdates(20);
    Click(444, 398);  // Reduced Motion
    EXPECT_TRUE(options->reducedMotion);
    EXPECT_FALSE(app->reducedMotion);  // applied when the dialog goes away
    Click(399, 473);
    RunUpdates(30);
    EXPECT_TRUE(app->reducedMotion);
    ASSERT_TRUE(stored(value));
    EXPECT_TRUE(value);
    RestartApp();
    EXPECT_TRUE(app->reducedMotion);
}

TEST_F(DialogTest, ResolutionsThatDoNotFitFallToTheNextSmaller)
{
    platform::SetHeadlessDesktop(1024, 768, 32, {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}});
    StartApp();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    ASSERT_FALSE(options->safeModeChoice);
    struct Case
    {
        bool fullscreen;
        int chosenWidth, chosenHeight;
        bool off1280, off1024, off800;
        int endWidth;
    };
    // Windowed on a 768-pixel desktop, nothing from 768 pixels up fits with the frame.
    const Case cases[] = {
        {false, 1280, 1024, true, true, false, 800},
        {false, 1024, 768, true, true, false, 800},
        {false, 640, 480, true, true, false, 640},
        {true, 1280, 1024, false, false, false, 1280},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.fullscreen ? "fullscreen " : "windowed ") << c.chosenWidth);
        options->fullscreen = c.fullscreen;
        options->width = c.chosenWidth;
        options->height = c.chosenHeight;
        options->RefreshResolutionButtons();
        EXPECT_EQ(options->res1280.disabled, c.off1280);
        EXPECT_EQ(options->res1024.disabled, c.off1024);
        EXPECT_EQ(options->res800.disabled, c.off800);
        EXPECT_FALSE(options->res640.disabled);
        EXPECT_EQ(options->width, c.endWidth);
        Button* chosen = c.endWidth == 1280 ? &options->res1280
                         : c.endWidth == 800 ? &options->res800
                                             : &options->res640;
        EXPECT_TRUE(chosen->down);
    }
    options->Kill();
}

// Fullscreen covers the desktop without a mode switch and the picture is scaled
// into any window, so a size is offered when the desktop can hold it, whether
// or not the display lists it as a mode (800 x 600 here); a larger one is not.
TEST_F(DialogTest, SizesTheDesktopCannotHoldCannotBeChosen)
{
    platform::SetHeadlessDesktop(1024, 768, 32, {{640, 480}, {1024, 768}});
    StartApp();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    RunUpdates(20);
    options->fullscreen = true;
    options->width = 1280;
    options->height = 1024;
    options->RefreshResolutionButtons();
    EXPECT_TRUE(options->res1280.disabled);
    EXPECT_FALSE(options->res1024.disabled);
    EXPECT_FALSE(options->res800.disabled);
    EXPECT_EQ(options->width, 1024);
    // Clicking a disabled row changes nothing; clicking 800 X 600 chooses it.
    Click(500, 370);
    EXPECT_EQ(options->width, 1024);
    Click(500, 330);
    EXPECT_EQ(options->width, 800);
    EXPECT_EQ(options->height, 600);
    EXPECT_TRUE(options->res800.down);
    EXPECT_FALSE(options->res1024.down);
    options->Kill();
}

TEST_F(DialogTest, HardwareSwitchDeclinedRestartIsKeptForTheNextStart)
{
    StartApp();
    bool wasSafe = gGraphics.IsSafeMode();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    RunUpdates(20);
    Click(242, 355);  // HW Acceleration
    EXPECT_EQ(options->safeModeChoice, !wasSafe);
    bool asked = false;
    director->Always([&] {
        auto* question = dynamic_cast<YesNoDialog*>(Topmost(app.get()));
        if (question && question->InModalLoop() && !asked)
        {
            asked = true;
            PressKey(platform::VkEscape);  // No: not now
        }
    });
    director->After(2, [&] { Click(399, 473); });  // Done
    RunUpdates(40);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Shows(options));
    EXPECT_FALSE(app->IsRestartRequested());
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_EQ(gGraphics.IsSafeMode(), wasSafe);  // the running device stays

    // Opened again in this run, the dialog shows the switch waiting for the next start.
    auto* again = new Options(app.get());
    app->gadgets.Add(again);
    EXPECT_EQ(again->safeModeChoice, !wasSafe);
    again->Kill();
}

TEST_F(DialogTest, TheHardwareQuestionsAreSpelledRight)
{
    // Safe mode recommended for this machine and in use: turning acceleration
    // on asks first, and Done asks about the restart.
    WriteFileText(data / "HardwareTestResults/Hardware.registry", "HWTEST::SafeModeRecommended=1\r\n");
    WriteFileText(data / "Profiles/CONFIG.CFG", "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                                 "DX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    StartApp();
    ASSERT_TRUE(gGraphics.IsSafeModeRecommended());
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    ASSERT_TRUE(options->safeModeChoice);
    RunUpdates(20);
    std::vector<std::string> asked;
    YesNoDialog* lastAsked = nullptr;
    std::string lastText;
    // Safe mode draws into a smaller frame: the pointer arrives in its pixels.
    auto clickAt = [&](float x, float y) {
        Point at = gGraphics.LogicalToWindow(Point(x, y));
        Click(int(std::lround(at.x)), int(std::lround(at.y)));
    };
    director->Always([&] {
        auto* question = dynamic_cast<YesNoDialog*>(Topmost(app.get()));
        if (question && question->InModalLoop() && !question->closing && (question != lastAsked || question->text != lastText))
        {
            std::string text = question->text;
            std::replace(text.begin(), text.end(), '\n', ' ');  // the text as wrapped to the box
            asked.push_back(text);
            lastAsked = question;
            lastText = question->text;
            if (asked.size() == 1) clickAt(323, 406);  // Yes: acceleration on
            else PressKey(platform::VkEscape);                    // not now
        }
    });
    clickAt(242, 355);  // HW Acceleration
    EXPECT_FALSE(options->safeModeChoice);
    director->After(2, [&] { clickAt(399, 473); });  // Done
    RunUpdates(60);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Hardware Acceleration is not recommended for this system.  Turn acceleration on anyway?");
    EXPECT_EQ(asked[1].substr(0, 44), "Changing HW Acceleration requires a restart.");
    EXPECT_FALSE(Shows(options));  // Done closed it
}

TEST_F(DialogTest, GameMenuReturnsWhereThePlayerChose)
{
    StartApp();
    struct Case
    {
        const char* name;
        int x, y, expected;
        bool killedAtOnce;
    };
    const Case cases[] = {
        {"return to game", 400, 277, 0, false},
        {"main menu", 400, 419, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* menu = new GameMenu(app.get());
        director->After(5, [&] { Click(c.x, c.y); });
        EXPECT_EQ(menu->Run(), c.expected);
        EXPECT_EQ(menu->IsKilled(), c.killedAtOnce);
        RunUpdates(30);
        EXPECT_FALSE(Shows(menu));
    }
}

TEST_F(DialogTest, GameMenuOpensOptionsAboveItselfAndEscapeLeadsBack)
{
    StartApp();
    auto* menu = new GameMenu(app.get());
    Options* options = nullptr;
    director->After(5, [&] { Click(400, 349); });
    director->After(6, [&] {
        options = FindLive<Options>(app.get());
        ASSERT_NE(options, nullptr);
        EXPECT_FALSE(options->dimLayer);
        EXPECT_TRUE(menu->InModalLoop());
        PressKey(platform::VkEscape);  // closes the options
    });
    director->After(40, [&] {
        EXPECT_EQ(FindLive<Options>(app.get()), nullptr);
        PressKey(platform::VkEscape);  // back to the game
    });
    EXPECT_EQ(menu->Run(), 0);
}

TEST_F(DialogTest, EscapeLeavesTheInGameMenuWithoutReopeningIt)
{
    StartGame();
    app->ResetTiming();
    director = std::make_unique<Director>();
    int menusAnswered = 0;
    director->Always([&] {
        auto* menu = FindLive<GameMenu>(app.get());
        if (menu && menu->InModalLoop())
        {
            menusAnswered++;
            PressKey(platform::VkEscape);
        }
    });
    game->TakeKeyboardFocus();
    PressKey(platform::VkEscape);  // the game opens its menu; Escape in the menu returns
    EXPECT_EQ(menusAnswered, 1);
    EXPECT_EQ(app->router.KeyboardFocus(), game);
    RunUpdates(30);
    EXPECT_EQ(FindLive<GameMenu>(app.get()), nullptr);
}

// A hint takes back the score and bottle of the last moves: the first hint of
// a game that would cost something says so and asks, with No as the safe
// answer; declined, nothing is taken; once told, hints come without asking.
TEST_F(DialogTest, TheFirstCostlyHintOfAGameSaysWhatItTakesBack)
{
    StartGame();
    app->ResetTiming();
    director = std::make_unique<Director>();
    game->score = 100;
    game->PushUndo();
    game->score = 500;
    int asked = 0;
    director->Always([&] {
        auto* question = FindLive<YesNoDialog>(app.get());
        if (!question || !question->InModalLoop()) return;
        asked++;
        EXPECT_NE(question->text.find("takes back"), std::string::npos) << question->text;
        EXPECT_EQ(question->DefaultFocus(), &question->noButton);
        PressKey(platform::VkReturn);
    });
    game->PressHint();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(game->hintShakeActive) << "declined: no hint";
    EXPECT_TRUE(game->noHintUsed);
    RunUpdates(60);
    EXPECT_EQ(game->score, 500) << "declined: nothing taken back";

    // Told once this game: the next press gives the hint at once.
    game->PressHint();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(game->hintShakeActive);
    EXPECT_FALSE(game->noHintUsed);
    Gadget::ShowFocusRing(false);
}

TEST_F(DialogTest, AHintThatCostsNothingAsksNothing)
{
    StartGame();
    app->ResetTiming();
    director = std::make_unique<Director>();
    int asked = 0;
    director->Always([&] {
        if (auto* question = FindLive<YesNoDialog>(app.get()); question && question->InModalLoop())
        {
            asked++;
            question->EndModal(0);
        }
    });
    game->PressHint();  // no move made yet: nothing to take back
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(game->hintShakeActive);
}

TEST_F(DialogTest, PausedGameResumesOnATypedCharacterOrAnyClick)
{
    StartGame();
    app->ResetTiming();
    struct Case
    {
        const char* name;
        std::function<void()> resume;
    };
    const Case cases[] = {
        {"typed letter", [&] { app->KeyChar('x'); }},
        {"right click", [&] {
             app->MouseDown(100, 100, 1);
             app->MouseUp(100, 100, 1);
         }},
        {"left click", [&] { Click(700, 500); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game->SetPaused(1);
        Gadget* overlay = game->pauseOverlay;
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(app->router.KeyboardFocus(), overlay);
        // Keys that type nothing leave the game paused.
        for (int vk : {int(platform::VkLeft), int(platform::VkF1), int(platform::VkShift)}) app->KeyDown(vk);
        EXPECT_TRUE(game->IsPaused());
        c.resume();
        EXPECT_FALSE(game->IsPaused());
        EXPECT_EQ(game->pauseOverlay, nullptr);
        EXPECT_EQ(app->router.KeyboardFocus(), game);
        RunUpdates(3);
        EXPECT_FALSE(Shows(overlay));
    }
}
