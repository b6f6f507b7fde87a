// The web browser and the system's name on Linux: xdg-open and uname.
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformInternal.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{
// Starts a program with these arguments (argv[0] included; searched on the
// PATH when `search`) and reaps it in the background, so that it never
// lingers as a zombie. No shell ever sees the arguments.
bool SpawnAndReap(const char* program, bool search, std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int result = search ? posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ);
    if (result != 0) return false;
    std::thread([pid] {
        PrepareThreadForFaults();
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
} // namespace

bool OpenURL(const std::string& address)
{
    if (address.empty() || internal::headless) return false;
    // The address is one argument of xdg-open.
    return SpawnAndReap("xdg-open", true, {"xdg-open", address});
}

std::string OperatingSystemName()
{
    utsname info{};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

bool StartProgramAgain(const std::vector<std::string>& arguments)
{
    if (internal::headless) return false;
    std::vector<std::string> words{"/proc/self/exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return SpawnAndReap("/proc/self/exe", false, std::move(words));
}

} // namespace platform
