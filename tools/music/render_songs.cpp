// render_songs: plays every song of the jukebox through libopenmpt into WAV files.
//
// Input:  the program folder (reads music/jukebox.xml and the module it names).
// Output: OUTPUT_DIR/<song name>.wav (44100 Hz, 16-bit stereo), each song played once
//         from its start position with no repeat, plus a line per song on standard
//         output: length in seconds, peak and RMS in dBFS, the positions visited.
// Limits: reads only the jukebox elements it writes itself (BASE 10, SONGFILE,
//         SONG with NAME and HEX); stops a song after 600 seconds.
#include <libopenmpt/libopenmpt.hpp> // Required for: openmpt::module

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Little-endian, low byte first.
void PutU32(std::ofstream& out, std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void PutU16(std::ofstream& out, std::uint16_t v)
{
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

// Writes a 44-byte PCM header and then the interleaved stereo values. frames holds single 16-bit
// values, two per stereo frame, so the data size is two bytes per element.
void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& frames)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
    // data.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 2);
    PutU32(out, 44100);
    // Byte rate is 44100 frames times 4 bytes (2 channels x 2 bytes); the block align on the next
    // line is the same 4.
    PutU32(out, 44100 * 4);
    PutU16(out, 4);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    // The values are written in the in-memory byte order of std::int16_t.
    out.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(dataBytes));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: render_songs PROGRAM_FOLDER OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path program = argv[1];
    const std::filesystem::path output = argv[2];
    const std::string jukebox = ReadAll(program / "music" / "jukebox.xml");
    std::smatch file;
    if (!std::regex_search(jukebox, file, std::regex("<SONGFILE>([^<]*)</SONGFILE>")))
    {
        std::fprintf(stderr, "render_songs: no SONGFILE in the jukebox\n");
        return 1;
    }
    std::string modulePath = file[1];
    // The jukebox names the module with backslashes; turning them into slashes lets the path join
    // onto the program folder.
    std::replace(modulePath.begin(), modulePath.end(), '\\', '/');
    const std::string bytes = ReadAll(program / modulePath);
    std::filesystem::create_directories(output);
    int failures = 0;
    // The HEX element is read as decimal digits, matching the std::to_string output that
    // make_music writes.
    const std::regex songPattern("<SONG><NAME>([^<]*)</NAME><HEX>([0-9]+)</HEX></SONG>");
    for (auto it = std::sregex_iterator(jukebox.begin(), jukebox.end(), songPattern);
         it != std::sregex_iterator(); ++it)
    {
        const std::string name = (*it)[1];
        const int position = std::stoi((*it)[2]);
        try
        {
            // A fresh module for each song, so the position and play state left by the previous
            // song do not carry over.
            openmpt::module module(bytes.data(), bytes.size());
            // A repeat count of 0 plays the song once, so read_interleaved_stereo returns 0 where
            // the module would loop.
            module.set_repeat_count(0);
            module.set_position_order_row(position, 0);
            std::vector<std::int16_t> frames;
            // One block is 4410 stereo frames (0.1 s at 44100 Hz), stored interleaved as two
            // values each.
            std::vector<std::int16_t> block(2 * 4410);
            std::string visited;
            int lastOrder = -1;
            // The cap is 600 seconds, counted in interleaved values (2 x 44100 x 600).
            while (frames.size() < 2ull * 44100 * 600)
            {
                const std::size_t count = module.read_interleaved_stereo(44100, 4410, block.data());
                if (count == 0) break;
                frames.insert(frames.end(), block.begin(),
                              block.begin() + static_cast<std::ptrdiff_t>(2 * count));
                // The order is sampled once per 0.1 s block and logged only when it changes, so an
                // order played for less than one block may not appear.
                const int order = module.get_current_order();
                if (order != lastOrder) visited += std::to_string(order) + " ";
                lastOrder = order;
            }
            double peak = 0, sum = 0;
            for (std::int16_t s : frames)
            {
                // Both channels are pooled and normalised to -1..1; peak is the largest magnitude
                // and RMS is over every value.
                peak = std::max(peak, std::fabs(s / 32768.0));
                sum += (s / 32768.0) * (s / 32768.0);
            }
            const double rms = frames.empty() ? 0 : std::sqrt(sum / static_cast<double>(frames.size()));
            WriteWav(output / (name + ".wav"), frames);
            // Values are floored at 1e-9 before the logarithm, so a silent song reports -180 dBFS
            // instead of minus infinity.
            std::printf("%-18s start %3d  %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS  positions %s\n",
                        name.c_str(), position, frames.size() / 2 / 44100.0,
                        20 * std::log10(std::max(peak, 1e-9)), 20 * std::log10(std::max(rms, 1e-9)),
                        visited.c_str());
        }
        catch (const std::exception& e)
        {
            std::printf("%-18s ERROR %s\n", name.c_str(), e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
