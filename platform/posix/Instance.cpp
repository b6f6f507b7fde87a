// Single-instance lock and the "come forward" notification between copies.
//
// The lock is an exclusive flock on a file in the user's private runtime folder; the
// kernel drops it when the process dies, so a crash never leaves a stale lock.
// The holder listens on a Unix socket beside the lock; a second copy of the
// same user connects to it, which the holder turns into MsgNotify on its next pump.
#include "Platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
namespace
{
int lockFd = -1;
int listenFd = -1;
std::string socketPath;
pid_t socketOwner = 0;

// A folder only this user can write into (owned by us, no access for others).
bool IsPrivateFolder(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Where the lock and the notification socket live: the user's runtime folder,
// or a private folder in the user's cache when the session gives none. Never a
// shared folder such as /tmp, where another user could block or redirect them.
std::string RuntimeFolder()
{
    if (const char* dir = getenv("XDG_RUNTIME_DIR"); dir && dir[0] == '/' && IsPrivateFolder(dir)) return dir;
    std::string cache;
    if (const char* xdg = getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') cache = xdg;
    else if (const char* home = getenv("HOME"); home && home[0] == '/') cache = std::string(home) + "/.cache";
    else return std::string();
    mkdir(cache.c_str(), 0700);
    std::string folder = cache + "/gloob-runtime";
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
}

// Keeps only characters that are safe in a file name.
std::string SafeName(const std::string& name)
{
    std::string out;
    for (char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out;
}

// The notification socket: a file in the private runtime folder. False when
// the path does not fit a socket address.
bool NotifyAddress(const std::string& name, sockaddr_un& addr, socklen_t& length)
{
    std::string folder = RuntimeFolder();
    if (folder.empty()) return false;
    std::string path = folder + "/" + SafeName(name) + "Notify.sock";
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.size() + 1 > sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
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
        // Only another copy run by the same user may call the game forward.
        ucred peer{};
        socklen_t size = sizeof(peer);
        bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
        close(fd);
        if (sameUser) out.push_back({MsgNotify, 0, 0});
    }
}
} // namespace internal

bool AcquireInstanceLock(const std::string& name)
{
    ReleaseInstanceLock();
    std::string folder = RuntimeFolder();
    if (folder.empty()) return true;  // no private place for a lock: run rather than refuse to start
    std::string path = folder + "/" + SafeName(name) + "Mutex.lock";
    lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
        socklen_t length = 0;
        sockaddr_un addr{};
        bool named = NotifyAddress(name, addr, length);
        // Holding the lock, this copy is the only one: a socket file left by
        // a copy that crashed is stale and goes.
        if (named) unlink(addr.sun_path);
        socketPath = named ? addr.sun_path : "";
        socketOwner = getpid();
        if (!named || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(listenFd, 4) != 0)
        {
            close(listenFd);
            listenFd = -1;
        }
    }
    return true;
}

void ReleaseInstanceLock()
{
    if (listenFd >= 0)
    {
        close(listenFd);
        // A forked child inherits the descriptor but not the socket's name.
        if (socketOwner == getpid()) unlink(socketPath.c_str());
    }
    if (lockFd >= 0) close(lockFd);
    listenFd = lockFd = -1;
}

bool NotifyRunningInstance(const std::string& name)
{
    socklen_t length = 0;
    sockaddr_un addr{};
    if (!NotifyAddress(name, addr, length)) return false;
    // Non-blocking: a running copy that hangs, its queue of callers full,
    // must not hang this one too.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    bool reached = connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 || errno == EINPROGRESS;
    close(fd);
    return reached;
}

uint32_t TimeSeed()
{
    // The program's own millisecond clock starts near 0 at every start, so it
    // cannot tell two starts apart; the wall clock and the process id can.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mixed = uint64_t(now.tv_sec) * 1000000007ull ^ uint64_t(now.tv_nsec) ^ (uint64_t(getpid()) << 32);
    // A final avalanche so that nearby times give unrelated seeds.
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdull;
    mixed ^= mixed >> 33;
    return uint32_t(mixed);
}

} // namespace platform
