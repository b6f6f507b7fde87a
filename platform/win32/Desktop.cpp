// The Windows side of the desktop functions: the web browser through the shell's
// "open" verb and the system's name. Message boxes and the clipboard go through
// SDL on both systems (platform/Desktop.cpp).
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <shellapi.h>

#include <cstdio>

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
