// What the desktop tells programs about the player's taste, read once: whether
// motion on screen should be kept down. GNOME keeps it in its settings
// (org.gnome.desktop.interface enable-animations), read through the
// `gsettings` tool so that the game needs no GLib; KDE keeps it in kdeglobals
// (an animation speed factor of 0 turns animations off). The environment
// variable GLOOB_REDUCED_MOTION overrides both. The locale variables name the
// player's language.
#include "Platform.h"
#include "PlatformInternal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform
{
namespace
{
// How long the settings tool may take before it counts as silent.
constexpr int kToolTimeoutMs = 1000;

std::string Trim(std::string text)
{
    const char* space = " \t\r\n'\"";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// What a program prints, given as one argv (no shell), or empty when it cannot
// be started, fails or does not answer in time.
std::string ProgramOutput(const char* const argv[])
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0)
    {
        close(fds[0]);
        return {};
    }
    std::string out;
    bool timedOut = false;
    while (out.size() < 256)
    {
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, kToolTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0)
        {
            timedOut = ready == 0;
            break;
        }
        char buffer[128];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

// GNOME: "false" turns the desktop's animations off.
bool GnomeAnimationsOff()
{
    const char* const argv[] = {"gsettings", "get", "org.gnome.desktop.interface", "enable-animations", nullptr};
    return Trim(ProgramOutput(argv)) == "false";
}

// KDE: AnimationDurationFactor=0 in the [KDE] group of kdeglobals.
bool KdeAnimationsOff()
{
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') folder = std::string(home) + "/.config";
    else return false;
    std::ifstream in(folder + "/kdeglobals");
    std::string line, group;
    while (std::getline(in, line))
    {
        line = Trim(line);
        if (!line.empty() && line.front() == '[')
        {
            group = line;
            continue;
        }
        if (group != "[KDE]" || line.rfind("AnimationDurationFactor", 0) != 0) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        char* end = nullptr;
        std::string value = Trim(line.substr(eq + 1));
        double factor = std::strtod(value.c_str(), &end);
        if (end != value.c_str() && factor == 0) return true;
    }
    return false;
}

bool ReadPreference()
{
    if (const char* forced = std::getenv("GLOOB_REDUCED_MOTION"); forced && *forced)
        return std::string(forced) != "0";
    // Tests and tools run the same on every desktop.
    if (internal::headless) return false;
    return KdeAnimationsOff() || GnomeAnimationsOff();
}
} // namespace

bool DesktopPrefersReducedMotion()
{
    static std::once_flag once;
    static bool reduced = false;
    std::call_once(once, [] { reduced = ReadPreference(); });
    return reduced;
}

std::vector<std::string> DesktopLocales()
{
    auto read = [](const char* value) { return std::string(value ? value : ""); };
    return {read(std::getenv("LC_ALL")), read(std::getenv("LC_MESSAGES")), read(std::getenv("LANG"))};
}

} // namespace platform
