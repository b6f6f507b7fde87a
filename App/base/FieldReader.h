// Reads the fields of a byte record (a saved game) and remembers whether each
// one was whole and in range, so a reader can check a whole record before it
// applies any of it. A field that is cut short or out of range gives a safe
// value and marks the record bad.
#pragma once

#include <cstdint>

class IOBuffer;

class FieldReader
{
public:
    explicit FieldReader(IOBuffer& buffer) : in(buffer) {}

    // Whether `count` more bytes are there (marks the record bad if not).
    bool Have(int count);
    // A flag stored as exactly 0 or 1.
    bool Flag();
    int Int(int least, int most);
    // A finite value within least..most (NaN and infinities never are); 0 otherwise.
    float Float(float least, float most);
    // Every field so far was whole and in range.
    bool Good() const;
    void Fail() { ok = false; }

    IOBuffer& in;

private:
    bool ok = true;
};
