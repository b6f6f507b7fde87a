// Whole paths through the real program, played headless from input scripts:
// what a newcomer does on the first evenings, checked by what the program
// leaves in its data folder and by its exit status.
#include "render/Image.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
struct RunResult
{
    int status = -1;
    std::string output;
};

// Runs the game headless on a script in the given data folder.
RunResult RunScript(const std::string& script, const fs::path& data, const std::string& extra = "")
{
    fs::path file = data.parent_path() / (data.filename().string() + "-script.txt");
    {
        std::ofstream out(file);
        out << script;
    }
    std::string command = std::string("'") + GLOOB_EXE + "' --headless --seed 11 --data '" + data.string() +
                          "' --script '" + file.string() + "' " + extra + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}


bool IsPng(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[8] = {};
    in.read(header, 8);
    return in && std::string(header + 1, 3) == "PNG" && fs::file_size(file) > 20000;
}

// Steps shared by the paths below. The title's play button, then the first
// player's name; the first game starts behind the star with the how-to-play
// demonstration over it, which its button closes.
const char kFirstStart[] = "5 click 400 476\n"
                           "45 text Ann\n"
                           "50 key Return\n"
                           "200 click 440 540\n";
// From a running game back to the main menu through the in-game menu.
std::string ToMainMenu(int at)
{
    return std::to_string(at) + " key Escape\n" + std::to_string(at + 50) + " click 400 419\n";
}
// The quit button of the main menu and Yes in the quit confirmation.
std::string QuitFromMenu(int at)
{
    return std::to_string(at) + " click 730 460\n" + std::to_string(at + 50) + " click 323 406\n";
}

class ScriptedRunTest : public ::testing::Test
{
protected:
    TempFolder scratch;
    fs::path Data() const { return fs::path(scratch.path) / "data"; }
    fs::path Shot(const char* name) const { return fs::path(scratch.path) / name; }
};
} // namespace

TEST_F(ScriptedRunTest, NewcomerPlaysChangesMusicAndIsRememberedNextTime)
{
    std::ostringstream s;
    s << kFirstStart;
    s << "250 shot " << Shot("first-game.png").string() << "\n";
    s << ToMainMenu(300);
    s << "500 shot " << Shot("menu.png").string() << "\n";
    // Speed at Expert; its demonstration is switched off for good.
    s << "520 click 290 430\n"
      << "580 click 463 392\n"
      << "760 click 440 573\n"
      << "800 shot " << Shot("speed.png").string() << "\n";
    // In-game menu, options, the music slider's thumb dragged to the left end.
    s << "820 key Escape\n"
      << "870 click 400 349\n"
      << "920 down 498 256\n"
      << "922 move 470 256\n"
      << "924 move 300 256\n"
      << "926 up 300 256\n"
      << "930 shot " << Shot("options.png").string() << "\n"
      << "940 click 400 473\n"
      << "1000 click 400 419\n";
    s << QuitFromMenu(1140);
    // Never reached: Yes in the quit confirmation ends the program.
    s << "2000 shot " << Shot("too-far.png").string() << "\n";
    RunResult first = RunScript(s.str(), Data());
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(IsPng(Shot("first-game.png")));
    EXPECT_TRUE(IsPng(Shot("menu.png")));
    EXPECT_TRUE(IsPng(Shot("speed.png")));
    EXPECT_TRUE(IsPng(Shot("options.png")));
    EXPECT_FALSE(fs::exists(Shot("too-far.png"))) << "the quit confirmation did not end the program";

    auto settings = ReadSettings(Data());
    EXPECT_EQ(settings["Profiles"], "Ann");
    EXPECT_EQ(settings["CurrentProfile"], "Ann");
    ASSERT_FALSE(settings["Audio::MusicVolume"].empty());
    EXPECT_LT(std::stod(settings["Audio::MusicVolume"]), 0.05);
    EXPECT_GT(std::stod(settings["Audio::SoundVolume"]), 0.5) << "the effects slider was not touched";
    EXPECT_EQ(settings["SkipTutorial"], "true");

    // The next start goes from the title straight to the menu: no second
    // name is asked for, and the settings come back as they were.
    std::ostringstream again;
    again << "5 click 400 476\n"
          << "60 shot " << Shot("second-start.png").string() << "\n";
    again << QuitFromMenu(100);
    RunResult second = RunScript(again.str(), Data());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(IsPng(Shot("second-start.png")));
    auto later = ReadSettings(Data());
    EXPECT_EQ(later["Profiles"], "Ann");
    EXPECT_EQ(later["CurrentProfile"], "Ann");
    EXPECT_EQ(later["Audio::MusicVolume"], settings["Audio::MusicVolume"]);
}

TEST_F(ScriptedRunTest, ANameInAnyLatinScriptIsKeptWholeAndFindsItsFolderAgain)
{
    // Typed as the window system types it: UTF-8.
    const std::string typed = "J\xC3\xBCrgen \xC3\x98" "deg\xC3\xA5rd";
    // The game's 8-bit text, and the folder name made from it.
    const std::string name = "J\xFCrgen \xD8" "deg\xE5rd";
    const std::string folder = "J%FCrgen %D8" "deg%E5rd";
    std::ostringstream s;
    s << "5 click 400 476\n"
      << "45 text " << typed << "\n"
      << "50 key Return\n"
      << "200 click 440 540\n";
    s << "250 shot " << Shot("named-game.png").string() << "\n";
    s << ToMainMenu(300);
    s << "500 shot " << Shot("named-menu.png").string() << "\n";
    s << QuitFromMenu(520);
    RunResult first = RunScript(s.str(), Data());
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(IsPng(Shot("named-menu.png")));
    auto settings = ReadSettings(Data());
    EXPECT_EQ(settings["Profiles"], name);
    EXPECT_EQ(settings["CurrentProfile"], name);
    EXPECT_TRUE(fs::is_directory(Data() / "Profiles" / folder)) << "the player's folder";

    // The next start knows the player: no name is asked for, the list stays as it was.
    std::ostringstream again;
    again << "5 click 400 476\n";
    again << QuitFromMenu(100);
    RunResult second = RunScript(again.str(), Data());
    ASSERT_EQ(second.status, 0) << second.output;
    auto later = ReadSettings(Data());
    EXPECT_EQ(later["Profiles"], name);
    EXPECT_EQ(later["CurrentProfile"], name);
}

// A name in another script than the language the game speaks: Latin-1
// letters under Russian, Cyrillic under German. Both are kept as typed and
// find their folders again, whatever the language of the next start.
TEST_F(ScriptedRunTest, ANameInAnotherScriptThanTheLanguageIsKept)
{
    struct Case
    {
        const char* language;
        std::string typed;   // UTF-8, as the window system types it
        std::string stored;  // in the settings file
        std::string folder;
        const char* nextLanguage;
    };
    const Case cases[] = {
        {"ru", "\xC3\x98" "deg\xC3\xA5rd", "\xD8" "deg\xE5rd", "%D8" "deg%E5rd", "de"},
        {"de", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
         "%D0%98%D0%B2%D0%B0%D0%BD", "ru"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        const fs::path data = Data() / c.language;
        fs::create_directories(data);
        std::ostringstream s;
        s << "5 click 400 476\n"
          << "45 text " << c.typed << "\n"
          << "50 key Return\n"
          << "200 click 440 540\n";
        s << ToMainMenu(300);
        s << QuitFromMenu(520);
        RunResult first = RunScript(s.str(), data, std::string("--lang ") + c.language);
        ASSERT_EQ(first.status, 0) << first.output;
        auto settings = ReadSettings(data);
        EXPECT_EQ(settings["Profiles"], c.stored);
        EXPECT_EQ(settings["CurrentProfile"], c.stored);
        EXPECT_TRUE(fs::is_directory(data / "Profiles" / c.folder)) << "the player's folder";

        std::ostringstream again;
        again << "5 click 400 476\n";
        again << QuitFromMenu(100);
        RunResult second = RunScript(again.str(), data, std::string("--lang ") + c.nextLanguage);
        ASSERT_EQ(second.status, 0) << second.output;
        auto later = ReadSettings(data);
        EXPECT_EQ(later["Profiles"], c.stored);
        EXPECT_EQ(later["CurrentProfile"], c.stored);
    }
}

TEST_F(ScriptedRunTest, PlayersAreCreatedSwitchedAndDeleted)
{
    std::ostringstream s;
    s << kFirstStart << ToMainMenu(300);
    // Change profile, New, a second name, Accept: Bob plays now.
    s << "520 click 405 315\n"
      << "570 click 338 392\n"
      << "620 text Bob\n"
      << "625 key Return\n"
      << "680 shot " << Shot("two-players.png").string() << "\n"
      << "690 click 338 435\n";
    // Change profile again, choose Ann (first row), Accept.
    s << "760 click 405 315\n"
      << "810 click 380 283\n"
      << "820 click 338 435\n";
    // Change profile, choose Bob (second row), Delete, Yes, Accept.
    s << "900 click 405 315\n"
      << "950 click 380 303\n"
      << "960 click 450 392\n"
      << "1010 click 323 406\n"
      << "1060 shot " << Shot("after-delete.png").string() << "\n"
      << "1070 click 338 435\n";
    s << QuitFromMenu(1150);
    RunResult run = RunScript(s.str(), Data());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(IsPng(Shot("two-players.png")));
    EXPECT_TRUE(IsPng(Shot("after-delete.png")));
    auto settings = ReadSettings(Data());
    EXPECT_EQ(settings["Profiles"], "Ann");
    EXPECT_EQ(settings["CurrentProfile"], "Ann");
    EXPECT_TRUE(fs::is_directory(Data() / "Profiles" / "Ann"));
    EXPECT_FALSE(fs::exists(Data() / "Profiles" / "Bob"));
}

TEST_F(ScriptedRunTest, QuitConfirmationAnsweredNoKeepsPlayingAndClosingTheWindowEndsCleanly)
{
    std::ostringstream s;
    s << kFirstStart << ToMainMenu(300);
    s << "520 click 730 460\n"
      << "570 click 477 406\n"  // No
      << "650 shot " << Shot("still-here.png").string() << "\n"
      << "660 quit\n"
      << "2000 shot " << Shot("too-far.png").string() << "\n";
    RunResult run = RunScript(s.str(), Data());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(IsPng(Shot("still-here.png")));
    EXPECT_FALSE(fs::exists(Shot("too-far.png")));
    EXPECT_EQ(ReadSettings(Data())["CurrentProfile"], "Ann");
}

TEST_F(ScriptedRunTest, SameScriptSeedAndDataGiveTheSameFrames)
{
    std::ostringstream s;
    s << kFirstStart << "260 shot " << Shot("a.png").string() << "\n";
    ASSERT_EQ(RunScript(s.str(), Data()).status, 0);
    std::ostringstream t;
    t << kFirstStart << "260 shot " << Shot("b.png").string() << "\n";
    fs::path other = fs::path(scratch.path) / "other";
    ASSERT_EQ(RunScript(t.str(), other).status, 0);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string a = read(Shot("a.png")), b = read(Shot("b.png"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "two identical runs drew different frames";
}

TEST_F(ScriptedRunTest, SelfPlayPhotographsWhatIsOnScreen)
{
    std::ostringstream s;
    s << "300 shot " << Shot("selfplay-early.png").string() << "\n";
    s << "1500 shot " << Shot("selfplay-later.png").string() << "\n";
    RunResult run = RunScript(s.str(), Data(), "--selfplay classic");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"selfplay-early.png", "selfplay-later.png"})
    {
        SCOPED_TRACE(name);
        Image picture;
        ASSERT_TRUE(picture.LoadFile(Shot(name).string()));
        ASSERT_GT(picture.Width() * picture.Height(), 0);
        int lit = 0;
        for (int i = 0; i < picture.Width() * picture.Height(); i++) lit += (picture.Pixels()[i] & 0xFFFFFFu) != 0;
        // The game screen covers the frame: nearly every pixel has some colour.
        EXPECT_GT(lit, picture.Width() * picture.Height() / 2);
    }
}

TEST_F(ScriptedRunTest, MalformedScriptStopsBeforeAnythingRuns)
{
    RunResult run = RunScript("10 click 400 476\n20 wiggle 1 2\n", Data());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(Data() / "Profiles")) << "the run started anyway";
}

TEST_F(ScriptedRunTest, StopSignalsEndTheGameInOrderWithEverythingWritten)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int sig : signals)
    {
        fs::path data = fs::path(scratch.path) / ("signal-" + std::to_string(sig));
        fs::path script = fs::path(scratch.path) / ("signal-" + std::to_string(sig) + ".txt");
        {
            // A player in a Classic game who never stops playing.
            std::ofstream out(script);
            out << kFirstStart << "300 shot " << (data.string() + "-playing.png") << "\n100000000 quit\n";
        }
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            execl(GLOOB_EXE, GLOOB_EXE, "--headless", "--seed", "5", "--data", data.c_str(), "--script",
                  script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Wait until the first game is on (its screenshot is written; loading
        // can take a while on a busy machine), then stop the game.
        fs::path playing = data.string() + "-playing.png";
        for (int i = 0; i < 2400 && !fs::exists(playing); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bool started = fs::exists(playing);
        if (started) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, started ? sig : SIGKILL);
        // The game must end by itself; a hung one is killed so the test never hangs.
        int raw = 0;
        pid_t done = 0;
        for (int i = 0; i < 1200 && done == 0; i++)
        {
            done = waitpid(child, &raw, WNOHANG);
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (done == 0)
        {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            FAIL() << "signal " << sig << " did not end the game within a minute";
        }
        ASSERT_TRUE(started) << "the first game never started";
        ASSERT_EQ(done, child);
        ASSERT_TRUE(WIFEXITED(raw)) << "signal " << sig << " killed the game";
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        for (const char* list : {"HSGloobPuzzle.cfg", "HSSpeedGloob.cfg", "config.cfg"})
        {
            fs::path file = data / "Profiles" / list;
            ASSERT_TRUE(fs::exists(file)) << list;
            EXPECT_GT(fs::file_size(file), 20u) << list << " left empty by signal " << sig;
        }
        EXPECT_EQ(ReadSettings(data)["CurrentProfile"], "Ann");
    }
}

// The display going away under a running game (the X server stopped) ends the
// game the orderly way: its files written, exit status 0, no crash.
TEST_F(ScriptedRunTest, LosingTheDisplayWritesEverythingAndEndsInOrder)
{
    // A display of our own that the test can take away.
    OwnXServer server;
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const std::string display = server.Display();

    fs::path data = fs::path(scratch.path) / "display-lost";
    fs::path log = fs::path(scratch.path) / "display-lost.log";
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0)
    {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FILE* out = freopen(log.c_str(), "w", stderr);
        (void)out;
        execl(GLOOB_EXE, GLOOB_EXE, "--play", "classic", "--seed", "5", "--data", data.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Once the game has its settings written it is up; give it a moment to play.
    fs::path settings = data / "Profiles" / "config.cfg";
    for (int i = 0; i < 1200 && !fs::exists(settings); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    server.Stop();

    int raw = 0;
    pid_t done = 0;
    for (int i = 0; i < 1200 && done == 0; i++)
    {
        done = waitpid(game, &raw, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0)
    {
        kill(game, SIGKILL);
        waitpid(game, &raw, 0);
        std::ifstream in(log);
        FAIL() << "the game did not end within a minute of losing its display:\n"
               << std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(raw)) << "the game died of signal " << WTERMSIG(raw) << ":\n" << output;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << output;
    EXPECT_NE(output.find("the display has gone away"), std::string::npos) << output;
    for (const char* file : {"HSGloobPuzzle.cfg", "HSSpeedGloob.cfg", "config.cfg"})
    {
        fs::path path = data / "Profiles" / file;
        ASSERT_TRUE(fs::exists(path)) << file;
        EXPECT_GT(fs::file_size(path), 20u) << file;
    }
    EXPECT_EQ(ReadSettings(data).count("ColorBlind"), 1u);
}
