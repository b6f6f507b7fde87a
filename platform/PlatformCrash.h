// What the crash reporter needs from the machine: a handler for the fatal
// signals that writes a report file and starts a fresh process to show it,
// and a plain window with a pixel buffer for that process, which must not
// depend on the game's graphics device. One line of contract per function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

// ---- Fault handler ----

struct CrashHandlerSetup
{
    std::string reportPath;             // where the report is written (created 0600, replaced)
    std::string program;                // started after the report is written ("" = none)
    std::vector<std::string> arguments; // its arguments (argv[1] on)
    std::string markerPath;             // "" = none; at a fault it gets the marker text (SetCrashMarkerText)
};

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate signal stack for the calling thread. At a fault, on any thread, the
// handler writes the report with async-signal-safe calls only (no allocation,
// no lock of the loader, the unwinder or the allocator): "<MODULE>" (the
// faulting instruction's module), "<STACKWALK>MMMM:OOOOOOOO</STACKWALK>" per
// frame (module number in "<MODULES>", offset in it; 0000:00000000 outside any
// module), "<MODULES>", "<SIGNAL>", "<FAULT_ADDRESS>", "<BUILD_ID>" (the
// program's GNU build id in hexadecimal, when it has one), then the description
// with RUNTIME filled in. Module paths under the home folder start with "~".
// The modules come from /proc/self/maps and the walk follows the frame
// pointers from the fault's registers (or, without them, the return addresses
// on the stack). Then it writes the marker, starts the program in a new
// session (a fork that takes no lock, then execve) and lets the fault end this
// process. A report that cannot be written is said on standard error.
// Installing again replaces the paths and the program. Returns false when the
// handlers could not be installed.
bool InstallCrashHandler(const CrashHandlerSetup& setup);
// Puts back the handlers that were there before.
void UninstallCrashHandler();
// The application's description for the report. "%RUNTIME%" in it is replaced at
// the fault by the time since this call's first use as "hh:mm:ss". At most 8 KB are kept.
void SetCrashDescription(const std::string& description);
// The update of the game's journal being played or recorded (-1: none), kept
// for the handler: "%UPDATE%" in the description is replaced at the fault by
// it, and the handler says it on standard error ("gloob: the fault came in
// update N"). Cheap enough to call every update.
void SetCrashUpdate(int update);
// The value SetCrashUpdate gave last (-1 before it was called).
int CrashUpdate();
// That value as decimal text ("" when none); safe inside a fault handler.
void CrashUpdateText(char (&text)[16]);
// The text the marker file gets at a fault (at most 63 bytes).
void SetCrashMarkerText(const std::string& text);
// Gives the calling thread an alternate signal stack of its own, so that a
// fault on it (a stack overflow too) reaches the handler. Every thread the
// program starts calls it first; the stack goes when the thread ends.
void PrepareThreadForFaults();

// ---- Report window ----

// Opens a window of the size with a pixel buffer drawn in software (no GL).
bool OpenReportWindow(const std::string& caption, int width, int height);
// Shows 0xAARRGGBB pixels (width x height, rows top to bottom) in the window.
void PresentReportWindow(const uint32_t* pixels);
void CloseReportWindow();
struct ReportEvent
{
    enum Kind { None, Quit, Redraw, MouseMove, MouseDown, MouseUp, Wheel, Key, Text } kind = None;
    int x = 0, y = 0;      // mouse position in window pixels; wheel: y = notches (up > 0)
    int key = 0;           // Key: 8 backspace, 9 tab, 13 return, 27 escape, 0x25-0x28 arrows
    std::string text;      // Text: the typed characters, 8-bit (see Utf8ToLatin1)
};
// The next pending event of the report window; waits at most timeoutMs for one.
bool NextReportEvent(ReportEvent& event, int timeoutMs);

} // namespace platform
