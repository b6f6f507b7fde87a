/*
 * One recursive mutex, made on first call and shared by every caller.
 */
#include "render/FrameLock.h"

std::recursive_mutex& FrameLock()
{
    static std::recursive_mutex lock;
    return lock;
}
