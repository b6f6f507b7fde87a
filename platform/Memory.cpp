// Returning freed memory to the system.
#include "Platform.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform
{
void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Every arena, the loading thread's included, down to its last used page.
    malloc_trim(0);
#endif
}
} // namespace platform
