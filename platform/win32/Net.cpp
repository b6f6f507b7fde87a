// The HTTP client's machine side on Windows: Winsock, with the same design as
// on Linux (a lookup on a worker thread, non-blocking IPv4 sockets, nothing
// ever waits). Socket handles are small numbers in practice and travel as int;
// one that would not fit is closed and reported as a failed connect.
#include "PlatformNet.h"
#include "PlatformCrash.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform
{

namespace
{
// Winsock is started once, at the first use, and stays up until the end.
bool StartWinsock()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}
} // namespace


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
    if (!StartWinsock()) return 0;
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
    if (!StartWinsock()) return -1;
    // WSA_FLAG_NO_HANDLE_INHERIT: a started program (the report window) does not keep it open.
    SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return -1;
    if (s > SOCKET(INT_MAX))
    {
        closesocket(s);
        return -1;
    }
    u_long nonBlocking = 1;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = address;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0 ||
        (connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0 && WSAGetLastError() != WSAEWOULDBLOCK))
    {
        closesocket(s);
        return -1;
    }
    return int(s);
}

int NetConnectState(int fd)
{
    if (fd < 0) return -1;
    SOCKET s = SOCKET(fd);
    // Winsock marks a finished connect writable and a failed one in the
    // exception set; select with a zero timeout only looks.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval now{0, 0};
    int ready = select(0, nullptr, &writable, &failed, &now);
    if (ready < 0) return -1;
    if (FD_ISSET(s, &failed)) return -1;
    if (!FD_ISSET(s, &writable)) return 0;
    int error = 0;
    int errorLength = sizeof(error);
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &errorLength) != 0 || error != 0) return -1;
    return 1;
}

long NetSend(int fd, const void* data, size_t size)
{
    if (fd < 0) return -1;
    // Winsock never raises a signal for a closed peer; it returns an error.
    int chunk = size > size_t(INT_MAX) ? INT_MAX : int(size);
    int sent = send(SOCKET(fd), static_cast<const char*>(data), chunk, 0);
    if (sent >= 0) return long(sent);
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) return 0;
    return -1;
}

long NetReceive(int fd, void* buffer, size_t size)
{
    if (fd < 0) return -1;
    int chunk = size > size_t(INT_MAX) ? INT_MAX : int(size);
    int got = recv(SOCKET(fd), static_cast<char*>(buffer), chunk, 0);
    if (got >= 0) return long(got);
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) return -2;
    return -1;
}

void NetClose(int fd)
{
    if (fd >= 0) closesocket(SOCKET(fd));
}

uint32_t NetMilliseconds()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform
