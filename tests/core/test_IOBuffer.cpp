/*
 * Checks the binary layout IOBuffer writes and that reading it back gives the same values in the
 * same order. Values go out low byte first, and a string carries a four-byte length that counts
 * its trailing zero. Once a read asks for more than remains, it and every later read give zeros. A
 * stored string length moves the position even when the text stops sooner. Line reads accept CR,
 * LF and CRLF, and saves and loads go through the platform layer, whose writes the test can make
 * fail.
 */
#include "base/IOBuffer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Copies the written bytes out so a whole buffer can be compared in one EXPECT_EQ.
std::vector<uint8_t> Bytes(const IOBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }
} // namespace

TEST(IOBuffer, EncodesLittleEndianValues)
{
    IOBuffer b;
    b.WriteString("abc");
    // "abc" is stored with length 4: three letters plus the zero byte, and the length comes low
    // byte first.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{4, 0, 0, 0, 'a', 'b', 'c', 0}));

    IOBuffer n;
    n.WriteInt(48813);
    n.WriteInt(-2);
    n.WriteBool(true);
    n.WriteBool(false);
    n.WriteFloat(1.0f);
    n.WriteDouble(-2.5);
    n.WriteLine("hi");
    n.WriteByte(0xAB);
    // Worked: 48813 is 0xBEAD, giving AD BE 00 00; -2 in two's complement is FE FF FF FF; each
    // bool takes four bytes; 1.0f is 0x3F800000, stored as 00 00 80 3F; -2.5 as a double ends in
    // 04 C0; WriteLine adds CR (13) and LF (10).
    EXPECT_EQ(Bytes(n), (std::vector<uint8_t>{0xAD, 0xBE, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0x80, 0x3F,
                                              0, 0, 0, 0, 0, 0, 0x04, 0xC0, 'h', 'i', 13, 10, 0xAB}));

    IOBuffer r;
    // The reader starts at position zero over n's bytes, so reads must come in the order the
    // values were written.
    r.SetData(n.Data(), n.Size());
    EXPECT_EQ(r.ReadInt(), 48813);
    EXPECT_EQ(r.ReadInt(), -2);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_FALSE(r.ReadBool());
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_EQ(r.ReadDouble(), -2.5);
    String line;
    EXPECT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "hi");
    EXPECT_EQ(r.ReadByte(), 10);  // a line read stops after the CR; the LF is skipped by the next line read
    EXPECT_EQ(r.ReadByte(), 0xAB);
    // Every byte was consumed, but no read asked for more than remained, so PastEnd stays false.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.PastEnd());
}

TEST(IOBuffer, ReadsPastTheEndGiveZerosFromThenOn)
{
    uint8_t three[] = {1, 2, 3};
    IOBuffer b;
    b.SetData(three, 3);
    // Only three bytes remain for a four-byte read, so it gives zero and consumes nothing, leaving
    // the position at 0.
    EXPECT_EQ(b.ReadInt(), 0);
    EXPECT_TRUE(b.PastEnd());
    EXPECT_EQ(b.ReadByte(), 0);  // even though bytes remain
    EXPECT_EQ(b.Position(), 0);
    // Once past the end, AtEnd is true even though the position is still 0 of 3.
    EXPECT_TRUE(b.AtEnd());

    IOBuffer c;
    c.SetData(three, 3);
    uint8_t out[4] = {9, 9, 9, 9};
    // The short read zero-fills all four destination bytes instead of copying the three that
    // exist.
    c.ReadBytes(out, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_TRUE(c.PastEnd());
    EXPECT_EQ(c.ReadString(), "");

    // A record cut exactly between two fields: the read that finds nothing
    // left is noticed too.
    IOBuffer d;
    d.SetData(three, 3);
    d.ReadByte();
    d.ReadByte();
    d.ReadByte();
    EXPECT_FALSE(d.PastEnd());
    EXPECT_EQ(d.ReadInt(), 0);
    EXPECT_TRUE(d.PastEnd());
}

TEST(IOBuffer, StringsKeepTheStoredLengthAndLinesSkipLf)
{
    // Stored length 6 but the text is "ab": the text ends at its zero byte and the
    // position still moves by 6.
    uint8_t stored[] = {6, 0, 0, 0, 'a', 'b', 0, 'x', 'y', 'z', 7};
    IOBuffer b;
    b.SetData(stored, sizeof(stored));
    EXPECT_EQ(b.ReadString(), "ab");
    EXPECT_EQ(b.Position(), 10);
    EXPECT_EQ(b.ReadByte(), 7);

    const char text[] = "one\r\ntw\no\rlast";
    IOBuffer lines;
    // The size leaves out the literal's terminating zero, so the last line ends at the end of the
    // buffer.
    lines.SetData(text, int(sizeof(text) - 1));
    String line;
    std::vector<std::string> got;
    while (lines.ReadLine(line)) got.push_back(line);
    // CRLF ends "one". The lone LF inside "tw\no" is dropped rather than ending a line, a lone CR
    // ends "two", and "last" needs no line ending at all.
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "last"}));
}

class IOBufferFiles : public HeadlessTest
{
};

TEST_F(IOBufferFiles, SaveCreatesFoldersAndAFailedSaveKeepsTheOldGame)
{
    // The profile folder does not exist yet, and SaveToFile must create it.
    std::string path = data / "Profiles/Ann/SAVEGAME-GLOOBPUZZLE.DAT";
    IOBuffer game;
    game.WriteInt(0x47414D45);
    game.WriteString("level 4");
    ASSERT_TRUE(game.SaveToFile(path));

    IOBuffer other;
    other.WriteInt(1);
    // Scripts a write failure partway through this save; the load below proves the earlier file
    // survived whole.
    platform::SetWriteFailureAfter(2);
    EXPECT_FALSE(other.SaveToFile(path));
    platform::SetWriteFailureAfter(-1);

    IOBuffer back;
    // The path is given in different letter case from the save and still finds the file.
    ASSERT_TRUE(back.LoadFromFile(data / "profiles/ANN/savegame-gloobpuzzle.dat"));  // any letter case
    EXPECT_EQ(back.ReadInt(), 0x47414D45);
    EXPECT_EQ(back.ReadString(), "level 4");

    IOBuffer missing;
    EXPECT_FALSE(missing.LoadFromFile(data / "nothing.dat"));
    // A failed load leaves the buffer empty and at its end.
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_TRUE(missing.AtEnd());
}
