#include "gui/Keyboard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

class KeyboardTest : public HeadlessTest
{
};

TEST_F(KeyboardTest, PressIsReportedOnlyOnTheFirstPollAndAgainAfterReset)
{
    gInputManager.Init();
    gKeyboard.Init();
    platform::SetScriptedKey(platform::KeyQ, true);
    gKeyboard.Poll();
    EXPECT_TRUE(gKeyboard.IsDown(platform::KeyQ));
    EXPECT_TRUE(gKeyboard.WasPressed(platform::KeyQ));
    gKeyboard.Poll();
    EXPECT_TRUE(gKeyboard.IsDown(platform::KeyQ));
    EXPECT_FALSE(gKeyboard.WasPressed(platform::KeyQ));

    // After re-activation both buffers are clear: a key held through counts as new.
    gKeyboard.Reset();
    gKeyboard.Poll();
    EXPECT_TRUE(gKeyboard.WasPressed(platform::KeyQ));
    platform::SetScriptedKey(platform::KeyQ, false);

    // Without an input source every key reads up.
    gKeyboard.Shutdown();
    platform::SetScriptedKey(platform::KeyF12, true);
    gKeyboard.Poll();
    gKeyboard.Poll();
    EXPECT_FALSE(gKeyboard.IsDown(platform::KeyF12));
    platform::SetScriptedKey(platform::KeyF12, false);
}
