// The fault handler of the crash reporter on Windows (the report window is
// ReportWindow.cpp, the same on every system).
//
// Faults reach it three ways:
//   - the unhandled-exception filter: any fault on any thread that nothing
//     handles (the process-wide last resort);
//   - a vectored handler, which runs before any frame-based handler: a stack
//     overflow or a corrupted heap anywhere, and an access violation, illegal
//     instruction or division by zero inside the game's own executable (the
//     game never handles those), so that a library's or the runtime's handler
//     further up cannot swallow them, nor a library replace the filter;
//   - SIGABRT from the C runtime: abort(), a failed assertion, and
//     std::terminate (an exception nobody caught), which calls abort().
// The report has the same shape as on Linux: <MODULE>, one <STACKWALK> per
// frame as module number and offset, <MODULES>, <SIGNAL> (the exception's
// name), <FAULT_ADDRESS>, <BUILD_ID> (the executable's CodeView id), the
// machine's memory and the application's description. Everything it needs is
// prepared beforehand in fixed buffers and it allocates nothing: the fault may
// have happened inside the allocator. The module list is read with the psapi
// calls that take a process handle, which read the loader's list without
// taking the loader's lock. Then the report window starts as a new process
// (CreateProcessW with --crash-report FILE) and this process ends with the
// exception's code.
#include "Platform.h"
#include "PlatformCrash.h"
#include "Win32Text.h"

#include <psapi.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform
{
namespace
{
constexpr size_t kPathSize = 32768;
constexpr size_t kDescriptionSize = 8192;
constexpr size_t kMarkerSize = 64;
constexpr int kMostFrames = 64;
constexpr int kMostModules = 32;
constexpr int kMostLoaded = 512;
// A pseudo exception code for abort() (the C runtime's exit status for it).
constexpr DWORD kAbortCode = 3;

// What the handler starts and where it writes. Two copies: a new setup is
// written into the one not in use, then the index flips, so a fault on another
// thread during a reinstall still finds a whole setup.
struct Setup
{
    wchar_t reportPath[kPathSize];
    wchar_t markerPath[kPathSize];
    wchar_t programPath[kPathSize];
    wchar_t commandLine[kPathSize];
    char home[kPathSize];  // the user's profile folder, UTF-8 with '/'
};
Setup setups[2];
std::atomic<int> currentSetup{0};
char descriptions[2][kDescriptionSize];
std::atomic<int> currentDescription{0};
char markerTexts[2][kMarkerSize];
std::atomic<int> currentMarker{0};
ULONGLONG startTicks = 0;
bool installed = false;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
void* vectoredHandler = nullptr;
void (*previousAbort)(int) = SIG_DFL;
char buildId[2 * 20 + 1];
std::atomic<DWORD> reportingThread{0};
char reportBuffer[64 * 1024];
CONTEXT walkContext;
CONTEXT abortContext;

// The loaded modules as read at the fault, and those the report names.
HMODULE loaded[kMostLoaded];
int loadedCount = 0;
struct LoadedRange
{
    uintptr_t base, end;
} loadedRanges[kMostLoaded];
wchar_t widePath[MAX_PATH * 4];
char modulePaths[kMostModules][MAX_PATH * 4];

// ---- Text building without the C library's formatting ----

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
    void Decimal(uint64_t value)
    {
        char text[24];
        int n = 0;
        do
        {
            text[n++] = char('0' + value % 10);
            value /= 10;
        } while (value && n < 23);
        char ordered[24];
        for (int i = 0; i < n; i++) ordered[i] = text[n - 1 - i];
        ordered[n] = 0;
        Add(ordered);
    }
    void TwoDigits(uint64_t value)
    {
        char text[3] = {char('0' + (value / 10) % 10), char('0' + value % 10), 0};
        Add(text);
    }
};

void CopyWide(wchar_t* to, size_t size, const std::wstring& from)
{
    size_t n = from.size() < size - 1 ? from.size() : size - 1;
    std::memcpy(to, from.data(), n * sizeof(wchar_t));
    to[n] = 0;
}

void CopyText(char* to, size_t size, const std::string& from)
{
    size_t n = from.size() < size - 1 ? from.size() : size - 1;
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

const char* ExceptionName(DWORD code)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION: return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_STACK_OVERFLOW: return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_PRIV_INSTRUCTION: return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW: return "EXCEPTION_INT_OVERFLOW";
    case EXCEPTION_IN_PAGE_ERROR: return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case EXCEPTION_FLT_INVALID_OPERATION: return "EXCEPTION_FLT_INVALID_OPERATION";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000374: return "STATUS_HEAP_CORRUPTION";
    case 0xC0000409: return "STATUS_STACK_BUFFER_OVERRUN";
    case kAbortCode: return "SIGABRT";
    default: return nullptr;
    }
}

// A path as the report shows it: the profile folder as "~", so that the
// player's user name does not leave the machine with the report.
void AddPath(Writer& w, const char* path, const char* home)
{
    size_t length = std::strlen(home);
    if (length > 3 && _strnicmp(path, home, length) == 0 && path[length] == '/')
    {
        w.Add("~");
        path += length;
    }
    w.Add(path);
}

void ReadLoadedModules()
{
    HANDLE self = GetCurrentProcess();
    DWORD bytes = 0;
    loadedCount = 0;
    if (!K32EnumProcessModules(self, loaded, sizeof(loaded), &bytes)) return;
    loadedCount = int(bytes / sizeof(HMODULE));
    if (loadedCount > kMostLoaded) loadedCount = kMostLoaded;
    for (int i = 0; i < loadedCount; i++)
    {
        MODULEINFO info{};
        if (K32GetModuleInformation(self, loaded[i], &info, sizeof(info)))
            loadedRanges[i] = {uintptr_t(info.lpBaseOfDll), uintptr_t(info.lpBaseOfDll) + info.SizeOfImage};
        else loadedRanges[i] = {0, 0};
    }
}

// The modules named in the report, numbered in the order the report meets them.
struct Modules
{
    uintptr_t base[kMostModules];
    int count = 0;

    int Find(uintptr_t address, uintptr_t& offset)
    {
        for (int i = 0; i < loadedCount; i++)
        {
            if (address < loadedRanges[i].base || address >= loadedRanges[i].end) continue;
            offset = address - loadedRanges[i].base;
            for (int k = 0; k < count; k++)
                if (base[k] == loadedRanges[i].base) return k + 1;
            if (count == kMostModules) return 0;
            base[count] = loadedRanges[i].base;
            DWORD n = K32GetModuleFileNameExW(GetCurrentProcess(), loaded[i], widePath, DWORD(MAX_PATH * 4 - 1));
            int m = n ? WideCharToMultiByte(CP_UTF8, 0, widePath, int(n), modulePaths[count],
                                            int(sizeof(modulePaths[count]) - 1), nullptr, nullptr)
                      : 0;
            modulePaths[count][m > 0 ? m : 0] = 0;
            for (char* p = modulePaths[count]; *p; p++)
                if (*p == '\\') *p = '/';
            return ++count;
        }
        return 0;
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

bool Readable(uintptr_t address, size_t size)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info))) return false;
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_NOACCESS | PAGE_GUARD))) return false;
    return address + size <= uintptr_t(info.BaseAddress) + info.RegionSize;
}

// The walk from the fault's registers with the unwind tables every x64 module
// carries: a function with an entry is unwound by its table, a leaf function
// (no entry) has its return address on top of the stack.
void WalkStack(Writer& w, Modules& modules, const CONTEXT& at)
{
    walkContext = at;
    for (int frames = 0; frames < kMostFrames && walkContext.Rip != 0; frames++)
    {
        // Return addresses point after the call; the unwind looks at the call itself.
        uintptr_t ip = uintptr_t(walkContext.Rip);
        AddStackEntry(w, modules, ip);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(walkContext.Rip - (frames ? 1 : 0), &imageBase, nullptr);
        uintptr_t stackBefore = uintptr_t(walkContext.Rsp);
        if (function)
        {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, walkContext.Rip, function, &walkContext, &handlerData,
                             &establisher, nullptr);
        }
        else
        {
            if (!Readable(stackBefore, sizeof(DWORD64))) break;
            walkContext.Rip = *reinterpret_cast<const DWORD64*>(stackBefore);
            walkContext.Rsp += sizeof(DWORD64);
        }
        // The stack only grows back towards its base while unwinding.
        if (uintptr_t(walkContext.Rsp) <= stackBefore && frames > 0) break;
    }
}

bool WriteAll(HANDLE file, const char* data, size_t size)
{
    while (size > 0)
    {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(size), &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

void SayOnStandardError(const char* first, const wchar_t* second)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    char path[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, second, -1, path, int(sizeof(path)), nullptr, nullptr);
    if (n <= 0) path[0] = 0;
    DWORD ignored = 0;
    WriteFile(error, first, DWORD(std::strlen(first)), &ignored, nullptr);
    WriteFile(error, path, DWORD(std::strlen(path)), &ignored, nullptr);
    WriteFile(error, "\n", 1, &ignored, nullptr);
}

void SayOnStandardError(const char* first, const char* second)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    DWORD ignored = 0;
    WriteFile(error, first, DWORD(std::strlen(first)), &ignored, nullptr);
    WriteFile(error, second, DWORD(std::strlen(second)), &ignored, nullptr);
    WriteFile(error, "\n", 1, &ignored, nullptr);
}

// Writes the report, the marker and starts the report window, then ends the
// process with the exception's code. Never returns.
[[noreturn]] void ReportAndEnd(DWORD code, uintptr_t faultAddress, const CONTEXT& context)
{
    DWORD self = GetCurrentThreadId();
    DWORD none = 0;
    if (!reportingThread.compare_exchange_strong(none, self))
    {
        // The handler itself faulted: no second try.
        if (none == self) TerminateProcess(GetCurrentProcess(), code);
        // Another thread is writing the report and will end the process.
        while (true) Sleep(INFINITE);
    }
    const Setup& setup = setups[currentSetup.load() & 1];
    ReadLoadedModules();
    Writer w{reportBuffer, sizeof(reportBuffer)};
    Modules modules;
    uintptr_t offset = 0;
    int faultModule = modules.Find(uintptr_t(context.Rip), offset);
    w.Add("<MODULE>");
    if (faultModule) AddPath(w, modulePaths[faultModule - 1], setup.home);
    w.Add("</MODULE>");

    WalkStack(w, modules, context);

    w.Add("<MODULES>");
    for (int i = 0; i < modules.count; i++)
    {
        if (i) w.Add(";");
        w.Hex(uint64_t(i + 1), 4);
        w.Add("=");
        AddPath(w, modulePaths[i], setup.home);
    }
    w.Add("</MODULES><SIGNAL>");
    const char* name = ExceptionName(code);
    if (name) w.Add(name);
    else
    {
        w.Add("EXCEPTION_");
        w.Hex(code, 8);
    }
    w.Add("</SIGNAL><FAULT_ADDRESS>");
    w.Hex(uint64_t(faultAddress), 16);
    w.Add("</FAULT_ADDRESS>");
    if (buildId[0])
    {
        w.Add("<BUILD_ID>");
        w.Add(buildId);
        w.Add("</BUILD_ID>");
    }
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    if (GlobalMemoryStatusEx(&memory))
    {
        w.Add("<MEMORY>");
        w.Decimal(memory.ullAvailPhys >> 20);
        w.Add(" MB free of ");
        w.Decimal(memory.ullTotalPhys >> 20);
        w.Add(" MB</MEMORY>");
    }

    uint64_t seconds = (GetTickCount64() - startTicks) / 1000;
    const char* description = descriptions[currentDescription.load() & 1];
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
        if (std::strncmp(p, "%RUNTIME%", 9) == 0)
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
    HANDLE file = CreateFileW(setup.reportPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        written = WriteAll(file, reportBuffer, w.used);
        if (!CloseHandle(file)) written = false;
    }
    if (!written) SayOnStandardError("gloob: the crash report could not be written to ", setup.reportPath);
    else SayOnStandardError("gloob: crashed; the report is in ", setup.reportPath);
    if (update[0]) SayOnStandardError("gloob: the fault came in update ", update);

    if (setup.markerPath[0])
    {
        HANDLE marker = CreateFileW(setup.markerPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (marker != INVALID_HANDLE_VALUE)
        {
            const char* text = markerTexts[currentMarker.load() & 1];
            WriteAll(marker, text, std::strlen(text));
            CloseHandle(marker);
        }
    }

    if (setup.programPath[0] && written)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        // A process group of its own: the report stays open when the console
        // that started the game closes.
        if (CreateProcessW(setup.programPath, const_cast<wchar_t*>(setup.commandLine), nullptr, nullptr, FALSE,
                           CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
        {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    TerminateProcess(GetCurrentProcess(), code);
    while (true) Sleep(INFINITE);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    uintptr_t address = uintptr_t(record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2)
        address = uintptr_t(record.ExceptionInformation[1]);
    ReportAndEnd(record.ExceptionCode, address, *pointers->ContextRecord);
}

// True when the address lies in the game's own executable.
bool InOwnExecutable(uintptr_t address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &module))
        return false;
    return module == GetModuleHandleW(nullptr);
}

LONG WINAPI OnFirstChanceException(EXCEPTION_POINTERS* pointers)
{
    DWORD code = pointers->ExceptionRecord->ExceptionCode;
    switch (code)
    {
    case EXCEPTION_STACK_OVERFLOW:
    case 0xC0000374:  // the heap found itself damaged
        return OnUnhandledException(pointers);
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_IN_PAGE_ERROR:
        // The game never handles these itself; a library may, in its own code.
        if (InOwnExecutable(uintptr_t(pointers->ExceptionRecord->ExceptionAddress)))
            return OnUnhandledException(pointers);
        return EXCEPTION_CONTINUE_SEARCH;
    default: return EXCEPTION_CONTINUE_SEARCH;
    }
}

void OnAbort(int)
{
    RtlCaptureContext(&abortContext);
    ReportAndEnd(kAbortCode, 0, abortContext);
}

// The CodeView record of the executable (the linker's --build-id): its
// signature and age name the exact build whose debug information reads the report.
void ReadBuildId()
{
    auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
    if (directory.VirtualAddress == 0) return;
    auto* entries = reinterpret_cast<const IMAGE_DEBUG_DIRECTORY*>(base + directory.VirtualAddress);
    size_t count = directory.Size / sizeof(IMAGE_DEBUG_DIRECTORY);
    for (size_t i = 0; i < count; i++)
    {
        if (entries[i].Type != IMAGE_DEBUG_TYPE_CODEVIEW || entries[i].AddressOfRawData == 0 ||
            entries[i].SizeOfData < 24)
            continue;
        const uint8_t* record = base + entries[i].AddressOfRawData;
        if (std::memcmp(record, "RSDS", 4) != 0) continue;
        // 16 bytes of signature and 4 of age.
        for (int b = 0; b < 20; b++)
        {
            buildId[2 * b] = "0123456789abcdef"[record[4 + b] >> 4];
            buildId[2 * b + 1] = "0123456789abcdef"[record[4 + b] & 0xF];
        }
        buildId[40] = 0;
        return;
    }
}

std::string ProfileFolder()
{
    wchar_t buffer[kPathSize];
    DWORD n = GetEnvironmentVariableW(L"USERPROFILE", buffer, DWORD(kPathSize));
    if (n == 0 || n >= kPathSize) return std::string();
    std::string folder = win32::Narrow(buffer, n);
    for (char& c : folder)
        if (c == '\\') c = '/';
    while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
    return folder;
}
} // namespace

bool InstallCrashHandler(const CrashHandlerSetup& setup)
{
    if (!installed) ReadBuildId();
    int next = 1 - (currentSetup.load() & 1);
    Setup& s = setups[next];
    CopyWide(s.reportPath, kPathSize, win32::WidePath(setup.reportPath));
    CopyWide(s.markerPath, kPathSize, setup.markerPath.empty() ? std::wstring() : win32::WidePath(setup.markerPath));
    std::wstring program = setup.program.empty() ? std::wstring() : win32::WidePath(setup.program);
    CopyWide(s.programPath, kPathSize, program);
    std::wstring line;
    win32::AppendArgument(line, program);
    for (const std::string& argument : setup.arguments) win32::AppendArgument(line, win32::Widen(argument));
    CopyWide(s.commandLine, kPathSize, line);
    CopyText(s.home, kPathSize, ProfileFolder());
    currentSetup.store(next);
    if (startTicks == 0) startTicks = GetTickCount64();

    PrepareThreadForFaults();
    if (!installed)
    {
        previousFilter = SetUnhandledExceptionFilter(OnUnhandledException);
        vectoredHandler = AddVectoredExceptionHandler(1, OnFirstChanceException);
        // OnAbort never returns, so the C runtime's own "abort() was called"
        // box never shows: the game's report window takes its place.
        previousAbort = std::signal(SIGABRT, OnAbort);
        // No dialog of the system's own when a fault gets past every handler.
        SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    }
    installed = true;
    return vectoredHandler != nullptr && previousAbort != SIG_ERR;
}

void UninstallCrashHandler()
{
    if (!installed) return;
    SetUnhandledExceptionFilter(previousFilter);
    if (vectoredHandler) RemoveVectoredExceptionHandler(vectoredHandler);
    vectoredHandler = nullptr;
    std::signal(SIGABRT, previousAbort == SIG_ERR ? SIG_DFL : previousAbort);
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
    // Exception handlers run on the faulting thread's own stack. After a stack
    // overflow only the guarantee reserved here is left to run them in.
    thread_local bool prepared = false;
    if (prepared) return;
    prepared = true;
    ULONG guarantee = 64 * 1024;
    SetThreadStackGuarantee(&guarantee);
}

} // namespace platform
