/*
 * Turns a script's text into steps and replays them, update by update, as window messages to the
 * application. Parse checks every line fully and keeps nothing unless all pass, so Feed plays
 * steps without checking them again. Feed walks the steps with one index that only moves forward.
 * A key step's name is split and looked up again when it is played. A shot step only records a
 * file name for the caller, which clears it with ShotTaken.
 */
#include "app/ScriptRunner.h"

#include "App.h"
#include "Platform.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
std::string Lower(std::string text)
{
    // Each byte goes through unsigned char so std::tolower never gets a negative value.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A whole decimal number in range, nothing else.
bool ReadNumber(const std::string& word, int low, int high, int& value)
{
    // Any empty word is refused before strtol.
    if (word.empty() || word.size() > 10) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // strtol must consume the whole word: "12x" stops at 'x' and is refused.
    if (*end != '\0' || v < low || v > high) return false;
    value = int(v);
    return true;
}

// One entry for each accepted name; two names may share a key, as return and enter do.
struct NamedKey
{
    const char* name;
    uint32_t virtualKey;
    int character;  // 0: the key types nothing
    uint8_t scanCode;
};

// Names are compared with a lowered copy of the input, so every entry here must be written in
// lowercase.
const NamedKey kKeys[] = {
    {"return", platform::VkReturn, 13, platform::KeyReturn},
    {"enter", platform::VkReturn, 13, platform::KeyReturn},
    {"escape", platform::VkEscape, 27, platform::KeyEscape},
    {"space", platform::VkSpace, ' ', platform::KeySpace},
    {"tab", platform::VkTab, 9, platform::KeyTab},
    {"backspace", platform::VkBack, 8, 0x0E},
    {"delete", platform::VkDelete, 0, 0xD3},
    {"insert", platform::VkInsert, 0, 0xD2},
    {"left", platform::VkLeft, 0, 0xCB},
    {"right", platform::VkRight, 0, 0xCD},
    {"up", platform::VkUp, 0, 0xC8},
    {"down", platform::VkDown, 0, 0xD0},
    {"home", platform::VkHome, 0, 0xC7},
    {"end", platform::VkEnd, 0, 0xCF},
    {"pageup", platform::VkPrior, 0, 0xC9},
    {"pagedown", platform::VkNext, 0, 0xD1},
    {"shift", platform::VkShift, 0, platform::KeyLShift},
    {"ctrl", platform::VkControl, 0, platform::KeyLControl},
};

// "Shift+NAME" and "Ctrl+NAME": the modifier's key and the rest of the name;
// false (and the name untouched) without a modifier.
bool SplitModifier(const std::string& name, uint32_t& modifierKey, uint8_t& modifierScan, std::string& rest)
{
    std::string lower = Lower(name);
    for (const char* prefix : {"shift+", "ctrl+"})
    {
        std::string p = prefix;
        // The name must be longer than the prefix: "shift+" alone is not split, stays whole and is
        // then an unknown key.
        if (lower.size() > p.size() && lower.compare(0, p.size(), p) == 0)
        {
            bool shift = p == "shift+";
            modifierKey = shift ? platform::VkShift : platform::VkControl;
            modifierScan = shift ? platform::KeyLShift : platform::KeyLControl;
            // The prefix is matched on the lowered copy but cut from the original, so "Shift+a"
            // leaves "a" with its case.
            rest = name.substr(p.size());
            return true;
        }
    }
    return false;
}

void Send(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    // The message goes straight to the window procedure, so each is handled before the next is
    // sent; with no application nothing happens.
    if (gApp) gApp->WindowProc(message, wParam, lParam);
}
} // namespace

bool ScriptRunner::KeyByName(const std::string& name, uint32_t& virtualKey, int& character, uint8_t& scanCode)
{
    std::string key = Lower(name);
    for (const NamedKey& k : kKeys)
        if (key == k.name)
        {
            virtualKey = k.virtualKey;
            character = k.character;
            scanCode = k.scanCode;
            return true;
        }
    // Table names are tried first, so a one-character name is only read as a letter or digit here.
    // The virtual key is the uppercase character while the typed character keeps its case: "a"
    // gives 'A' and 'a'.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    {
        char c = name[0];
        virtualKey = uint32_t(std::toupper(static_cast<unsigned char>(c)));
        character = c;
        scanCode = 0;
        return true;
    }
    int f = 0;
    // "f12" reads 12 and gives VkF1 + 11; "f0", "f13" and "f" alone fail. F1 to F10 take
    // consecutive scan codes from KeyF1, while F11 and F12 use their own constants.
    if (key.size() >= 2 && key[0] == 'f' && ReadNumber(key.substr(1), 1, 12, f))
    {
        virtualKey = platform::VkF1 + uint32_t(f - 1);
        character = 0;
        scanCode = uint8_t(f <= 10 ? platform::KeyF1 + (f - 1) : (f == 11 ? platform::KeyF11 : platform::KeyF12));
        return true;
    }
    return false;
}

bool ScriptRunner::Parse(const std::string& script, std::string& error)
{
    // State is cleared before reading, so after a failed parse there are no steps and Finished is
    // true.
    steps.clear();
    next = 0;
    pendingShot.clear();
    std::vector<Step> read;
    std::istringstream in(script);
    std::string raw;
    int lineNumber = 0;
    int last = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why + ": " + raw;
        return false;
    };
    while (std::getline(in, raw))
    {
        lineNumber++;
        // Lines ending in CR LF read the same as lines ending in LF.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > 4096) return fail("line too long");
        size_t start = raw.find_first_not_of(" \t");
        // Leading blanks are skipped before the test for blank lines and '#', so indented comments
        // are ignored too.
        if (start == std::string::npos || raw[start] == '#') continue;
        std::istringstream words(raw.substr(start));
        std::string updateWord, verb;
        words >> updateWord >> verb;
        Step step;
        step.line = lineNumber;
        // Equal update numbers are allowed, so several steps can share one update and run in file
        // order.
        if (!ReadNumber(updateWord, 0, 2000000000, step.update)) return fail("the update number is not a number");
        if (step.update < last) return fail("steps go back in time");
        last = step.update;
        step.verb = Lower(verb);
        if (step.verb == "move" || step.verb == "click" || step.verb == "down" || step.verb == "up" ||
            step.verb == "rdown" || step.verb == "rup")
        {
            std::string xs, ys, extra;
            words >> xs >> ys;
            // The ranges reach well past the 800 x 600 area, so points off the screen are
            // accepted.
            if (!ReadNumber(xs, -2000, 2800, step.x) || !ReadNumber(ys, -2000, 2600, step.y))
                return fail("needs X and Y as whole numbers");
            if (words >> extra) return fail("unexpected text after X Y");
        }
        else if (step.verb == "key")
        {
            std::string extra;
            words >> step.text;
            uint32_t vk;
            int ch;
            uint8_t scan;
            std::string name = step.text;
            uint32_t modifier;
            uint8_t modifierScan;
            // Only the part after a modifier must name a key: "Ctrl+F5" is checked as "F5".
            SplitModifier(step.text, modifier, modifierScan, name);
            if (name.empty() || !KeyByName(name, vk, ch, scan)) return fail("unknown key name");
            if (words >> extra) return fail("unexpected text after the key name");
        }
        else if (step.verb == "text")
        {
            // The rest of the line after one blank, as typed.
            std::string rest;
            // getline takes everything left after the verb, blanks included. Only the one blank
            // that separates it from the verb is dropped, so "text  a" types " a".
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            if (rest.empty()) return fail("text needs something to type");
            for (char c : rest)
                if (static_cast<unsigned char>(c) < 32) return fail("text holds a control character");
            // Scripts are UTF-8, as the window system's typed text is; the game
            // gets the same characters the window system's would give.
            if (platform::Utf8ToCodePoints(rest).empty()) return fail("text holds nothing the game can type");
            step.text = rest;
        }
        else if (step.verb == "shot")
        {
            std::string extra;
            words >> step.text;
            if (step.text.empty()) return fail("shot needs a file name");
            if (words >> extra) return fail("unexpected text after the file name");
            // The name is made absolute against the working directory at parse time, so a later
            // change of directory does not move the shot.
            step.text = std::filesystem::absolute(step.text).string();
        }
        else if (step.verb == "quit")
        {
            std::string extra;
            if (words >> extra) return fail("unexpected text after quit");
        }
        else
        {
            return fail(verb.empty() ? "a step needs a verb" : "unknown verb '" + verb + "'");
        }
        read.push_back(step);
    }
    steps = std::move(read);
    return true;
}

void ScriptRunner::Feed(int update)
{
    // Every step due at or before this update runs now, in file order, so steps whose update has
    // already passed all play at once.
    while (next < steps.size() && steps[next].update <= update)
    {
        const Step& s = steps[next++];
        // Steps without coordinates leave x and y at 0 and never use this point.
        uint32_t at = platform::PackPoint(s.x, s.y);
        if (s.verb == "move") Send(platform::MsgMouseMove, 0, at);
        else if (s.verb == "click")
        {
            // Each button step moves the pointer first, so the press lands at the step's point
            // even with no move step before it.
            Send(platform::MsgMouseMove, 0, at);
            Send(platform::MsgLButtonDown, 0, at);
            Send(platform::MsgLButtonUp, 0, at);
        }
        else if (s.verb == "down")
        {
            Send(platform::MsgMouseMove, 0, at);
            Send(platform::MsgLButtonDown, 0, at);
        }
        else if (s.verb == "up")
        {
            Send(platform::MsgMouseMove, 0, at);
            Send(platform::MsgLButtonUp, 0, at);
        }
        else if (s.verb == "rdown")
        {
            Send(platform::MsgMouseMove, 0, at);
            Send(platform::MsgRButtonDown, 0, at);
        }
        else if (s.verb == "rup")
        {
            Send(platform::MsgMouseMove, 0, at);
            Send(platform::MsgRButtonUp, 0, at);
        }
        else if (s.verb == "key")
        {
            uint32_t vk = 0;
            int ch = 0;
            uint8_t scan = 0;
            std::string name = s.text;
            uint32_t modifier = 0;
            uint8_t modifierScan = 0;
            // For "Ctrl+F5" the messages are Ctrl down, F5 down, F5 up, Ctrl up, with no character
            // because F5 types none. The scripted key state is set around each down and up pair.
            bool held = SplitModifier(s.text, modifier, modifierScan, name);
            KeyByName(name, vk, ch, scan);
            if (held)
            {
                platform::SetScriptedKey(modifierScan, true);
                Send(platform::MsgKeyDown, modifier, 0);
            }
            // Scan code 0, as letters and digits have, leaves the scripted key state untouched.
            if (scan) platform::SetScriptedKey(scan, true);
            Send(platform::MsgKeyDown, vk, 0);
            if (ch) Send(platform::MsgChar, uint32_t(ch), 0);
            Send(platform::MsgKeyUp, vk, 0);
            if (scan) platform::SetScriptedKey(scan, false);
            if (held)
            {
                Send(platform::MsgKeyUp, modifier, 0);
                platform::SetScriptedKey(modifierScan, false);
            }
        }
        else if (s.verb == "text")
        {
            // Each code point becomes one character message, with no key down or key up sent
            // alongside.
            for (char32_t c : platform::Utf8ToCodePoints(s.text)) Send(platform::MsgChar, uint32_t(c), 0);
        }
        else if (s.verb == "shot") pendingShot = s.text;
        else if (s.verb == "quit") Send(platform::MsgClose, 0, 0);
    }
}
