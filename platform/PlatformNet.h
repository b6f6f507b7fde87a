// What the HTTP client needs from the machine: a host-name lookup that runs
// off the caller's thread, non-blocking IPv4 TCP sockets, and a clock that
// follows real time even on the headless backend (a server does not wait for
// a virtual clock). One line of contract per function.
//
// Nothing here ever blocks the caller: every call returns at once and is asked
// again later (the HTTP client asks on every pass of the message pump).
// Lookups and sockets are plain numbers; 0 (lookups) and -1 (sockets) = none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

// Starts looking up a host name's first IPv4 address on a worker thread.
// Returns a lookup number (> 0), or 0 when no worker could be started.
int NetStartLookup(const std::string& host);
enum class NetLookup { Pending, Found, Failed };
// How a lookup stands; on Found, address holds the IPv4 address in network order.
// An unknown number reads as Failed.
NetLookup NetPollLookup(int lookup, uint32_t& address);
// Forgets a lookup; a worker still running finishes on its own and is discarded.
void NetCancelLookup(int lookup);

// Creates a non-blocking TCP socket and starts connecting it to the address
// (network order) and port. Returns the socket, or -1 when that failed at once.
int NetConnect(uint32_t address, uint16_t port);
// How the connect stands: 1 connected, 0 still going, -1 failed (refused, unreachable).
int NetConnectState(int socket);
// Sends what the socket takes now: the count sent (0 when it takes nothing now), or -1 on error.
long NetSend(int socket, const void* data, size_t size);
// Receives at most size bytes: the count (0 = the peer closed the connection),
// -2 when nothing is there yet, -1 on error.
long NetReceive(int socket, void* buffer, size_t size);
// Closes a socket; -1 is ignored.
void NetClose(int socket);

// Milliseconds on the machine's monotonic clock, real time also when headless.
uint32_t NetMilliseconds();

} // namespace platform
