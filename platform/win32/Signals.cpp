// Stop requests on Windows, handled as SIGTERM is on Linux: the request only
// raises a flag, and the message pump turns it into one close message on the
// main thread. They come from
//   - the console (Ctrl+C, Ctrl+Break, its window closed, logoff, shutdown),
//   - the desktop session ending (WM_QUERYENDSESSION / WM_ENDSESSION to the window).
// Windows ends the process as soon as a console close/logoff/shutdown handler
// returns: that handler (on a thread of its own) raises the flag and waits
// while the main loop closes the game as usual, which ends the process. Once
// WM_ENDSESSION has been answered the process may end at any moment, and the
// loop does not run again before that: there the game's files are written on
// the spot, on the main thread, by the same save that a lost display runs on
// Linux (CatchDisplayLoss), and the process ends with status 0.
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace
{
std::atomic<int> stopRequests{0};
std::atomic<bool> stopDelivered{false};
void (*onSessionEnd)() = nullptr;
std::once_flag saveOnce;
WNDPROC sdlWindowProc = nullptr;

// Writes the game's files once, whichever ending arrives first.
void SaveBeforeTheEnd(const char* why)
{
    std::call_once(saveOnce, [why] {
        std::fprintf(stderr, "gloob: %s; saving and closing\n", why);
        if (onSessionEnd) onSessionEnd();
    });
}

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event)
    {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Asked twice: the player will not wait any longer (the default handler ends the process).
        return stopRequests.fetch_add(1) == 0 ? TRUE : FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system gives the handler about five seconds; the orderly close
        // ends the process before that, and this wait with it.
        stopRequests.fetch_add(1);
        Sleep(30000);
        return TRUE;
    default: return FALSE;
    }
}

// Sits in front of SDL's window procedure for the two session messages, which
// are sent straight to the window and never pass SDL's message hook.
LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION)
    {
        stopRequests.fetch_add(1);
        return TRUE;  // the session may end; the files are written at WM_ENDSESSION
    }
    if (message == WM_ENDSESSION)
    {
        if (wParam)
        {
            SaveBeforeTheEnd("the session is ending");
            ExitProcess(0);
        }
        // The ending was called off: the stop request stands, as a second
        // thought of a SIGTERM would not undo it either.
        return 0;
    }
    return CallWindowProcW(sdlWindowProc, window, message, wParam, lParam);
}
} // namespace

namespace platform
{
void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool StopRequested() { return stopRequests.load() > 0; }

void UseParentConsole()
{
    // A window program starts without a console. Started from one (cmd,
    // PowerShell), --version, --selfplay and the headless runs print there;
    // output that already goes to a pipe or a file stays where it goes.
    auto goesSomewhere = [](DWORD which) {
        HANDLE handle = GetStdHandle(which);
        return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
    };
    bool out = goesSomewhere(STD_OUTPUT_HANDLE), error = goesSomewhere(STD_ERROR_HANDLE);
    if ((out && error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!error) std::freopen("CONOUT$", "w", stderr);
}

// On Windows there is no display to lose; the same save serves the session's end.
void CatchDisplayLoss(void (*save)()) { onSessionEnd = save; }

namespace internal
{
bool TakeStopRequest()
{
    if (stopRequests.load() == 0) return false;
    return !stopDelivered.exchange(true);
}

// Puts SessionWindowProc in front of SDL's window procedure. Called for every
// main window that is created (Window.cpp); false when the window has no Win32 handle.
bool WatchSessionEnd(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return false;
    HWND handle = info.info.win.window;
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC));
    if (current == SessionWindowProc) return true;
    sdlWindowProc = current;
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SessionWindowProc));
    return true;
}
} // namespace internal
} // namespace platform
