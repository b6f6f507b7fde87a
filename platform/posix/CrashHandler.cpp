// The fault handler of the crash reporter on Linux (the report window is
// ReportWindow.cpp, the same on every system).
//
// The handler runs inside a process that has just faulted: memory may be
// damaged and any lock may be held, by another thread or by the faulting one
// itself (a fault inside malloc or free holds the allocator's lock). So
// everything it needs (paths, the program to start, the description) is
// prepared beforehand in fixed buffers, it runs on a stack of its own (the
// fault may be a stack overflow), and it uses only calls that are safe in a
// signal handler: open, read, write, _Fork, execve, sigaction. It takes no lock:
// not fork (which takes the allocator's locks), not backtrace or dladdr (the
// unwinder's and the loader's). The module list comes from /proc/self/maps,
// and the stack is walked by reading memory that the map says is readable.
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformInternal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace platform
{

namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
constexpr size_t kPathSize = 4096;
constexpr int kMostArguments = 8;
constexpr size_t kDescriptionSize = 8192;
constexpr size_t kMarkerSize = 64;
constexpr int kMostFrames = 64;
constexpr int kMostModules = 32;
constexpr int kMostRegions = 4096;
constexpr size_t kAlternateStackSize = 128 * 1024;

// What the handler starts and where it writes. Two copies: a new setup is
// written into the one not in use, then the index flips, so a fault on another
// thread during a reinstall still finds a whole setup.
struct Setup
{
    char reportPath[kPathSize];
    char markerPath[kPathSize];
    char programPath[kPathSize];
    char argumentStore[kMostArguments][kPathSize];
    char* argumentList[kMostArguments + 2];
    char home[kPathSize];
};
Setup setups[2];
std::atomic<int> currentSetup{0};
// The same for the description and the marker text.
char descriptions[2][kDescriptionSize];
std::atomic<int> currentDescription{0};
char markerTexts[2][kMarkerSize];
std::atomic<int> currentMarker{0};
timespec startTime{};
bool startTimeTaken = false;
struct sigaction previous[kSignalCount];
bool installed = false;
alignas(16) char alternateStack[kAlternateStackSize];
char reportBuffer[64 * 1024];
// The program's build id in hexadecimal ("" when it has none), read once at
// install: it names the exact build whose debug information reads the report.
char buildId[2 * 64 + 1];
// The thread that is writing a report (0: none).
std::atomic<long> reportingThread{0};

// /proc/self/maps as read at the fault, split into regions.
char mapsText[512 * 1024];
struct Region
{
    uintptr_t start, end, fileOffset;
    bool readable, executable;
    const char* path;  // "" for anonymous memory
};
Region regions[kMostRegions];
int regionCount = 0;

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

size_t TextLength(const char* text)
{
    size_t n = 0;
    while (text[n]) n++;
    return n;
}

bool SameText(const char* a, const char* b)
{
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

// Writes all of the bytes; false when the file took fewer.
bool WriteAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// One line on standard error, given up rather than waited for when nobody
// reads it (a full pipe would otherwise hold the dying process for ever).
void SayOnStandardError(const char* first, const char* second)
{
    int flags = fcntl(2, F_GETFL);
    if (flags < 0) return;
    fcntl(2, F_SETFL, flags | O_NONBLOCK);
    if (WriteAll(2, first, TextLength(first)) && WriteAll(2, second, TextLength(second))) WriteAll(2, "\n", 1);
    fcntl(2, F_SETFL, flags);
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

struct Registers
{
    uintptr_t ip = 0, frame = 0, stack = 0;
};

Registers RegistersOf(void* context)
{
    Registers r;
    auto* uc = static_cast<ucontext_t*>(context);
    if (!uc) return r;
#if defined(__x86_64__)
    r.ip = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    r.frame = uintptr_t(uc->uc_mcontext.gregs[REG_RBP]);
    r.stack = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    r.ip = uintptr_t(uc->uc_mcontext.pc);
    r.frame = uintptr_t(uc->uc_mcontext.regs[29]);
    r.stack = uintptr_t(uc->uc_mcontext.sp);
#endif
    return r;
}

uintptr_t ParseHex(const char*& p)
{
    uintptr_t value = 0;
    while (true)
    {
        char c = *p;
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return value;
        value = value * 16 + uintptr_t(digit);
        p++;
    }
}

// Reads /proc/self/maps with plain reads into the fixed buffer and splits it.
void ReadMemoryMap()
{
    regionCount = 0;
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    size_t used = 0;
    while (used + 1 < sizeof(mapsText))
    {
        ssize_t n = read(fd, mapsText + used, sizeof(mapsText) - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += size_t(n);
    }
    close(fd);
    mapsText[used] = 0;
    // "start-end perms offset dev inode   path"
    char* line = mapsText;
    while (*line && regionCount < kMostRegions)
    {
        char* next = line;
        while (*next && *next != '\n') next++;
        bool whole = *next == '\n';
        *next = 0;
        const char* p = line;
        Region r{};
        r.start = ParseHex(p);
        if (*p == '-') p++;
        r.end = ParseHex(p);
        if (*p == ' ') p++;
        r.readable = p[0] == 'r';
        r.executable = p[0] && p[1] && p[2] == 'x';
        while (*p && *p != ' ') p++;
        if (*p == ' ') p++;
        r.fileOffset = ParseHex(p);
        // Past the device and the inode to the path, if any.
        for (int field = 0; field < 2; field++)
        {
            while (*p == ' ') p++;
            while (*p && *p != ' ') p++;
        }
        while (*p == ' ') p++;
        r.path = p;
        if (r.end > r.start) regions[regionCount++] = r;
        if (!whole) break;
        line = next + 1;
    }
}

const Region* RegionOf(uintptr_t address)
{
    for (int i = 0; i < regionCount; i++)
        if (address >= regions[i].start && address < regions[i].end) return &regions[i];
    return nullptr;
}

// True when [address, address + size) lies in readable memory.
bool Readable(uintptr_t address, size_t size)
{
    const Region* r = RegionOf(address);
    return r && r->readable && address + size <= r->end && address + size > address;
}

struct Modules
{
    uintptr_t base[kMostModules];
    const char* path[kMostModules];
    int count = 0;

    // The 1-based number of the module holding the address (0 when none), and
    // the offset from the module's load address (its mapping at file offset 0).
    int Find(uintptr_t address, uintptr_t& offset)
    {
        const Region* r = RegionOf(address);
        if (!r || !r->executable || r->path[0] != '/') return 0;
        uintptr_t loadAddress = r->start - r->fileOffset;
        for (int i = 0; i < regionCount; i++)
            if (regions[i].fileOffset == 0 && regions[i].start <= r->start && SameText(regions[i].path, r->path))
            {
                loadAddress = regions[i].start;
                break;
            }
        offset = address - loadAddress;
        for (int i = 0; i < count; i++)
            if (base[i] == loadAddress) return i + 1;
        if (count == kMostModules) return 0;
        base[count] = loadAddress;
        path[count] = r->path;
        return ++count;
    }
};

// A path as the report shows it: the home folder as "~", so that the
// player's user name does not leave the machine with the report.
void AddPath(Writer& w, const char* path, const char* home)
{
    size_t length = TextLength(home);
    if (length > 1 && std::strncmp(path, home, length) == 0 && path[length] == '/')
    {
        w.Add("~");
        path += length;
    }
    w.Add(path);
}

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

bool InExecutableFile(uintptr_t address)
{
    const Region* r = RegionOf(address);
    return r && r->executable && r->path[0] == '/';
}

// The walk from the fault's registers: first along the frame pointers, each
// frame tested before it is read; code built without them gives no chain, and
// then the words on the stack that point into a program or library stand in.
void WalkStack(Writer& w, Modules& modules, const Registers& at)
{
    AddStackEntry(w, modules, at.ip);
    int frames = 1;
    uintptr_t frame = at.frame;
    uintptr_t lowest = at.stack;
    while (frames < kMostFrames && frame % sizeof(uintptr_t) == 0 && frame >= lowest &&
           Readable(frame, 2 * sizeof(uintptr_t)))
    {
        const uintptr_t* record = reinterpret_cast<const uintptr_t*>(frame);
        uintptr_t next = record[0], returnAddress = record[1];
        if (!InExecutableFile(returnAddress)) break;
        AddStackEntry(w, modules, returnAddress);
        frames++;
        if (next <= frame) break;
        lowest = frame + 1;
        frame = next;
    }
    if (frames > 1 || at.stack == 0) return;
    const Region* stack = RegionOf(at.stack);
    if (!stack || !stack->readable) return;
    uintptr_t end = at.stack + 64 * 1024 < stack->end ? at.stack + 64 * 1024 : stack->end;
    for (uintptr_t p = at.stack & ~uintptr_t(sizeof(uintptr_t) - 1); p + sizeof(uintptr_t) <= end && frames < kMostFrames;
         p += sizeof(uintptr_t))
    {
        uintptr_t word = *reinterpret_cast<const uintptr_t*>(p);
        if (word == at.ip || !InExecutableFile(word)) continue;
        AddStackEntry(w, modules, word);
        frames++;
    }
}

long ThreadId() { return long(syscall(SYS_gettid)); }

void RestoreDefaultActions()
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

void OnFault(int sig, siginfo_t* info, void* context)
{
    int savedErrno = errno;
    long self = ThreadId();
    long none = 0;
    if (!reportingThread.compare_exchange_strong(none, self))
    {
        if (none == self)
        {
            // The handler itself faulted: no second try, the fault ends the process.
            RestoreDefaultActions();
            raise(sig);
            return;
        }
        // Another thread is writing the report and will end the process.
        while (true) pause();
    }
    const Setup& setup = setups[currentSetup.load() & 1];
    ReadMemoryMap();
    Writer w{reportBuffer, sizeof(reportBuffer)};
    Modules modules;
    Registers at = RegistersOf(context);
    uintptr_t offset = 0;
    int faultModule = modules.Find(at.ip, offset);
    w.Add("<MODULE>");
    if (faultModule) AddPath(w, modules.path[faultModule - 1], setup.home);
    w.Add("</MODULE>");

    WalkStack(w, modules, at);

    w.Add("<MODULES>");
    for (int i = 0; i < modules.count; i++)
    {
        if (i) w.Add(";");
        w.Hex(uint64_t(i + 1), 4);
        w.Add("=");
        AddPath(w, modules.path[i], setup.home);
    }
    w.Add("</MODULES><SIGNAL>");
    w.Add(SignalName(sig));
    w.Add("</SIGNAL><FAULT_ADDRESS>");
    // Only a fault has an address; a signal sent by a process carries its sender there.
    bool faulted = info && info->si_code > 0;
    w.Hex(faulted ? uint64_t(uintptr_t(info->si_addr)) : 0, 16);
    w.Add("</FAULT_ADDRESS>");
    if (buildId[0])
    {
        w.Add("<BUILD_ID>");
        w.Add(buildId);
        w.Add("</BUILD_ID>");
    }

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t seconds = uint64_t(now.tv_sec - startTime.tv_sec);
    const char* description = descriptions[currentDescription.load() & 1];
    const char* marker = "%RUNTIME%";
    // The update as text, for "%UPDATE%" and standard error ("" when none).
    char update[16];
    CrashUpdateText(update);
    for (const char* p = description; *p; p++)
    {
        if (std::strncmp(p, "%UPDATE%", 8) == 0)
        {
            w.Add(update[0] ? update : "none");
            p += 7;
            continue;
        }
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

    bool written = false;
    int fd = open(setup.reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
    {
        written = WriteAll(fd, reportBuffer, w.used);
        if (close(fd) != 0) written = false;
    }
    if (!written) SayOnStandardError("gloob: the crash report could not be written to ", setup.reportPath);
    else SayOnStandardError("gloob: crashed; the report is in ", setup.reportPath);
    if (update[0]) SayOnStandardError("gloob: the fault came in update ", update);

    if (setup.markerPath[0])
    {
        int markerFd = open(setup.markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (markerFd >= 0)
        {
            const char* text = markerTexts[currentMarker.load() & 1];
            WriteAll(markerFd, text, TextLength(text));
            close(markerFd);
        }
    }

    if (setup.programPath[0] && written)
    {
        // _Fork, unlike fork, runs no fork handlers and takes no lock.
        pid_t child = _Fork();
        if (child == 0)
        {
            // A session of its own: the report stays open when the terminal
            // or the crashed process's group goes away.
            setsid();
            // The fault's signal is blocked while this handler runs; the new
            // program must not inherit that.
            sigset_t nothing;
            sigemptyset(&nothing);
            sigprocmask(SIG_SETMASK, &nothing, nullptr);
            execve(setup.programPath, setup.argumentList, environ);
            _exit(127);
        }
    }

    // The handler was installed to run once (SA_RESETHAND): the default action
    // now ends the process. A fault repeats by itself when we return; a signal
    // sent by someone (abort, kill) is raised again.
    RestoreDefaultActions();
    if (!info || info->si_code <= 0 || sig == SIGABRT) raise(sig);
    errno = savedErrno;
}

// The calling thread's alternate stack, made on first use and let go when the thread ends.
struct ThreadStack
{
    void* memory = nullptr;
    ~ThreadStack()
    {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, kAlternateStackSize);
    }
};
thread_local ThreadStack threadStack;
} // namespace

// The GNU build id note of the first object the loader lists: the program itself.
int ReadProgramBuildId(dl_phdr_info* info, size_t, void*)
{
    for (int i = 0; i < info->dlpi_phnum; i++)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) continue;
        const char* at = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end)
        {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const char* name = at + sizeof(ElfW(Nhdr));
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (desc + note->n_descsz > end) break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
            {
                size_t bytes = std::min<size_t>(note->n_descsz, (sizeof(buildId) - 1) / 2);
                for (size_t b = 0; b < bytes; b++)
                {
                    buildId[2 * b] = "0123456789abcdef"[uint8_t(desc[b]) >> 4];
                    buildId[2 * b + 1] = "0123456789abcdef"[uint8_t(desc[b]) & 0xF];
                }
                buildId[2 * bytes] = 0;
                return 1;
            }
            at = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;  // only the program itself is looked at
}

bool InstallCrashHandler(const CrashHandlerSetup& setup)
{
    if (!installed) dl_iterate_phdr(ReadProgramBuildId, nullptr);
    int next = 1 - (currentSetup.load() & 1);
    Setup& s = setups[next];
    CopyText(s.reportPath, kPathSize, setup.reportPath);
    CopyText(s.markerPath, kPathSize, setup.markerPath);
    CopyText(s.programPath, kPathSize, setup.program);
    const char* home = std::getenv("HOME");
    std::string homeFolder = home && home[0] == '/' ? home : "";
    while (homeFolder.size() > 1 && homeFolder.back() == '/') homeFolder.pop_back();
    CopyText(s.home, kPathSize, homeFolder);
    s.argumentList[0] = s.programPath;
    int n = 0;
    for (; n < kMostArguments && n < int(setup.arguments.size()); n++)
    {
        CopyText(s.argumentStore[n], kPathSize, setup.arguments[size_t(n)]);
        s.argumentList[n + 1] = s.argumentStore[n];
    }
    s.argumentList[n + 1] = nullptr;
    currentSetup.store(next);
    if (!startTimeTaken) clock_gettime(CLOCK_MONOTONIC, &startTime);
    startTimeTaken = true;

    // The thread that installs runs on the static stack; others make their own.
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0) return false;
    if (current.ss_flags & SS_DISABLE)
    {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof(alternateStack);
        if (sigaltstack(&stack, nullptr) != 0) return false;
    }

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

void SetCrashMarkerText(const std::string& text)
{
    int next = 1 - (currentMarker.load() & 1);
    CopyText(markerTexts[next], kMarkerSize, text);
    currentMarker.store(next);
}

void PrepareThreadForFaults()
{
    thread_local bool prepared = false;
    if (prepared) return;
    prepared = true;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    void* memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        munmap(memory, kAlternateStackSize);
        return;
    }
    threadStack.memory = memory;
}

} // namespace platform
