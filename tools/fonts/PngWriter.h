#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA PNG files with fixed compression settings and no time or text
// chunks, so equal pixels give equal bytes.
class PngWriter final
{
  public:
    // Writes width x height pixels (4 bytes each: red, green, blue, alpha, row by row).
    // Throws std::runtime_error when the file cannot be written.
    static void WriteRgba(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba);
};
