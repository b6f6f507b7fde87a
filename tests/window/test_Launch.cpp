// The real game started on a display of our own without a window manager:
// every start must put its window on screen (in a window of the default size,
// a large remembered window and fullscreen), and a stop must keep the
// remembered size. A second copy started meanwhile brings the first forward,
// says so, leaves its own data folder alone and never waits on a first copy
// that hangs.
#include "TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The desktop: large enough for a 2400 x 1800 window.
constexpr int kDesktopWidth = 2560, kDesktopHeight = 1920;
// Bounds that only catch a hang; nothing here measures time.
constexpr int kHangSeconds = 60;

class LaunchTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<OwnXServer>(std::to_string(kDesktopWidth) + "x" + std::to_string(kDesktopHeight) +
                                              "x24");
        display = server->Display();
    }

    static void TearDownTestSuite()
    {
        server.reset();
        display.clear();
    }

    void SetUp() override
    {
        if (display.empty()) GTEST_SKIP() << "no Xvfb on this machine";
        runtime = fs::path(scratch.path) / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }

    // Starts the game with its output in files; returns its process id.
    pid_t Start(const fs::path& data, const std::string& name)
    {
        fs::path out = fs::path(scratch.path) / (name + ".out"), err = fs::path(scratch.path) / (name + ".err");
        pid_t game = fork();
        if (game == 0)
        {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("HOME", scratch.path.c_str(), 1);
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
            execl(GLOOB_EXE, GLOOB_EXE, "--silent", "--data", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return game;
    }

    std::string Output(const std::string& name, const char* kind)
    {
        return ReadFileText((fs::path(scratch.path) / (name + "." + kind)).string());
    }

    // The top-level windows of the process that the display shows, with their sizes.
    static std::vector<std::pair<int, int>> MappedWindows(Display* x, pid_t pid)
    {
        std::vector<std::pair<int, int>> found;
        Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
        if (pidAtom == None) return found;
        Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, root, &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; i++)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &value) == Success &&
                value && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(value)) == pid)
            {
                XWindowAttributes a;
                if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
                    found.push_back({a.width, a.height});
            }
            if (value) XFree(value);
        }
        if (children) XFree(children);
        return found;
    }

    // Waits (bounded) for a mapped window of the game; its size, or 0 x 0 when
    // none came. The display is asked from a child process of its own, so that
    // a display that stops answering cannot hold the test.
    std::pair<int, int> WaitForWindow(pid_t game)
    {
        int ends[2];
        if (pipe(ends) != 0) return {0, 0};
        pid_t looker = fork();
        if (looker == 0)
        {
            close(ends[0]);
            // A window may go (an earlier start's) between listing and asking: not an error here.
            XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
            Display* x = nullptr;
            for (int i = 0; i < kHangSeconds * 20; i++)
            {
                // A display busy with the game's start may turn a connection away: ask again.
                if (!x) x = XOpenDisplay(display.c_str());
                if (!x)
                {
                    usleep(50000);
                    continue;
                }
                auto windows = MappedWindows(x, game);
                if (!windows.empty())
                {
                    int size[2] = {windows.front().first, windows.front().second};
                    _exit(write(ends[1], size, sizeof(size)) == ssize_t(sizeof(size)) ? 0 : 1);
                }
                if (kill(game, 0) != 0) break;
                usleep(50000);
            }
            _exit(1);
        }
        close(ends[1]);
        int size[2] = {0, 0};
        bool seen = looker > 0 && WaitOrKill(looker) != -1 && read(ends[0], size, sizeof(size)) == ssize_t(sizeof(size));
        close(ends[0]);
        return seen ? std::make_pair(size[0], size[1]) : std::make_pair(0, 0);
    }

    // Waits for the process to end; -1 when it had to be killed (it hung).
    static int WaitOrKill(pid_t child)
    {
        int status = 0;
        for (int i = 0; i < kHangSeconds * 20; i++)
        {
            if (waitpid(child, &status, WNOHANG) == child) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }

    static std::unique_ptr<OwnXServer> server;
    static std::string display;
    TempFolder scratch;
    fs::path runtime;
};

std::unique_ptr<OwnXServer> LaunchTest::server;
std::string LaunchTest::display;
} // namespace

TEST_F(LaunchTest, EveryStartPutsItsWindowOnScreenAndKeepsTheRememberedSize)
{
    struct Mode
    {
        const char* name;
        std::string settings;  // "" = a first start
        int width, height;     // the window expected (0: any)
    } modes[] = {
        {"window of the default size", "", 0, 0},
        {"large remembered window",
         "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=0\r\n"
         "DX::WindowWidth=2400\r\nDX::WindowHeight=1800\r\n",
         2400, 1800},
        {"fullscreen",
         "DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=1\r\nDX::SafeMode=0\r\n",
         kDesktopWidth, kDesktopHeight},
    };
    // A few starts of each: the fault seen was a start in about twenty-five.
    const int kStarts = 4;
    for (const Mode& m : modes)
        for (int start = 0; start < kStarts; start++)
        {
            SCOPED_TRACE(testing::Message() << m.name << ", start " << start + 1);
            fs::path data = fs::path(scratch.path) / ("data-" + std::to_string(&m - modes) + "-" + std::to_string(start));
            fs::create_directories(data / "Profiles");
            if (!m.settings.empty()) WriteFileText((data / "Profiles" / "config.cfg").string(), m.settings);
            std::string name = "run" + std::to_string(&m - modes) + "-" + std::to_string(start);
            pid_t game = Start(data, name);
            ASSERT_GT(game, 0);
            std::pair<int, int> window = WaitForWindow(game);
            kill(game, SIGTERM);
            int status = WaitOrKill(game);
            EXPECT_GT(window.first, 0) << "no window on screen\n" << Output(name, "err");
            if (m.width)
            {
                EXPECT_EQ(window, std::make_pair(m.width, m.height));
            }
            ASSERT_NE(status, -1) << "the game did not end on SIGTERM";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output(name, "err");
            // Stopped in a window: the size it had is the one remembered.
            if (m.width && m.width != kDesktopWidth)
            {
                auto settings = ReadSettings(data);
                EXPECT_EQ(settings["DX::WindowWidth"], std::to_string(m.width));
                EXPECT_EQ(settings["DX::WindowHeight"], std::to_string(m.height));
            }
        }
}

TEST_F(LaunchTest, ASecondCopyBringsTheFirstForwardSaysSoAndLeavesItsDataAlone)
{
    fs::path data = fs::path(scratch.path) / "first";
    pid_t first = Start(data, "first");
    ASSERT_GT(first, 0);
    ASSERT_GT(WaitForWindow(first).first, 0) << Output("first", "err");
    // The lock and the call's socket carry the game's name once, each with its own word.
    EXPECT_TRUE(fs::exists(runtime / "GloobMutex.lock"));
    EXPECT_TRUE(fs::exists(runtime / "GloobNotify.sock"));
    struct Case
    {
        const char* name;
        bool firstHangs;
        int copies;
    } cases[] = {
        {"the first copy answers", false, 1},
        // More callers than the first copy's queue holds: a waiting connect would block.
        {"the first copy hangs", true, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.firstHangs) kill(first, SIGSTOP);
        for (int i = 0; i < c.copies; i++)
        {
            std::string name = std::string("second-") + (c.firstHangs ? "hung-" : "") + std::to_string(i);
            fs::path own = fs::path(scratch.path) / name;
            pid_t second = Start(own, name);
            ASSERT_GT(second, 0);
            int status = WaitOrKill(second);
            ASSERT_NE(status, -1) << "the second copy waited on the first";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            std::string said = Output(name, "out");
            EXPECT_NE(said.find("Gloob is already running"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            if (!c.firstHangs)
            {
                EXPECT_NE(said.find("brought forward"), std::string::npos) << said;
            }
            EXPECT_FALSE(fs::exists(own)) << "the second copy made its data folder";
        }
        if (c.firstHangs) kill(first, SIGCONT);
    }
    kill(first, SIGTERM);
    int status = WaitOrKill(first);
    EXPECT_NE(status, -1);
}

// The window names the menu entry as its class (so that docks and task
// switchers put it under the game's entry) and carries the game's icon, the
// icon painter's picture, in the window system's own property.
TEST_F(LaunchTest, TheWindowCarriesTheMenuEntrysClassAndTheGamesIcon)
{
    fs::path data = fs::path(scratch.path) / "manners";
    pid_t game = Start(data, "manners");
    ASSERT_GT(game, 0);
    ASSERT_GT(WaitForWindow(game).first, 0) << Output("manners", "err");

    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True), iconAtom = XInternAtom(x, "_NET_WM_ICON", False);
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(x, root, &root, &parent, &children, &count));
    for (unsigned i = 0; i < count && !found; i++)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        XWindowAttributes a;
        if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &value) == Success &&
            value && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(value)) == game &&
            XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        if (value) XFree(value);
    }
    if (children) XFree(children);
    ASSERT_NE(found, 0u);

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, found, &hint));
    EXPECT_STREQ(hint.res_name, GLOOB_APP_ID);
    EXPECT_STREQ(hint.res_class, GLOOB_APP_ID);
    XFree(hint.res_name);
    XFree(hint.res_class);

    // _NET_WM_ICON: width, height, then width x height ARGB values (each in a long).
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, found, iconAtom, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &items, &after,
                                 &value),
              Success);
    ASSERT_NE(value, nullptr) << "the window has no icon";
    const unsigned long* icon = reinterpret_cast<const unsigned long*>(value);
    ASSERT_GE(items, 2u);
    unsigned long width = icon[0], height = icon[1];
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 64u);
    ASSERT_EQ(items, 2 + width * height);
    // A round gloob on a clear ground: the corners clear, the middle solid.
    auto alpha = [&](unsigned long px, unsigned long py) { return (icon[2 + py * width + px] >> 24) & 0xFF; };
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(width - 1, height - 1), 0u);
    EXPECT_EQ(alpha(width / 2, height / 2), 255u);
    XFree(value);
    XCloseDisplay(x);

    kill(game, SIGTERM);
    EXPECT_NE(WaitOrKill(game), -1);
}

// A fault before the first frame (here the game's own "-crash") is reported:
// the report lands in the data folder, the reporter starts, and the next start
// runs in safe mode instead of crashing the same way again.
TEST_F(LaunchTest, AFaultWhileStartingIsReportedAndTheNextStartIsSafe)
{
    fs::path data = fs::path(scratch.path) / "crashing";
    fs::path out = fs::path(scratch.path) / "crash.err";
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0)
    {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("HOME", scratch.path.c_str(), 1);
        if (!freopen(out.c_str(), "w", stderr)) _exit(126);
        execl(GLOOB_EXE, GLOOB_EXE, "--silent", "--data", data.c_str(), "-crash", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = WaitOrKill(game);
    ASSERT_NE(status, -1) << "the crashing game hung";
    ASSERT_TRUE(WIFSIGNALED(status)) << ReadFileText(out.string());
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::string report = (data / "CrashReport.txt").string();
    std::string text = ReadFileText(report);
    EXPECT_NE(text.find("<SIGNAL>SIGSEGV</SIGNAL>"), std::string::npos) << text;
    EXPECT_NE(text.find("<PRODUCT>Gloob</PRODUCT>"), std::string::npos) << text;
    EXPECT_EQ(ReadFileText((data / "CrashedRun.txt").string()), "start-up");

    // The reporter runs in a session of its own: find it by its report and end it.
    pid_t reporter = 0;
    for (int i = 0; i < kHangSeconds * 20 && reporter == 0; i++)
    {
        for (const auto& entry : fs::directory_iterator("/proc"))
        {
            std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string command = ReadFileText((entry.path() / "cmdline").string());
            if (command.find("--crash-report") != std::string::npos && command.find(report) != std::string::npos)
                reporter = pid_t(std::stol(name));
        }
        if (reporter == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(reporter, 0) << "no reporter started";
    if (reporter != 0) kill(reporter, SIGTERM);

    pid_t again = Start(data, "after-crash");
    ASSERT_GT(again, 0);
    EXPECT_GT(WaitForWindow(again).first, 0) << Output("after-crash", "err");
    kill(again, SIGTERM);
    ASSERT_NE(WaitOrKill(again), -1);
    EXPECT_EQ(ReadSettings(data)["DX::SafeMode"], "true");
    EXPECT_FALSE(fs::exists(data / "CrashedRun.txt"));
}
