// The journal update a fault report names. Kept apart from the handlers of
// each system: one value, stored lock-free, that the handler reads at a fault.
#include "PlatformCrash.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<int> crashUpdate{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");
} // namespace

void SetCrashUpdate(int update) { crashUpdate.store(update, std::memory_order_relaxed); }

int CrashUpdate() { return crashUpdate.load(std::memory_order_relaxed); }

void CrashUpdateText(char (&text)[16])
{
    text[0] = 0;
    int at = CrashUpdate();
    if (at < 0) return;
    char digits[16];
    int n = 0;
    do digits[n++] = char('0' + at % 10);
    while ((at /= 10) > 0 && n < 15);
    for (int i = 0; i < n; i++) text[i] = digits[n - 1 - i];
    text[n] = 0;
}

} // namespace platform
