// Clock, sleeping, calendar time and thread priority on Windows: the
// performance counter for the clock, a 1 ms system timer resolution while the
// game runs, and high-resolution waitable timers for fine sleeps.
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <mmsystem.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform
{
namespace internal
{
std::atomic<bool> headless{false};
}

namespace
{
std::atomic<uint32_t> virtualClock{0};
std::atomic<bool> sleepAdvances{true};

int64_t CounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The counter at the first use and its frequency. Function statics, so that a
// clock read from another file's static initialisation finds them set.
struct Counter
{
    int64_t start = CounterNow();
    int64_t frequency = [] {
        LARGE_INTEGER f;
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? int64_t(f.QuadPart) : int64_t(1000000);
    }();
};
const Counter& TheCounter()
{
    static const Counter counter;
    return counter;
}
const bool counterStarted = (TheCounter(), true);  // starts the clock with the program

// Microseconds since the start, without overflowing for long runs.
uint64_t ElapsedMicroseconds()
{
    const Counter& c = TheCounter();
    int64_t ticks = CounterNow() - c.start;
    return uint64_t(ticks / c.frequency) * 1000000u + uint64_t(ticks % c.frequency) * 1000000u / uint64_t(c.frequency);
}

// Sleep() wakes on the system timer tick, 15.6 ms by default. The game asks for
// 1 ms ticks at its first real sleep and gives them back when it ends.
void UseFineTimer()
{
    static std::atomic<bool> asked{false};
    if (asked.exchange(true)) return;
    if (timeBeginPeriod(1) == TIMERR_NOERROR) std::atexit([] { timeEndPeriod(1); });
}

// A waitable timer per thread: the high-resolution kind where the system has it
// (Windows 10 1803 and later), otherwise an ordinary one. Null when none can be made.
HANDLE ThreadTimer()
{
    struct Timer
    {
        HANDLE handle = nullptr;
        Timer()
        {
            handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
            if (!handle) handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        ~Timer()
        {
            if (handle) CloseHandle(handle);
        }
    };
    thread_local Timer timer;
    return timer.handle;
}

// Waits at least `us` microseconds: never early (the callers' loops only
// tolerate late wakes).
void WaitMicroseconds(int64_t us)
{
    UseFineTimer();
    const uint64_t until = ElapsedMicroseconds() + uint64_t(us);
    HANDLE timer = ThreadTimer();
    while (true)
    {
        uint64_t now = ElapsedMicroseconds();
        if (now >= until) return;
        int64_t left = int64_t(until - now);
        LARGE_INTEGER due;
        due.QuadPart = -left * 10;  // relative, in 100 ns units
        if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) WaitForSingleObject(timer, INFINITE);
        else Sleep(DWORD((left + 999) / 1000));
    }
}
} // namespace

void UseHeadless() { internal::headless = true; }
bool IsHeadless() { return internal::headless; }

uint32_t Milliseconds()
{
    if (internal::headless) return virtualClock.load();
    return uint32_t(ElapsedMicroseconds() / 1000);
}

void SleepMs(int ms)
{
    if (ms <= 0) return;
    if (internal::headless)
    {
        if (sleepAdvances) virtualClock += uint32_t(ms);
        else std::this_thread::yield();
        return;
    }
    WaitMicroseconds(int64_t(ms) * 1000);
}

uint64_t Microseconds()
{
    if (internal::headless) return uint64_t(virtualClock.load()) * 1000;
    return ElapsedMicroseconds();
}

void SleepMicroseconds(int64_t us)
{
    if (us <= 0) return;
    if (internal::headless)
    {
        SleepMs(int((us + 999) / 1000));
        return;
    }
    WaitMicroseconds(us);
}

void AdvanceClock(uint32_t ms) { virtualClock += ms; }
void SetSleepAdvancesClock(bool advances) { sleepAdvances = advances; }

int64_t CalendarSeconds() { return int64_t(std::time(nullptr)); }

void LocalTime(int& hour, int& minute, int& month, int& day, int& year)
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_s(&parts, &now);
    hour = parts.tm_hour;
    minute = parts.tm_min;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
    year = parts.tm_year + 1900;
}

void SetThreadPriority(int level)
{
    // Above normal needs no privilege on Windows; a refusal leaves the thread as it was.
    int priority = level > 0 ? THREAD_PRIORITY_ABOVE_NORMAL : level < 0 ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_NORMAL;
    ::SetThreadPriority(GetCurrentThread(), priority);
}

} // namespace platform
