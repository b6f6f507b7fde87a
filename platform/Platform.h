// The thin layer between the game framework and the operating system.
//
// Everything the framework needs from the machine goes through the plain
// functions below: a millisecond clock, sleeping, the main window and its
// messages, a single-instance lock, message boxes, the clipboard, the web
// browser, files and folders. Two backends implement the window part: SDL2
// for players, and a headless one (no display, a virtual clock, scripted
// input) for tests, tools and the self-play runs.
//
// Messages carry four 32-bit values like the window messages the framework
// was designed around: a message id, wParam and lParam. Mouse positions are
// packed in lParam (x in the signed low 16 bits, y in the high 16 bits), in
// window client pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{

// ---- Message ids (the values follow the classic window-message numbering) ----
enum Message : uint32_t
{
    MsgNone = 0x0000,
    MsgSize = 0x0005,           // the client area changed size; lParam: the new size packed as a point
    MsgActivate = 0x0006,       // wParam: 0 inactive, 1 active, 2 click-active
    MsgPaint = 0x000F,
    MsgClose = 0x0010,
    MsgEndSession = 0x0016,     // the desktop session ends
    MsgActivateApp = 0x001C,    // wParam: 1 when the application gains focus
    MsgSetCursor = 0x0020,
    MsgNcLButtonDblClk = 0x00A3,
    MsgKeyDown = 0x0100,        // wParam: virtual-key code
    MsgKeyUp = 0x0101,
    MsgChar = 0x0102,           // wParam: character code (8-bit)
    MsgSysKeyDown = 0x0104,     // a key pressed together with Alt
    MsgSysKeyUp = 0x0105,
    MsgSysCommand = 0x0112,     // wParam: SysMaximize or SysMonitorPower
    MsgMouseMove = 0x0200,
    MsgLButtonDown = 0x0201,
    MsgLButtonUp = 0x0202,
    MsgLButtonDblClk = 0x0203,
    MsgRButtonDown = 0x0204,
    MsgRButtonUp = 0x0205,
    MsgRButtonDblClk = 0x0206,
    MsgMButtonDown = 0x0207,
    MsgMButtonUp = 0x0208,
    MsgMButtonDblClk = 0x0209,
    MsgMouseWheel = 0x020A,     // wParam high 16 bits: signed delta, 120 per notch
    MsgNotify = 0xC000,         // another copy of the program asks us to come forward
};

enum SysCommand : uint32_t
{
    SysMaximize = 0xF030,
    SysMonitorPower = 0xF170,
};

// Virtual-key codes delivered with key messages.
enum VirtualKey : uint32_t
{
    VkBack = 0x08, VkTab = 0x09, VkReturn = 0x0D, VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12,
    VkPause = 0x13, VkEscape = 0x1B, VkSpace = 0x20, VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23,
    VkHome = 0x24, VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkInsert = 0x2D,
    VkDelete = 0x2E, Vk0 = 0x30, VkA = 0x41, VkNumpad0 = 0x60, VkMultiply = 0x6A, VkAdd = 0x6B,
    VkSubtract = 0x6D, VkDecimal = 0x6E, VkDivide = 0x6F, VkF1 = 0x70, VkF11 = 0x7A, VkF12 = 0x7B,
};

// Physical key codes of the 256-entry keyboard state (the classic scan-code set).
enum KeyCode : uint8_t
{
    KeyEscape = 0x01, Key1 = 0x02, Key4 = 0x05, Key0 = 0x0B, KeyTab = 0x0F, KeyQ = 0x10, KeyW = 0x11, KeyE = 0x12, KeyR = 0x13, KeyT = 0x14, KeyU = 0x16,
    KeyReturn = 0x1C, KeyLControl = 0x1D, KeyA = 0x1E, KeyS = 0x1F, KeyD = 0x20, KeyF = 0x21, KeyL = 0x26,
    KeyLShift = 0x2A, KeyZ = 0x2C, KeyX = 0x2D, KeyC = 0x2E, KeyV = 0x2F, KeyB = 0x30, KeyN = 0x31,
    KeyM = 0x32, KeyRShift = 0x36, KeyLMenu = 0x38, KeySpace = 0x39, KeyF1 = 0x3B, KeyF2 = 0x3C, KeyF3 = 0x3D, KeySubtract = 0x4A,
    KeyAdd = 0x4E, KeyF11 = 0x57, KeyF12 = 0x58, KeyRControl = 0x9D, KeyRMenu = 0xB8,
};

struct Event
{
    uint32_t message = MsgNone;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// Packs a client-area point the way mouse messages carry it.
inline uint32_t PackPoint(int x, int y) { return (uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16); }

// ---- Backend choice ----

// Switches the whole layer to the headless backend: no window, no display, a
// virtual clock and scripted input. Call before anything else.
void UseHeadless();
// True when the headless backend is in use.
bool IsHeadless();
// Lets a program built as a window program (the Windows game) write to the
// console it was started from, unless its output already goes elsewhere (a
// pipe, a file). Linux: standard output and error are always the program's own;
// nothing to do.
void UseParentConsole();

// ---- Clock and threads ----

// Milliseconds since an arbitrary start, 1 ms resolution. Headless: the virtual clock.
// Hands memory the program has freed back to the operating system, where the
// C library keeps it for reuse otherwise (after loading, between screens).
void ReturnFreedMemory();
uint32_t Milliseconds();
// Sleeps the calling thread. Headless: advances the virtual clock instead of waiting
// (unless SetSleepAdvancesClock(false)), so headless runs go as fast as they can.
void SleepMs(int ms);
// Microseconds on the same clock as Milliseconds (Milliseconds() == Microseconds() / 1000,
// modulo 2^32). Headless: the virtual clock in whole milliseconds.
uint64_t Microseconds();
// Sleeps the calling thread for about `us` microseconds, as finely as the system
// clock allows. Headless: advances the virtual clock by whole milliseconds (rounded up).
void SleepMicroseconds(int64_t us);
// Seconds since 1970, the calendar clock (for update-check stamps and dates).
int64_t CalendarSeconds();
// A seed that differs at every start: the wall clock's nanoseconds mixed with the process id.
uint32_t TimeSeed();
// Local calendar time now: fills hour (0-23), minute, month (1-12), day, year.
void LocalTime(int& hour, int& minute, int& month, int& day, int& year);
// Hint for the calling thread's priority: -1 below normal, 0 normal, 1 above normal.
// Best effort: an unprivileged process may not be allowed to raise it.
void SetThreadPriority(int level);

// Headless only: moves the virtual clock forward.
void AdvanceClock(uint32_t ms);
// Headless only: whether SleepMs advances the virtual clock (default true).
void SetSleepAdvancesClock(bool advances);

// ---- Main window ----

struct WindowDesc
{
    std::string caption;
    int x = 64, y = 64, width = 256, height = 256;
    bool visible = true;
    bool caption_bar = false;  // a title bar with system menu and minimise box
    bool topmost = false;      // the fullscreen popup style
    bool gl = true;            // able to carry a GL context (loads the GL driver)
};

// Creates (or recreates) the main window. Returns false when no window can be made.
bool CreateMainWindow(const WindowDesc& desc);
// Destroys the main window; a MsgClose is not sent.
void DestroyMainWindow();
bool HasMainWindow();
// Why no window could be made, for the player: no display is reachable, or the
// only video driver found shows nothing ("offscreen", "dummy"), which is used
// only when SDL_VIDEODRIVER names it. Empty while nothing went wrong.
std::string DisplayProblem();
// Whether a display is there to show a message box on (never headless).
bool DisplayReachable();
void SetWindowCaption(const std::string& caption);
void ShowMainWindow(bool visible);
// Asks the window system again to put the main window on screen (for a window
// that SDL counts as shown while the window system has it unmapped).
bool ShowMainWindowAgain();
void MinimiseMainWindow();
void RestoreMainWindow();
bool IsMainWindowMinimised();
// Whether the main window has been shown (and not hidden since).
bool IsMainWindowShown();
// Shows the window, raises it above others and gives it the input focus.
// `askedByPlayer`: the player asked for it (by starting the program again),
// so a system that guards the foreground against programs (Windows) raises it
// all the same.
void BringMainWindowToFront(bool askedByPlayer = false);
// Client-area size in pixels.
void SetMainWindowSize(int width, int height);
void GetMainWindowSize(int& width, int& height);
// Where the window system really shows the main window: client position on the
// desktop, client size, and whether it is on screen (mapped and not minimised).
struct WindowGeometry
{
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
};
// False without a window (and always headless).
bool GetMainWindowGeometry(WindowGeometry& out);
// The main window's picture as the window system shows it, 0x00RRGGBB rows
// top to bottom (for tests of what reaches the screen). False where the
// window system cannot give it back.
bool ReadMainWindowPicture(int& width, int& height, std::vector<uint32_t>& pixels);
// Fullscreen at the desktop's own resolution (no mode switch), or back to a window.
void SetMainWindowFullscreen(bool fullscreen);
// The window's icon (the window system's _NET_WM_ICON): 0xAARRGGBB pixels, rows
// top to bottom. Kept, and given again to every main window made later.
void SetMainWindowIcon(const uint32_t* argb, int width, int height);
// Whether an icon was handed to SetMainWindowIcon (headless too).
bool HasMainWindowIcon();

// The screensaver and the display's power saving stay off while `hold` is true
// (a game being played in the focused window) and are the desktop's to decide
// otherwise, which is how every start begins. Cheap to call every update.
void HoldOffScreenSaver(bool hold);
// Whether the screensaver is held off now (SDL's own record; headless: the last request).
bool IsScreenSaverHeldOff();
// Whether the desktop asks programs to keep motion down: GLOOB_REDUCED_MOTION
// (1 or 0) when set, else the desktop's animation switch (GNOME's
// enable-animations, KDE's animation speed set to instant). Read once, at the
// first call. Headless: only the environment variable counts.
bool DesktopPrefersReducedMotion();
// The locale names that choose the player's language, in the order they
// count: LC_ALL, LC_MESSAGES, LANG (unset ones empty); on Windows then the
// display languages in the player's order as one colon-separated list
// ("de_DE:en_US"). Headless runs read them too.
std::vector<std::string> DesktopLocales();
// Desktop mode of the display the window is on.
void GetDesktopMode(int& width, int& height, int& bitsPerPixel);

// SIGTERM, SIGINT and SIGHUP from now on ask the program to close, as the
// window's close button does (one MsgClose from PumpMessages); a second such
// signal ends the process at once.
void CatchStopSignals();
// A stop signal has arrived.
bool StopRequested();
// When the connection to the display is lost, `save` runs (it must not draw)
// and the program ends with status 0 instead of dying in the window system.
void CatchDisplayLoss(void (*save)());

// Takes every pending event off the system queue and hands each, converted to a
// message, to the sink. Stops early when the sink returns false.
void PumpMessages(const std::function<bool(const Event&)>& sink);
// Waits until the window system has a message (or a stop signal arrives), at
// most `ms` milliseconds; takes nothing off the queue. The loop of a window in
// the background sleeps here. Headless: advances the virtual clock by `ms`
// unless a scripted message is waiting.
void WaitForMessages(int ms);
// Whether WaitForMessages wakes as soon as a message arrives; false where it
// can only sleep (no window, a controller plugged in, headless runs), so a
// long wait would hold input back.
bool WaitsForMessages();
// Headless only: queues a message as if the window system had sent it.
void PostScriptedEvent(const Event& e);

// The 256-entry physical keyboard state, indexed by KeyCode; nonzero = down.
// Headless: set by SetScriptedKey.
void GetKeyboardState(uint8_t state[256]);
void SetScriptedKey(uint8_t code, bool down);

// Mouse capture: while captured, moves outside the window still arrive.
void CaptureMouse(bool capture);
// System cursors the framework can show over the client area.
enum class Cursor { Arrow, Wait, Hand, IBeam, Grab, Blank };
void ShowCursorShape(Cursor cursor);
// A colour cursor from 0xAARRGGBB pixels (rows top to bottom) with its hot spot;
// the system draws it. Returns a handle (> 0), or 0 when none could be made.
int CreateColorCursor(const uint32_t* argb, int width, int height, int hotX, int hotY);
// Shows a colour cursor over the client area. False for an unknown handle.
bool ShowColorCursor(int handle);
// Frees every colour cursor (the arrow shows instead when one was in use).
void FreeColorCursors();
// Where the pointer is in client pixels; false when outside the client area.
bool GetMousePosition(int& x, int& y);
// Moves the system pointer to a client-area point. Headless: does nothing.
void WarpMouse(int x, int y);

// ---- Single instance ----

// Takes the program's instance lock, "<name>Mutex" (the call is "<name>Notify"). Returns false
// when another process holds it; that process then gets MsgNotify from NotifyRunningInstance.
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();
// Tells the running copy (the lock holder) to come forward, without waiting
// on it. False when it could not be reached.
bool NotifyRunningInstance(const std::string& name);

// ---- Dialogs and the desktop ----

// A modal message box with an OK button. Headless: printed to stderr.
void MessageBox(const std::string& text, const std::string& title);
// How many message boxes (and questions) were shown so far (tests check for none).
int MessageBoxCount();
// A modal Yes/No question; returns true for Yes. Headless: the scripted answer (default No).
bool AskYesNo(const std::string& text, const std::string& title);
void SetScriptedAnswer(bool yes);
// The refusal beep: a short tone on the game's audio output when it is open,
// otherwise nothing is heard. Every call is counted (see BeepCount).
void Beep();
// How many beeps were asked for so far (tests check refusals with it).
int BeepCount();
// The clipboard's text as UTF-8 (malformed bytes dropped); empty when the
// clipboard holds no text. Headless: the scripted clipboard.
std::string GetClipboardText();
// Puts the game's text (see TextToUtf8) on the clipboard. Headless: sets the scripted clipboard.
void SetClipboardText(const std::string& text);
// The game's text for the window system: UTF-8 stays as it is; text that is
// not well-formed UTF-8 (a name stored as 8-bit Latin-1 by an earlier
// version) is read as Latin-1.
std::string TextToUtf8(const std::string& text);
// The code points of UTF-8 text (what the window system types); malformed
// bytes are dropped.
std::u32string Utf8ToCodePoints(const std::string& utf8);
// The window system's UTF-8 text as the game's 8-bit characters: code points
// 0-255 keep their value; other code points and malformed bytes are dropped.
std::string Utf8ToLatin1(const std::string& utf8);
// The game's 8-bit characters as UTF-8 for the window system.
std::string Latin1ToUtf8(const std::string& text);
// Opens an address in the user's browser. The address is handed to the opener as
// one argument, never through a shell. Returns true when the opener started.
bool OpenURL(const std::string& address);
// Starts this program once more with the arguments (each one argument, no
// shell) and does not wait for it. Returns true when it started.
bool StartProgramAgain(const std::vector<std::string>& arguments);
// A short description of the operating system, e.g. "Linux 6.1.0 x86_64".
std::string OperatingSystemName();

// ---- Files and folders ----
//
// Paths may use backslashes or slashes. Each existing path component is looked
// up without regard to letter case, as the game's resource names expect.
// Relative paths are taken from the base folder (see SetBaseFolder).

// Folder that relative paths start from; empty means the working directory.
void SetBaseFolder(const std::string& folder);
const std::string& GetBaseFolder();
// The folder that holds the running executable, ending in '/'.
std::string ExecutableFolder();
// The per-user folders of a program, each ending in '/': settings in
// $XDG_CONFIG_HOME/<program>/, the player's files in $XDG_DATA_HOME/<program>/,
// caches in $XDG_CACHE_HOME/<program>/, the log and crash reports in
// $XDG_STATE_HOME/<program>/ (by default ~/.config, ~/.local/share, ~/.cache and
// ~/.local/state). A variable that is not an absolute path is ignored.
struct UserFolders
{
    std::string settings, data, cache, state;
};
// False, with the reason in `problem`, when a folder cannot be named: neither its
// variable nor HOME is an absolute path. Never falls back to a shared folder.
bool FindUserFolders(const std::string& program, UserFolders& out, std::string& problem);
// The one data folder of earlier versions, $XDG_DATA_HOME/<company>/<product>/
// (by default ~/.local/share/<company>/<product>/), ending in '/'; empty when it
// cannot be named. Its files move to the UserFolders once.
std::string OldUserDataFolder(const std::string& company, const std::string& product);

// Maps a game path to a real path: separators become '/', the base folder is
// prefixed to relative paths, and each component that exists in another letter
// case is replaced by the existing spelling. Components that do not exist stay
// as given, so the result also serves for creating new files.
std::string ResolvePath(const std::string& path);

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
// Creates one folder (its parent must exist). True when it exists afterwards.
bool MakeFolder(const std::string& path);
bool RemoveFile(const std::string& path);
bool RemoveEmptyFolder(const std::string& path);
// Renames, or copies and deletes across file systems. Does not overwrite.
bool MovePath(const std::string& from, const std::string& to);
// Copies one file; fails when the target exists and overwrite is false.
bool CopyFile(const std::string& from, const std::string& to, bool overwrite);
// Names (not paths) of the entries of a folder, without "." and "..".
struct FolderEntry
{
    std::string name;
    bool folder = false;
};
std::vector<FolderEntry> ListFolder(const std::string& path);
// Reads a whole regular file, at most mostBytes of it. False when it cannot be
// opened or is no regular file; never waits on a FIFO or a device.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t mostBytes = SIZE_MAX);
// The size in bytes of a regular file, or -1 when there is none at the path.
long long FileSize(const std::string& path);
// Replaces a file's content safely: writes a temporary file beside it, flushes it to
// disk and renames it over the old one, so a crash never leaves a half-written file.
// The old file stays untouched when anything fails.
bool WriteWholeFileAtomic(const std::string& path, const void* data, size_t size);
// Headless/test hook: makes the next atomic writes fail after writing this many bytes
// (-1 turns it off). Lets tests prove that a failed save keeps the old file.
void SetWriteFailureAfter(long bytes);
// A save killed halfway leaves its temporary file ("<name>.tmp-<pid>") behind.
// Removes those of processes no longer running (and this one's, meant for the
// start), in the folder and `depth` levels of folders below. Returns the count.
int RemoveStaleTemporaryFiles(const std::string& folder, int depth = 3);

// Makes sure the owner can always read, write and enter a folder (a real path,
// see ResolvePath). The data folders are per user, so nobody else gets access.
// Windows: a folder under the user's profile needs nothing. False when it fails.
bool OpenFolderToOwner(const std::string& realPath);
// Makes a new empty folder "<stem>-XXXXXX" (a unique suffix) in the system's
// temporary folder and returns its path; empty, with the reason in `problem`,
// when none can be made.
std::string MakeScratchFolder(const std::string& stem, std::string& problem);
// A file path in a temporary folder of this user's own: $XDG_RUNTIME_DIR/<stem><ext>,
// else /tmp/<stem>-<uid><ext> (Windows: the user's temporary folder, <stem><ext>).
std::string PrivateTemporaryFile(const std::string& stem, const std::string& extension);
// The path that starts the running program again: "/proc/self/exe" on Linux
// (the running file even when it was renamed meanwhile), the module's own path on Windows.
std::string RunningProgram();

} // namespace platform
