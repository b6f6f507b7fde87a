// What the desktop tells programs about the player's taste, read once: whether
// motion on screen should be kept down. Windows keeps it as the "show
// animations in Windows" switch (SPI_GETCLIENTAREAANIMATION). The environment
// variable GLOOB_REDUCED_MOTION overrides it, as on Linux. The player's
// languages come from the display languages chosen in the settings.
#include "Platform.h"
#include "PlatformInternal.h"
#include "Win32Text.h"

#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

namespace platform
{

bool DesktopPrefersReducedMotion()
{
    static std::once_flag once;
    static bool reduced = false;
    std::call_once(once, [] {
        if (const char* forced = std::getenv("GLOOB_REDUCED_MOTION"); forced && *forced)
        {
            reduced = std::string(forced) != "0";
            return;
        }
        if (internal::headless) return;
        BOOL animations = TRUE;
        if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) reduced = !animations;
    });
    return reduced;
}

std::vector<std::string> DesktopLocales()
{
    // The locale variables decide when they are set, as on Linux (a test or a
    // player can choose the language that way); Windows itself sets none.
    auto read = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    std::vector<std::string> locales{read("LC_ALL"), read("LC_MESSAGES"), read("LANG")};
    // Then the display languages in the player's order, as one list
    // separated by colons (the form of the LANGUAGE variable on Linux): the
    // first one the game speaks wins.
    std::string languages;
    ULONG count = 0, size = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0)
    {
        std::wstring buffer(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size))
        {
            // A list of names, each ending in a zero, ended by an empty one.
            for (const wchar_t* name = buffer.c_str(); *name; name += wcslen(name) + 1)
            {
                if (!languages.empty()) languages += ':';
                languages += win32::LocaleFromLanguageName(win32::Narrow(name, wcslen(name)));
            }
        }
    }
    if (languages.empty())
    {
        wchar_t name[LOCALE_NAME_MAX_LENGTH];
        int n = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
        if (n > 1) languages = win32::LocaleFromLanguageName(win32::Narrow(name, size_t(n - 1)));
    }
    locales.push_back(languages);
    return locales;
}

} // namespace platform
