// The per-thread part of the fault handling on Windows. The process-wide part
// (the unhandled-exception filter, the report and the report window) is still
// to come; its contract is platform/PlatformCrash.h.
#include "PlatformCrash.h"
#include "Win32Text.h"

namespace platform
{

void PrepareThreadForFaults()
{
    // Exception filters run on the faulting thread's own stack. After a stack
    // overflow only the guarantee reserved here is left to run them in.
    ULONG guarantee = 64 * 1024;
    SetThreadStackGuarantee(&guarantee);
}

} // namespace platform
