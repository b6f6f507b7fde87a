// The main window and its messages, on SDL2, plus the headless stand-in that
// takes scripted events instead.
#include "Platform.h"
#include "PlatformInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace platform
{
namespace internal
{
void PollInstanceNotify(std::deque<Event>& out);  // Instance.cpp
bool TakeStopRequest();                            // Signals.cpp: a stop signal not yet handed on
}

namespace
{
SDL_Window* window = nullptr;
bool videoUp = false;

std::mutex scriptedMutex;
std::deque<Event> scripted;
uint8_t scriptedKeys[256] = {};

// The icon every main window gets (0xAARRGGBB, rows top to bottom).
std::vector<uint32_t> iconPixels;
int iconWidth = 0, iconHeight = 0;
// What HoldOffScreenSaver last asked for (the headless record, and the SDL
// backend's way to call SDL only on a change).
bool screenSaverHeld = false;

bool captured = false;
SDL_Cursor* cursors[6] = {};
// Colour cursors made from the program's own pictures; handle n is entry n - 1.
std::vector<SDL_Cursor*> colorCursors;

uint32_t ToVirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return uint32_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint32_t('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VkF1 + uint32_t(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VkNumpad0 + 1 + uint32_t(key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE: return VkBack;
    case SDLK_TAB: return VkTab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VkReturn;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VkShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return VkControl;
    case SDLK_LALT: case SDLK_RALT: return VkMenu;
    case SDLK_PAUSE: return VkPause;
    case SDLK_ESCAPE: return VkEscape;
    case SDLK_SPACE: return VkSpace;
    case SDLK_PAGEUP: return VkPrior;
    case SDLK_PAGEDOWN: return VkNext;
    case SDLK_END: return VkEnd;
    case SDLK_HOME: return VkHome;
    case SDLK_LEFT: return VkLeft;
    case SDLK_UP: return VkUp;
    case SDLK_RIGHT: return VkRight;
    case SDLK_DOWN: return VkDown;
    case SDLK_INSERT: return VkInsert;
    case SDLK_DELETE: return VkDelete;
    case SDLK_KP_0: return VkNumpad0;
    case SDLK_KP_MULTIPLY: return VkMultiply;
    case SDLK_KP_PLUS: return VkAdd;
    case SDLK_KP_MINUS: return VkSubtract;
    case SDLK_KP_PERIOD: return VkDecimal;
    case SDLK_KP_DIVIDE: return VkDivide;
    default: return 0;
    }
}

// Scan codes of the physical keyboard state, for the keys the framework polls
// and the rest of the main block.
uint8_t ToKeyCode(SDL_Scancode sc)
{
    static const struct { SDL_Scancode sdl; uint8_t code; } table[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
        {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
        {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
        {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
        {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
        {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
        {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
        {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    };
    for (const auto& entry : table)
        if (entry.sdl == sc) return entry.code;
    return 0;
}

uint32_t MouseMessage(uint8_t button, bool down, bool doubleClick)
{
    int base = button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 3 : button == SDL_BUTTON_MIDDLE ? 6 : -1;
    if (base < 0) return MsgNone;
    if (!down) return uint32_t(MsgLButtonUp + base);
    return uint32_t((doubleClick ? MsgLButtonDblClk : MsgLButtonDown) + base);
}

// Gives the main window the kept icon, if there are both.
void ApplyIcon()
{
    if (!window || iconPixels.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(iconPixels.data(), iconWidth, iconHeight, 32,
                                                              iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Converts one SDL event into zero or more messages.
void Translate(const SDL_Event& ev, std::deque<Event>& out)
{
    switch (ev.type)
    {
    case SDL_QUIT: out.push_back({MsgClose, 0, 0}); break;
    case SDL_APP_TERMINATING: out.push_back({MsgEndSession, 1, 0}); break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({MsgActivateApp, 1, 0});
            out.push_back({MsgActivate, 1, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back({MsgActivateApp, 0, 0});
            out.push_back({MsgActivate, 0, 0});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            internal::NoteWindowExposed();
            out.push_back({MsgPaint, 0, 0});
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            internal::NoteWindowExposed();
            out.push_back({MsgSize, 0, PackPoint(ev.window.data1, ev.window.data2)});
            break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({MsgSysCommand, SysMaximize, 0}); break;
        case SDL_WINDOWEVENT_ENTER: out.push_back({MsgSetCursor, 0, 0}); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        bool down = ev.type == SDL_KEYDOWN;
        uint32_t vk = ToVirtualKey(ev.key.keysym.sym);
        if (!vk) break;
        bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0 || vk == VkMenu;
        uint32_t repeat = ev.key.repeat ? (1u << 30) : 0;
        uint32_t msg = alt ? (down ? MsgSysKeyDown : MsgSysKeyUp) : (down ? MsgKeyDown : MsgKeyUp);
        out.push_back({msg, vk, repeat | (uint32_t(ToKeyCode(ev.key.keysym.scancode)) << 16)});
        // Keys that produce control characters as text.
        if (down && !alt && (vk == VkReturn || vk == VkBack || vk == VkEscape || vk == VkTab))
            out.push_back({MsgChar, vk, 0});
        break;
    }
    case SDL_TEXTINPUT:
        // Each typed character as its code point; the game keeps what its fonts can draw.
        for (char32_t c : Utf8ToCodePoints(ev.text.text)) out.push_back({MsgChar, uint32_t(c), 0});
        break;
    case SDL_MOUSEMOTION: out.push_back({MsgMouseMove, 0, PackPoint(ev.motion.x, ev.motion.y)}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        // The second press of a double click arrives as a double-click message.
        uint32_t msg = MouseMessage(ev.button.button, down, down && ev.button.clicks >= 2 && ev.button.clicks % 2 == 0);
        if (msg != MsgNone) out.push_back({msg, 0, PackPoint(ev.button.x, ev.button.y)});
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        int delta = ev.wheel.y * 120;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        out.push_back({MsgMouseWheel, uint32_t(uint16_t(int16_t(delta))) << 16, 0});
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: internal::TranslateGamepad(ev, out); break;
    default: break;
    }
}
} // namespace

namespace internal
{
SDL_Window* MainWindow() { return window; }

void NameTheApplication()
{
    // The window class (X11) and app id (Wayland) name the menu entry, so
    // that docks and task switchers show the window under the game's own
    // entry and icon. SDL reads them once, as video starts; a value the
    // player set in the environment wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", GLOOB_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", GLOOB_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Gloob");
}

bool EnsureVideo()
{
    if (headless) return false;
    if (!videoUp)
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        NameTheApplication();
        // SDL would keep the screensaver off for the whole run; the game holds
        // it off only while a game is played (see HoldOffScreenSaver).
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Software frames go to the window through the window system's own
        // shared-memory images. Left to itself SDL would route them through a
        // GL renderer, which on a machine whose GL rasterises in software costs
        // more than drawing the frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            SetDisplayProblem(std::string("no display could be started: ") + SDL_GetError());
            return false;
        }
        if (!AcceptVideoDriver(SDL_GetCurrentVideoDriver()))
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        videoUp = true;
        // Video may have been started before by another part of the program;
        // the screensaver is the desktop's unless a game holds it off.
        if (screenSaverHeld) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        StartGamepads();
    }
    return true;
}
} // namespace internal

bool CreateMainWindow(const WindowDesc& desc)
{
    if (internal::headless) return true;
    if (!internal::EnsureVideo()) return false;
    DestroyMainWindow();
    uint32_t flags = desc.gl ? uint32_t(SDL_WINDOW_OPENGL) : 0u;
    if (!desc.visible) flags |= SDL_WINDOW_HIDDEN;
    // A window with a frame can be given any size; the picture is scaled to fit it.
    if (desc.caption_bar) flags |= SDL_WINDOW_RESIZABLE;
    else flags |= SDL_WINDOW_BORDERLESS;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const std::string caption = TextToUtf8(desc.caption);
    window = SDL_CreateWindow(caption.c_str(), desc.x, desc.y, desc.width, desc.height, flags);
    if (!window)
    {
        // Some displays have no GL; a plain window still serves the software path.
        flags &= ~uint32_t(SDL_WINDOW_OPENGL);
        window = SDL_CreateWindow(caption.c_str(), desc.x, desc.y, desc.width, desc.height, flags);
    }
    if (!window)
    {
        internal::SetDisplayProblem(std::string("the window could not be made: ") + SDL_GetError());
        return false;
    }
    ApplyIcon();
    internal::WatchSessionEnd(window);
    SDL_StartTextInput();
    return true;
}

void DestroyMainWindow()
{
    if (window)
    {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

bool HasMainWindow() { return internal::headless || window != nullptr; }

void SetWindowCaption(const std::string& caption)
{
    if (window) SDL_SetWindowTitle(window, TextToUtf8(caption).c_str());
}

void SetMainWindowIcon(const uint32_t* argb, int width, int height)
{
    if (!argb || width <= 0 || height <= 0) return;
    iconPixels.assign(argb, argb + size_t(width) * size_t(height));
    iconWidth = width;
    iconHeight = height;
    ApplyIcon();
}

bool HasMainWindowIcon() { return !iconPixels.empty(); }

void HoldOffScreenSaver(bool hold)
{
    if (hold == screenSaverHeld) return;
    screenSaverHeld = hold;
    if (internal::headless || !videoUp) return;
    if (hold) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool IsScreenSaverHeldOff()
{
    if (internal::headless || !videoUp) return screenSaverHeld;
    return !SDL_IsScreenSaverEnabled();
}

void ShowMainWindow(bool visible)
{
    if (!window) return;
    if (visible) SDL_ShowWindow(window);
    else SDL_HideWindow(window);
}

bool ShowMainWindowAgain()
{
    if (!window) return false;
    // SDL maps a window only when it believes it hidden: hide it in SDL's
    // eyes first, then show it, so that the window system is asked anew.
    SDL_HideWindow(window);
    SDL_ShowWindow(window);
    return true;
}

void MinimiseMainWindow()
{
    if (window) SDL_MinimizeWindow(window);
}

void RestoreMainWindow()
{
    if (window) SDL_RestoreWindow(window);
}

bool IsMainWindowMinimised() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED); }

bool IsMainWindowShown() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN); }

void BringMainWindowToFront(bool askedByPlayer)
{
    if (!window) return;
    SDL_ShowWindow(window);
    if (askedByPlayer) SDL_SetHint(SDL_HINT_FORCE_RAISEWINDOW, "1");
    SDL_RaiseWindow(window);
    if (askedByPlayer) SDL_SetHint(SDL_HINT_FORCE_RAISEWINDOW, "0");
    // A window manager hands the focus over on the raise; without one nobody
    // does, and a fullscreen game without the focus would never draw.
    SDL_SetWindowInputFocus(window);
}

void SetMainWindowSize(int width, int height)
{
    if (window) SDL_SetWindowSize(window, width, height);
}

void GetMainWindowSize(int& width, int& height)
{
    width = 800;
    height = 600;
    if (window) SDL_GetWindowSize(window, &width, &height);
}

bool GetMainWindowGeometry(WindowGeometry& out)
{
    out = WindowGeometry();
    if (internal::headless || !window) return false;
    bool mapped = false;
    if (!internal::QueryWindowGeometry(window, out.x, out.y, out.width, out.height, mapped)) return false;
    out.visible = mapped && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
    return true;
}

bool ReadMainWindowPicture(int& width, int& height, std::vector<uint32_t>& pixels)
{
    if (internal::headless || !window) return false;
    return internal::QueryWindowPicture(window, width, height, pixels);
}

void SetMainWindowFullscreen(bool fullscreen)
{
    if (window) SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GetDesktopMode(int& width, int& height, int& bitsPerPixel)
{
    width = 1024;
    height = 768;
    bitsPerPixel = 32;
    if (internal::headless || !internal::EnsureVideo()) return;
    SDL_DisplayMode mode;
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
        bitsPerPixel = int(SDL_BITSPERPIXEL(mode.format));
        if (bitsPerPixel == 24) bitsPerPixel = 32;
    }
}

void PumpMessages(const std::function<bool(const Event&)>& sink)
{
    std::deque<Event> pending;
    if (internal::TakeStopRequest()) pending.push_back({MsgClose, 0, 0});
    internal::PollInstanceNotify(pending);
    if (internal::headless)
    {
        std::lock_guard<std::mutex> guard(scriptedMutex);
        pending.insert(pending.end(), scripted.begin(), scripted.end());
        scripted.clear();
    }
    else if (videoUp)
    {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) Translate(ev, pending);
    }
    while (!pending.empty())
    {
        Event e = pending.front();
        pending.pop_front();
        if (!sink(e))
        {
            // Put back what was not handled so that nothing is lost.
            if (internal::headless)
            {
                std::lock_guard<std::mutex> guard(scriptedMutex);
                scripted.insert(scripted.begin(), pending.begin(), pending.end());
            }
            return;
        }
    }
}

void WaitForMessages(int ms)
{
    if (ms <= 0) return;
    if (internal::headless)
    {
        {
            std::lock_guard<std::mutex> guard(scriptedMutex);
            if (!scripted.empty()) return;
        }
        SleepMs(ms);
        return;
    }
    // A stop signal interrupts the wait only at its end: the waits are short.
    if (!videoUp || SDL_NumJoysticks() > 0)
    {
        // With a controller plugged in SDL waits by polling every millisecond,
        // which costs more than a plain sleep.
        SleepMs(ms);
        return;
    }
    SDL_WaitEventTimeout(nullptr, ms);
}

bool WaitsForMessages() { return !internal::headless && videoUp && SDL_NumJoysticks() == 0; }

void PostScriptedEvent(const Event& e)
{
    std::lock_guard<std::mutex> guard(scriptedMutex);
    scripted.push_back(e);
}

void GetKeyboardState(uint8_t state[256])
{
    std::memset(state, 0, 256);
    if (internal::headless)
    {
        std::lock_guard<std::mutex> guard(scriptedMutex);
        std::memcpy(state, scriptedKeys, 256);
        return;
    }
    if (!videoUp) return;
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; sc++)
        if (keys[sc])
            if (uint8_t code = ToKeyCode(SDL_Scancode(sc))) state[code] = 0x80;
}

void SetScriptedKey(uint8_t code, bool down)
{
    std::lock_guard<std::mutex> guard(scriptedMutex);
    scriptedKeys[code] = down ? 0x80 : 0;
}

void CaptureMouse(bool capture)
{
    if (!window || captured == capture) return;
    captured = capture;
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void ShowCursorShape(Cursor cursor)
{
    if (!window) return;
    int index = int(cursor);
    if (cursor == Cursor::Blank)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (!cursors[index])
    {
        SDL_SystemCursor id = cursor == Cursor::Wait    ? SDL_SYSTEM_CURSOR_WAIT
                              : cursor == Cursor::Hand  ? SDL_SYSTEM_CURSOR_HAND
                              : cursor == Cursor::IBeam ? SDL_SYSTEM_CURSOR_IBEAM
                              : cursor == Cursor::Grab  ? SDL_SYSTEM_CURSOR_SIZEALL
                                                        : SDL_SYSTEM_CURSOR_ARROW;
        cursors[index] = SDL_CreateSystemCursor(id);
    }
    if (cursors[index]) SDL_SetCursor(cursors[index]);
    SDL_ShowCursor(SDL_ENABLE);
}

int CreateColorCursor(const uint32_t* argb, int width, int height, int hotX, int hotY)
{
    if (!argb || width <= 0 || height <= 0) return 0;
    if (internal::headless)
    {
        // Nothing to show; the handle still names the picture for the caller.
        colorCursors.push_back(nullptr);
        return int(colorCursors.size());
    }
    if (!internal::EnsureVideo()) return 0;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return 0;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1));
    SDL_FreeSurface(surface);
    if (!cursor) return 0;
    colorCursors.push_back(cursor);
    return int(colorCursors.size());
}

bool ShowColorCursor(int handle)
{
    if (handle <= 0 || size_t(handle) > colorCursors.size()) return false;
    if (internal::headless) return true;
    SDL_Cursor* cursor = colorCursors[size_t(handle - 1)];
    if (!cursor || !window) return false;
    SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
    return true;
}

void FreeColorCursors()
{
    // A cursor in use must not be freed under the window system's feet.
    if (!internal::headless && window && !colorCursors.empty())
    {
        if (!cursors[0]) cursors[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (cursors[0]) SDL_SetCursor(cursors[0]);
    }
    for (SDL_Cursor* cursor : colorCursors)
        if (cursor) SDL_FreeCursor(cursor);
    colorCursors.clear();
}

bool GetMousePosition(int& x, int& y)
{
    x = y = 0;
    if (!window) return false;
    SDL_GetMouseState(&x, &y);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return SDL_GetMouseFocus() == window && x >= 0 && y >= 0 && x < w && y < h;
}

void WarpMouse(int x, int y)
{
    if (window) SDL_WarpMouseInWindow(window, x, y);
}

} // namespace platform
