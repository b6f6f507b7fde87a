/*
 * Prints a failed check's file, line and condition to standard error, then aborts.
 */
#include "base/Check.h"

#if defined(GLOOB_CHECKS)
#include <cstdio>
#include <cstdlib>

namespace check
{
void Failed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    // abort does not flush streams, so the line is written out first.
    std::fflush(stderr);
    std::abort();
}
} // namespace check
#endif
