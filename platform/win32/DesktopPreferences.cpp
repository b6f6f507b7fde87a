// What the desktop tells programs about the player's taste, read once: whether
// motion on screen should be kept down. Windows keeps it as the "show
// animations in Windows" switch (SPI_GETCLIENTAREAANIMATION). The environment
// variable GLOOB_REDUCED_MOTION overrides it, as on Linux.
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace platform
{

bool DesktopPrefersReducedMotion()
{
    static std::once_flag once;
    static bool reduced = false;
    std::call_once(once, [] {
        if (const char* forced = std::getenv("GLOOB_REDUCED_MOTION"); forced && *forced)
        {
            reduced = std::string(forced) != "0";
            return;
        }
        if (internal::headless) return;
        BOOL animations = TRUE;
        if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) reduced = !animations;
    });
    return reduced;
}

} // namespace platform
