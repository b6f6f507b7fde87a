// Single-instance lock and the "come forward" notification between copies, the
// Windows way: a named mutex "<name>Mutex" marks the running copy, and a second
// copy broadcasts the registered window message "<name>Notify", which the first
// copy's window turns into MsgNotify on its next pump. The system drops the
// mutex when its holder dies, so a crash never leaves a stale lock.
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <deque>
#include <mutex>

namespace platform
{
namespace
{
HANDLE instanceMutex = nullptr;
std::atomic<UINT> notifyMessage{0};
std::mutex notifyMutex;
int notifyPending = 0;

// Kernel object names may not hold a backslash (it separates namespaces).
std::wstring ObjectName(const std::string& name, const char* suffix)
{
    std::wstring wide = win32::Widen(name + suffix);
    for (wchar_t& c : wide)
        if (c == L'\\') c = L'_';
    return wide;
}

// SDL hands every message it takes off this thread's queue to the hook before
// translating it; the broadcast from another copy arrives here.
void SDLCALL OnWindowsMessage(void*, void*, unsigned int message, Uint64, Sint64)
{
    UINT wanted = notifyMessage.load();
    if (wanted != 0 && message == wanted)
    {
        std::lock_guard<std::mutex> guard(notifyMutex);
        notifyPending++;
    }
}
} // namespace

namespace internal
{
void PollInstanceNotify(std::deque<Event>& out)
{
    std::lock_guard<std::mutex> guard(notifyMutex);
    for (; notifyPending > 0; notifyPending--) out.push_back({MsgNotify, 0, 0});
}
} // namespace internal

bool AcquireInstanceLock(const std::string& name)
{
    ReleaseInstanceLock();
    // Without a "Global\" prefix the name lives in this desktop session: another
    // user logged on at the same time runs a copy of their own.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, ObjectName(name, "Mutex").c_str());
    if (!mutex) return true;  // no lock possible: run rather than refuse to start
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(mutex);
        return false;
    }
    instanceMutex = mutex;
    notifyMessage = RegisterWindowMessageW(ObjectName(name, "Notify").c_str());
    SDL_SetWindowsMessageHook(OnWindowsMessage, nullptr);
    return true;
}

void ReleaseInstanceLock()
{
    if (instanceMutex)
    {
        SDL_SetWindowsMessageHook(nullptr, nullptr);
        notifyMessage = 0;
        ReleaseMutex(instanceMutex);
        CloseHandle(instanceMutex);
        instanceMutex = nullptr;
    }
}

bool NotifyRunningInstance(const std::string& name)
{
    UINT message = RegisterWindowMessageW(ObjectName(name, "Notify").c_str());
    if (message == 0) return false;
    // The copy just started by the player may take the foreground; it passes
    // that right on so that the running copy may come forward.
    AllowSetForegroundWindow(ASFW_ANY);
    // Posted, not sent: a running copy that hangs must not hang this one too.
    return PostMessageW(HWND_BROADCAST, message, 0, 0) != 0;
}

uint32_t TimeSeed()
{
    // The program's own millisecond clock starts near 0 at every start, so it
    // cannot tell two starts apart; the wall clock and the process id can.
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    uint64_t mixed = ticks * 1000000007ull ^ (ticks >> 20) ^ (uint64_t(GetCurrentProcessId()) << 32);
    // A final avalanche so that nearby times give unrelated seeds.
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdull;
    mixed ^= mixed >> 33;
    return uint32_t(mixed);
}

} // namespace platform
