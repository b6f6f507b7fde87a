// Stop signals (SIGTERM from a desktop logout or `kill`, SIGINT from a
// terminal, SIGHUP when the terminal goes away) end the program the orderly
// way a closed window does: the handler only raises a flag, and the message
// pump turns it into one close message on the main thread. A second stop
// signal while that shutdown runs ends the program at once.
#include "Platform.h"
#include "PlatformInternal.h"

#include <atomic>
#include <csignal>

namespace
{
std::atomic<int> stopRequests{0};
std::atomic<bool> stopDelivered{false};

extern "C" void OnStopSignal(int sig)
{
    if (stopRequests.fetch_add(1) > 0)
    {
        // Asked twice: the player (or the session) will not wait any longer.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}
} // namespace

namespace platform
{
void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a sleeping loop wakes up at once
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool StopRequested() { return stopRequests.load() > 0; }

namespace internal
{
bool TakeStopRequest()
{
    if (stopRequests.load() == 0) return false;
    return !stopDelivered.exchange(true);
}
} // namespace internal
} // namespace platform
