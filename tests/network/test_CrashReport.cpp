// The crash reporter: the fault handler in a child process that really
// faults (report file, the fault's module and offset, a fresh process
// started, the faulting one gone), the report's texts and URL encoding, the
// server's answers, and the report window's states against our own server.
#include "CrashReport.h"
#include "CrashReportWindow.h"
#include "LocalHttpServer.h"
#include "PlatformCrash.h"
#include "TestSupport.h"

#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{
const std::string kBody = "<MODULE>/opt/gloob/gloob</MODULE><STACKWALK>0001:00012345</STACKWALK>"
                          "<PRODUCT>Gloob</PRODUCT><VERSION>1.01</VERSION>";

std::string ServerHost(const LocalHttpServer& server) { return "127.0.0.1:" + std::to_string(server.Port()); }

void PumpWindow(CrashReportWindow& window)
{
    for (int i = 0; i < 4000 && window.IsSending() && !window.IsResultShown(); i++)
    {
        WebClient::PumpAll();
        window.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

uint32_t PixelAt(const CrashReportWindow& window, int x, int y)
{
    std::vector<uint32_t> pixels;
    window.Render(pixels);
    return pixels[size_t(y) * CrashReportWindow::kWidth + size_t(x)];
}

// Faults of each kind the handler catches, made for real where the machine can.
// The sanitizer build would stop the null write itself before it faults.
__attribute__((no_sanitize("undefined"))) void NullWrite()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}
void DivideByZero()
{
#if defined(__x86_64__)
    // Written out, since the compiler may drop a division whose result it knows to be undefined.
    asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx");
#else
    std::raise(SIGFPE);
#endif
}
void Trap() { __builtin_trap(); }
void Abort() { std::abort(); }
void BusError() { std::raise(SIGBUS); }
} // namespace

TEST(CrashReport, UrlEncodingTouchesExactlyTheTwentyFiveCharacters)
{
    const std::string special = "$&+,/:;=?@ \"<>#%{}|\\^~[]`";
    std::string expected;
    for (char c : special)
    {
        char code[4];
        std::snprintf(code, sizeof(code), "%%%.2x", unsigned(static_cast<unsigned char>(c)));
        expected += code;
    }
    EXPECT_EQ(CrashReport::UrlEncode(special), expected);
    EXPECT_EQ(CrashReport::UrlEncode("<a b/c>"), "%3ca%20b%2fc%3e");
    std::string plain = "AZaz09-_.!*'()\x7f\x80\xe9\xff";
    EXPECT_EQ(CrashReport::UrlEncode(plain), plain);
    EXPECT_EQ(CrashReport::SendURL("reports.example", "x y"), "http://reports.example/cgi-bin/errorreport.cgi?x%20y");
}

TEST(CrashReport, ReportCarriesNameBodyAndCleanedDescription)
{
    struct Case
    {
        const char* name;
        std::string app, description, expected;
    } cases[] = {
        {"capitals and spaces", "Gloob Deluxe Edition", "", "gloob_deluxe_edition <ERRORREPORT>B</ERRORREPORT>"},
        {"line break and tab become spaces", "Gloob", "it\r\nbroke\there",
         "gloob <ERRORREPORT>B<USER>it  broke here</USER></ERRORREPORT>"},
        {"accents become spaces", "Gloob", "caf\xe9!", "gloob <ERRORREPORT>B<USER>caf !</USER></ERRORREPORT>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CrashReport::Build(c.app, "B", c.description), c.expected);
    }
    EXPECT_EQ(CrashReport::CleanDescription(std::string(300, 'a')).size(), 254u);
}

TEST(CrashReport, OnlyAnExactResultCounts)
{
    struct Case
    {
        const char* name;
        std::string answer;
        CrashReport::Answer expected;
    } cases[] = {
        {"OK after headers", "HTTP/1.0 200 OK\r\n\r\n<RESULT>OK</RESULT>", CrashReport::Answer::Sent},
        {"retry", "<RESULT>retry</RESULT>", CrashReport::Answer::Retry},
        {"lower-case ok", "<RESULT>ok</RESULT>", CrashReport::Answer::Failed},
        {"OK with spaces", "<RESULT> OK </RESULT>", CrashReport::Answer::Failed},
        {"another element", "<STATUS>OK</STATUS>", CrashReport::Answer::Failed},
        {"a later RESULT decides", "<RESULT>busy</RESULT><RESULT>OK</RESULT>", CrashReport::Answer::Sent},
        {"html page", "HTTP/1.0 500 Oops\r\n\r\n<html><body>error</body></html>", CrashReport::Answer::Failed},
        {"nothing", "", CrashReport::Answer::Failed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CrashReport::ReadAnswer(c.answer), c.expected);
    }
}

TEST(CrashReportWindow, DescribeThenSendShowsSuccess)
{
    LocalHttpServer server(LocalHttpServer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n<RESULT>OK</RESULT>");
    CrashReportWindow window("Gloob", kBody, ServerHost(server));
    EXPECT_EQ(PixelAt(window, 400, 95), 0xFFFF0000u);  // red: the report
    window.TypeText("ignored before describing");
    window.PressSend();
    EXPECT_TRUE(window.IsDescribing());
    EXPECT_EQ(window.SendButtonText(), "Send Now");
    EXPECT_EQ(window.Client(), nullptr);  // nothing sent yet
    EXPECT_EQ(PixelAt(window, 400, 95), 0xFF008000u);  // green: what happened?
    window.TypeText("clicked <play>x");
    window.Backspace();
    EXPECT_EQ(window.Description(), "clicked <play>");
    window.PressSend();
    EXPECT_TRUE(window.IsSending());
    EXPECT_FALSE(window.IsSendEnabled());
    EXPECT_EQ(PixelAt(window, 400, 95), 0xFF0000FFu);  // blue: sending
    PumpWindow(window);
    ASSERT_TRUE(window.IsResultShown());
    EXPECT_NE(window.StatusText().find("Error report sent successfully!"), std::string::npos);
    EXPECT_FALSE(window.IsSendEnabled());
    std::string request = server.LastRequest();
    EXPECT_EQ(request.rfind("GET http://" + ServerHost(server) +
                                "/cgi-bin/errorreport.cgi?gloob%20%3cERRORREPORT%3e%3cMODULE%3e%2fopt%2fgloob",
                            0),
              0u);
    EXPECT_NE(request.find("%3cUSER%3eclicked%20%3cplay%3e%3c%2fUSER%3e%3c%2fERRORREPORT%3e HTTP/1.0\r\n"),
              std::string::npos);
    EXPECT_NE(request.find("\r\nUser-Agent:VantorelBugTracker\r\n"), std::string::npos);
}

TEST(CrashReportWindow, FailuresAllowAnotherTry)
{
    struct Case
    {
        const char* name;
        LocalHttpServer::Behaviour behaviour;
        std::string answer;
        const char* text;
    } cases[] = {
        {"server says ok in lower case", LocalHttpServer::Behaviour::Answer, "<RESULT>ok</RESULT>",
         "Error: Could not contact Vantorel reporting server!"},
        {"server keeps asking to retry", LocalHttpServer::Behaviour::Answer, "<RESULT>retry</RESULT>",
         "Error: Could not contact Vantorel reporting server!"},
        {"no server", LocalHttpServer::Behaviour::NeverAccept, "", "Could not send error report:\r\nTime-out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(c.behaviour, c.answer);
        CrashReportWindow window("Gloob", kBody, ServerHost(server));
        window.PressSend();
        window.PressSend();
        PumpWindow(window);
        ASSERT_TRUE(window.IsResultShown());
        EXPECT_NE(window.StatusText().find(c.text), std::string::npos) << window.StatusText();
        EXPECT_TRUE(window.IsSendEnabled());
        EXPECT_EQ(window.SendButtonText(), "Send Report");
        // Another press sends at once, without asking for the description again.
        window.PressSend();
        EXPECT_TRUE(window.IsSending());
        EXPECT_FALSE(window.IsDescribing());
        EXPECT_FALSE(window.IsResultShown());
    }
}

TEST(CrashReportWindow, SendingCanBeSwitchedOff)
{
    CrashReportWindow window("Gloob", kBody, "127.0.0.1:9", false);
    window.PressSend();
    EXPECT_FALSE(window.IsDescribing());
    EXPECT_EQ(window.Client(), nullptr);
    window.PressClose();
    EXPECT_TRUE(window.IsClosed());
}

TEST(CrashHandler, FaultWritesTheReportStartsTheReporterAndEnds)
{
    struct Case
    {
        const char* name;
        void (*fault)();
        int signal;
    } cases[] = {
        {"null write", NullWrite, SIGSEGV},
        {"divide by zero", DivideByZero, SIGFPE},
        {"trap", Trap, SIGILL},
        {"abort", Abort, SIGABRT},
        {"bus error", BusError, SIGBUS},
    };
    Dl_info self{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&NullWrite), &self), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string report = folder / "CrashReport.txt";
        std::string marker = folder / "reporter-started";
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            platform::CrashHandlerSetup setup;
            setup.reportPath = report;
            setup.program = "/usr/bin/touch";
            setup.arguments = {marker};
            platform::SetCrashDescription("<PRODUCT>Gloob</PRODUCT><RUNTIME>%RUNTIME%</RUNTIME>");
            if (!platform::InstallCrashHandler(setup)) _exit(3);
            c.fault();
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::string text = ReadFileText(report);
        EXPECT_NE(text.find(std::string("<SIGNAL>")), std::string::npos) << text;
        EXPECT_NE(text.find("<PRODUCT>Gloob</PRODUCT><RUNTIME>00:00:0"), std::string::npos) << text;
        EXPECT_EQ(text.find("%RUNTIME%"), std::string::npos);
        EXPECT_NE(text.find("<STACKWALK>0001:"), std::string::npos) << text;
        if (c.fault == NullWrite || c.fault == DivideByZero || c.fault == Trap)
        {
            // A real fault lies in this test program: it is the report's module.
            EXPECT_NE(text.find(std::string("<MODULE>") + self.dli_fname + "</MODULE>"), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("0001=") + self.dli_fname), std::string::npos) << text;
        }
        // The reporter runs as a process of its own; wait (bounded) for its mark.
        for (int i = 0; i < 500 && !std::filesystem::exists(marker); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(marker));
    }
}

TEST(CrashReport, DistributionNameIsReadPlain)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"quoted", "NAME=\"X\"\nPRETTY_NAME=\"Some Linux 12 (tree)\"\nID=x\n", "Some Linux 12 (tree)"},
        {"single quotes", "PRETTY_NAME='Other 1'", "Other 1"},
        {"unquoted", "PRETTY_NAME=Plain", "Plain"},
        {"markup dropped", "PRETTY_NAME=\"A<B>C\"", "ABC"},
        {"absent", "NAME=\"X\"\n", ""},
        {"empty file", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CrashReport::DistributionName(c.text), c.expected);
    }
}

class CrashDescriptionTest : public HeadlessTest
{
};

TEST_F(CrashDescriptionTest, DescriptionLeavesTheRuntimeToTheHandler)
{
    App app;
    String description = CrashReport::DescriptionFor(app);
    EXPECT_EQ(description.rfind("<PRODUCT>Unnamed App</PRODUCT><VERSION>.01alpha</VERSION><RUNTIME>%RUNTIME%</RUNTIME>",
                                0),
              0u)
        << description;
    EXPECT_NE(description.find("<OS>"), std::string::npos);
}
