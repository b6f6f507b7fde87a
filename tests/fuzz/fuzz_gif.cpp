// libFuzzer target for our GIF decoder, in memory.
//
// Input: the bytes of a GIF file. Output: nothing; a crash, a sanitizer
// report, a time-out, or a decoded picture whose pixel count disagrees with
// its size (a trap) is the finding.
#include "render/GifDecoder.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!GifDecoder::Decode(data, size, width, height, pixels)) return 0;
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) __builtin_trap();
    return 0;
}
