// The update check: the service's two-line answers read into "update" or "no
// update" (only a safe web address is ever offered), the checker against our
// own loopback server, and the dialog's outcomes as the player sees them.
#include "dialogs/CheckVersionDialog.h"
#include "base/FileUtil.h"
#include "game/GameFixture.h"
#include "LocalHttpServer.h"
#include "dialogs/Options.h"
#include "base/Registry.h"
#include "net/VersionChecker.h"

#include <gtest/gtest.h>

using Brightmoss::VersionChecker;
using Behaviour = LocalHttpServer::Behaviour;

namespace
{
// A 200 status line and header block ended by the blank CR LF line; each case appends its own
// body, a digit line and then an address line.
const std::string kHeaders = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// The checker's host part of a loopback server's URL.
std::string HostOf(const LocalHttpServer& server) { return "127.0.0.1:" + std::to_string(server.Port()); }
} // namespace

// Each answer goes straight to ParseAnswer as the whole raw response, status line included. Per
// these cases, an update needs a 200 status, a blank line ending the headers, a first body line of
// exactly "0", and an http or https address with a host and no space or quote. A 3000-character
// address is refused.
TEST(VersionChecker, AnswersAreReadIntoUpdateOrNot)
{
    struct Case
    {
        const char* name;
        // The full response as the client hands it over, headers included, not just the body.
        std::string answer;
        bool update;
        // Only compared when update is true; otherwise the out-parameter must stay as it was.
        const char* url;
    } cases[] = {
        {"update with CR LF", kHeaders + "0\r\nhttp://example.org/gloob\r\n", true, "http://example.org/gloob"},
        {"update over https, bare LF body", kHeaders + "0\nhttps://example.org/dl?v=2\n", true,
         "https://example.org/dl?v=2"},
        {"headers ended by bare LF lines", "HTTP/1.1 200 OK\nServer: x\n\n0\nhttp://h/\n", true, "http://h/"},
        {"no update", kHeaders + "1\r\nhttp://example.org/gloob\r\n", false, ""},
        {"00 is no update", kHeaders + "00\r\nhttp://example.org/\r\n", false, ""},
        {"leading space is no update", kHeaders + " 0\r\nhttp://example.org/\r\n", false, ""},
        {"headers only", kHeaders, false, ""},
        {"no end of the headers", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n0\r\nhttp://h/\r\n", false, ""},
        {"an error page saying 0", "HTTP/1.0 404 Not Found\r\n\r\n0\r\nhttp://h/\r\n", false, ""},
        {"not HTTP at all", "0\r\nhttp://h/\r\n", false, ""},
        {"update without an address", kHeaders + "0\r\n", false, ""},
        {"address of another scheme", kHeaders + "0\r\nfile:///etc/passwd\r\n", false, ""},
        {"script address", kHeaders + "0\r\njavascript:alert(1)\r\n", false, ""},
        {"address with a space", kHeaders + "0\r\nhttp://h/a b\r\n", false, ""},
        {"address with a quote", kHeaders + "0\r\nhttp://h/\"x\r\n", false, ""},
        {"address starting with an option", kHeaders + "0\r\n--help\r\n", false, ""},
        {"address without a host", kHeaders + "0\r\nhttp:///x\r\n", false, ""},
        {"address too long", kHeaders + "0\r\nhttp://h/" + std::string(3000, 'a') + "\r\n", false, ""},
        {"empty answer", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Seeded with a marker so a false result is also checked to leave the address untouched.
        String url = "unchanged";
        EXPECT_EQ(VersionChecker::ParseAnswer(c.answer, url), c.update);
        // For example, "no update" has ParseAnswer return false, and url must still read
        // "unchanged", not an empty string or the offered address.
        EXPECT_EQ(url, c.update ? std::string(c.url) : std::string("unchanged"));
    }
}

// Drives a real checker against a loopback server for each behaviour and checks both its reading
// of the answer and the exact request line it sent.
TEST(VersionChecker, AsksTheServiceAndReadsItsAnswer)
{
    struct Case
    {
        const char* name;
        Behaviour behaviour;
        std::string answer;
        bool update;
        const char* url;
    } cases[] = {
        {"update", Behaviour::Answer, kHeaders + "0\r\nhttp://example.org/new\r\n", true, "http://example.org/new"},
        {"update in single bytes", Behaviour::SingleBytes, kHeaders + "0\r\nhttp://example.org/new\r\n", true,
         "http://example.org/new"},
        {"no update", Behaviour::Answer, kHeaders + "1\r\n\r\n", false, ""},
        {"malformed", Behaviour::Answer, "\x7f garbage without lines", false, ""},
        {"connection closed", Behaviour::CloseAtOnce, "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(c.behaviour, c.answer);
        VersionChecker checker(HostOf(server), "Gloob", "1.01");
        // Busy straight after construction, so the constructor itself starts the request;
        // PumpUntilFinished then drives it to an end state.
        EXPECT_TRUE(checker.IsBusy());
        PumpUntilFinished(checker);
        EXPECT_FALSE(checker.IsBusy());
        EXPECT_EQ(checker.IsUpdateAvailable(), c.update);
        EXPECT_EQ(checker.GetDownloadURL(), c.url);
        // Only the service's own answer tells "no update" from "not reached".
        EXPECT_EQ(checker.WasAnswered(), c.behaviour != Behaviour::CloseAtOnce && c.answer[0] != '\x7f');
        // Compares only the request line, up to the first CR LF: an absolute-form GET over
        // HTTP/1.0 to the checker's fixed path.
        EXPECT_EQ(server.LastRequest().substr(0, server.LastRequest().find("\r\n")),
                  "GET http://" + HostOf(server) + "/win32updatecheck2.php?prod=Gloob&ver=1.01 HTTP/1.0");
    }
}

TEST(VersionChecker, FailuresEndTheCheckWithoutUpdate)
{
    VersionChecker invalid("", "Gloob", "1.01");
    // "http://" + an empty host + the path: the lookup of an empty name fails.
    PumpUntilFinished(invalid);
    EXPECT_FALSE(invalid.IsBusy());
    EXPECT_FALSE(invalid.IsUpdateAvailable());
    EXPECT_FALSE(invalid.WasAnswered());

    // A silent server takes the connection but never sends a byte, so only the time-out can end
    // the check.
    LocalHttpServer silent(Behaviour::Silent);
    VersionChecker waiting(HostOf(silent), "Gloob", "1.01");
    PumpUntilFinished(waiting);
    // The end state is the WebClient one, so a time-out stays distinguishable from an answer that
    // offered no update.
    EXPECT_EQ(waiting.GetState(), WebClient::TimedOut);
    EXPECT_FALSE(waiting.IsBusy());
    EXPECT_FALSE(waiting.IsUpdateAvailable());
    EXPECT_FALSE(waiting.WasAnswered());
}

namespace
{
// Fixture helpers for the update dialog. The settings helpers each load a fresh Registry from
// Profiles\CONFIG.CFG, so they see what is on disk at that moment.
class CheckVersionDialogTest : public GameFixture
{
protected:
    // Runs updates, with the real time a loopback answer needs, until the
    // dialog shows its outcome (or a generous bound runs out).
    void RunUntilOutcome(CheckVersionDialog* dialog)
    {
        // Ends as soon as the dialog stops waiting. Otherwise it gives up after 2000 steps of at
        // least 2 ms each, about 4 s; callers assert the outcome afterwards.
        for (int i = 0; i < 2000 && dialog->IsWaiting(); i++)
        {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A linear scan of the parent's child list; a gadget with no child manager has no children.
    bool HasChild(Gadget* parent, Gadget* child)
    {
        GadgetManager* children = parent->Children();
        if (!children) return false;
        for (int i = 0; i < children->Count(); i++)
            if (children->GetGadget(i) == child) return true;
        return false;
    }

    bool CheckTimeStored()
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\CONFIG.CFG"));
        // True only if the key exists in the file at all, whatever its value.
        return settings.Find("App::LastUpdate");
    }

    // The stored time of the last check (0 when none is stored).
    int64_t StoredCheckTime()
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\CONFIG.CFG"));
        return settings.GetInt("App::LastUpdate");
    }

    // Saved to disk before the dialog is built, so a later reading above 1000000 can only come
    // from the dialog writing a fresh time.
    void StoreCheckTime(int value)
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\CONFIG.CFG"));
        settings.SetInt("App::LastUpdate", value);
        settings.Save();
    }
};
} // namespace

// Each answer, including failures, must end the wait, show its text, widen the button from 108 to
// 213 and record the check time. The link is attached only for a real update.
TEST_F(CheckVersionDialogTest, OutcomesAsThePlayerSeesThem)
{
    struct Case
    {
        const char* name;
        Behaviour behaviour;
        std::string answer;
        bool update;
        const char* text;
    } cases[] = {
        {"update", Behaviour::Answer, kHeaders + "0\r\nhttp://example.org/new\r\n", true,
         "A new version of Gloob is available!"},
        {"no update", Behaviour::Answer, kHeaders + "1\r\n", false,
         "No new versions of Gloob are available at this time!"},
        {"unsafe address", Behaviour::Answer, kHeaders + "0\r\nfile:///bin/sh\r\n", false,
         "No new versions of Gloob are available at this time!"},
        // No answer of the service is no news: the player hears that it could not be reached.
        {"server closes", Behaviour::CloseAtOnce, "", false, "The update service could not be reached!"},
        {"error page", Behaviour::Answer, "HTTP/1.0 503 Service Unavailable\r\n\r\n<html>busy</html>\r\n", false,
         "The update service could not be reached!"},
        {"empty body", Behaviour::Answer, kHeaders, false, "The update service could not be reached!"},
    };
    // One game for all cases; each case builds its own server and dialog.
    StartGame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(c.behaviour, c.answer);
        StoreCheckTime(1);
        auto* dialog = new CheckVersionDialog(app.get(), HostOf(server));
        app->gadgets.Add(dialog);
        EXPECT_TRUE(dialog->IsWaiting());
        EXPECT_EQ(dialog->button.GetRect().width, 108);
        RunUntilOutcome(dialog);
        ASSERT_FALSE(dialog->IsWaiting());
        EXPECT_EQ(dialog->Text(), c.text);
        EXPECT_EQ(dialog->button.GetRect().width, 213);
        // The download link becomes a child only when an update was offered. An unsafe address
        // gives no link, just as "no update" does.
        EXPECT_EQ(HasChild(dialog, &dialog->link), c.update);
        // The outcome records the time of this check.
        EXPECT_GT(StoredCheckTime(), 1000000);
        // Pressing the one button closes the dialog in any outcome; the three steps then run
        // before the next case starts.
        dialog->OnCommand(dialog->button);
        EXPECT_TRUE(dialog->IsKilled());
        Step(3);
    }
}

// A silent server keeps the dialog waiting, so only the fade of its dark overlay changes over
// these steps.
TEST_F(CheckVersionDialogTest, DarkLayerRisesToItsLimit)
{
    StartGame();
    LocalHttpServer server(Behaviour::Silent);
    auto* dialog = new CheckVersionDialog(app.get(), HostOf(server));
    app->gadgets.Add(dialog);
    Step(15);
    // Still rising after 15 updates; on the 16th it reaches exactly 0.76 and stays there for the
    // next five.
    EXPECT_LT(dialog->overlayAlpha, 0.76f);
    Step();
    EXPECT_FLOAT_EQ(dialog->overlayAlpha, 0.76f);
    Step(5);
    EXPECT_FLOAT_EQ(dialog->overlayAlpha, 0.76f);
    dialog->OnCommand(dialog->button);
}

// Nothing stores a time beforehand in this test, so a false result means the cancelled check wrote
// no LastUpdate key at all.
TEST_F(CheckVersionDialogTest, CancelWhileWaitingRecordsNoCheck)
{
    StartGame();
    LocalHttpServer server(Behaviour::Silent);
    auto* dialog = new CheckVersionDialog(app.get(), HostOf(server));
    app->gadgets.Add(dialog);
    Step(5);
    ASSERT_TRUE(dialog->IsWaiting());
    dialog->OnCommand(dialog->button);
    EXPECT_TRUE(dialog->IsKilled());
    Step(3);
    EXPECT_FALSE(CheckTimeStored());
    EXPECT_FALSE(app->IsQuitting());
}

// Clicking the link of an offered update closes the dialog and sets the application quitting.
TEST_F(CheckVersionDialogTest, LinkOpensTheDownloadAndEndsTheGame)
{
    StartGame();
    LocalHttpServer server(Behaviour::Answer, kHeaders + "0\r\nhttp://example.org/new\r\n");
    auto* dialog = new CheckVersionDialog(app.get(), HostOf(server));
    app->gadgets.Add(dialog);
    RunUntilOutcome(dialog);
    ASSERT_TRUE(dialog->Checker().IsUpdateAvailable());
    // A mouse-down on the link itself, at its own origin, is enough to follow it.
    dialog->link.OnMouseDown(0, 0, -1);
    EXPECT_TRUE(dialog->IsKilled());
    EXPECT_TRUE(app->IsQuitting());
}

// The UpdateHost setting points the Options button's check at the loopback server. The
// updateCheckAllowed flag alone decides whether pressing the button creates a check dialog.
TEST_F(CheckVersionDialogTest, OptionsButtonOpensTheCheckOnlyWhenChecksAreAllowed)
{
    // Counts only live check dialogs; killed ones may still sit in the gadget list until later
    // updates remove them.
    auto countChecks = [this] {
        int count = 0;
        for (int i = 0; i < app->gadgets.Count(); i++)
        {
            auto* check = dynamic_cast<CheckVersionDialog*>(app->gadgets.GetGadget(i));
            if (check && !check->IsKilled()) count++;
        }
        return count;
    };
    LocalHttpServer server(Behaviour::Answer, kHeaders + "1\r\n");
    StartGame();
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\CONFIG.CFG"));
        // Saved before Options is created, so the dialog it opens asks the loopback server.
        settings.SetString("App::UpdateHost", HostOf(server));
        settings.Save();
    }
    for (bool allowed : {true, false})
    {
        SCOPED_TRACE(allowed ? "allowed" : "switched off");
        app->updateCheckAllowed = allowed;
        auto* options = new Options(app.get());
        app->gadgets.Add(options);
        Step(2);
        options->OnCommand(options->updateButton);
        EXPECT_EQ(countChecks(), allowed ? 1 : 0);
        // Each dialog opened this round is run to its answer and then killed, so the switched-off
        // round starts with none alive.
        for (int i = 0; i < app->gadgets.Count(); i++)
            if (auto* check = dynamic_cast<CheckVersionDialog*>(app->gadgets.GetGadget(i)))
            {
                RunUntilOutcome(check);
                // A "1" answer completes the transfer normally, so the state is Done rather than
                // an error or time-out.
                EXPECT_EQ(check->Checker().GetState(), WebClient::Done);
                check->Kill();
            }
        options->Kill();
        Step(3);
    }
}

// Escape (a controller's B arrives as Escape) backs out of the check, while it
// waits and once it has answered, and the keys go back to the game behind.
TEST_F(CheckVersionDialogTest, EscapeBacksOutAndTheKeysGoBack)
{
    StartGame();
    for (bool waiting : {true, false})
    {
        SCOPED_TRACE(waiting ? "while the check waits" : "after its answer");
        // While waiting, a silent server holds the dialog open; afterwards, a "no update" answer
        // gives it an outcome.
        LocalHttpServer server(waiting ? Behaviour::Silent : Behaviour::Answer, waiting ? "" : kHeaders + "1\r\n");
        // The game holds the keys first, so the test can see them return to it after Escape.
        game->TakeKeyboardFocus();
        auto* dialog = new CheckVersionDialog(app.get(), HostOf(server));
        app->gadgets.Add(dialog);
        Step(2);
        EXPECT_EQ(app->router.KeyboardFocus(), dialog) << "the dialog takes the keys";
        if (!waiting) RunUntilOutcome(dialog);
        ASSERT_EQ(dialog->IsWaiting(), waiting);
        // The full key sequence: down, the character 27 (Escape) and up, as one press delivers it.
        app->KeyDown(platform::VkEscape);
        app->KeyChar(27);
        app->KeyUp(platform::VkEscape);
        EXPECT_TRUE(dialog->IsKilled());
        EXPECT_EQ(app->router.KeyboardFocus(), game);
        EXPECT_FALSE(app->IsQuitting());
        Step(3);
    }
}
