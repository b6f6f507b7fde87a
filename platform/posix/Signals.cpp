// Stop signals (SIGTERM from a desktop logout or `kill`, SIGINT from a
// terminal, SIGHUP when the terminal goes away) end the program the orderly
// way a closed window does: the handler only raises a flag, and the message
// pump turns it into one close message on the main thread. A second stop
// signal while that shutdown runs ends the program at once. Losing the display
// cannot wait for the loop: the game's files are written on the spot.
#include "Platform.h"
#include "PlatformInternal.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace
{
std::atomic<int> stopRequests{0};
std::atomic<bool> stopDelivered{false};
void (*onDisplayLost)() = nullptr;

// The X server went away (it was stopped, or the session ended without a
// signal reaching us first). Nothing can be drawn any more and Xlib ends the
// program when this returns, so the game's files are written here and the
// program ends as an orderly close would.
extern "C" int OnDisplayLost(Display*)
{
    static bool once = false;
    if (!once)
    {
        once = true;
        std::fprintf(stderr, "gloob: the display has gone away; saving and closing\n");
        if (onDisplayLost) onDisplayLost();
    }
    _exit(0);
}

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

void UseParentConsole() {}

void CatchDisplayLoss(void (*save)())
{
    onDisplayLost = save;
    XSetIOErrorHandler(OnDisplayLost);
}

namespace internal
{
bool TakeStopRequest()
{
    if (stopRequests.load() == 0) return false;
    return !stopDelivered.exchange(true);
}

// The session's end arrives as SIGTERM (CatchStopSignals) or as the lost
// display (CatchDisplayLoss): the window itself has nothing to watch.
bool WatchSessionEnd(SDL_Window*) { return true; }
} // namespace internal
} // namespace platform
