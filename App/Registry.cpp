/*
 * Holds the key=value lines of one settings file in file order. Keys match without regard to case.
 * Close, which the destructor also runs, writes the entries back unless readOnly is set. Getters
 * return 0, false or empty for a missing key. Setters overwrite the first matching entry or append
 * a new one through Slot. Loading another file first closes the current one, which saves it.
 */
#include "Registry.h"

#include "IOBuffer.h"

#include <cstdlib>

Registry::~Registry() { Close(); }

void Registry::Load(const std::string& path)
{
    // Close, and so the save, runs only when entries exist. A loaded file with no entries is
    // replaced without being written.
    if (!entries.empty()) Close();
    fileName = path;
    hasFile = true;
    entries.clear();

    IOBuffer buffer;
    buffer.LoadFromFile(path);
    // Lines end at CR; LF anywhere is dropped. So a file with LF-only endings reads
    // as one line, split at its first "=".
    String line;
    auto flush = [&] {
        size_t eq = line.find('=');
        // Splits at the first "=", so a value may itself contain "=". A line without "=" is
        // dropped and will be missing after the next save.
        if (eq != std::string::npos) entries.push_back({String(line.substr(0, eq)), String(line.substr(eq + 1))});
        line.clear();
    };
    for (int i = 0; i < buffer.Size(); i++)
    {
        char c = char(buffer.Data()[i]);
        if (c == '\r') flush();
        else if (c != '\n') line += c;
    }
    // Keeps a last line that has no CR after it.
    flush();
}

bool Registry::Save()
{
    // Without a prior Load there is no file to write.
    if (readOnly || !hasFile) return false;
    IOBuffer out;
    for (const Entry& e : entries) out.WriteLine(e.key + "=" + e.value);
    return out.SaveToFile(fileName);
}

void Registry::Close()
{
    // Saving runs on every Close, so each Load followed by Close rewrites the file even when
    // nothing changed.
    Save();
    fileName.clear();
    hasFile = false;
    entries.clear();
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
    // A new key keeps the case it was given.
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
        // Digits after the value passes 2^40 are consumed but not added, so the long long never
        // overflows. The result then wraps to 32 bits: "4294967297" gives 1.
        if (value < (1LL << 40)) value = value * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    if (negative) value = -value;
    return int(static_cast<uint32_t>(value));
}

bool Registry::ParseBool(const std::string& text)
{
    // Any other text, including "0" and an empty value, is false.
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
    // Reads up to count comma-separated values. Buffer slots beyond the stored values, or all of
    // them when the key is missing, are left untouched.
    for (int i = 0; i < count && start <= text.size(); i++)
    {
        size_t comma = text.find(',', start);
        buffer[i] = uint8_t(ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}
