// The title screen and the main menu, headless: saved-game checks, the
// profile caption, the bonus button, the settings a click writes and reads,
// and the ways from the title and the menu into a game. Dialogs are answered
// by a script of input steps, as a player would answer them.
#include "dialogs/DifficultyDialog.h"
#include "base/FileUtil.h"
#include "modes/GameInterface.h"
#include "render/Font.h"
#include "app/GloobApp.h"
#include "render/Graphics.h"
#include "base/IOBuffer.h"
#include "screens/MainMenu.h"
#include "base/Object.h"
#include "dialogs/OKDialog.h"
#include "base/Registry.h"
#include "app/ScriptRunner.h"
#include "TestSupport.h"
#include "screens/TitleScreen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// A saved game's opening as the game writes it, and an arbitrary tail.
std::string SaveWith(int32_t magic, const std::string& version)
{
    IOBuffer out;
    out.WriteInt(magic);
    out.WriteString(version);
    out.WriteBool(false);
    out.WriteInt(12345);
    return std::string(reinterpret_cast<const char*>(out.Data()), size_t(out.Size()));
}

// Centres of the menu's buttons and of the dialogs' answers on the screen.
constexpr int kClassicX = 143, kClassicY = 278;
constexpr int kSpeedX = 295, kSpeedY = 436;
constexpr int kZenX = 508, kZenY = 436;
constexpr int kHighScoresX = 145, kHighScoresY = 552;
constexpr int kBonusX = 400, kBonusY = 567;
constexpr int kPlayX = 400, kPlayY = 476;
constexpr int kYesX = 323, kYesY = 406;
} // namespace

class ScreensTest : public HeadlessTest
{
protected:
    void TearDown() override
    {
        app.reset();
        HeadlessTest::TearDown();
    }

    // Starts the application (title screen showing). The script's steps are
    // played as its updates come; a late quit ends any dialog a step missed.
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
            ASSERT_TRUE(runner->Parse(script + "\n3000 quit\n", error)) << error;
            options.script = runner;
        }
        app = std::make_unique<GloobApp>(options);
        app->Startup();
    }

    // A real saved game of the mode as the game writes it, under the given
    // version: a game is started, written to memory and put away again.
    std::string RealSave(GameMode mode, const std::string& version = "1.24")
    {
        app->SelectMode(mode, Difficulty::Casual, false);
        if (mode == GameMode::Zen) app->screens.StartZen();
        else if (mode == GameMode::Speed) app->screens.StartSpeed();
        else app->screens.StartClassic();
        IOBuffer out;
        app->game->WriteRecord(out);
        app->screens.ClearScreens();
        std::string record(reinterpret_cast<const char*>(out.Data()), size_t(out.Size()));
        IOBuffer header;
        header.WriteInt(48813);
        header.WriteString(app->saveVersion);
        IOBuffer wanted;
        wanted.WriteInt(48813);
        wanted.WriteString(version);
        return std::string(reinterpret_cast<const char*>(wanted.Data()), size_t(wanted.Size())) +
               record.substr(size_t(header.Size()));
    }

    // Ends the application as the program does: Quit saves everything, then it goes.
    void Close()
    {
        app->Quit();
        app.reset();
    }

    MainMenu* OpenMenu()
    {
        app->screens.GoToMainMenu();
        return static_cast<MainMenu*>(app->screens.mainMenu);
    }

    TitleScreen* Title() { return static_cast<TitleScreen*>(app->screens.titleScreen); }

    // Runs updates until the condition holds (checked after the input of each
    // update, before the screen transition moves on); false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000)
    {
        for (int i = 0; i < limit && !app->IsQuitting(); i++)
        {
            app->Update();
            if (done()) return true;
            app->GameUpdate();
        }
        return done();
    }

    void Click(int x, int y)
    {
        app->MouseMove(x, y);
        app->MouseDown(x, y, -1);
        app->MouseUp(x, y, -1);
    }

    std::string Setting(const std::string& key)
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\config.cfg"));
        settings.readOnly = true;
        return settings.Has(key) ? std::string(settings.GetString(key)) : std::string("(absent)");
    }

    void SetSetting(const std::string& key, bool value)
    {
        // Through the running game's settings, which hold what it reads.
        app->SettingsFile().SetBool(key, value);
        app->SettingsFile().Save();
    }

    // The current player's saved game of that name, as a real path.
    std::string SaveFile(const char* name) { return platform::ResolvePath(app->profiles.GetProfileFile(name)); }

    // A font with simple widths (capitals 20, small letters 8, the space 6
    // and "~" 12) in place of one of the game's fonts.
    void WriteFont(const std::string& name)
    {
        std::string chars, widths;
        auto add = [&](char c, int w) {
            chars += std::string(chars.empty() ? "" : ", ") + "'" + c + "'";
            widths += std::string(widths.empty() ? "" : ", ") + std::to_string(w);
        };
        for (char c = 'A'; c <= 'Z'; c++) add(c, 20);
        for (char c = 'a'; c <= 'z'; c++) add(c, 8);
        add(' ', 6);
        add('~', 12);
        WriteFileText(data / ("Fonts/" + name + ".txt"),
                      "Define CharList (" + chars + ")\r\nDefine WidthList (" + widths + ")\r\n");
    }

    std::unique_ptr<GloobApp> app;
};

// ---------------------------------------------------------------------------
// Saved games

// The menu's check is the loader's: only a whole record of this version is
// offered; any other file is set aside (never deleted) and the player told.
TEST_F(ScreensTest, SavedGameUsableAcceptsOnlyACompleteSaveOfThisVersionAndSetsTheRestAside)
{
    Start();
    struct Case
    {
        const char* what;
        std::string bytes;
        bool usable;
    };
    const std::string good = RealSave(GameMode::Classic);
    const Case cases[] = {
        {"this version", good, true},
        {"another magic", SaveWith(48812, "1.24"), false},
        {"another version", RealSave(GameMode::Classic, "1.23"), false},
        {"a longer version", RealSave(GameMode::Classic, "1.245"), false},
        {"empty", "", false},
        {"cut inside the magic", good.substr(0, 3), false},
        {"magic only", good.substr(0, 4), false},
        {"cut inside the version", good.substr(0, 10), false},
        {"version without its closing zero", good.substr(0, 12), false},
        {"version and nothing after it", good.substr(0, 13), false},
        {"cut inside the board", good.substr(0, good.size() - 40), false},
        {"bytes after the record", good + "x", false},
    };
    const std::string path = SaveFile("SAVEGAME-GLOOBPUZZLE.DAT");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileText(path, c.bytes);
        ASSERT_TRUE(FileExists(path));
        EXPECT_EQ(MainMenu::SavedGameUsable(path), c.usable);
        EXPECT_EQ(FileExists(path), c.usable) << "a usable save stays, any other is set aside";
        if (!c.usable)
        {
            EXPECT_EQ(ReadFileText(AsideName(path)), c.bytes);
        }
    }
    platform::RemoveFile(path);
    EXPECT_FALSE(MainMenu::SavedGameUsable(path));
    EXPECT_FALSE(FileExists(path));
}

TEST_F(ScreensTest, SavedGameVersionIsComparedWithoutLetterCase)
{
    Start();
    app->saveVersion = "1.24b";
    const std::string path = SaveFile("SAVEGAME-SPEEDGLOOB.DAT");
    WriteFileText(path, RealSave(GameMode::Speed, "1.24B"));
    EXPECT_TRUE(MainMenu::SavedGameUsable(path));
    WriteFileText(path, RealSave(GameMode::Speed, "1.24c"));
    EXPECT_FALSE(MainMenu::SavedGameUsable(path));
}

// ---------------------------------------------------------------------------
// The welcome panel

TEST_F(ScreensTest, ProfileCaptionIsCutWithATildePast224Units)
{
    WriteFont("bauhaus9336");
    Start();
    app->Load();
    Font* font = app->resources.GetFont("Fonts\\bauhaus9336");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->CharWidth('W'), 20);
    auto width = [&](const std::string& text) {
        int sum = 0;
        for (char c : text) sum += font->CharWidth(static_cast<unsigned char>(c));
        return sum;
    };
    struct Case
    {
        std::string name, shown;
    };
    const std::string fits = std::string(8, 'W') + std::string(8, 'a');  // 160 + 64: exactly 224
    const Case cases[] = {
        {"Bob", "Bob"},
        {"", ""},
        {fits, fits},
        {fits + "b", fits + "~"},
        {std::string(11, 'W') + "x", std::string(11, 'W') + "~"},  // 220 + 8
        {std::string(12, 'W'), std::string(11, 'W') + "~"},
        {"Maximiliana Wilhelmina Oppenheimer", "Maximiliana Wilhelmina O~"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string shown = MainMenu::FitCaption(font, c.name);
        EXPECT_EQ(shown, c.shown);
        if (shown != c.name)
        {
            // Cut after the last character that still fits.
            std::string kept = shown.substr(0, shown.size() - 1);
            EXPECT_LE(width(kept), 224);
            EXPECT_GT(width(c.name.substr(0, kept.size() + 1)), 224);
        }
    }

    // The menu shows the current player's name that way, and follows a change of player.
    app->profiles.AddProfile("Maximiliana Wilhelmina Oppenheimer");
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ProfileCaption(), "Maximiliana Wilhelmina O~");
    app->profiles.AddProfile("Ann");
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(menu->ProfileCaption(), "Ann");
}

// ---------------------------------------------------------------------------
// The bonus mode

TEST_F(ScreensTest, BonusButtonIsPresentOnlyOnceUnlocked)
{
    Start();
    app->profiles.AddProfile("Ann");
    MainMenu* menu = OpenMenu();
    RunUntil([] { return false; }, 2);
    EXPECT_FALSE(menu->BonusShown());
    EXPECT_FALSE(menu->Children()->Contains(&menu->bonusButton));
    // Where it would be, a click does nothing.
    Click(kBonusX, kBonusY);
    EXPECT_FALSE(app->screens.InTransition());
    EXPECT_NE(Setting("AllowTrophies"), "true") << "no button took the click";

    // Unlocked while the menu is up: it appears with a ring of 24 x 3 lights.
    app->UnlockBegloobed();
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(menu->BonusShown());
    EXPECT_TRUE(menu->Children()->Contains(&menu->bonusButton));
    EXPECT_EQ(menu->EffectCount(), 72);

    // A menu built after the unlock shows it at once, without the ring, and it starts the bonus game.
    menu = OpenMenu();
    RunUntil([] { return false; }, 2);
    EXPECT_TRUE(menu->BonusShown());
    EXPECT_EQ(menu->EffectCount(), 0);
    Click(kBonusX, kBonusY);
    EXPECT_TRUE(app->screens.InTransition());
    EXPECT_EQ(app->mode, GameMode::Begloobed);
    EXPECT_FALSE(app->resume);
}

// Tab walks the menu as a reader reads it: every button once, never back up
// the screen to an earlier row, left to right along a row, and round again.
TEST_F(ScreensTest, TabWalksTheMenuRowByRowFromTheTopLeft)
{
    for (bool bonus : {false, true})
    {
        SCOPED_TRACE(bonus ? "with the bonus button" : "without the bonus button");
        Start();
        app->profiles.AddProfile("Ann");
        if (bonus) app->UnlockBegloobed();
        MainMenu* menu = OpenMenu();
        RunUntil([] { return false; }, 2);
        menu->TakeKeyboardFocus();
        Gadget::ShowFocusRing(false);
        auto tab = [&] {
            app->KeyDown(platform::VkTab);
            app->KeyUp(platform::VkTab);
        };
        tab();  // the first key shows where the focus is
        ASSERT_EQ(menu->FocusedGadget(), &menu->classicButton);
        std::vector<Gadget*> walk = {menu->FocusedGadget()};
        const size_t buttons = bonus ? 10 : 9;
        for (size_t i = 1; i < buttons; i++)
        {
            tab();
            walk.push_back(menu->FocusedGadget());
        }
        tab();
        EXPECT_EQ(menu->FocusedGadget(), &menu->classicButton) << "round again after the last";
        // Every button once (the bonus button too once it shows).
        std::vector<Gadget*> seen = walk;
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(std::count(walk.begin(), walk.end(), &menu->bonusButton), bonus ? 1 : 0);
        // The reading rule itself: a step never goes up to an earlier row and,
        // within a row, never goes left.
        for (size_t i = 1; i < walk.size(); i++)
        {
            const Rect &a = walk[i - 1]->GetRect(), &b = walk[i]->GetRect();
            SCOPED_TRACE(testing::Message() << "step " << i);
            EXPECT_GE(b.y, a.y - 30);
            if (std::fabs(b.y - a.y) <= 30) EXPECT_GT(b.x, a.x);
        }
        Close();
    }
    Gadget::ShowFocusRing(false);
}

// Escape backs out of the questions before a game to the menu: nothing
// starts and a saved game stays where it is.
TEST_F(ScreensTest, EscapeBacksOutOfTheQuestionsBeforeAGame)
{
    // The difficulty question of a new Classic game.
    Start("5 click " + std::to_string(kClassicX) + " " + std::to_string(kClassicY) + "\n80 key Escape");
    app->profiles.AddProfile("Ann");
    MainMenu* menu = OpenMenu();
    EXPECT_FALSE(RunUntil([&] { return app->screens.InTransition(); }, 200));
    EXPECT_FALSE(menu->disabled);
    EXPECT_FALSE(menu->TutorialRequested());
    EXPECT_EQ(app->router.KeyboardFocus(), menu) << "the keys are back on the menu";
    Close();

    // The continue question of Speed with a saved game.
    Start("5 click " + std::to_string(kSpeedX) + " " + std::to_string(kSpeedY) + "\n80 key Escape");
    app->profiles.AddProfile("Ann");
    const std::string saved = RealSave(GameMode::Speed);
    WriteFileText(SaveFile("SAVEGAME-SPEEDGLOOB.DAT"), saved);
    menu = OpenMenu();
    EXPECT_FALSE(RunUntil([&] { return app->screens.InTransition(); }, 200));
    EXPECT_FALSE(menu->disabled);
    EXPECT_EQ(ReadFileText(SaveFile("SAVEGAME-SPEEDGLOOB.DAT")), saved) << "the saved game is kept";
    Close();
}

// ---------------------------------------------------------------------------
// Settings a choice writes and reads

TEST_F(ScreensTest, AnyChoiceAllowsTrophiesAndTheMenuTakesNoClickDuringTheTransition)
{
    Start();
    app->profiles.AddProfile("Ann");
    SetSetting("AllowTrophies", false);
    MainMenu* menu = OpenMenu();
    RunUntil([] { return false; }, 2);
    Click(kHighScoresX, kHighScoresY);
    EXPECT_EQ(Setting("AllowTrophies"), "true");
    ASSERT_TRUE(app->screens.InTransition());
    EXPECT_TRUE(menu->disabled);
    EXPECT_FALSE(menu->highScoresButton.IsHovered()) << "the menu let go of the pointer";

    // A second choice while the screen changes is ignored.
    SetSetting("AllowTrophies", false);
    Click(kZenX, kZenY);
    EXPECT_EQ(Setting("AllowTrophies"), "false");
    EXPECT_NE(app->mode, GameMode::Zen);
}

TEST_F(ScreensTest, AChoiceWhileTheMenuIsStillComingInIsIgnoredAndTheMenuStaysUsable)
{
    Start();
    app->profiles.AddProfile("Ann");
    // The menu comes in through a screen change, as from the title or a game.
    app->screens.StartTransition(ScreenOperation::MainMenu);
    ASSERT_TRUE(RunUntil([&] { return app->screens.mainMenu != nullptr; }));
    auto* menu = static_cast<MainMenu*>(app->screens.mainMenu);
    ASSERT_TRUE(app->screens.InTransition());
    struct Choice
    {
        const char* name;
        int x, y;
    } choices[] = {{"high scores", kHighScoresX, kHighScoresY}, {"zen", kZenX, kZenY}};
    for (const Choice& c : choices)
    {
        SCOPED_TRACE(c.name);
        Click(c.x, c.y);
        EXPECT_FALSE(menu->disabled);
    }
    EXPECT_NE(app->mode, GameMode::Zen);
    ASSERT_TRUE(RunUntil([&] { return !app->screens.InTransition(); }));
    EXPECT_EQ(app->screens.mainMenu, menu);

    // Once it is in, the menu takes the choice.
    Click(kHighScoresX, kHighScoresY);
    EXPECT_TRUE(app->screens.InTransition());
    EXPECT_TRUE(menu->disabled);
    ASSERT_TRUE(RunUntil([&] { return app->screens.highScores != nullptr; }));
}

TEST_F(ScreensTest, ZenResumesAUsableSaveWithoutAskingAndCallsForTheTutorialUnlessSkipped)
{
    for (bool skip : {false, true})
    {
        SCOPED_TRACE(skip ? "SkipTutorial on" : "SkipTutorial off");
        Start();
        app->profiles.AddProfile("Ann");
        SetSetting("SkipTutorial", skip);
        WriteFileText(SaveFile("SAVEGAME-ZENGLOOB.DAT"), RealSave(GameMode::Zen));
        MainMenu* menu = OpenMenu();
        RunUntil([] { return false; }, 2);
        Click(kZenX, kZenY);
        ASSERT_TRUE(app->screens.InTransition()) << "no question stood in the way";
        EXPECT_EQ(app->mode, GameMode::Zen);
        EXPECT_TRUE(app->resume);
        EXPECT_EQ(menu->TutorialRequested(), !skip);
        Close();
    }
}

TEST_F(ScreensTest, NewClassicGameAsksTheDifficultyAndCallsForTheTutorialUnlessSkipped)
{
    for (bool skip : {false, true})
    {
        SCOPED_TRACE(skip ? "SkipTutorial on" : "SkipTutorial off");
        // Classic, then Expert once the question has slid in.
        Start("5 click " + std::to_string(kClassicX) + " " + std::to_string(kClassicY) + "\n80 click " +
              std::to_string(int(DifficultyDialog::kExpertX)) + " " + std::to_string(int(DifficultyDialog::kButtonY)));
        app->profiles.AddProfile("Ann");
        SetSetting("SkipTutorial", skip);
        MainMenu* menu = OpenMenu();
        ASSERT_TRUE(RunUntil([&] { return app->screens.InTransition(); }));
        ASSERT_EQ(app->screens.mainMenu, menu);
        EXPECT_EQ(app->mode, GameMode::Classic);
        EXPECT_EQ(app->difficulty, Difficulty::Expert);
        EXPECT_FALSE(app->resume);
        EXPECT_EQ(menu->TutorialRequested(), !skip);
        Close();
    }
}

TEST_F(ScreensTest, SpeedWithAUsableSaveAsksToContinueAndABrokenSaveStartsFresh)
{
    // A usable save: Yes continues it, with no difficulty question and no tutorial.
    Start("5 click " + std::to_string(kSpeedX) + " " + std::to_string(kSpeedY) + "\n80 click " +
          std::to_string(kYesX) + " " + std::to_string(kYesY));
    app->profiles.AddProfile("Ann");
    WriteFileText(SaveFile("SAVEGAME-SPEEDGLOOB.DAT"), RealSave(GameMode::Speed));
    MainMenu* menu = OpenMenu();
    ASSERT_TRUE(RunUntil([&] { return app->screens.InTransition(); }));
    EXPECT_EQ(app->mode, GameMode::Speed);
    EXPECT_TRUE(app->resume);
    EXPECT_FALSE(menu->TutorialRequested());
    EXPECT_TRUE(FileExists(SaveFile("SAVEGAME-SPEEDGLOOB.DAT")));
    Close();

    // A save of another version: set aside, the player told so (OK), and the
    // next click lands on the difficulty question (Casual sits where Yes would be).
    Start("5 click " + std::to_string(kSpeedX) + " " + std::to_string(kSpeedY) + "\n60 click 400 406\n140 click " +
          std::to_string(int(DifficultyDialog::kCasualX)) + " " + std::to_string(int(DifficultyDialog::kButtonY)));
    app->profiles.AddProfile("Ann");
    const std::string older = RealSave(GameMode::Speed, "1.20");
    WriteFileText(SaveFile("SAVEGAME-SPEEDGLOOB.DAT"), older);
    OpenMenu();
    // Watches every update, those of the dialogs' own loops included.
    struct Watch : Object
    {
        GloobApp* app = nullptr;
        bool told = false;
        void Update() override
        {
            for (int i = 0; i < app->gadgets.Count(); i++)
                if (auto* notice = dynamic_cast<OKDialog*>(app->gadgets.GetGadget(i)))
                    told = told || notice->text.find("could not be read") != std::string::npos;
        }
    } watch;
    watch.app = app.get();
    app->objects.Add(&watch);
    ASSERT_TRUE(RunUntil([&] { return app->screens.InTransition(); }));
    app->objects.Remove(&watch);
    EXPECT_TRUE(watch.told);
    EXPECT_EQ(app->mode, GameMode::Speed);
    EXPECT_FALSE(app->resume);
    EXPECT_EQ(app->difficulty, Difficulty::Casual);
    EXPECT_FALSE(FileExists(SaveFile("SAVEGAME-SPEEDGLOOB.DAT")));
    EXPECT_EQ(ReadFileText(AsideName(SaveFile("SAVEGAME-SPEEDGLOOB.DAT"))), older);
}

// ---------------------------------------------------------------------------
// The title screen

TEST_F(ScreensTest, PlayButtonCannotBeClickedBeforeLoadingIsDoneEvenWithTheBarFull)
{
    Start();
    app->profiles.AddProfile("Ann");
    TitleScreen* title = Title();
    ASSERT_NE(title, nullptr);
    RunUntil([] { return false; }, 2);
    // The loader has stopped, so the bar shows full and the play word is up.
    EXPECT_FLOAT_EQ(title->Progress(), 1.0f);
    Click(kPlayX, kPlayY);
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(app->screens.titleScreen, title);
    EXPECT_EQ(app->screens.mainMenu, nullptr);

    title->LoadingDone();
    Click(kPlayX, kPlayY);
    EXPECT_NE(app->screens.mainMenu, nullptr) << "with a player, the play button goes straight to the menu";
    EXPECT_FALSE(app->screens.InTransition());
    EXPECT_EQ(app->screens.titleScreen, nullptr);
}

TEST_F(ScreensTest, FirstStartAsksForANameAndStartsACasualClassicGame)
{
    WriteFont("bauhaus9316");  // the name box takes no typing without its font
    Start("10 text Bob\n20 key Return");
    TitleScreen* title = Title();
    ASSERT_NE(title, nullptr);
    title->LoadingDone();
    app->mode = GameMode::Zen;
    app->difficulty = Difficulty::Expert;
    app->resume = true;
    RunUntil([] { return false; }, 2);
    Click(kPlayX, kPlayY);
    EXPECT_EQ(app->profiles.GetCount(), 1);
    EXPECT_EQ(app->profiles.GetCurrentName(), "Bob");
    EXPECT_TRUE(app->screens.InTransition());
    EXPECT_EQ(app->mode, GameMode::Classic);
    EXPECT_EQ(app->difficulty, Difficulty::Casual);
    EXPECT_FALSE(app->resume);
}

TEST_F(ScreensTest, OutlineAnimationStartsOnceAndNeverInSafeMode)
{
    Start();
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(Title()->EffectCount(), 1);
    app.reset();

    WriteFileText(data / "Profiles/config.cfg", "DX::SafeMode=true\r\n");
    Start();
    ASSERT_TRUE(gGraphics.IsSafeMode());
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(Title()->EffectCount(), 0);
}
