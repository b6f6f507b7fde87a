// sound_report: prints the level figures of generated sound effects.
//
// Input:  a folder (the program folder's Sounds folder); every .ogg below it is read.
// Output: one line per file on standard output: name, channels, rate, length in
//         seconds, peak dBFS, RMS dBFS, first and last sample; then a summary line.
// Limits: Ogg Vorbis files only; files that do not decode are listed as errors and
//         make the exit status 1.
#include "OggVorbisCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
double ToDb(double value)
{
    return value > 0 ? 20.0 * std::log10(value) : -200.0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sound_report SOUNDS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".ogg") files.push_back(it->path());
    if (error)
    {
        std::fprintf(stderr, "sound_report: cannot read %s: %s\n", root.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::printf("%-34s %2s %6s %7s %8s %8s %8s %8s\n", "name", "ch", "rate", "seconds", "peakdB", "rmsdB",
                "first", "last");
    int failures = 0;
    double total = 0, loudestPeak = -200, longest = 0;
    for (const std::filesystem::path& file : files)
    {
        const std::string name = std::filesystem::relative(file, root).replace_extension().string();
        try
        {
            const OggVorbisCodec::Decoded sound = OggVorbisCodec::DecodeFile(file.string());
            double peak = 0, sum = 0;
            for (float s : sound.samples)
            {
                peak = std::max(peak, static_cast<double>(std::fabs(s)));
                sum += static_cast<double>(s) * s;
            }
            const std::size_t count = sound.samples.size();
            const double seconds =
                static_cast<double>(count) / sound.channels / static_cast<double>(sound.rate);
            const double rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
            std::printf("%-34s %2d %6ld %7.3f %8.2f %8.2f %8.4f %8.4f\n", name.c_str(), sound.channels,
                        sound.rate, seconds, ToDb(peak), ToDb(rms), count ? sound.samples.front() : 0.0f,
                        count ? sound.samples.back() : 0.0f);
            total += seconds;
            loudestPeak = std::max(loudestPeak, ToDb(peak));
            longest = std::max(longest, seconds);
        }
        catch (const std::exception& e)
        {
            std::printf("%-34s ERROR %s\n", name.c_str(), e.what());
            ++failures;
        }
    }
    std::printf("%zu sounds, %.2f s in all, longest %.2f s, loudest peak %.2f dBFS, %d errors\n",
                files.size(), total, longest, loudestPeak, failures);
    return failures ? 1 : 0;
}
