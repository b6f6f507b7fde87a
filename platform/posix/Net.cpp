#include "PlatformNet.h"
#include "PlatformCrash.h"

#include <arpa/inet.h>   // Required for: htons()
#include <cerrno>
#include <chrono>
#include <fcntl.h>       // Required for: fcntl() (non-blocking sockets)
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>       // Required for: getaddrinfo()
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>      // Required for: close()

namespace platform
{

namespace
{
// One lookup shared by its worker thread and the table below, so that a lookup
// forgotten by the caller can still be finished safely by its worker.
struct LookupJob
{
    std::mutex mutex;
    NetLookup state = NetLookup::Pending;
    uint32_t address = 0;
};

std::mutex lookupMutex;
std::map<int, std::shared_ptr<LookupJob>> lookups;
int nextLookup = 1;

void RunLookup(std::shared_ptr<LookupJob> job, std::string host)
{
    PrepareThreadForFaults();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found && found->ai_addr &&
              found->ai_addrlen >= sizeof(sockaddr_in);
    uint32_t address = ok ? reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr : 0;
    if (found) freeaddrinfo(found);
    std::lock_guard<std::mutex> guard(job->mutex);
    job->address = address;
    job->state = ok ? NetLookup::Found : NetLookup::Failed;
}
} // namespace

int NetStartLookup(const std::string& host)
{
    auto job = std::make_shared<LookupJob>();
    int id = 0;
    {
        std::lock_guard<std::mutex> guard(lookupMutex);
        id = nextLookup++;
        if (nextLookup <= 0) nextLookup = 1;
        lookups[id] = job;
    }
    try
    {
        // getaddrinfo cannot be interrupted, so the worker is never waited for:
        // a slow resolver only keeps its own thread busy.
        std::thread(RunLookup, job, host).detach();
    }
    catch (const std::system_error&)
    {
        std::lock_guard<std::mutex> guard(lookupMutex);
        lookups.erase(id);
        return 0;
    }
    return id;
}

NetLookup NetPollLookup(int lookup, uint32_t& address)
{
    std::shared_ptr<LookupJob> job;
    {
        std::lock_guard<std::mutex> guard(lookupMutex);
        auto it = lookups.find(lookup);
        if (it == lookups.end()) return NetLookup::Failed;
        job = it->second;
    }
    std::lock_guard<std::mutex> guard(job->mutex);
    address = job->address;
    return job->state;
}

void NetCancelLookup(int lookup)
{
    std::lock_guard<std::mutex> guard(lookupMutex);
    lookups.erase(lookup);
}

int NetConnect(uint32_t address, uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = address;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0 && errno != EINPROGRESS)
    {
        close(fd);
        return -1;
    }
    return fd;
}

int NetConnectState(int fd)
{
    if (fd < 0) return -1;
    // A peer address exists once the connection is made; until then the
    // socket's pending error tells a failed attempt from one still going.
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) return 1;
    if (errno != ENOTCONN) return -1;
    int error = 0;
    socklen_t errorLength = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0) return -1;
    if (error != 0) return -1;
    return 0;
}

long NetSend(int fd, const void* data, size_t size)
{
    if (fd < 0) return -1;
    // MSG_NOSIGNAL: a peer that closed early gives an error, not SIGPIPE.
    ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent >= 0) return long(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return -1;
}

long NetReceive(int fd, void* buffer, size_t size)
{
    if (fd < 0) return -1;
    ssize_t got = recv(fd, buffer, size, 0);
    if (got >= 0) return long(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return -2;
    return -1;
}

void NetClose(int fd)
{
    if (fd >= 0) close(fd);
}

uint32_t NetMilliseconds()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform
