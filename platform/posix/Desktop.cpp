// The web browser and the system's name on Linux: xdg-open and uname.
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformInternal.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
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

} // namespace platform
