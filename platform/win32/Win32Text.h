// UTF-8 inside the program, UTF-16 at the Win32 calls. Only platform/win32
// code includes this header.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h maps these names to its own A/W functions; the platform layer has
// functions of the same names (Platform.h), so the macros must not reach them.
#undef MessageBox
#undef CopyFile

#include <algorithm>
#include <string>
#include <vector>

namespace platform::win32
{

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
inline std::wstring Widen(const std::string& utf8)
{
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
inline std::string Narrow(const wchar_t* wide, size_t length)
{
    if (length == 0) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, int(length), utf8.data(), n, nullptr, nullptr);
    return utf8;
}
inline std::string Narrow(const std::wstring& wide) { return Narrow(wide.data(), wide.size()); }

// A path for the wide Win32 file calls: slashes become backslashes, and a long
// absolute path gets the \\?\ prefix so that MAX_PATH does not limit it.
inline std::wstring WidePath(const std::string& utf8)
{
    std::wstring wide = Widen(utf8);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    if (drive && wide.size() >= MAX_PATH - 12) wide = L"\\\\?\\" + wide;
    return wide;
}

// One argument of a command line as CommandLineToArgvW and the C runtime read
// it back: quoted, with backslashes doubled only before a quote.
inline void AppendArgument(std::wstring& line, const std::wstring& argument)
{
    if (!line.empty()) line += L' ';
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : argument)
    {
        if (c == L'\\')
        {
            backslashes++;
            continue;
        }
        if (c == L'"') line.append(backslashes * 2 + 1, L'\\');
        else line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// A Windows language name ("pt-BR", "sr-Latn-RS", "es-419", "de") in the form
// the locale variables use on Linux ("pt_BR", "sr_RS", "es_419", "de"): the
// script subtag (four letters) names no language of its own and is left out.
inline std::string LocaleFromLanguageName(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t dash = std::min(name.find_first_of("-_", start), name.size());
        parts.push_back(name.substr(start, dash - start));
        start = dash + 1;
    }
    std::string locale = parts[0];
    for (size_t i = 1; i < parts.size(); i++)
        if (parts[i].size() == 2 || parts[i].size() == 3)
        {
            locale += "_" + parts[i];
            break;
        }
    return locale;
}

// Sets errno from the thread's last Win32 error, for callers that report why a
// file operation failed (as they do with errno on Linux).
void SetErrnoFromLastError();

} // namespace platform::win32
