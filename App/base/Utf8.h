// UTF-8, the game's text encoding: every text the game shows or stores in
// memory is UTF-8. Files written by earlier versions hold 8-bit Latin-1
// names; Latin1ToUtf8 / Utf8ToLatin1 move names between the two without loss
// where Latin-1 can hold them.
#pragma once

#include <cstddef>
#include <string>

namespace Utf8
{
// The code point that starts at text[at]; `at` moves past it. A byte that does
// not start a well-formed sequence (a stray continuation byte, a cut or
// overlong sequence, a surrogate) reads as itself, so Latin-1 bytes that reach
// the decoder still show as their Latin-1 letters instead of vanishing.
char32_t Next(const std::string& text, size_t& at);
// Appends the UTF-8 form of a code point (U+FFFD for one beyond U+10FFFF or a surrogate).
void Append(std::string& out, char32_t codePoint);
// Whether the whole text is well-formed UTF-8.
bool IsValid(const std::string& text);
// The text without spaces and control characters (codes 0-32) at either end;
// letters beyond ASCII always stay (String::TrimLeft would take their bytes).
std::string TrimSpaces(const std::string& text);
// Number of code points.
size_t Length(const std::string& text);
// Byte offset where the code point before `at` starts (0 at the start).
size_t PreviousStart(const std::string& text, size_t at);
// Every byte read as a Latin-1 code point.
std::string Latin1ToUtf8(const std::string& latin1);
// The text as Latin-1, or false (and `out` untouched) when a code point is beyond 255.
bool Utf8ToLatin1(const std::string& text, std::string& out);
// A stored name of either encoding as UTF-8: well-formed UTF-8 stays as it is,
// anything else is read as Latin-1.
std::string FromStored(const std::string& stored);
// A name as it is stored in the player's files: Latin-1 when every letter has
// a Latin-1 code (as earlier versions wrote it, so that their files and
// folder names stay the same), UTF-8 otherwise. FromStored reads both back.
std::string ToStored(const std::string& name);
} // namespace Utf8
