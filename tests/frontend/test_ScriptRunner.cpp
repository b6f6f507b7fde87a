// The headless input scripts: what a script may say, what stops a run before
// it starts, and the input each step hands to the application.
#include "app/ScriptRunner.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <string>

TEST(ScriptRunnerTest, ReadsEveryVerbWithItsArguments)
{
    ScriptRunner script;
    std::string error;
    ASSERT_TRUE(script.Parse("# a comment\r\n"
                             "\n"
                             "10 move 400 300\n"
                             "  12 click 5 -3\n"
                             "12 down 1 2\n"
                             "13 up 3 4\n"
                             "14 key Return\n"
                             "14 key escape\n"
                             "15 key q\n"
                             "16 text Ann Lee  \n"
                             "17 shot out.png\n"
                             "18 quit\n",
                             error))
        << error;
    const auto& steps = script.Steps();
    // The comment line and the blank line give no step, so the twelve lines of text yield ten
    // steps; a carriage return before the newline, leading blanks and two steps on the same update
    // are all accepted.
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].update, 10);
    EXPECT_EQ(steps[0].verb, "move");
    // Line numbers count from 1 and include the comment and blank lines, so the first step, on the
    // third line of the text, reports 3.
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].x, 5);
    EXPECT_EQ(steps[1].y, -3);
    EXPECT_EQ(steps[4].text, "Return");
    // Text keeps its inner and trailing blanks: a name may hold them.
    EXPECT_EQ(steps[7].text, "Ann Lee  ");
    EXPECT_NE(steps[8].text.find("out.png"), std::string::npos);
    // Made absolute where the run started ("/..." on Linux, "Z:\..." under Wine).
    EXPECT_TRUE(std::filesystem::path(steps[8].text).is_absolute()) << steps[8].text;
    EXPECT_EQ(steps[9].verb, "quit");
}

TEST(ScriptRunnerTest, MalformedLinesStopTheRunNamingTheLine)
{
    struct Case
    {
        const char* script;
        const char* expected;  // part of the error
    };
    // Each script breaks one rule: a non-numeric, negative or too-large update, an update lower
    // than the one before, a verb that is missing or unknown, too few or too many arguments, or a
    // key name that is missing or unknown.
    const Case cases[] = {
        {"ten click 1 2\n", "line 1"},
        {"1 move 1\n", "X and Y"},
        {"1 move 1 two\n", "X and Y"},
        {"1 move 1 2 3\n", "unexpected"},
        {"5 click 1 2\n4 click 1 2\n", "line 2"},
        {"1 jump 1 2\n", "unknown verb"},
        {"1\n", "verb"},
        {"1 key\n", "key name"},
        {"1 key Hyper\n", "key name"},
        {"1 text\n", "something to type"},
        {"1 shot\n", "file name"},
        {"1 quit now\n", "unexpected"},
        {"# fine\n\n3 move 1 2\n-1 move 1 2\n", "line 4"},
        {"99999999999 move 1 2\n", "not a number"},
    };
    for (const Case& c : cases)
    {
        ScriptRunner script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.script, error)) << c.script;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " gave: " << error;
        EXPECT_TRUE(script.Steps().empty());
    }
}

TEST(ScriptRunnerTest, StepsRunWhenTheirUpdateComesAndShotsWaitForTheFrame)
{
    ScriptRunner script;
    std::string error;
    // Steps play when Feed is given an update at or past theirs; a due shot stays pending until
    // ShotTaken, and Finished holds only once every step has played and no shot is waiting.
    ASSERT_TRUE(script.Parse("2 shot a.png\n2 move 1 1\n5 shot b.png\n", error)) << error;
    script.Feed(0);
    script.Feed(1);
    EXPECT_TRUE(script.PendingShot().empty());
    script.Feed(2);
    EXPECT_NE(script.PendingShot().find("a.png"), std::string::npos);
    script.ShotTaken();
    // The second shot, due at update 5, is still unplayed, so the script is not finished.
    EXPECT_FALSE(script.Finished());
    script.Feed(9);  // a late feed still plays everything due
    EXPECT_NE(script.PendingShot().find("b.png"), std::string::npos);
    EXPECT_FALSE(script.Finished());
    script.ShotTaken();
    EXPECT_TRUE(script.Finished());
}

TEST(ScriptRunnerTest, KeyNamesMapToKeysAndCharacters)
{
    uint32_t vk = 0;
    int ch = 0;
    uint8_t scan = 0;
    // Names match regardless of case; a letter gives its upper-case code and lower-case character,
    // a function key gives character 0, and an unknown or empty name returns false.
    ASSERT_TRUE(ScriptRunner::KeyByName("Return", vk, ch, scan));
    EXPECT_EQ(ch, 13);
    ASSERT_TRUE(ScriptRunner::KeyByName("ESCAPE", vk, ch, scan));
    EXPECT_EQ(ch, 27);
    ASSERT_TRUE(ScriptRunner::KeyByName("p", vk, ch, scan));
    EXPECT_EQ(vk, uint32_t('P'));
    EXPECT_EQ(ch, 'p');
    ASSERT_TRUE(ScriptRunner::KeyByName("F12", vk, ch, scan));
    EXPECT_EQ(ch, 0);
    EXPECT_FALSE(ScriptRunner::KeyByName("F13", vk, ch, scan));
    EXPECT_FALSE(ScriptRunner::KeyByName("", vk, ch, scan));
}
