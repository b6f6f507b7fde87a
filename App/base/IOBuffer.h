// An in-memory byte buffer with typed little-endian reads and writes, loaded
// from and saved to files whole. It fixes the byte encoding of saved games.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

class IOBuffer final
{
public:
    IOBuffer() = default;

    // Writing: each appends at the position and advances it.
    void WriteByte(uint8_t value);
    void WriteInt(int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    // One byte: 1 only when the value is exactly true.
    void WriteBool(bool value);
    // Length + 1 as an int, then the text and its terminating zero.
    void WriteString(const std::string& text);
    // The text and CR LF; no length, no zero.
    void WriteLine(const std::string& text);
    void WriteBytes(const void* bytes, int count);

    // Writes the whole buffer to the file, creating its folders. The old file is
    // replaced only once the new one is completely on disk. Returns success.
    bool SaveToFile(const std::string& path) const;

    // Reading.
    // Replaces the content with the whole file; an unreadable file gives an empty buffer.
    bool LoadFromFile(const std::string& path);
    void SetData(const void* bytes, int count);
    // Numbers read past the end give 0 and set the past-end flag.
    uint8_t ReadByte();
    int32_t ReadInt();
    float ReadFloat();
    double ReadDouble();
    bool ReadBool();
    // Fills with zeros and sets past end when fewer than `count` bytes remain.
    void ReadBytes(void* destination, int count);
    // The text up to the next zero byte; the position moves by the stored length.
    String ReadString();
    // The characters up to the next CR (consumed); LF is skipped. Returns false at
    // the end of the data, when no line is left.
    bool ReadLine(String& line);

    bool AtEnd() const { return position >= Size() || pastEnd; }
    void SeekEnd() { position = Size(); }

    int Size() const { return int(data.size()); }
    int Position() const { return position; }
    bool PastEnd() const { return pastEnd; }
    const uint8_t* Data() const { return data.data(); }

private:
    // True when `count` more bytes can be read; sets past end otherwise.
    bool CanRead(int count);

    std::vector<uint8_t> data;
    int position = 0;
    bool pastEnd = false;
};
