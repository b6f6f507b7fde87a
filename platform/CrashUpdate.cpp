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

} // namespace platform
