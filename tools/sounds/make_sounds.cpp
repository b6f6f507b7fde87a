// make_sounds: synthesises every sound effect of the game.
//
// Input:  patch files (assets/sounds/*.patch) holding "sound NAME ... end" blocks;
//         NAME is the game's resource name ("Sounds\Pop"), layers are described
//         in PatchRenderer.h and VoiceRenderer.h.
// Output: OUTPUT_DIR/<name with '/' for '\'>.ogg, Ogg Vorbis mono 44100 Hz, one file
//         per name; folder names take the letter case of their first spelling, so
//         "Sounds\x" and "sounds\y" share one folder. A stamp file is touched last.
// Limits: names must differ other than by letter case; every decoded file must peak
//         below -1 dBFS (the level is lowered and the file re-encoded until it does);
//         output is deterministic (fixed stream serials, seeded noise, no dates).
#include "OggVorbisCodec.h"
#include "PatchBook.h"
#include "PatchRenderer.h"
#include "SeededRandom.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr long kRate = 44100;
constexpr float kQuality = 0.5f;
constexpr double kCeilingDb = -1.5; // decoded peak must stay below this
constexpr std::size_t kLeadIn = 48; // silent samples before the attack

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Maps resource names to file paths, reusing the first spelling of each folder.
class FolderCase
{
  public:
    std::string PathOf(const std::string& name)
    {
        std::string path, key;
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t slash = name.find('\\', start);
            if (slash == std::string::npos)
            {
                path += name.substr(start);
                return path;
            }
            const std::string folder = name.substr(start, slash - start);
            key += Lower(folder) + "/";
            const auto [it, added] = spelling_.emplace(key, path + folder + "/");
            path = it->second;
            start = slash + 1;
        }
    }

  private:
    std::map<std::string, std::string> spelling_;
};

double PeakDb(const std::vector<float>& samples)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void MakeSound(const Patch& patch, const std::filesystem::path& file)
{
    const PatchRenderer renderer(kRate);
    std::vector<double> samples = renderer.RenderSound(patch);
    if (samples.empty()) throw std::runtime_error(patch.where + ": '" + patch.name + "' renders to silence");
    // A millisecond of lead-in keeps the codec's pre-echo of a sharp attack off the first sample.
    samples.insert(samples.begin(), kLeadIn, 0.0);
    const int serial = static_cast<int>(SeededRandom::Hash(patch.name) & 0x7fffffff);
    for (int attempt = 0;; ++attempt)
    {
        WriteFile(file, OggVorbisCodec::EncodeMono(samples, kRate, serial, kQuality));
        const OggVorbisCodec::Decoded decoded = OggVorbisCodec::DecodeFile(file.string());
        const double peak = PeakDb(decoded.samples);
        if (peak < kCeilingDb) return;
        if (attempt == 4)
            throw std::runtime_error(patch.name + ": decoded peak stays at " + std::to_string(peak));
        // The encoder overshot the rendered peak: lower the level by the excess and retry.
        const double gain = std::pow(10.0, (kCeilingDb - 0.3 - peak) / 20.0);
        for (double& s : samples)
            s *= gain;
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR STAMP_FILE PATCH_FILE...\n");
        return 2;
    }
    try
    {
        const std::filesystem::path outputDir = argv[1];
        PatchBook book;
        for (int i = 3; i < argc; ++i)
            book.LoadFile(argv[i]);

        FolderCase folders;
        std::set<std::string> seen;
        std::vector<std::pair<const Patch*, std::filesystem::path>> jobs;
        for (const Patch& patch : book.Patches())
        {
            if (patch.header != "sound") throw std::runtime_error(patch.where + ": expected 'sound'");
            if (!seen.insert(Lower(patch.name)).second)
                throw std::runtime_error(patch.where + ": '" + patch.name + "' is defined twice");
            jobs.emplace_back(&patch, outputDir / (folders.PathOf(patch.name) + ".ogg"));
        }

        // Two workers: the build machine has two cores and the sounds are independent.
        std::vector<std::string> errors(2);
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < 2; ++w)
            workers.emplace_back(
                [&, w]
                {
                    try
                    {
                        for (std::size_t i = w; i < jobs.size(); i += 2)
                            MakeSound(*jobs[i].first, jobs[i].second);
                    }
                    catch (const std::exception& e)
                    {
                        errors[w] = e.what();
                    }
                });
        for (std::thread& worker : workers)
            worker.join();
        for (const std::string& error : errors)
            if (!error.empty()) throw std::runtime_error(error);

        std::ofstream stamp(argv[2], std::ios::trunc);
        stamp << jobs.size() << " sounds\n";
        std::printf("make_sounds: %zu sounds written to %s\n", jobs.size(), outputDir.string().c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make_sounds: error: %s\n", e.what());
        return 1;
    }
}
