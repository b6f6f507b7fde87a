#pragma once

#include "XmModule.h"

#include <cstdint>
#include <vector>

// Serialises an XmModule in the extended module layout (version 1.04): linear
// frequency table, packed pattern data, one 16-bit delta-coded sample per instrument.
class XmWriter final
{
  public:
    // Returns the file bytes. Throws std::runtime_error when the module breaks a format limit.
    static std::vector<std::uint8_t> Write(const XmModule& module);
};
