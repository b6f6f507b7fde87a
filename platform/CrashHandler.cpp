// The fault handler and the report window of the crash reporter.
//
// The handler runs inside a process that has just faulted: memory may be
// damaged and any lock may be held. So everything it needs (paths, the
// program to start, the description) is prepared beforehand in fixed buffers,
// it runs on a stack of its own (the fault may be a stack overflow), and it
// uses only calls that are safe in a signal handler (open, write, fork,
// execv), plus backtrace and dladdr, which glibc makes usable there once
// backtrace has been called outside the handler.
#include "Platform.h"
#include "PlatformCrash.h"

#include <SDL.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dlfcn.h>      // Required for: dladdr()
#include <execinfo.h>   // Required for: backtrace()
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform
{

namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
constexpr size_t kPathSize = 4096;
constexpr int kMostArguments = 8;
constexpr size_t kDescriptionSize = 8192;
constexpr int kMostFrames = 64;
constexpr int kMostModules = 32;

char reportPath[kPathSize];
char programPath[kPathSize];
char argumentStore[kMostArguments][kPathSize];
char* argumentList[kMostArguments + 2];
// Two buffers: the description is replaced in the one not in use, then the
// index flips, so a fault during a replacement still finds a whole text.
char descriptions[2][kDescriptionSize];
std::atomic<int> currentDescription{0};
timespec startTime{};
struct sigaction previous[kSignalCount];
bool installed = false;
alignas(16) char alternateStack[128 * 1024];
char reportBuffer[64 * 1024];

// ---- Text building without the C library's formatting (not signal-safe) ----

struct Writer
{
    char* out;
    size_t size;
    size_t used = 0;

    void Add(const char* text)
    {
        while (text && *text && used + 1 < size) out[used++] = *text++;
        out[used] = 0;
    }
    void Hex(uint64_t value, int digits)
    {
        char text[17];
        for (int i = digits - 1; i >= 0; i--)
        {
            text[i] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        }
        text[digits] = 0;
        Add(text);
    }
    void TwoDigits(uint64_t value)
    {
        char text[3] = {char('0' + (value / 10) % 10), char('0' + value % 10), 0};
        Add(text);
    }
};

void CopyText(char* to, size_t size, const std::string& from)
{
    size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

const char* SignalName(int sig)
{
    switch (sig)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

uintptr_t InstructionAddress(void* context)
{
    auto* uc = static_cast<ucontext_t*>(context);
    if (!uc) return 0;
#if defined(__x86_64__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

struct Modules
{
    const void* base[kMostModules];
    const char* path[kMostModules];
    int count = 0;

    // The 1-based number of the module holding the address (0 when none), and the offset in it.
    int Find(uintptr_t address, uintptr_t& offset)
    {
        Dl_info info{};
        if (address == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fbase) return 0;
        offset = address - uintptr_t(info.dli_fbase);
        for (int i = 0; i < count; i++)
            if (base[i] == info.dli_fbase) return i + 1;
        if (count == kMostModules) return 0;
        base[count] = info.dli_fbase;
        path[count] = info.dli_fname ? info.dli_fname : "";
        return ++count;
    }
};

void AddStackEntry(Writer& w, Modules& modules, uintptr_t address)
{
    uintptr_t offset = 0;
    int module = modules.Find(address, offset);
    w.Add("<STACKWALK>");
    w.Hex(module ? uint64_t(module) : 0, 4);
    w.Add(":");
    w.Hex(module ? uint64_t(offset) & 0xFFFFFFFFu : 0, 8);
    w.Add("</STACKWALK>");
}

void OnFault(int sig, siginfo_t* info, void* context)
{
    int savedErrno = errno;
    Writer w{reportBuffer, sizeof(reportBuffer)};
    Modules modules;
    uintptr_t ip = InstructionAddress(context);
    uintptr_t offset = 0;
    int faultModule = modules.Find(ip, offset);
    w.Add("<MODULE>");
    if (faultModule) w.Add(modules.path[faultModule - 1]);
    w.Add("</MODULE>");

    AddStackEntry(w, modules, ip);
    void* frames[kMostFrames];
    int frameCount = backtrace(frames, kMostFrames);
    // The first frames are this handler and the kernel's return path; the
    // walk goes on from the frame that returned into the faulting one.
    int first = 0;
    for (int i = 0; i < frameCount; i++)
        if (uintptr_t(frames[i]) == ip) first = i + 1;
    if (first == 0) first = frameCount > 2 ? 2 : frameCount;
    for (int i = first; i < frameCount; i++) AddStackEntry(w, modules, uintptr_t(frames[i]));

    w.Add("<MODULES>");
    for (int i = 0; i < modules.count; i++)
    {
        if (i) w.Add(";");
        w.Hex(uint64_t(i + 1), 4);
        w.Add("=");
        w.Add(modules.path[i]);
    }
    w.Add("</MODULES><SIGNAL>");
    w.Add(SignalName(sig));
    w.Add("</SIGNAL><FAULT_ADDRESS>");
    // Only a fault has an address; a signal sent by a process carries its sender there.
    bool faulted = info && info->si_code > 0;
    w.Hex(faulted ? uint64_t(uintptr_t(info->si_addr)) : 0, 16);
    w.Add("</FAULT_ADDRESS>");

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t seconds = uint64_t(now.tv_sec - startTime.tv_sec);
    const char* description = descriptions[currentDescription.load() & 1];
    const char* marker = "%RUNTIME%";
    for (const char* p = description; *p; p++)
    {
        if (std::strncmp(p, marker, 9) == 0)
        {
            w.TwoDigits(seconds / 3600 % 100);
            w.Add(":");
            w.TwoDigits(seconds / 60 % 60);
            w.Add(":");
            w.TwoDigits(seconds % 60);
            p += 8;
            continue;
        }
        char one[2] = {*p, 0};
        w.Add(one);
    }

    int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        size_t done = 0;
        while (done < w.used)
        {
            ssize_t n = write(fd, reportBuffer + done, w.used - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        close(fd);
    }

    if (programPath[0] && fd >= 0)
    {
        pid_t child = fork();
        if (child == 0)
        {
            // A session of its own: the report stays open when the terminal
            // or the crashed process's group goes away.
            setsid();
            // The fault's signal is blocked while this handler runs; the new
            // program must not inherit that.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execv(programPath, argumentList);
            _exit(127);
        }
    }

    // The handler was installed to run once (SA_RESETHAND): the default action
    // now ends the process. A fault repeats by itself when we return; a signal
    // sent by someone (abort, kill) is raised again.
    if (!info || info->si_code <= 0 || sig == SIGABRT) raise(sig);
    errno = savedErrno;
}
} // namespace

bool InstallCrashHandler(const CrashHandlerSetup& setup)
{
    CopyText(reportPath, sizeof(reportPath), setup.reportPath);
    CopyText(programPath, sizeof(programPath), setup.program);
    argumentList[0] = programPath;
    int n = 0;
    for (; n < kMostArguments && n < int(setup.arguments.size()); n++)
    {
        CopyText(argumentStore[n], kPathSize, setup.arguments[size_t(n)]);
        argumentList[n + 1] = argumentStore[n];
    }
    argumentList[n + 1] = nullptr;
    clock_gettime(CLOCK_MONOTONIC, &startTime);

    // backtrace loads its unwinder on first use, which allocates: do it now.
    void* warmUp[2];
    backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    if (sigaltstack(&stack, nullptr) != 0) return false;

    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; i++)
        if (sigaction(kSignals[i], &action, installed ? nullptr : &previous[i]) != 0) return false;
    installed = true;
    return true;
}

void UninstallCrashHandler()
{
    if (!installed) return;
    for (int i = 0; i < kSignalCount; i++) sigaction(kSignals[i], &previous[i], nullptr);
    installed = false;
}

void SetCrashDescription(const std::string& description)
{
    int next = 1 - (currentDescription.load() & 1);
    CopyText(descriptions[next], kDescriptionSize, description);
    currentDescription.store(next);
}

// ---- Report window ----

namespace
{
SDL_Window* reportWindow = nullptr;
SDL_Renderer* reportRenderer = nullptr;
SDL_Texture* reportTexture = nullptr;
int reportWidth = 0, reportHeight = 0;
} // namespace

bool OpenReportWindow(const std::string& caption, int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    reportWindow = SDL_CreateWindow(Latin1ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_SHOWN);
    if (!reportWindow) return false;
    reportRenderer = SDL_CreateRenderer(reportWindow, -1, SDL_RENDERER_SOFTWARE);
    if (reportRenderer)
        reportTexture = SDL_CreateTexture(reportRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                          height);
    if (!reportTexture)
    {
        CloseReportWindow();
        return false;
    }
    reportWidth = width;
    reportHeight = height;
    SDL_StartTextInput();
    return true;
}

void PresentReportWindow(const uint32_t* pixels)
{
    if (!reportTexture) return;
    SDL_UpdateTexture(reportTexture, nullptr, pixels, reportWidth * 4);
    SDL_RenderClear(reportRenderer);
    SDL_RenderCopy(reportRenderer, reportTexture, nullptr, nullptr);
    SDL_RenderPresent(reportRenderer);
}

void CloseReportWindow()
{
    if (reportTexture) SDL_DestroyTexture(reportTexture);
    if (reportRenderer) SDL_DestroyRenderer(reportRenderer);
    if (reportWindow) SDL_DestroyWindow(reportWindow);
    reportTexture = nullptr;
    reportRenderer = nullptr;
    reportWindow = nullptr;
}

bool NextReportEvent(ReportEvent& event, int timeoutMs)
{
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
    event = ReportEvent();
    switch (e.type)
    {
    case SDL_QUIT: event.kind = ReportEvent::Quit; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) event.kind = ReportEvent::Quit;
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            event.kind = ReportEvent::Redraw;
        break;
    case SDL_MOUSEMOTION:
        event.kind = ReportEvent::MouseMove;
        event.x = e.motion.x;
        event.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? ReportEvent::MouseDown : ReportEvent::MouseUp;
        event.x = e.button.x;
        event.y = e.button.y;
        break;
    case SDL_MOUSEWHEEL:
        event.kind = ReportEvent::Wheel;
        event.y = e.wheel.y;
        break;
    case SDL_TEXTINPUT:
        event.kind = ReportEvent::Text;
        event.text = Utf8ToLatin1(e.text.text);
        break;
    case SDL_KEYDOWN:
        event.kind = ReportEvent::Key;
        switch (e.key.keysym.sym)
        {
        case SDLK_BACKSPACE: event.key = 8; break;
        case SDLK_TAB: event.key = 9; break;
        case SDLK_RETURN: event.key = 13; break;
        case SDLK_ESCAPE: event.key = 27; break;
        case SDLK_UP: event.key = 0x26; break;
        case SDLK_DOWN: event.key = 0x28; break;
        default: event.kind = ReportEvent::None; break;
        }
        break;
    default: break;
    }
    return true;
}

} // namespace platform
