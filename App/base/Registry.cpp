#include "base/Registry.h"
#include "base/Translation.h"

#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "base/IOBuffer.h"
#include "Platform.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// No real settings file comes near this; anything larger is damage or a mistake
// and would only slow every start down.
constexpr size_t kMaxSettingsFile = 1 << 20;

// Settings files are text: a NUL or another control byte (other than the line
// ends and tabs) means the line was damaged, for example by a crash of the machine.
bool IsDamagedByte(uint8_t b) { return b < 32 && b != '\r' && b != '\n' && b != '\t'; }
} // namespace

void Registry::Load(const std::string& path)
{
    if (!entries.empty() || !otherLines.empty()) Close();
    fileName = path;
    hasFile = true;
    entries.clear();
    otherLines.clear();
    savedText.clear();
    haveSavedText = false;

    std::vector<uint8_t> bytes;
    if (!ReadSettingsFile(path, bytes)) return;

    // Lines end at CR LF, at a lone LF (as Linux editors write them) or at a lone CR.
    // A line holding a damaged byte is dropped; every other line is kept.
    String line;
    bool lineStarted = false, lineDamaged = false;
    int damagedLines = 0;
    auto flush = [&] {
        size_t eq = line.find('=');
        if (lineDamaged) damagedLines++;
        else if (eq != std::string::npos) entries.push_back({String(line.substr(0, eq)), String(line.substr(eq + 1))});
        else if (!line.empty()) otherLines.push_back({entries.size(), line});  // kept, written back in place
        line.clear();
        lineStarted = false;
        lineDamaged = false;
    };
    for (size_t i = 0; i < bytes.size(); i++)
    {
        char c = char(bytes[i]);
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') i++;
            flush();
        }
        else
        {
            if (IsDamagedByte(uint8_t(c))) lineDamaged = true;
            line += c;
            lineStarted = true;
        }
    }
    if (lineStarted) flush();
    savedText.assign(bytes.begin(), bytes.end());
    haveSavedText = true;
    if (damagedLines == 0 || readOnly) return;

    // The damaged original is set aside, never rewritten with its garbage, and
    // what read cleanly is written back at once, so the next reader finds a
    // sound file and the damage is reported once.
    String shown = ShownPath(path);
    String aside = SetFileAside(path);
    if (aside.empty())
    {
        readOnly = true;  // never overwrite what could not be kept
        gLog.Write("Settings file %s is damaged and could not be set aside; it is not written", shown.c_str());
        TellPlayer(Fill(Tr("The file {1} is damaged and could not be set aside, so it is not written. "
                           "Changes to it are not kept until the folder can be written."),
                        shown));
        return;
    }
    haveSavedText = false;
    Save();
    gLog.Write("Settings file %s had %d damaged line%s; the rest was kept, the original set aside as %s", shown.c_str(),
               damagedLines, damagedLines == 1 ? "" : "s", ShownPath(aside).c_str());
    TellPlayer(Fill(Tr("The file {1} was damaged. Everything that could still be read was kept; the damaged "
                       "original was kept as {2}."),
                    shown, ShownPath(aside)));
}

bool Registry::ReadSettingsFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    if (!platform::PathExists(path)) return false;
    long long size = platform::FileSize(path);
    if (size <= static_cast<long long>(kMaxSettingsFile)) return platform::ReadWholeFile(path, bytes);

    // A file far larger than any settings file is damage or a mistake: it is
    // set aside whole, never read and never rewritten; the store starts empty.
    bytes.clear();
    if (readOnly) return false;
    String aside = SetFileAside(path);
    gLog.Write("Settings file %s is too large; %s, defaults used", ShownPath(path).c_str(),
               !aside.empty() ? ("set aside as " + ShownPath(aside)).c_str() : "it could not be set aside");
    if (aside.empty()) readOnly = true;  // never overwrite what could not be kept
    return false;
}

String Registry::Text() const
{
    String text;
    size_t other = 0;
    for (size_t i = 0; i <= entries.size(); i++)
    {
        for (; other < otherLines.size() && otherLines[other].before == i; other++)
            text += otherLines[other].line + "\r\n";
        if (i < entries.size()) text += entries[i].key + "=" + entries[i].value + "\r\n";
    }
    for (; other < otherLines.size(); other++) text += otherLines[other].line + "\r\n";
    return text;
}

bool Registry::Save()
{
    if (readOnly || !hasFile) return false;
    String text = Text();
    // An unchanged store leaves its file alone (no write, no new timestamp,
    // and no overwriting of what another store bound to the same file wrote).
    if (haveSavedText && text == savedText && platform::PathExists(fileName)) return true;
    IOBuffer out;
    out.WriteBytes(text.data(), int(text.size()));
    errno = 0;
    if (!out.SaveToFile(fileName))
    {
        ReportWriteFailure(fileName, errno);
        return false;
    }
    savedText = text;
    haveSavedText = true;
    return true;
}

void Registry::Close()
{
    Save();
    fileName.clear();
    hasFile = false;
    entries.clear();
    otherLines.clear();
    haveSavedText = false;
}

Registry::Entry* Registry::Find(const std::string& key)
{
    for (Entry& e : entries)
        if (EqualsNoCase(e.key, key)) return &e;
    return nullptr;
}

Registry::Entry& Registry::Slot(const std::string& key)
{
    if (Entry* e = Find(key)) return *e;
    entries.push_back({String(key), String()});
    return entries.back();
}

void Registry::SetInt(const std::string& key, int value) { Slot(key).value = String::Format("%d", value); }
void Registry::SetByte(const std::string& key, uint8_t value) { Slot(key).value = String::Format("%d", int(value)); }
void Registry::SetBool(const std::string& key, bool value) { Slot(key).value = value ? "true" : "false"; }
void Registry::SetFloat(const std::string& key, float value) { Slot(key).value = String::Format("%f", double(value)); }
void Registry::SetDouble(const std::string& key, double value) { Slot(key).value = String::Format("%f", value); }
void Registry::SetString(const std::string& key, const std::string& value) { Slot(key).value = value; }

void Registry::SetBytes(const std::string& key, const uint8_t* bytes, int count)
{
    String text;
    for (int i = 0; i < count; i++)
        text += String::Format(i == 0 ? "%d" : ",%d", int(static_cast<int8_t>(bytes[i])));
    Slot(key).value = text;
}

String Registry::Peek(const std::string& path, const std::string& key)
{
    Registry settings;
    settings.readOnly = true;
    settings.Load(path);
    String value = settings.GetString(key);
    value.TrimLeft();
    value.TrimRight();
    return value;
}

int Registry::ParseInt(const std::string& text)
{
    // Optional sign, then digits; stops at the first other character.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
    {
        any = true;
        if (value < (1LL << 40)) value = value * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    if (negative) value = -value;
    return int(static_cast<uint32_t>(value));
}

bool Registry::ParseBool(const std::string& text)
{
    return text == "1" || EqualsNoCase(text, "true") || EqualsNoCase(text, "yes") || EqualsNoCase(text, "on");
}

double Registry::ParseDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

int Registry::GetInt(const std::string& key)
{
    Entry* e = Find(key);
    return e ? ParseInt(e->value) : 0;
}

uint8_t Registry::GetByte(const std::string& key) { return uint8_t(GetInt(key)); }

bool Registry::GetBool(const std::string& key)
{
    Entry* e = Find(key);
    return e && ParseBool(e->value);
}

float Registry::GetFloat(const std::string& key) { return float(GetDouble(key)); }

double Registry::GetDouble(const std::string& key)
{
    Entry* e = Find(key);
    return e ? ParseDouble(e->value) : 0.0;
}

String Registry::GetString(const std::string& key)
{
    Entry* e = Find(key);
    return e ? e->value : String();
}

void Registry::GetBytes(const std::string& key, uint8_t* buffer, int count)
{
    Entry* e = Find(key);
    if (!e) return;
    const String& text = e->value;
    size_t start = 0;
    for (int i = 0; i < count && start <= text.size(); i++)
    {
        size_t comma = text.find(',', start);
        buffer[i] = uint8_t(ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}
