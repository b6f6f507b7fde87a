// State shared between the platform layer's own source files. Only platform/
// code includes this header; it may name SDL types.
#pragma once

#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <deque>

#include "Platform.h"

namespace platform::internal
{

// True once UseHeadless() was called.
extern std::atomic<bool> headless;

// The SDL window of the SDL backend, or null (headless, or not created yet).
SDL_Window* MainWindow();
// The window system lost the window's picture (it was covered, or shown
// again): the next software frame is sent whole (Display.cpp).
void NoteWindowExposed();

// Makes sure the SDL video subsystem is up; false when no display is reachable.
bool EnsureVideo();
// Called once SDL's video has started: true when its driver shows windows to
// the player, or the driver was asked for by name (SDL_VIDEODRIVER). Otherwise
// records why for DisplayProblem (Display.cpp).
bool AcceptVideoDriver(const char* driver);
// Records why the display could not be started, for DisplayProblem.
void SetDisplayProblem(const std::string& problem);
// Names the program to the window system before video starts: the window
// class / app id is the menu entry's id (every window of the program).
void NameTheApplication();

// Where the window system shows the window: client position on the desktop,
// client size, and whether it is mapped (WindowSystem.cpp).
bool QueryWindowGeometry(SDL_Window* window, int& x, int& y, int& width, int& height, bool& mapped);
// The window's picture as the window system shows it (0x00RRGGBB); false
// where it cannot be read back (WindowSystem.cpp).
bool QueryWindowPicture(SDL_Window* window, int& width, int& height, std::vector<uint32_t>& pixels);

// Watches a new main window for the desktop session's end (Signals.cpp). On
// Windows those messages are sent to the window and never pass SDL's queue; an
// X11 session's end reaches the program as SIGTERM or a lost display instead,
// so there it has nothing to do. False when the window cannot be watched.
bool WatchSessionEnd(SDL_Window* window);

// Game controllers (Gamepad.cpp): opened once video is up, and again as they
// are plugged in. TranslateGamepad turns one controller event into the key
// messages the game already understands; it ignores every other event.
void StartGamepads();
void TranslateGamepad(const SDL_Event& ev, std::deque<Event>& out);
// The event the repeat timer posts while a direction is held (tests feed it by hand).
SDL_Event GamepadRepeatEvent();

} // namespace platform::internal
