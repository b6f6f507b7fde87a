/*
 * Builds test audio in memory and measures what the mixer produces. Sine makes 16-bit tone
 * samples. MakeWav, MakeOgg and MakeModule wrap samples or fixed note data as a RIFF WAVE file, an
 * Ogg Vorbis stream or a four-channel "M.K." module, and WriteBytes puts such bytes on disk.
 * Render pulls interleaved stereo frames from platform::AudioMix, and Rms and Frequency analyse
 * one channel of that output. The byte writers are little-endian, except PutBig16, which the
 * module format needs.
 */
#include "AudioTestFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace audiotest
{

namespace
{
// Writes the low 16 bits low byte first; higher bits of v are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

void PutBig16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<int16_t> Sine(double frequency, int rate, int frames, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++)
        samples[size_t(i)] = int16_t(
            std::lrint(32767.0 * amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
    return samples;
}

std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> data;
    for (int16_t s : samples)
    {
        if (spec.bits == 8)
            data.push_back(uint8_t((s >> 8) + 128));
        else
            Put16(data, uint16_t(s));
    }
    std::vector<uint8_t> out;
    PutText(out, "RIFF");
    Put32(out, 0); // patched below
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint32_t(spec.channels));
    Put32(out, uint32_t(spec.rate));
    // Byte rate and block align follow from the spec; for example 22050 Hz stereo 16-bit gives
    // 88200 bytes per second and 4 bytes per frame.
    Put32(out, uint32_t(spec.rate * spec.channels * spec.bits / 8));
    Put16(out, uint32_t(spec.channels * spec.bits / 8));
    Put16(out, uint32_t(spec.bits));
    if (spec.extraChunk)
    {
        PutText(out, "LIST");
        // 26 = "INFO" (4) + "ISFT" (4) + its size field (4) + 14 bytes of text. The 10 bytes of
        // "sine maker" are padded to 14 by the following four zero bytes.
        Put32(out, 26);
        PutText(out, "INFOISFT");
        Put32(out, 14);
        PutText(out, "sine maker");
        Put32(out, 0); // the text padded to its 14 bytes
    }
    PutText(out, "data");
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF size counts everything after its own 8-byte header, so it can only be filled in
    // once all chunks are written.
    uint32_t riff = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; i++)
        out[size_t(4 + i)] = uint8_t(riff >> (8 * i));
    return out;
}

std::vector<uint8_t> MakeOgg(const std::vector<int16_t>& samples, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // The stream is mono, variable-bitrate at quality 0.5, and 1234 is the stream's serial number.
    vorbis_encode_init_vbr(&info, 1, rate, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing here puts the three header packets on pages of their own, before any audio page, as
    // Ogg Vorbis requires.
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    auto drain = [&]()
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    AppendPage(out, page);
            }
        }
    };
    const size_t chunk = 1024;
    for (size_t at = 0; at < samples.size(); at += chunk)
    {
        size_t n = std::min(chunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (size_t i = 0; i < n; i++)
            buffer[0][i] = float(samples[at + i]) / 32768.0f;
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // Writing zero samples marks the end of the stream, so the drain and the final flush emit the
    // last blocks and the closing page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> MakeModule()
{
    // The module starts with a 20-byte title field holding "test tune" padded with zeros.
    std::vector<uint8_t> out(20, 0);
    std::memcpy(out.data(), "test tune", 9);
    const int sampleBytes = 32;
    // Each of the 31 sample headers is 30 bytes: a 22-byte name, then length, finetune, volume,
    // loop start and loop length. Only the first sample is used: 32 bytes, looping over its whole
    // length.
    for (int i = 0; i < 31; i++)
    {
        std::vector<uint8_t> header(22, 0);
        out.insert(out.end(), header.begin(), header.end());
        bool used = i == 0;
        PutBig16(out, used ? sampleBytes / 2 : 0); // length in words
        out.push_back(0);                          // finetune
        out.push_back(used ? 64 : 0);              // volume
        PutBig16(out, 0);                          // loop start
        PutBig16(out, used ? sampleBytes / 2 : 1); // loop length (1 = none)
    }
    // Song length 2 plays order entries 0 and 1, that is pattern 0 and then pattern 1.
    out.push_back(2);   // song length
    out.push_back(127); // restart byte
    std::vector<uint8_t> orders(128, 0);
    orders[1] = 1;
    out.insert(out.end(), orders.begin(), orders.end());
    PutText(out, "M.K.");

    auto cell = [](int sample, int period, int effect, int parameter)
    {
        // Packs one note cell. Cell (1, 428, 0, 0) gives bytes 0x01, 0xAC, 0x10, 0x00: the
        // sample's high nibble and the top 4 bits of the 12-bit period, then the period's low
        // byte, then the sample's low nibble with the effect, then the parameter.
        return std::vector<uint8_t>{uint8_t((sample & 0xF0) | (period >> 8)), uint8_t(period & 0xFF),
                                    uint8_t(((sample & 0x0F) << 4) | effect), uint8_t(parameter)};
    };
    for (int pattern = 0; pattern < 2; pattern++)
    {
        // A pattern is 64 rows of 4 channels of 4-byte cells. put writes at row * 16, so every
        // note and break lands in channel 0.
        std::vector<uint8_t> rows(64 * 4 * 4, 0);
        auto put = [&](int row, const std::vector<uint8_t>& c)
        { std::memcpy(&rows[size_t(row * 16)], c.data(), 4); };
        if (pattern == 0)
        {
            put(0, cell(0, 0, 0xD, 0)); // pattern break: one silent row
        }
        else
        {
            put(0, cell(1, 428, 0, 0)); // a note on the first row
            put(3, cell(0, 0, 0xD, 0)); // four rows long
        }
        out.insert(out.end(), rows.begin(), rows.end());
    }
    for (int i = 0; i < sampleBytes; i++)
        out.push_back(
            uint8_t(int8_t(std::lrint(100.0 * std::sin(2.0 * std::numbers::pi * i / sampleBytes)))));
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The parent folders are created first, and any existing file is overwritten.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<int16_t> Render(int frames)
{
    // The buffer holds two interleaved samples, left then right, for each requested frame.
    std::vector<int16_t> out(size_t(frames) * 2);
    platform::AudioMix(out.data(), frames);
    return out;
}

double Rms(const std::vector<int16_t>& stereo, int channel, size_t firstFrame, size_t frameCount)
{
    size_t frames = stereo.size() / 2;
    // A frameCount of SIZE_MAX means up to the end. The range is also cut at the last frame
    // present, and an empty range gives 0.
    size_t last = frameCount == SIZE_MAX ? frames : std::min(frames, firstFrame + frameCount);
    double sum = 0;
    size_t n = 0;
    for (size_t i = firstFrame; i < last; i++, n++)
    {
        // Dividing by 32768 puts the result in full-scale units, so a full-scale sine comes out
        // near 0.707.
        double s = stereo[2 * i + size_t(channel)] / 32768.0;
        sum += s * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

double Frequency(const std::vector<int16_t>& stereo, int channel)
{
    size_t frames = stereo.size() / 2;
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < frames; i++)
    {
        double a = stereo[2 * (i - 1) + size_t(channel)], b = stereo[2 * i + size_t(channel)];
        if (a < 0 && b >= 0)
        {
            // Only rising crossings count, and each one is placed between the two samples by
            // linear interpolation. Since every such position is at least 0, -1 can serve as "none
            // yet".
            double at = double(i - 1) + (-a) / (b - a);
            if (first < 0) first = at;
            last = at;
            crossings++;
        }
    }
    if (crossings < 2) return 0.0;
    // The crossings span crossings - 1 whole cycles: 11 crossings from frame 10.0 to frame 110.0
    // are 10 cycles in 100 frames, a tenth of kOutputRate. Fewer than two crossings give 0.
    return double(crossings - 1) * platform::kOutputRate / (last - first);
}

double GainOf(int hundredthsDb)
{
    // Turns hundredths of a decibel into an amplitude factor, 10^(dB/20): -600 gives about 0.501
    // and 0 gives 1. Anything at or below -10000 counts as silence.
    return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0);
}

} // namespace audiotest
