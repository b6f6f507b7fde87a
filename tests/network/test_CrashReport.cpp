// The crash reporter: the fault handler in a child process that really
// faults (report file, the fault's module and offset, a fresh process
// started, the faulting one gone), the report's texts and URL encoding, the
// server's answers, and the report window's states against our own server.
#include "app/CrashReport.h"
#include "app/CrashReportWindow.h"
#include "LocalHttpServer.h"
#include "PlatformCrash.h"
#include "TestSupport.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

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

// This test program as the memory map names it.
std::string ProgramPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// What a shell command prints on its standard output.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char chunk[4096];
        while (size_t n = fread(chunk, 1, sizeof(chunk), pipe)) out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// Starts a child that installs the handler (the report to `report`, the
// reporter a `touch` of `marker`) with the description and then runs `fault`.
pid_t FaultInChild(const std::string& report, const std::string& marker, const char* description, void (*fault)())
{
    pid_t child = fork();
    if (child != 0) return child;
    platform::CrashHandlerSetup setup;
    setup.reportPath = report;
    setup.program = "/usr/bin/touch";
    setup.arguments = {marker};
    platform::SetCrashDescription(description);
    if (!platform::InstallCrashHandler(setup)) _exit(3);
    fault();
    _exit(4);
}

// Waits for the child to end; one that still runs after a minute is hung: it is
// killed and reported as such (status -1).
int WaitOrKill(pid_t child)
{
    int status = 0;
    for (int i = 0; i < 6000; i++)
    {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

// Recursion without end (the compiler cannot know that the flag stays set)
// that the compiler cannot turn into a loop either.
volatile bool keepRecursing = true;
__attribute__((noinline)) int Recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (!keepRecursing) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

// Blocks the calling thread inside the allocator with its lock held: the
// allocator's statistics are printed to standard error while the lock is
// held, and standard error is a pipe that nobody empties.
void HoldAllocatorLock(std::atomic<long>& thread)
{
    int ends[2];
    if (pipe(ends) != 0) _exit(5);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    char block[4096] = {};
    while (write(ends[1], block, sizeof(block)) > 0) {}
    fcntl(ends[1], F_SETFL, 0);
    dup2(ends[1], 2);
    std::thread([&thread] {
        thread = long(syscall(SYS_gettid));
        malloc_stats();
    }).detach();
    // The thread is in its write system call.
#if defined(__aarch64__)
    const std::string inWrite = "64 ";
#else
    const std::string inWrite = "1 ";
#endif
    // Nothing here may allocate any more: plain buffers only.
    const char* want = inWrite.c_str();
    for (int i = 0; i < 5000; i++)
    {
        if (thread != 0)
        {
            char path[64];
            std::snprintf(path, sizeof(path), "/proc/self/task/%ld/syscall", thread.load());
            char text[32] = {};
            int fd = open(path, O_RDONLY);
            if (fd >= 0)
            {
                ssize_t n = read(fd, text, sizeof(text) - 1);
                close(fd);
                if (n > 0 && std::strncmp(text, want, std::strlen(want)) == 0) return;
            }
        }
        usleep(1000);
    }
    _exit(6);
}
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

// Without a report server the window saves instead of sending: the same two
// steps, nothing sent, a file of its own that holds the report and the
// player's words, a second save beside the first; a folder that cannot be
// written says so and lets the player try again.
TEST(CrashReportWindow, WithoutAServerTheReportIsSavedToAFileOfItsOwn)
{
    TempFolder folder;
    CrashReportWindow window("Gloob", kBody, "");
    window.SetSaveFolder(folder.path);
    EXPECT_TRUE(window.SavesToFile());
    EXPECT_EQ(window.SendButtonText(), "Save Report");
    EXPECT_EQ(window.IntroText().find("Vantorel"), std::string::npos);
    window.PressSend();
    EXPECT_TRUE(window.IsDescribing());
    EXPECT_EQ(window.SendButtonText(), "Save Now");
    window.TypeText("it froze");
    window.PressSend();
    EXPECT_EQ(window.Client(), nullptr);
    EXPECT_TRUE(window.IsResultShown());
    EXPECT_FALSE(window.IsSendEnabled());
    std::string first = window.SavedPath();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.rfind(std::string(folder.path) + "/gloob-crash-report-", 0), 0u) << first;
    EXPECT_NE(window.StatusText().find(first), std::string::npos);
    std::string saved = ReadFileText(first);
    EXPECT_EQ(saved, CrashReport::Build("Gloob", kBody, "it froze"));

    CrashReportWindow again("Gloob", kBody, "");
    again.SetSaveFolder(folder.path);
    again.PressSend();
    again.PressSend();
    ASSERT_FALSE(again.SavedPath().empty());
    EXPECT_NE(again.SavedPath(), first);
    EXPECT_EQ(ReadFileText(first), saved);

    CrashReportWindow nowhere("Gloob", kBody, "");
    nowhere.SetSaveFolder(std::string(folder.path) + "/missing/deeper");
    nowhere.PressSend();
    nowhere.PressSend();
    EXPECT_TRUE(nowhere.SavedPath().empty());
    EXPECT_NE(nowhere.StatusText().find("could not be saved"), std::string::npos);
    EXPECT_TRUE(nowhere.IsSendEnabled());
    EXPECT_EQ(nowhere.SendButtonText(), "Save Report");
}

namespace
{
// The bytes of the report's GAMEJOURNAL element, unpacked; empty when there is none.
std::string UnpackedJournal(const std::string& report)
{
    const std::string open = "<GAMEJOURNAL>", close = "</GAMEJOURNAL>";
    size_t start = report.find(open), end = report.find(close);
    if (start == std::string::npos || end == std::string::npos) return {};
    const std::string text = report.substr(start + open.size(), end - start - open.size());
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text)
    {
        size_t d = digits.find(c);
        if (d == std::string::npos) continue;  // '=' padding
        bits = (bits << 6) | uint32_t(d);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            packed.push_back(uint8_t(bits >> count));
        }
    }
    std::vector<uint8_t> raw(1 << 20);
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK) return {};
    return std::string(raw.begin(), raw.begin() + long(size));
}
} // namespace

// The report of a crash during a game carries that game's journal, packed,
// unless the player leaves it out; the file's place on the machine stays home.
TEST(CrashReportWindow, TheGameInProgressGoesWithTheReportUnlessLeftOut)
{
    TempFolder folder;
    const std::string journal = std::string(folder.path) + "/game-000007.journal";
    std::string bytes = "GLOOBJNL\x01";
    for (int i = 0; i < 3000; i++) bytes += "M\x05\x01\x02\x03\x04\x05 some events ";
    WriteFileText(journal, bytes);
    // The crash handler wrote the update the fault came in where the description said %UPDATE%.
    const std::string body = kBody + "<EXTENDED_INFO><JOURNAL>" + journal +
                             "</JOURNAL><JOURNAL_UPDATE>412</JOURNAL_UPDATE></EXTENDED_INFO>";

    CrashReportWindow window("Gloob", body, "");
    window.SetSaveFolder(folder.path);
    ASSERT_TRUE(window.HasJournal());
    EXPECT_TRUE(window.JournalIncluded());
    window.PressSend();
    window.PressSend();
    const std::string saved = ReadFileText(window.SavedPath());
    EXPECT_EQ(UnpackedJournal(saved), bytes);
    EXPECT_EQ(saved.find(journal), std::string::npos) << "the report names the journal's path";
    EXPECT_LE(saved.size(), kBody.size() + CrashReportWindow::kLongestJournal * 4 / 3 + 200);
    EXPECT_NE(saved.find("</GAMEJOURNAL><GAMEUPDATE>412</GAMEUPDATE>"), std::string::npos);
    // A handler that did not write the update leaves its mark: no update is sent then.
    std::string unwritten = body;
    unwritten.replace(unwritten.find("412"), 3, "%UPDATE%");
    CrashReportWindow noUpdate("Gloob", unwritten, "");
    noUpdate.SetSaveFolder(folder.path);
    noUpdate.PressSend();
    noUpdate.PressSend();
    const std::string withoutUpdate = ReadFileText(noUpdate.SavedPath());
    EXPECT_EQ(UnpackedJournal(withoutUpdate), bytes);
    EXPECT_EQ(withoutUpdate.find("GAMEUPDATE"), std::string::npos);

    CrashReportWindow without("Gloob", body, "");
    without.SetSaveFolder(folder.path);
    without.SetJournalIncluded(false);
    without.PressSend();
    without.PressSend();
    const std::string plain = ReadFileText(without.SavedPath());
    EXPECT_EQ(plain.find("GAMEJOURNAL"), std::string::npos);
    EXPECT_EQ(plain.find("GAMEUPDATE"), std::string::npos);
    EXPECT_NE(plain.find("<STACKWALK>"), std::string::npos);

    // A journal that packs to more than the bound, or none at all, is not offered.
    std::string noise;
    uint32_t x = 12345;
    for (size_t i = 0; i < CrashReportWindow::kLongestJournal * 2; i++)
    {
        x = x * 1103515245u + 12345u;
        noise += char(x >> 24);
    }
    WriteFileText(journal, noise);
    EXPECT_FALSE(CrashReportWindow("Gloob", body, "").HasJournal());
    EXPECT_FALSE(CrashReportWindow("Gloob", kBody, "").HasJournal());
    std::remove(journal.c_str());
    EXPECT_FALSE(CrashReportWindow("Gloob", body, "").HasJournal());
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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string report = folder / "CrashReport.txt";
        std::string marker = folder / "reporter-started";
        pid_t child = FaultInChild(report, marker, "<PRODUCT>Gloob</PRODUCT><RUNTIME>%RUNTIME%</RUNTIME>", c.fault);
        ASSERT_GE(child, 0);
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
            EXPECT_NE(text.find("<MODULE>" + ProgramPath() + "</MODULE>"), std::string::npos) << text;
            EXPECT_NE(text.find("0001=" + ProgramPath()), std::string::npos) << text;
        }
        // The reporter runs as a process of its own; wait (bounded) for its mark.
        for (int i = 0; i < 500 && !std::filesystem::exists(marker); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(marker));
    }
}

// Faults where the old handler hung: its fork waited for the allocator's lock
// (held by another thread, or by the faulting thread itself inside free), and
// its stack walk and module lookup took the unwinder's and the loader's. Each
// must still write the report, start the reporter and end the process. A
// thread's own stack overflow needs that thread's own alternate stack.
TEST(CrashHandler, FaultsWhereLocksAreHeldOrStacksRunOutStillReport)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator stands in for the C library's, whose lock these cases hold.
    const bool libraryAllocator = false;
#else
    const bool libraryAllocator = true;
#endif
    struct Case
    {
        const char* name;
        void (*fault)();
        int signal;
        bool needsLibraryAllocator = true;
    } cases[] = {
        {"allocator lock held by another thread",
         [] {
             static std::atomic<long> holder{0};
             HoldAllocatorLock(holder);
             NullWrite();
         },
         SIGSEGV},
        {"free of a corrupted block",
         [] {
             // A second thread makes the allocator lock its arena.
             std::thread([] { pause(); }).detach();
             volatile char* block = static_cast<char*>(std::malloc(4096));
             void* after = std::malloc(4096);
             // The size field of the next block, just past this one's usable bytes.
             size_t* nextSize = reinterpret_cast<size_t*>(const_cast<char*>(block) + malloc_usable_size(const_cast<char*>(block)));
             *nextSize = 1;
             std::free(const_cast<char*>(block));
             std::free(after);
         },
         SIGABRT},
        {"stack overflow on a thread of the program",
         [] {
             std::thread([] {
                 platform::PrepareThreadForFaults();
                 Recurse(0);
             }).join();
         },
         SIGSEGV, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsLibraryAllocator && !libraryAllocator) continue;
        TempFolder folder;
        std::string report = folder / "CrashReport.txt";
        std::string marker = folder / "reporter-started";
        pid_t child = FaultInChild(report, marker, "<PRODUCT>Gloob</PRODUCT>", c.fault);
        ASSERT_GE(child, 0);
        int status = WaitOrKill(child);
        ASSERT_NE(status, -1) << "the faulting process hung";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        std::string text = ReadFileText(report);
        EXPECT_NE(text.find("<STACKWALK>0001:"), std::string::npos) << text;
        EXPECT_NE(text.find("<PRODUCT>Gloob</PRODUCT>"), std::string::npos) << text;
        for (int i = 0; i < 500 && !std::filesystem::exists(marker); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(marker));
    }
}

// What leaves the machine names no user: paths under the home folder start
// with "~". The crash marker gets its text; a report that cannot be written
// is said on standard error, and no reporter is started for it.
TEST(CrashHandler, ReportHidesTheHomeFolderWritesTheMarkerAndSaysWhenItCannotBeWritten)
{
    struct Case
    {
        const char* name;
        bool reportWritable;
    } cases[] = {{"report written", true}, {"report folder missing", false}};
    const std::string program = ProgramPath();
    const std::string home = std::filesystem::path(program).parent_path().parent_path().string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string report = c.reportWritable ? folder / "CrashReport.txt" : folder / "missing/CrashReport.txt";
        std::string started = folder / "reporter-started";
        std::string crashMarker = folder / "CrashedRun.txt";
        std::string errors = folder / "stderr.txt";
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) _exit(5);
            dup2(fd, 2);
            setenv("HOME", (home + "/").c_str(), 1);
            platform::CrashHandlerSetup setup;
            setup.reportPath = report;
            setup.program = "/usr/bin/touch";
            setup.arguments = {started};
            setup.markerPath = crashMarker;
            platform::SetCrashMarkerText("start-up");
            platform::SetCrashDescription("<PRODUCT>Gloob</PRODUCT>");
            if (!platform::InstallCrashHandler(setup)) _exit(3);
            // Called through a pointer, so that the fault lies in NullWrite itself.
            void (*volatile fault)() = NullWrite;
            fault();
            _exit(4);
        }
        int status = WaitOrKill(child);
        ASSERT_NE(status, -1) << "the faulting process hung";
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadFileText(crashMarker), "start-up");
        std::string said = ReadFileText(errors);
        if (c.reportWritable)
        {
            std::string text = ReadFileText(report);
            std::string shortened = "~" + program.substr(home.size());
            EXPECT_NE(text.find("<MODULE>" + shortened + "</MODULE>"), std::string::npos) << text;
            EXPECT_NE(text.find("0001=" + shortened), std::string::npos) << text;
            EXPECT_EQ(text.find(home + "/"), std::string::npos) << text;
            // The first frame is the faulting instruction: module 1 at its offset in this program.
            Dl_info self{};
            ASSERT_NE(dladdr(reinterpret_cast<void*>(&NullWrite), &self), 0);
            uintptr_t start = uintptr_t(reinterpret_cast<void*>(&NullWrite)) - uintptr_t(self.dli_fbase);
            size_t at = text.find("<STACKWALK>0001:");
            ASSERT_NE(at, std::string::npos) << text;
            uintptr_t offset = std::stoul(text.substr(at + 16, 8), nullptr, 16);
            EXPECT_GE(offset, start) << text;
            EXPECT_LT(offset, start + 256) << text;  // within the small function, however it was built
            // The build id names this very program, as the linker wrote it.
            std::string notes = CommandOutput("readelf -n '" + program + "'");
            size_t idAt = notes.find("Build ID: ");
            ASSERT_NE(idAt, std::string::npos) << notes;
            std::string id = notes.substr(idAt + 10, notes.find_first_of("\r\n", idAt) - idAt - 10);
            EXPECT_NE(text.find("<BUILD_ID>" + id + "</BUILD_ID>"), std::string::npos) << text;
            for (int i = 0; i < 500 && !std::filesystem::exists(started); i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(std::filesystem::exists(started));
            EXPECT_EQ(said.find("could not be written"), std::string::npos) << said;
        }
        else
        {
            EXPECT_NE(said.find("gloob: the crash report could not be written to " + report), std::string::npos)
                << said;
            // Nothing to show: no reporter.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(std::filesystem::exists(started));
        }
    }
}

// The reporter reads its file only when it is a regular one, without waiting:
// a FIFO or a device given as the report must not hold it (or its start) up.
TEST(CrashReportWindow, ReportIsReadOnlyFromARegularFileAndNeverWaitedFor)
{
    TempFolder folder;
    std::string regular = folder / "CrashReport.txt", fifo = folder / "fifo";
    WriteFileText(regular, kBody);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        const char* name;
        std::string path;
        std::string expected;
    } cases[] = {
        {"regular file", regular, kBody},
        {"fifo nobody writes to", fifo, ""},
        {"missing file", folder / "none", ""},
        {"folder", folder.path, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder out;
        std::string result = out / "read.txt";
        // Read in a child, so that a read that blocks shows as a hang, not as a stuck test.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            std::string text = CrashReportWindow::ReadReport(c.path);
            int fd = open(result.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(5);
            _exit(0);
        }
        int status = WaitOrKill(child);
        ASSERT_NE(status, -1) << "reading the report blocked";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadFileText(result), c.expected);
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
