/*
 * Wraps libvorbis, libogg and vorbisfile in two self-contained calls. EncodeMono fills the Vorbis
 * analysis state in chunks and collects every finished Ogg page into one byte vector. DecodeFile
 * reads a whole file into interleaved floats. Encoding runs in a fixed order: the three header
 * packets are flushed onto pages of their own, audio blocks are drained after each chunk, then an
 * end-of-stream mark and a final flush follow. Nothing is kept between calls.
 */
#include "OggVorbisCodec.h"

#include <vorbis/codec.h>      // Required for: vorbis_info, vorbis_dsp_state, ogg_stream_state
#include <vorbis/vorbisenc.h>  // Required for: vorbis_encode_init_vbr
#include <vorbis/vorbisfile.h> // Required for: ov_fopen, ov_read_float

#include <algorithm>
#include <stdexcept>

namespace
{
// A page's bytes are its header followed by its body, and pages appended in order make up the
// stream's bytes.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<std::uint8_t> OggVorbisCodec::EncodeMono(const std::vector<double>& samples, long rate,
                                                     int serial, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at the given VBR quality. On refusal only info has been initialised, so it is
    // the only object cleared before throwing.
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<std::uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    // The three header packets must precede all audio. Flushing forces them out now rather than
    // waiting for a page to fill.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Takes every block analysis has ready, encodes it and appends each page that completes.
    // pageout returns only full pages, so leftover packet data waits in stream for the final
    // flush.
    auto drain = [&]
    {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
    };
    constexpr std::size_t kChunk = 4096;
    // Feeds at most 4096 samples per buffer request. For example, 10000 samples go in as 4096,
    // 4096 and 1808.
    for (std::size_t offset = 0; offset < samples.size(); offset += kChunk)
    {
        const std::size_t count = std::min(kChunk, samples.size() - offset);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
            buffer[0][i] = static_cast<float>(samples[offset + i]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Writing zero samples marks the end of input, so this last drain emits the remaining blocks
    // and the flush writes the final partial page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Teardown runs in the reverse order of initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

OggVorbisCodec::Decoded OggVorbisCodec::DecodeFile(const std::string& path)
{
    OggVorbis_File file;
    // When ov_fopen fails there is nothing to clear yet.
    if (ov_fopen(path.c_str(), &file) != 0) throw std::runtime_error("cannot open Ogg Vorbis file " + path);
    Decoded decoded;
    // Channel count and rate are read once, from the current bitstream (-1).
    const vorbis_info* info = ov_info(&file, -1);
    decoded.channels = info->channels;
    decoded.rate = info->rate;
    int section = 0;
    for (;;)
    {
        float** pcm = nullptr;
        // Returns up to 4096 frames as one array per channel: 0 means end of file and a negative
        // value is a read error.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames < 0)
        {
            ov_clear(&file);
            throw std::runtime_error("damaged Ogg Vorbis data in " + path);
        }
        // Interleaves frame by frame, so sample c of frame i ends up at index i * channels + c.
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < decoded.channels; ++c)
                decoded.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return decoded;
}
