// Message boxes, the beep, the clipboard, the web browser and the system name.
#include "Platform.h"
#include "PlatformInternal.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{
std::atomic<bool> scriptedYes{false};
std::atomic<int> boxesShown{0};
} // namespace

int MessageBoxCount() { return boxesShown; }

void MessageBox(const std::string& text, const std::string& title)
{
    boxesShown++;
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    if (internal::headless || !internal::EnsureVideo()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), internal::MainWindow());
}

bool AskYesNo(const std::string& text, const std::string& title)
{
    boxesShown++;
    if (internal::headless || !internal::EnsureVideo())
    {
        std::fprintf(stderr, "[%s] %s -> %s\n", title.c_str(), text.c_str(), scriptedYes ? "Yes" : "No");
        return scriptedYes;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = internal::MainWindow();
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return false;
    return chosen == 1;
}

void SetScriptedAnswer(bool yes) { scriptedYes = yes; }

void Beep()
{
    // The desktop has no common beep service; the terminal bell is the closest.
    if (!internal::headless && isatty(STDERR_FILENO)) std::fputc('\a', stderr);
}

std::string GetClipboardText()
{
    if (internal::headless || !internal::EnsureVideo() || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool OpenURL(const std::string& address)
{
    if (address.empty() || internal::headless) return false;
    // The address is one argv entry of xdg-open: no shell ever sees it.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener in the background so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string OperatingSystemName()
{
    utsname info{};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

} // namespace platform
