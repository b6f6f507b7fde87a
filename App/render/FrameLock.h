// The lock between drawing a frame and building device objects: the main
// thread holds it while it draws a frame, the loader thread while it builds
// sprites and texture pages, so that neither sees the other's half-made state.
// Recursive: a frame may build objects, and building may nest.
#pragma once

#include <mutex>

std::recursive_mutex& FrameLock();
