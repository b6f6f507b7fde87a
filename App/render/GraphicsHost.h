// What the graphics device needs from the application around it: the window
// procedure (while a mode switch waits for the window system), the command
// line ("-hwtest"), the title for messages, a restart after repeated texture
// memory failures, the timing reset after the device came back, the cursor,
// and whether the application is active or quitting. The application installs
// itself with Graphics::SetHost; without a host (tools, tests that start the
// device alone) the device skips these.
#pragma once

#include "base/String.h"

#include <cstdint>

class GraphicsHost
{
public:
    virtual ~GraphicsHost() = default;

    virtual int WindowProc(uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
    virtual const String& CommandLine() const = 0;
    virtual const String& Title() const = 0;
    virtual void Restart() = 0;
    // Timing base = now: no catch-up for the time the device was away.
    virtual void ResetTiming() = 0;
    virtual void UpdateCursor() = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsQuitting() const = 0;
    // Writes everything kept between runs (a fatal error is about to end the process).
    virtual void SaveAll() = 0;
};
