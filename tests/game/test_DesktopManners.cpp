// The game as a citizen of the desktop: reduced motion (no screen shake, no
// flashing), where the choice comes from, and when a game keeps the display awake.
#include "GameFixture.h"
#include "base/SettingsStore.h"
#include "core/GameSettings.h"
#include "gui/Button.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

// Each test begins with a game already started, so `app`, `game` and `board` refer to a live game
// that the display-awake and still-wait checks can judge.
class DesktopMannersTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        StartGame();
    }

    // The view rotations of a run of frames while the screen shakes hard.
    std::vector<float> ShakenFrames()
    {
        std::vector<float> rotations;
        // The shake is set before the 30 frames and cleared afterwards, so later frames in the
        // same test do not shake.
        app->shake = 40;
        for (int i = 0; i < 30; i++)
        {
            app->BeginFrame();
            // The rotation is read between BeginFrame and EndFrame, while that frame's view is in
            // effect.
            rotations.push_back(gGraphics.ViewRotation());
            app->EndFrame();
        }
        app->shake = 0;
        return rotations;
    }
};

TEST_F(DesktopMannersTest, ReducedMotionTurnsTheScreenShakeOff)
{
    gRandom.Seed(77);
    app->reducedMotion = false;
    auto shaken = ShakenFrames();
    // Recorded after the full-motion run so that the reduced-motion run, started from the same
    // seed 77, can be compared draw for draw.
    uint64_t afterShaking = gRandom.Fingerprint();
    EXPECT_TRUE(std::any_of(shaken.begin(), shaken.end(), [](float r) { return r != 0; }))
        << "the screen shakes without reduced motion";

    gRandom.Seed(77);
    app->reducedMotion = true;
    auto still = ShakenFrames();
    EXPECT_TRUE(std::all_of(still.begin(), still.end(), [](float r) { return r == 0; }));
    // The shake's random draws happen all the same: a seed plays the same game either way.
    EXPECT_EQ(gRandom.Fingerprint(), afterShaking);
}

TEST_F(DesktopMannersTest, ReducedMotionMarksABumpedLockSteadilyInsteadOfFlashing)
{
    for (bool reduced : {false, true})
    {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        app->reducedMotion = reduced;
        board->lockBumped = true;
        int shown = 0, hidden = 0;
        // The timer counts down from 160 to 1, giving 160 samples; with full motion, more than 40
        // of them must hide the line.
        for (int ticks = 160; ticks >= 1; ticks--)
        {
            board->flashTicks = ticks;
            board->LockFlashShown() ? shown++ : hidden++;
        }
        EXPECT_GT(shown, 0);
        if (reduced) EXPECT_EQ(hidden, 0);
        else EXPECT_GT(hidden, 40) << "the line flashes on and off";
        // Zero ticks ends the flash whatever the motion setting, so the line must be hidden either
        // way.
        board->flashTicks = 0;
        EXPECT_FALSE(board->LockFlashShown()) << "over once the flash time is up";
        board->lockBumped = false;
    }
}

TEST_F(DesktopMannersTest, ReducedMotionLightsTheHintButtonSteadilyInsteadOfFlashing)
{
    for (bool reduced : {false, true})
    {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        app->reducedMotion = reduced;
        int lit = 0, dark = 0;
        // Steps of 3 from 200 down to 2 give 67 samples; with full motion, more than 20 of them
        // must leave the button dark.
        for (int ticks = 200; ticks >= 1; ticks -= 3)
        {
            game->hintBlinkTicks = ticks;
            game->Draw();
            // Frame 2 is the lit look of the hint button that the counts are based on.
            game->hintButton->forcedFrame == 2 ? lit++ : dark++;
        }
        EXPECT_GT(lit, 0);
        if (reduced) EXPECT_EQ(dark, 0);
        else EXPECT_GT(dark, 20) << "the button blinks";
        game->hintBlinkTicks = 0;
        game->Draw();
        EXPECT_NE(game->hintButton->forcedFrame, 2) << "over once the blink time is up";
    }
}

TEST_F(DesktopMannersTest, TheDesktopDecidesReducedMotionUntilThePlayerChooses)
{
    SettingsStore store;
    store.Load(data / "Profiles/motion.cfg");
    GameSettings settings(&store);
    // With nothing chosen yet, the answer simply follows the desktop's wish passed in as the
    // argument.
    EXPECT_FALSE(settings.ReducedMotion(false));
    EXPECT_TRUE(settings.ReducedMotion(true));
    settings.SetReducedMotion(false);
    EXPECT_FALSE(settings.ReducedMotion(true)) << "the player's choice wins over the desktop's";
    settings.SetReducedMotion(true);
    EXPECT_TRUE(settings.ReducedMotion(false));
    // The choice is saved so that a fresh store reading the same file, asked with the desktop's
    // false, still answers true.
    ASSERT_TRUE(settings.Save());

    SettingsStore reread;
    reread.Load(data / "Profiles/motion.cfg");
    EXPECT_TRUE(GameSettings(&reread).ReducedMotion(false)) << "the choice is kept in the settings file";
}

TEST_F(DesktopMannersTest, OnlyAGameBeingPlayedKeepsTheDisplayAwake)
{
    EXPECT_TRUE(app->KeepsDisplayAwake());
    game->SetPaused(1);
    EXPECT_FALSE(app->KeepsDisplayAwake()) << "paused";
    game->SetPaused(0);
    EXPECT_TRUE(app->KeepsDisplayAwake());
    // Clearing the game pointer imitates having no game on screen; it is put back afterwards so
    // the fixture still finds its game.
    app->game = nullptr;
    EXPECT_FALSE(app->KeepsDisplayAwake()) << "no game on screen";
    app->game = game;
}

TEST_F(DesktopMannersTest, AGameInTheBackgroundIsPausedAndDrawsNothingAtAll)
{
    // Timing is reset so that each tick sees only the 50 units the loop advances, with no updates
    // to catch up on.
    app->ResetTiming();
    auto tickFor = [&](int ticks) {
        for (int i = 0; i < ticks; i++)
        {
            platform::AdvanceClock(50);
            app->Tick();
        }
    };
    tickFor(2);
    // An activation message carrying 0 sends the application to the background.
    Post(platform::MsgActivateApp, 0);
    tickFor(1);
    EXPECT_TRUE(game->IsPaused());
    // Both counters are taken after the pause has taken hold; 200 more ticks must leave them
    // unchanged.
    int presents = gGraphics.FrameCounter(), updates = app->GameUpdates();
    tickFor(200);
    EXPECT_EQ(gGraphics.FrameCounter(), presents);
    EXPECT_EQ(app->GameUpdates(), updates);
    EXPECT_FALSE(platform::IsScreenSaverHeldOff());
}

// The loop's still wait (tests/core/test_App.cpp) is for the pause screen of
// a game being played, and nothing else.
TEST_F(DesktopMannersTest, OnlyThePauseScreenOfAGameBeingPlayedStandsStill)
{
    EXPECT_FALSE(app->StandsStill()) << "a game being played";
    game->SetPaused(1);
    EXPECT_TRUE(app->StandsStill()) << "its pause screen";
    app->game = nullptr;
    EXPECT_FALSE(app->StandsStill()) << "no game on screen";
    app->game = game;
    game->SetPaused(0);
    EXPECT_FALSE(app->StandsStill()) << "resumed";

    // A game that plays itself never waits for a player.
    app.reset();
    StartGame(GameMode::Classic, Difficulty::Casual, 1234, false, true);
    game->SetPaused(1);
    EXPECT_FALSE(app->StandsStill()) << "self-play";
}
