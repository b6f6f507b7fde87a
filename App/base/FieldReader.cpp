/*
 * Reads checked fields from an IOBuffer: each read asks Have for its bytes, then tests the range,
 * and any failure clears one shared flag that Good reports once the whole record is read.
 */
#include "base/FieldReader.h"

#include "base/IOBuffer.h"

#include <cmath>

bool FieldReader::Have(int count)
{
    // Nothing here sets ok back to true, so one short or bad field marks the whole record.
    if (in.Size() - in.Position() < count) ok = false;
    return ok;
}

bool FieldReader::Flag()
{
    if (!Have(1)) return false;
    uint8_t b = in.ReadByte();
    if (b > 1) ok = false;
    return b == 1;
}

int FieldReader::Int(int least, int most)
{
    if (!Have(4)) return least;
    int32_t v = in.ReadInt();
    if (v < least || v > most) ok = false;
    return v;
}

float FieldReader::Float(float least, float most)
{
    if (!Have(4)) return least;
    float v = in.ReadFloat();
    if (!std::isfinite(v) || v < least || v > most)
    {
        ok = false;
        return 0;
    }
    return v;
}

bool FieldReader::Good() const { return ok && !in.PastEnd(); }
