// The script interpreter: how statements are read and classified, what the
// host receives, how "sleep", "yield" and a stopped script pace the run, and
// what damaged scripts do (reported and skipped, never a hang).
#include "base/DiagnosticLog.h"
#include "base/RScript.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Scripting::RScript;
using Scripting::RScriptCallback;

namespace
{
// One host command as the recorder saw it: the name, each argument as text, and the step it
// arrived in. Equality compares only the name and the arguments, so expected calls can put 0 in
// `step` whatever step they ran in.
struct Call
{
    std::string name;
    std::vector<std::string> arguments;
    int step;
    bool operator==(const Call& o) const { return name == o.name && arguments == o.arguments; }
};

// Lets gtest print a Call when an assertion fails. Each argument is wrapped in brackets so empty
// ones stay visible: F with {"1", ""} prints as F([1],[]).
std::ostream& operator<<(std::ostream& out, const Call& c)
{
    out << c.name << "(";
    for (size_t i = 0; i < c.arguments.size(); i++) out << (i ? "," : "") << "[" << c.arguments[i] << "]";
    return out << ")";
}

// Records every command with the step it ran in; answers with `result`, or
// with what `react` returns when set.
class Recorder final : public RScriptCallback
{
public:
    // Copies the `count` strings behind `arguments` into the record, stamped with the current
    // `step`. When `react` is set it decides the answer and receives the record just stored;
    // otherwise `result` is returned.
    std::string Execute(const std::string& name, int count, const std::string* arguments) override
    {
        calls.push_back({name, std::vector<std::string>(arguments, arguments + count), step});
        return react ? react(calls.back()) : result;
    }

    std::vector<Call> calls;
    // The answer every command gets by default, so a nested call passes "0" to its outer call.
    std::string result = "0";
    std::function<std::string(const Call&)> react;
    // Only Steps() raises this. Tests that call script.Step() directly record every call with step
    // 0.
    int step = 0;
};

class RScriptTest : public ::testing::Test
{
protected:
    // The host is attached before any test loads text. The log is quiet so that reports of damaged
    // scripts are not printed, but tests still read them through gLog.LastLine().
    void SetUp() override
    {
        script.SetCallback(&host);
        gLog.SetQuiet(true);
    }
    // Restores normal logging for whatever runs after this fixture.
    void TearDown() override { gLog.SetQuiet(false); }

    // Runs `count` steps, numbering them from 1 for the recorder.
    void Steps(int count)
    {
        // host.step is raised before each Step, so the first step of a fresh test is numbered 1
        // and the numbers keep counting across later calls to Steps.
        for (int i = 0; i < count; i++)
        {
            host.step++;
            script.Step();
        }
    }
    // The calls of one step.
    std::vector<std::string> NamesIn(int step) const
    {
        // Keeps the order in which the host received the calls within that step.
        std::vector<std::string> names;
        for (const Call& c : host.calls)
            if (c.step == step) names.push_back(c.name);
        return names;
    }

    RScript script;
    Recorder host;
};
} // namespace

// ---------------------------------------------------------------------------
// What the host receives

TEST_F(RScriptTest, EveryCommandFormOfTheTutorialReachesTheHostAsWritten)
{
    // One statement and the single call it must produce.
    struct Case
    {
        const char* statement;
        Call expected;
    };
    const Case cases[] = {
        {"PositionMouse(522,141)", {"PositionMouse", {"522", "141"}, 0}},
        {"SetCursorShape(1)", {"SetCursorShape", {"1"}, 0}},
        {"MoveMouseTo(361,305)", {"MoveMouseTo", {"361", "305"}, 0}},
        {"DragV(1,-80)", {"DragV", {"1", "-80"}, 0}},
        {"DragH(2,-240)", {"DragH", {"2", "-240"}, 0}},
        {"PlayHiliteSound()", {"PlayHiliteSound", {}, 0}},
        {"Hilite(2,0)", {"Hilite", {"2", "0"}, 0}},
        {"GoHilite(1,.5,.5)", {"GoHilite", {"1", ".5", ".5"}, 0}},
        {"ClearHilite()", {"ClearHilite", {}, 0}},
        {"PopGloob(2,0)", {"PopGloob", {"2", "0"}, 0}},
        {"DropGloob(1,0,1)", {"DropGloob", {"1", "0", "1"}, 0}},
        {"DropNewGloob(2,-2,0,3)", {"DropNewGloob", {"2", "-2", "0", "3"}, 0}},
        {"ResetBoard()", {"ResetBoard", {}, 0}},
        // Names are taken as written: with case, and with a space before the parenthesis.
        {"Sleep(5)", {"Sleep", {"5"}, 0}},
        {"Foo (1)", {"Foo ", {"1"}, 0}},
        // Commas: empty pieces between commas count, a trailing comma adds none.
        {"F(1,,2)", {"F", {"1", "", "2"}, 0}},
        {"F(1,)", {"F", {"1"}, 0}},
        {"F(,)", {"F", {""}, 0}},
        // Anything that is neither a number nor a call is passed as empty text.
        {"F(\"text\",'a(b)',abc, 2)", {"F", {"", "", "", ""}, 0}},
        // Text after the closing parenthesis does not matter.
        {"F(7)junk", {"F", {"7"}, 0}},
    };
    // Each case loads its own one-statement script. With no sleep or yield in it, one Step runs
    // the whole statement.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statement);
        host.calls.clear();
        script.LoadText(c.statement);
        script.Step();
        // ASSERT stops at the first case that yields no call or more than one call, before
        // calls[0] is read.
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0], c.expected);
    }
}

TEST_F(RScriptTest, NestedCallsPassTheirResultsAndRunInnermostFirst)
{
    // Only Inner answers "42", so Outer receiving "42" proves that it got Inner's value.
    host.react = [](const Call& c) { return c.name == "Inner" ? std::string("42") : std::string("0"); };
    script.LoadText("Outer(Inner(1,2),3)");
    script.Step();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0], (Call{"Inner", {"1", "2"}, 0}));
    EXPECT_EQ(host.calls[1], (Call{"Outer", {"42", "3"}, 0}));

    // The value of a call is the host's answer; without a host it is "0".
    EXPECT_EQ(script.Interpret("Inner()"), "42");
    // Without a host, a call's value is "0". Number literals pass through as written, and anything
    // else becomes empty text.
    script.SetCallback(nullptr);
    EXPECT_EQ(script.Interpret("Inner()"), "0");
    EXPECT_EQ(script.Interpret("-240"), "-240");
    EXPECT_EQ(script.Interpret(".5"), ".5");
    EXPECT_EQ(script.Interpret(""), "");
    EXPECT_EQ(script.Interpret("hello"), "");
}

// ---------------------------------------------------------------------------
// Reading statements

TEST_F(RScriptTest, StatementsAreSplitAtSemicolonsOutsideQuotesAndBlanksAreTidied)
{
    // Blanks around statements are trimmed and the ";;;" run produces no calls. Four calls show
    // that neither the ';' inside 'a";b' nor the one inside "it's;" split a statement.
    script.LoadText("\t\r\n  A(1);\t\t\n\tB( 1 ,\t\"x;  y\" ) ;;;  C('a\";b');D(\"it's;\")\n\t");
    script.Step();
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[0], (Call{"A", {"1"}, 0}));
    // " 1 " holds spaces, so it is not a number; the quoted ";" did not end the statement.
    EXPECT_EQ(host.calls[1], (Call{"B", {"", ""}, 0}));
    EXPECT_EQ(host.calls[2], (Call{"C", {""}, 0}));
    EXPECT_EQ(host.calls[3], (Call{"D", {""}, 0}));
    // Every statement ran in the single step because none of them waits.
    EXPECT_TRUE(script.AtEnd());
}

TEST_F(RScriptTest, ControlCharactersAndHighBytesAreDroppedFromAStatement)
{
    // The literal is split so that a hex escape cannot swallow the following letters; "\x7F8"
    // would otherwise read as one escape. Bytes 0x01, the two high bytes and CR LF are dropped
    // from the statement.
    script.LoadText(std::string("Dr\x01" "ag\xC3\xA9V\r\n(1,\x7F" "8)"));
    script.Step();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].name, "DragV");
    // Code 127 is kept, so the argument is no longer a number literal.
    EXPECT_EQ(host.calls[0].arguments, (std::vector<std::string>{"1", ""}));
}

TEST_F(RScriptTest, AStatementOfYieldWithATrailingSpaceIsIgnored)
{
    // "yield " is not the yield statement, so nothing ends the step and B runs in step 1 together
    // with A.
    script.LoadText("A();yield ;B()");
    Steps(1);
    EXPECT_EQ(NamesIn(1), (std::vector<std::string>{"A", "B"}));
}

// ---------------------------------------------------------------------------
// Pacing

TEST_F(RScriptTest, SleepLetsThatManyFurtherStepsPassAndYieldEndsTheStep)
{
    // Trace: step 1 runs First, and sleep(100) sets 100 ticks and ends the step. Steps 2 to 101
    // count down. Step 102 runs Second and yields. Step 103 runs Third, and sleep(0) ends the
    // step. Step 104 runs Fourth.
    script.LoadText("First();sleep(100);Second();yield;Third();sleep(0);Fourth()");
    Steps(1);
    EXPECT_EQ(NamesIn(1), (std::vector<std::string>{"First"}));
    EXPECT_EQ(script.sleepTicks, 100);
    Steps(100);
    EXPECT_EQ(host.calls.size(), 1u) << "steps 2 to 101 only wait";
    Steps(1);
    EXPECT_EQ(NamesIn(102), (std::vector<std::string>{"Second"})) << "the 101st step after the sleep";
    Steps(1);
    EXPECT_EQ(NamesIn(103), (std::vector<std::string>{"Third"}));
    Steps(1);
    EXPECT_EQ(NamesIn(104), (std::vector<std::string>{"Fourth"})) << "sleep(0) still yields";
    // Five steps past the end add no calls.
    Steps(5);
    EXPECT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(script.sleepTicks, 0) << "an idle script does not count below 0";
}

// `ticks` is the sleep count right after the step; `yields` tells whether the sleep ended the step
// before After().
TEST_F(RScriptTest, SleepTakesTheLeadingWholeNumberAndExactlyOneArgument)
{
    struct Case
    {
        const char* statement;
        int ticks;
        bool yields;
    };
    // 3.9 keeps only the whole part, and the oversized number is clamped to the int maximum.
    // Seven() is evaluated through the host. An empty or two-argument sleep is rejected, so After
    // runs in the same step.
    const Case cases[] = {
        {"sleep(12)", 12, true},
        {"sleep(3.9)", 3, true},
        {"sleep(-5)", -5, true},
        {"sleep(abc)", 0, true},
        {"sleep(\"7\")", 0, true},
        {"sleep(99999999999999)", 2147483647, true},
        {"sleep(Seven())", 7, true},
        {"sleep()", 0, false},
        {"sleep(1,2)", 0, false},
    };
    // Every call answers "7", including the nested Seven().
    host.result = "7";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statement);
        // After() is appended so the test can tell whether the sleep ended the step.
        script.LoadText(std::string(c.statement) + ";After()");
        host.calls.clear();
        script.Step();
        EXPECT_EQ(script.sleepTicks, c.ticks);
        size_t afterCalls = 0;
        for (const Call& call : host.calls) afterCalls += call.name == "After";
        EXPECT_EQ(afterCalls, c.yields ? 0u : 1u);
    }
}

TEST_F(RScriptTest, AStoppedScriptWaitsWithoutCountingDownItsSleep)
{
    // The host starts an animation: the script stops until the host lowers the count.
    host.react = [this](const Call& c) {
        if (c.name == "Animate")
        {
            // The host raises `stopped` and sets `yielded` from inside its own command, as when it
            // starts an animation in the middle of a step.
            script.stopped++;
            script.yielded = true;
        }
        return std::string("0");
    };
    script.LoadText("Animate();After()");
    // Step 1 runs Animate, and the 50 steps that follow only wait.
    Steps(1);
    Steps(50);
    EXPECT_EQ(host.calls.size(), 1u);
    // Once the count is back at 0, step 52 resumes with After.
    script.stopped--;
    Steps(1);
    EXPECT_EQ(NamesIn(52), (std::vector<std::string>{"After"}));

    // Step 53 runs sleep(3). Ten stopped steps leave the count at 3, then three steps count it
    // down and the fourth step runs After.
    script.LoadText("sleep(3);After()");
    Steps(1);
    script.stopped = 1;
    Steps(10);
    EXPECT_EQ(script.sleepTicks, 3);
    script.stopped = 0;
    host.calls.clear();
    Steps(3);
    EXPECT_TRUE(host.calls.empty());
    Steps(1);
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(RScriptTest, RewindReplaysFromTheFirstStatement)
{
    // Step 1 runs A and sleeps 2. Steps 2 and 3 wait, and step 4 runs B, which reaches the end.
    script.LoadText("A();sleep(2);B()");
    Steps(4);
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_TRUE(script.AtEnd());
    // A nonzero `stopped` is set so the test can see that Rewind clears it.
    script.stopped = 3;
    script.Rewind();
    EXPECT_EQ(script.stopped, 0);
    EXPECT_EQ(script.sleepTicks, 0);
    Steps(1);
    EXPECT_EQ(NamesIn(5), (std::vector<std::string>{"A"}));
}

// ---------------------------------------------------------------------------
// Damaged scripts

TEST_F(RScriptTest, DamagedStatementsAreReportedAndSkippedWhileTheRestRuns)
{
    struct Case
    {
        std::string script;
        const char* report;
    };
    // Reading left to right: a missing ')', a bare word, a two-argument sleep, 5000 digits, 40
    // levels of nesting, and a quote that is never closed. In the last case Next() comes before
    // the damage.
    const Case cases[] = {
        {"Drag(1,-80;Next()", "unbalanced parentheses"},
        {"hello world;Next()", "not a number, yield or call"},
        {"sleep(1,2);Next()", "sleep takes one argument"},
        {"A(" + std::string(5000, '1') + ");Next()", "longer than 4096"},
        {std::string(40, 'F') + std::string(40, '(') + std::string(40, ')') + ";Next()", "nested deeper"},
        {"Next();F(1)\"unfinished tail", "ends inside quotes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.report);
        host.calls.clear();
        script.LoadText(c.script);
        script.Step();
        // Only the latest log line is checked, so the report must be the last thing the step logs.
        EXPECT_NE(gLog.LastLine().find(c.report), std::string::npos) << gLog.LastLine();
        size_t next = 0;
        for (const Call& call : host.calls) next += call.name == "Next";
        EXPECT_EQ(next, 1u) << "the statement after the damaged one still runs";
    }
}

TEST_F(RScriptTest, AtMost256ArgumentsArePassedAndTheRestIsNotRun)
{
    std::string list;
    // Builds "Inner(0),Inner(1),...,Inner(299)": 300 arguments for Outer.
    for (int i = 0; i < 300; i++) list += (i ? ",Inner(" : "Inner(") + std::to_string(i) + ")";
    script.LoadText("Outer(" + list + ")");
    script.Step();
    // 256 Inner calls plus Outer make 257. Inner(256) to Inner(299) never reach the host, and
    // calls[255] is Inner(255).
    ASSERT_EQ(host.calls.size(), 257u);
    EXPECT_EQ(host.calls.back().name, "Outer");
    EXPECT_EQ(host.calls.back().arguments.size(), 256u);
    EXPECT_EQ(host.calls[255].arguments, (std::vector<std::string>{"255"}));
    EXPECT_NE(gLog.LastLine().find("dropped"), std::string::npos);
}

TEST_F(RScriptTest, AScriptThatNeverWaitsCannotHoldUpAnUpdate)
{
    // A host that rewinds on every command turns the script into an endless loop.
    host.react = [this](const Call&) {
        // Rewinding from inside the command sends the script back to Again() every time, so the
        // script never waits.
        script.Rewind();
        return std::string("0");
    };
    script.LoadText("Again()");
    script.Step();
    // The number of calls made before the step gave up. The test only requires more than 100, and
    // no more than kMaxTextPerStep.
    const size_t firstRun = host.calls.size();
    EXPECT_GT(firstRun, 100u);
    EXPECT_LE(firstRun, size_t(RScript::kMaxTextPerStep));
    EXPECT_NE(gLog.LastLine().find("without a wait"), std::string::npos);
    script.Step();
    // Exactly twice as many calls shows that the bound applies per step and starts again with each
    // Step.
    EXPECT_EQ(host.calls.size(), 2 * firstRun) << "the next update carries on";

    // Empty statements alone: the same bound.
    host.react = nullptr;
    // 100000 empty statements make no calls, yet the step still stops before reaching the end.
    script.LoadText(std::string(100000, ';'));
    script.Step();
    EXPECT_FALSE(script.AtEnd());
}

TEST_F(RScriptTest, ReportsStopAfterALimitPerScript)
{
    std::string text;
    // Fifty statements, "bad0;" to "bad49;", each of which could be reported.
    for (int i = 0; i < 50; i++) text += "bad" + std::to_string(i) + ";";
    // Writing the marker first makes any later line come from the script.
    gLog.Write("marker");
    script.LoadText(text);
    script.Step();
    EXPECT_NE(gLog.LastLine().find("not reported"), std::string::npos) << gLog.LastLine();
    // Rewind keeps the exhausted report count, so replaying logs nothing. Loading new text resets
    // the count.
    script.Rewind();
    gLog.Write("marker");
    script.Step();
    EXPECT_EQ(gLog.LastLine(), "marker") << "a rewound script stays quiet";
    script.LoadText("bad;");
    script.Step();
    EXPECT_NE(gLog.LastLine().find("Script line 1"), std::string::npos) << "a new script reports again";
}

TEST_F(RScriptTest, ReportsNameTheLineOfTheStatement)
{
    script.LoadText("A();\n\n  B();\n  )(;C()");
    script.Step();
    EXPECT_NE(gLog.LastLine().find("Script line 4"), std::string::npos) << gLog.LastLine();
    EXPECT_EQ(host.calls.size(), 3u);
}

class RScriptFileTest : public HeadlessTest
{
};

TEST_F(RScriptFileTest, LoadsAScriptFileAndFallsBackToAnEmptyScript)
{
    Recorder host;
    RScript script;
    script.SetCallback(&host);
    // The file is written in lower case with '/', then loaded with '\' and an upper-case name. The
    // load succeeds, so LoadFile resolves both.
    WriteFileText(data / "scripts/demo.txt", "Hello(1);sleep(1);Bye()");
    EXPECT_TRUE(script.LoadFile("scripts\\DEMO.txt"));
    // Step 1 runs Hello and sleep(1), step 2 waits, and step 3 runs Bye.
    script.Step();
    script.Step();
    script.Step();
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[1].name, "Bye");

    gLog.SetQuiet(true);
    // A missing file returns false and leaves an empty script behind, so AtEnd holds and a further
    // Step makes no calls.
    EXPECT_FALSE(script.LoadFile("scripts\\missing.txt"));
    EXPECT_NE(gLog.LastLine().find("cannot read"), std::string::npos);
    gLog.SetQuiet(false);
    EXPECT_TRUE(script.AtEnd());
    script.Step();
    EXPECT_EQ(host.calls.size(), 2u);
}
