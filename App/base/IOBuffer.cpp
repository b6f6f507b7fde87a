/*
 * A growable byte vector with one position shared by reads and writes. Writes store integers low
 * byte first and floats as their raw bits, and reads decode the same layout. A short read sets a
 * sticky past-end flag and yields zeros. Files are loaded and saved whole through the platform
 * layer.
 */
#include "base/IOBuffer.h"

#include "base/FileUtil.h"
#include "Platform.h"

#include <cstring>

void IOBuffer::WriteBytes(const void* bytes, int count)
{
    if (count <= 0) return;
    // The buffer may have been read from; writing always continues at the position.
    if (size_t(position) + size_t(count) > data.size()) data.resize(size_t(position) + size_t(count));
    std::memcpy(data.data() + position, bytes, size_t(count));
    position += count;
}

void IOBuffer::WriteByte(uint8_t value) { WriteBytes(&value, 1); }

void IOBuffer::WriteInt(int32_t value)
{
    // The top byte shifts the unsigned value, so -1 writes FF FF FF FF.
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(uint32_t(value) >> 24)};
    WriteBytes(b, 4);
}

void IOBuffer::WriteFloat(float value)
{
    uint32_t bits;
    // The bits are copied unchanged, so ReadFloat restores the exact value.
    std::memcpy(&bits, &value, 4);
    WriteInt(int32_t(bits));
}

void IOBuffer::WriteDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; i++) b[i] = uint8_t(bits >> (8 * i));
    WriteBytes(b, 8);
}

void IOBuffer::WriteBool(bool value) { WriteByte(value ? 1 : 0); }

void IOBuffer::WriteString(const std::string& text)
{
    // For "ab" this writes 3, then 'a', 'b' and a zero byte.
    WriteInt(int32_t(text.size() + 1));
    WriteBytes(text.c_str(), int(text.size() + 1));
}

void IOBuffer::WriteLine(const std::string& text)
{
    WriteBytes(text.data(), int(text.size()));
    WriteBytes("\r\n", 2);
}

bool IOBuffer::SaveToFile(const std::string& path) const
{
    if (path.empty()) return false;
    MakeFolders(path);
    return platform::WriteWholeFileAtomic(path, data.data(), data.size());
}

bool IOBuffer::LoadFromFile(const std::string& path)
{
    // The position and flag are reset even when the read fails.
    position = 0;
    pastEnd = false;
    return platform::ReadWholeFile(path, data);
}

void IOBuffer::SetData(const void* bytes, int count)
{
    data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + (count > 0 ? count : 0));
    position = 0;
    pastEnd = false;
}

bool IOBuffer::CanRead(int count)
{
    // A read that finds no bytes left (also exactly at the end) marks the
    // buffer as read past its end, so a record cut at a field boundary shows.
    if (pastEnd) return false;
    if (position < 0 || Size() - position < count)
    {
        pastEnd = true;
        return false;
    }
    return true;
}

uint8_t IOBuffer::ReadByte()
{
    if (!CanRead(1)) return 0;
    return data[size_t(position++)];
}

int32_t IOBuffer::ReadInt()
{
    if (!CanRead(4)) return 0;
    const uint8_t* p = data.data() + position;
    position += 4;
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

float IOBuffer::ReadFloat()
{
    if (!CanRead(4)) return 0;
    // The four bytes were already checked, so ReadInt decodes them and advances the position.
    uint32_t bits = uint32_t(ReadInt());
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

double IOBuffer::ReadDouble()
{
    if (!CanRead(8)) return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++) bits |= uint64_t(data[size_t(position + i)]) << (8 * i);
    position += 8;
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

bool IOBuffer::ReadBool() { return ReadByte() == 1; }

void IOBuffer::ReadBytes(void* destination, int count)
{
    if (count <= 0) return;
    if (Size() - position < count || pastEnd)
    {
        std::memset(destination, 0, size_t(count));
        pastEnd = true;
        return;
    }
    std::memcpy(destination, data.data() + position, size_t(count));
    position += count;
}

String IOBuffer::ReadString()
{
    int32_t n = ReadInt();
    // If the length itself ran past the end, the flag is set and the result is empty.
    if (position >= Size() || pastEnd) return String();
    const char* start = reinterpret_cast<const char*>(data.data() + position);
    size_t available = size_t(Size() - position);
    // The text stops at the first zero byte, but the position moves by the stored n, so n = 5 over
    // "ab" plus a zero byte and two more bytes returns "ab" and skips all 5.
    size_t length = strnlen(start, available);
    String text(start, length);
    // Advance by the stored length, never beyond the data and never backwards.
    if (n < 0) n = 0;
    position = (n > Size() - position) ? Size() : position + n;
    return text;
}

bool IOBuffer::ReadLine(String& line)
{
    line.clear();
    // With "a\r\nb" the first call gives "a"; the next call skips the LF and gives "b".
    if (position >= Size()) return false;
    while (position < Size())
    {
        char c = char(data[size_t(position++)]);
        if (c == '\r') break;
        if (c == '\n') continue;
        line += c;
    }
    return true;
}
