// The web browser and the system's name on Linux: xdg-open and uname.
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformInternal.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

extern char** environ;

namespace platform
{

bool OpenURL(const std::string& address)
{
    if (address.empty() || internal::headless) return false;
    // The address is one argv entry of xdg-open: no shell ever sees it.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener in the background so it never lingers as a zombie.
    std::thread([pid] {
        PrepareThreadForFaults();
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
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
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        PrepareThreadForFaults();
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace platform
