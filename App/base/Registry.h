// A key/value settings store bound to one text file of "key=value" lines,
// written with CR LF endings and read with any line ending. Keys compare without regard to ASCII case; values are held as
// text and converted on every typed read and write. The store writes its file
// on Save or Close, unless it is read only; destroying it writes nothing.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

class Registry final
{
public:
    Registry() = default;
    // Frees the entries; writes nothing (Save or Close does).
    ~Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Closes a store that holds entries, remembers the path and reads the file;
    // a missing file gives no entries (the next Save creates it).
    void Load(const std::string& path);
    // Writes every entry to the remembered path, unless read only. Returns success.
    bool Save();
    // Save, then forget the path and all entries.
    void Close();

    struct Entry
    {
        String key;
        String value;
    };
    // The first entry whose key matches without regard to case, or null.
    Entry* Find(const std::string& key);
    bool Has(const std::string& key) { return Find(key) != nullptr; }

    void SetInt(const std::string& key, int value);
    void SetByte(const std::string& key, uint8_t value);
    void SetBool(const std::string& key, bool value);
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    // Bytes as signed decimals joined by commas.
    void SetBytes(const std::string& key, const uint8_t* bytes, int count);

    // Missing keys give 0, false or empty.
    int GetInt(const std::string& key);
    uint8_t GetByte(const std::string& key);
    bool GetBool(const std::string& key);
    float GetFloat(const std::string& key);
    double GetDouble(const std::string& key);
    String GetString(const std::string& key);
    // Leaves the buffer unchanged when the key is missing.
    void GetBytes(const std::string& key, uint8_t* buffer, int count);

    const std::vector<Entry>& Entries() const { return entries; }
    const String& FileName() const { return fileName; }

    // When set, Save writes nothing.
    bool readOnly = false;

    // One value of a settings file, read without writing anything back; blanks
    // around it are dropped. Empty when the file or the key is missing.
    static String Peek(const std::string& path, const std::string& key);

    // The text conversions, shared with other readers of the same value forms.
    static int ParseInt(const std::string& text);
    static bool ParseBool(const std::string& text);
    static double ParseDouble(const std::string& text);

private:
    Entry& Slot(const std::string& key);
    // Reads the file's bytes; a file far larger than any settings file is set
    // aside whole (see SetFileAside) and the store starts empty. Lines damaged
    // by stray control bytes are dropped by Load, which keeps every clean line,
    // sets the damaged original aside and writes the clean lines back at once.
    // A read-only store only reads: it never moves or writes anything.
    bool ReadSettingsFile(const std::string& path, std::vector<uint8_t>& bytes);
    // The file's text as Save writes it.
    String Text() const;

    // Lines without "=" (comments, hand-written notes) are kept and written
    // back before the entry that followed them.
    struct OtherLine
    {
        size_t before;
        String line;
    };

    std::vector<Entry> entries;
    std::vector<OtherLine> otherLines;
    // The file's content as last read or written, to skip writes that change nothing.
    std::string savedText;
    bool haveSavedText = false;
    String fileName;
    bool hasFile = false;
};
