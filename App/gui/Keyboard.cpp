/*
 * Polls the keyboard into two 256-byte buffers and flips `current` on each Poll, so the other
 * buffer keeps the state from the previous poll. A key is down when bit 0x80 of its byte is set.
 */
#include "gui/Keyboard.h"

#include "Platform.h"

#include <cstring>

InputManager gInputManager;
Keyboard gKeyboard;

bool InputManager::Init()
{
    available = true;
    return available;
}

void InputManager::Shutdown() { available = false; }

void Keyboard::Init()
{
    if (!gInputManager.IsAvailable()) return;
    device = true;
    current = 0;
    std::memset(states, 0, sizeof(states));
}

void Keyboard::Poll()
{
    // The buffer flips even without a device, and it is then zeroed, so that every query reports
    // keys up.
    current ^= 1;
    if (!device)
    {
        std::memset(states[current], 0, 256);
        return;
    }
    platform::GetKeyboardState(states[current]);
}

void Keyboard::Reset() { std::memset(states, 0, sizeof(states)); }

bool Keyboard::IsDown(int code) const { return code >= 0 && code < 256 && (states[current][code] & 0x80); }

bool Keyboard::WasPressed(int code) const
{
    if (code < 0 || code >= 256) return false;
    uint8_t now = states[current][code], before = states[current ^ 1][code];
    return (now & 0x80) && !(before & 0x80);
}

void Keyboard::Shutdown() { device = false; }
