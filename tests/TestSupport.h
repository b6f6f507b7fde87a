// Shared helpers for the test suites: a scratch folder that removes itself, and
// a headless application whose clock the test drives.
#pragma once

#include "App.h"
#include "base/FileUtil.h"
#include "Platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

// A fresh folder under the system temp folder, deleted with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string problem;
        path = platform::MakeScratchFolder("gloob-test", problem);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // An absolute path inside the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// Sets an environment variable for the process (and the libraries it reads it in).
inline void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline std::string ReadFileText(const std::string& path) { return ReadFileText(std::filesystem::path(path)); }
inline std::string ReadFileText(const char* path) { return ReadFileText(std::filesystem::path(path)); }

// The global settings file of a data folder as key -> value (keys as written).
inline std::map<std::string, std::string> ReadSettings(const std::filesystem::path& data)
{
    std::map<std::string, std::string> values;
    std::ifstream in(data / "Profiles" / "config.cfg");
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

inline void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}
// The game's own strings and plain text name paths too (UTF-8 on every system).
inline void WriteFileText(const std::string& path, const std::string& text)
{
    WriteFileText(std::filesystem::path(path), text);
}
inline void WriteFileText(const char* path, const std::string& text) { WriteFileText(std::filesystem::path(path), text); }

// A test on the real window (SDL on an X server, Xvfb in CI). It skips when no
// display is reachable; settings and program files live in a scratch folder,
// and no sound card is needed.
class RealWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display is reachable";
        SetEnvironment("SDL_AUDIODRIVER", "dummy");
        SetDataFolderPath(data.path);
        platform::SetBaseFolder(data.path);
    }
    void TearDown() override
    {
        app.reset();
        platform::DestroyMainWindow();
        SetDataFolderPath("");
        platform::SetBaseFolder("");
    }

    std::unique_ptr<App> app;
    TempFolder data;
};

// Switches the process to the headless backend with a data folder of its own.
// Every test that builds an App derives from this.
class HeadlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UseHeadless();
        platform::SetSleepAdvancesClock(true);
        SetDataFolderPath(data.path);
        platform::SetBaseFolder(data.path);
    }
    void TearDown() override
    {
        SetDataFolderPath("");
        platform::SetBaseFolder("");
    }

    // Posts a message as if the window system had sent it.
    static void Post(uint32_t message, uint32_t wParam = 0, uint32_t lParam = 0)
    {
        platform::PostScriptedEvent({message, wParam, lParam});
    }
    static void PostMouse(uint32_t message, int x, int y) { Post(message, 0, platform::PackPoint(x, y)); }

    TempFolder data;
};

#ifndef _WIN32
// An X server of the test's own (Xvfb): for tests that read the picture back
// (no window of a test running beside it can lie over theirs) or that take
// the display away. Display() is empty when no server could start.
class OwnXServer
{
public:
    explicit OwnXServer(const std::string& screen = "1024x768x24")
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // -noreset: the server does not start afresh when a client leaves.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        readEnd = fds[0];
        if (pid < 0) return;
        // The server writes its number and the line end in two writes: read up
        // to the line end, and keep the pipe open until the server is gone.
        // Closing it after the first part makes the second write kill the
        // server, and a later server of another test can then take the same number.
        std::string number;
        char c = 0;
        while (number.size() < 16 && read(readEnd, &c, 1) == 1 && c != '\n') number += c;
        if (c == '\n' && !number.empty()) display = ":" + number;
        else Stop();
    }
    ~OwnXServer() { Stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& Display() const { return display; }
    // Takes the display away (the server ends); waits until it has.
    void Stop()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (readEnd >= 0) close(readEnd);
        readEnd = -1;
    }

private:
    pid_t pid = -1;
    int readEnd = -1;
    std::string display;
};
#endif
