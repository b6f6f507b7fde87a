#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes mono sample blocks as Ogg Vorbis and decodes Ogg Vorbis files back,
// so that a generator can check what the game will actually hear.
class OggVorbisCodec final
{
  public:
    struct Decoded
    {
        int channels = 0;
        long rate = 0;
        std::vector<float> samples; // interleaved, -1..1
    };

    // Encodes mono samples (-1..1) at the given rate with a fixed stream serial number
    // and no date or encoder comments beyond the library's vendor text, so equal input
    // gives equal bytes. Throws std::runtime_error when the encoder refuses the setup.
    static std::vector<std::uint8_t> EncodeMono(const std::vector<double>& samples, long rate, int serial,
                                                float quality);

    // Decodes a whole file. Throws std::runtime_error when it cannot be opened or read.
    static Decoded DecodeFile(const std::string& path);
};
