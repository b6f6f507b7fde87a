// The Windows side of the desktop functions: the web browser through the shell's
// "open" verb, starting this program again and the system's name. Message
// boxes and the clipboard go through SDL on both systems (platform/Desktop.cpp).
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform
{

bool OpenURL(const std::string& address)
{
    if (address.empty() || internal::headless) return false;
    // Only web addresses: the "open" verb would just as well start a program or
    // open a file named by the string.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
    std::wstring wide = win32::Widen(address);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean the handler started.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool StartProgramAgain(const std::vector<std::string>& arguments)
{
    if (internal::headless) return false;
    std::wstring program(MAX_PATH, L'\0');
    while (true)
    {
        DWORD n = GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
        if (n == 0) return false;
        if (n < program.size())
        {
            program.resize(n);
            break;
        }
        program.resize(program.size() * 2);
    }
    // The program is named outright (no search of the PATH) and every
    // argument is quoted so that the new process reads back exactly these
    // words; no shell is involved.
    std::wstring line;
    win32::AppendArgument(line, program);
    for (const std::string& argument : arguments) win32::AppendArgument(line, win32::Widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Nothing waits for it: closing the handles lets Windows forget the
    // process when it ends (there are no zombies to reap here).
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string OperatingSystemName()
{
    // GetVersionEx reports what the program's manifest claims to support;
    // RtlGetVersion reports the real version.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
    if (!getVersion || getVersion(&info) != 0) return "Windows";
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    const char* machine = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64   ? "x86_64"
                          : system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64 ? "arm64"
                          : system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL ? "x86"
                                                                                          : "unknown";
    char text[96];
    std::snprintf(text, sizeof(text), "Windows %lu.%lu.%lu %s", static_cast<unsigned long>(info.dwMajorVersion),
                  static_cast<unsigned long>(info.dwMinorVersion), static_cast<unsigned long>(info.dwBuildNumber), machine);
    return text;
}

} // namespace platform
