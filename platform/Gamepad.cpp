// Game controllers through SDL's game controller layer. A controller plays the
// game through the keys it already understands: the D-pad and the left stick
// are the arrow keys, A is Enter (pick up and drop a line, press a button),
// B is Escape (back), Start is the in-game menu key (Escape too: in play it
// opens the menu, in a menu it goes back). Controllers may come and go while
// the game runs. A direction held down repeats, as a held keyboard key does.
#include "PlatformInternal.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform::internal
{
namespace
{
std::vector<SDL_GameController*> open;
bool started = false;

// The stick counts as a direction past this deflection and lets go below the
// lower one, so that a stick resting near the threshold does not chatter.
constexpr int kStickPress = 20000, kStickRelease = 12000;
// Which direction each stick axis holds now: -1, 0 or +1.
int stickX = 0, stickY = 0;

// Key repeat for a held direction: after kRepeatDelayMs, one more key press
// every kRepeatEveryMs. A timer thread posts a marked button event into SDL's
// queue; the main thread turns it into the key while the direction is held.
constexpr Uint32 kRepeatDelayMs = 400, kRepeatEveryMs = 90;
constexpr SDL_JoystickID kRepeatWhich = -2;
constexpr uint8_t kRepeatButton = 0xFE;
// The direction key held now (0 for none), and a count that retires the
// timers of earlier holds.
uint32_t repeatKey = 0;
std::atomic<uint32_t> repeatSerial{0};
SDL_TimerID repeatTimer = 0;
bool timersUp = false;

Uint32 RepeatTick(Uint32, void* param)
{
    if (uint32_t(reinterpret_cast<uintptr_t>(param)) != repeatSerial.load()) return 0;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = kRepeatWhich;
    e.cbutton.button = kRepeatButton;
    SDL_PushEvent(&e);
    return kRepeatEveryMs;
}

void StopRepeat()
{
    repeatKey = 0;
    repeatSerial++;
    if (repeatTimer) SDL_RemoveTimer(repeatTimer);
    repeatTimer = 0;
}

void StartRepeat(uint32_t vk)
{
    StopRepeat();
    repeatKey = vk;
    // Without the timer subsystem (tests, a failed start) the key simply does not repeat.
    if (!timersUp) return;
    uint32_t serial = repeatSerial.load();
    repeatTimer = SDL_AddTimer(kRepeatDelayMs, RepeatTick, reinterpret_cast<void*>(uintptr_t(serial)));
}

bool IsDirection(uint32_t vk) { return vk == VkUp || vk == VkDown || vk == VkLeft || vk == VkRight; }

void Open(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    if (std::find(open.begin(), open.end(), pad) == open.end()) open.push_back(pad);
}

void Close(SDL_JoystickID id)
{
    for (auto it = open.begin(); it != open.end(); ++it)
    {
        SDL_Joystick* stick = SDL_GameControllerGetJoystick(*it);
        if (stick && SDL_JoystickInstanceID(stick) == id)
        {
            SDL_GameControllerClose(*it);
            open.erase(it);
            return;
        }
    }
}

void PushKey(std::deque<Event>& out, uint32_t vk, bool down)
{
    if (IsDirection(vk))
    {
        if (down) StartRepeat(vk);
        else if (vk == repeatKey) StopRepeat();
    }
    out.push_back({down ? MsgKeyDown : MsgKeyUp, vk, 0});
    // Enter and Escape also arrive as characters, as they do from a keyboard.
    if (down && (vk == VkReturn || vk == VkEscape)) out.push_back({MsgChar, vk, 0});
}

uint32_t ButtonKey(uint8_t button)
{
    switch (button)
    {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return VkUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return VkDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return VkLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return VkRight;
    case SDL_CONTROLLER_BUTTON_A: return VkReturn;
    case SDL_CONTROLLER_BUTTON_B: return VkEscape;
    case SDL_CONTROLLER_BUTTON_START: return VkEscape;
    default: return 0;
    }
}

// A stick axis moved: presses or releases the arrow key of its direction.
void StickAxis(int value, int& held, uint32_t negativeKey, uint32_t positiveKey, std::deque<Event>& out)
{
    int now = held;
    if (value >= kStickPress) now = 1;
    else if (value <= -kStickPress) now = -1;
    else if (value > -kStickRelease && value < kStickRelease) now = 0;
    if (now == held) return;
    if (held) PushKey(out, held < 0 ? negativeKey : positiveKey, false);
    if (now) PushKey(out, now < 0 ? negativeKey : positiveKey, true);
    held = now;
}
} // namespace

SDL_Event GamepadRepeatEvent()
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = kRepeatWhich;
    e.cbutton.button = kRepeatButton;
    return e;
}

void StartGamepads()
{
    if (started) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    started = true;
    timersUp = SDL_InitSubSystem(SDL_INIT_TIMER) == 0;
    // Controllers already plugged in also arrive as "added" events; opening
    // them here as well makes them usable from the first frame.
    for (int i = 0; i < SDL_NumJoysticks(); i++) Open(i);
}

void TranslateGamepad(const SDL_Event& ev, std::deque<Event>& out)
{
    switch (ev.type)
    {
    case SDL_CONTROLLERDEVICEADDED: Open(ev.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Its buttons will never come up: nothing it held goes on repeating.
        Close(ev.cdevice.which);
        StopRepeat();
        stickX = stickY = 0;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (ev.cbutton.which == kRepeatWhich && ev.cbutton.button == kRepeatButton)
        {
            // A repeat that arrives after its direction was let go is dropped.
            if (ev.type == SDL_CONTROLLERBUTTONDOWN && repeatKey) out.push_back({MsgKeyDown, repeatKey, 1u << 30});
            break;
        }
        if (uint32_t vk = ButtonKey(ev.cbutton.button)) PushKey(out, vk, ev.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) StickAxis(ev.caxis.value, stickX, VkLeft, VkRight, out);
        else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) StickAxis(ev.caxis.value, stickY, VkUp, VkDown, out);
        break;
    default: break;
    }
}

} // namespace platform::internal
