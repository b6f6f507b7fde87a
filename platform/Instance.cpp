// Single-instance lock and the "come forward" notification between copies.
//
// The lock is an exclusive flock on a file in the user's runtime folder; the
// kernel drops it when the process dies, so a crash never leaves a stale lock.
// The holder listens on a Unix socket in the abstract namespace; a second copy
// connects to it, which the holder turns into MsgNotify on its next pump.
#include "Platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
namespace
{
int lockFd = -1;
int listenFd = -1;

std::string RuntimeFolder()
{
    if (const char* dir = getenv("XDG_RUNTIME_DIR"); dir && dir[0] == '/') return dir;
    return "/tmp";
}

// Keeps only characters that are safe in a file name.
std::string SafeName(const std::string& name)
{
    std::string out;
    for (char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out;
}

sockaddr_un NotifyAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string text = SafeName(name) + "Notify-" + std::to_string(getuid());
    // Abstract namespace: a leading zero byte, no file on disk.
    size_t n = std::min(text.size(), sizeof(addr.sun_path) - 2);
    std::memcpy(addr.sun_path + 1, text.data(), n);
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    return addr;
}
} // namespace

namespace internal
{
void PollInstanceNotify(std::deque<Event>& out)
{
    if (listenFd < 0) return;
    while (true)
    {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        close(fd);
        out.push_back({MsgNotify, 0, 0});
    }
}
} // namespace internal

bool AcquireInstanceLock(const std::string& name)
{
    ReleaseInstanceLock();
    std::string path = RuntimeFolder() + "/" + SafeName(name) + "Mutex-" + std::to_string(getuid()) + ".lock";
    lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return true;  // no lock possible: run rather than refuse to start
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        close(lockFd);
        lockFd = -1;
        return false;
    }
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd >= 0)
    {
        socklen_t length;
        sockaddr_un addr = NotifyAddress(name, length);
        if (bind(listenFd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(listenFd, 4) != 0)
        {
            close(listenFd);
            listenFd = -1;
        }
    }
    return true;
}

void ReleaseInstanceLock()
{
    if (listenFd >= 0) close(listenFd);
    if (lockFd >= 0) close(lockFd);
    listenFd = lockFd = -1;
}

void NotifyRunningInstance(const std::string& name)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    socklen_t length;
    sockaddr_un addr = NotifyAddress(name, length);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), length);
    close(fd);
}

} // namespace platform
