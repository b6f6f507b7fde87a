// Clock, sleeping, calendar time and thread priority.
#include "Platform.h"
#include "PlatformInternal.h"

#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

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
const auto clockStart = std::chrono::steady_clock::now();
} // namespace

void UseHeadless() { internal::headless = true; }
bool IsHeadless() { return internal::headless; }

uint32_t Milliseconds()
{
    if (internal::headless) return virtualClock.load();
    auto elapsed = std::chrono::steady_clock::now() - clockStart;
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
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
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t Microseconds()
{
    if (internal::headless) return uint64_t(virtualClock.load()) * 1000;
    auto elapsed = std::chrono::steady_clock::now() - clockStart;
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void SleepMicroseconds(int64_t us)
{
    if (us <= 0) return;
    if (internal::headless)
    {
        SleepMs(int((us + 999) / 1000));
        return;
    }
    // nanosleep on Linux wakes within tens of microseconds of the deadline; the
    // loop tolerates a late wake, never an early one (it would only spin again).
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void AdvanceClock(uint32_t ms) { virtualClock += ms; }
void SetSleepAdvancesClock(bool advances) { sleepAdvances = advances; }

int64_t CalendarSeconds() { return int64_t(std::time(nullptr)); }

void LocalTime(int& hour, int& minute, int& month, int& day, int& year)
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    hour = parts.tm_hour;
    minute = parts.tm_min;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
    year = parts.tm_year + 1900;
}

void SetThreadPriority(int level)
{
    // Niceness is per thread on Linux. Raising priority needs privileges that a
    // game does not have; a refusal simply leaves the thread where it was.
    pid_t tid = pid_t(syscall(SYS_gettid));
    int nice = level > 0 ? -5 : level < 0 ? 5 : 0;
    setpriority(PRIO_PROCESS, id_t(tid), nice);
}

} // namespace platform
