// Message boxes, the clipboard and its text conversion: SDL on every system.
// The web browser and the system's name are in posix/ and win32/ Desktop.cpp.
#include "Platform.h"
#include "PlatformCrash.h"
#include "PlatformInternal.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform
{
namespace
{
std::atomic<bool> scriptedYes{false};
std::atomic<int> boxesShown{0};
std::mutex clipboardMutex;
std::string scriptedClipboard;
} // namespace

int MessageBoxCount() { return boxesShown; }

void MessageBox(const std::string& text, const std::string& title)
{
    boxesShown++;
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    // A modal box would hold up a stop request (a logout, `kill`) until someone clicks it.
    if (StopRequested()) return;
    if (internal::headless || !internal::EnsureVideo()) return;
    // The box runs on a thread of its own while this one watches for a stop
    // request: a logout or `kill` never waits for someone to click OK. The
    // box then goes with the process.
    auto done = std::make_shared<std::atomic<bool>>(false);
    SDL_Window* parent = internal::MainWindow();
    // The game's text is UTF-8, but a player's name from an earlier version may be 8-bit Latin-1.
    std::thread box([done, text = TextToUtf8(text), title = TextToUtf8(title), parent] {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent);
        *done = true;
    });
    while (!*done)
    {
        if (StopRequested())
        {
            box.detach();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    box.join();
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
    const std::string utf8Title = TextToUtf8(title), utf8Text = TextToUtf8(text);
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = internal::MainWindow();
    data.title = utf8Title.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return false;
    return chosen == 1;
}

void SetScriptedAnswer(bool yes) { scriptedYes = yes; }

namespace
{
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace

std::u32string Utf8ToCodePoints(const std::string& utf8)
{
    std::u32string out;
    size_t i = 0, n = utf8.size();
    while (i < n)
    {
        const uint8_t lead = uint8_t(utf8[i]);
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
        {
            i++;  // a stray continuation byte or an invalid lead byte
            continue;
        }
        uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        size_t k = i + 1;
        for (; k <= i + size_t(extra) && k < n && (uint8_t(utf8[k]) & 0xC0) == 0x80; k++)
            cp = (cp << 6) | (uint8_t(utf8[k]) & 0x3F);
        const bool complete = k == i + size_t(extra) + 1;
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms would smuggle in control characters; surrogates are no characters.
        if (complete && cp >= kSmallest[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
            out += char32_t(cp);
        i = k;
    }
    return out;
}

std::string TextToUtf8(const std::string& text)
{
    const std::u32string decoded = Utf8ToCodePoints(text);
    std::string again;
    for (char32_t c : decoded) AppendUtf8(again, c);
    return again == text ? text : Latin1ToUtf8(text);
}

std::string Utf8ToLatin1(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0, n = utf8.size();
    auto continuation = [&](size_t k) { return k < n && (uint8_t(utf8[k]) & 0xC0) == 0x80; };
    while (i < n)
    {
        uint8_t lead = uint8_t(utf8[i]);
        if (lead < 0x80)
        {
            out += char(lead);
            i++;
            continue;
        }
        int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
        {
            i++;  // a stray continuation byte or an invalid lead byte
            continue;
        }
        uint32_t cp = lead & (0x3F >> extra);
        size_t k = i + 1;
        for (; k <= i + size_t(extra) && continuation(k); k++) cp = (cp << 6) | (uint8_t(utf8[k]) & 0x3F);
        bool complete = k == i + size_t(extra) + 1;
        // Overlong two-byte forms (lead C0 or C1) would smuggle in control characters.
        if (complete && extra == 1 && cp >= 0x80 && cp <= 0xFF) out += char(uint8_t(cp));
        i = k;
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
    {
        uint8_t c = uint8_t(ch);
        if (c < 0x80) out += char(c);
        else
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string GetClipboardText()
{
    if (internal::headless)
    {
        std::lock_guard<std::mutex> guard(clipboardMutex);
        return scriptedClipboard;
    }
    if (!internal::EnsureVideo() || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out;
    if (text)
        for (char32_t c : Utf8ToCodePoints(text)) AppendUtf8(out, c);
    SDL_free(text);
    return out;
}

void SetClipboardText(const std::string& text)
{
    if (internal::headless)
    {
        std::lock_guard<std::mutex> guard(clipboardMutex);
        scriptedClipboard = text;
        return;
    }
    if (internal::EnsureVideo()) SDL_SetClipboardText(TextToUtf8(text).c_str());
}

} // namespace platform
