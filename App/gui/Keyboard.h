// The physical keyboard state, polled into two buffers (current and previous)
// so that a key press can be told from a key held down. Key codes are the
// classic 256-entry scan-code set (platform::KeyCode).
#pragma once

#include <cstdint>

// Opens the keyboard state source.
class InputManager final
{
public:
    // True when a keyboard state source exists.
    bool Init();
    void Shutdown();
    bool IsAvailable() const { return available; }

private:
    bool available = false;
};

class Keyboard final
{
public:
    // Starts reading; without an input source every query reports keys up.
    void Init();
    // Flips to the other buffer and reads the state into it.
    void Poll();
    // Clears both buffers (called when the window becomes active).
    void Reset();
    bool IsDown(int code) const;
    // Down now and up at the previous poll.
    bool WasPressed(int code) const;
    void Shutdown();

private:
    bool device = false;
    int current = 0;
    uint8_t states[2][256] = {};
};

extern InputManager gInputManager;
extern Keyboard gKeyboard;
