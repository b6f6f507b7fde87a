// make_music: builds the game's music module and its jukebox description.
//
// Input:  an instrument patch file (assets/music/instruments.patch: "instrument NAME
//         ... end" blocks, rendered by InstrumentMaker) and one tune file per song
//         (assets/music/*.tune, notation described in TuneBook.h), in jukebox order.
// Output: OUTPUT_DIR/music/gloob.xm, an extended tracker module holding every song at
//         its own start position, and OUTPUT_DIR/music/jukebox.xml naming the module
//         and each song's start position (decimal); a stamp file is touched last.
// Limits: 32 channels, 256 positions, 256 patterns, 128 instruments (the module
//         format's); song names must differ other than by letter case and may not
//         contain '<' or '&'. Output is deterministic.
#include "InstrumentMaker.h"
#include "ModuleBuilder.h"
#include "PatchBook.h"
#include "TuneBook.h"
#include "XmWriter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: make_music OUTPUT_DIR STAMP_FILE INSTRUMENTS_FILE TUNE_FILE...\n");
        return 2;
    }
    try
    {
        const std::filesystem::path outputDir = argv[1];
        PatchBook book;
        book.LoadFile(argv[3]);
        std::vector<XmInstrument> instruments;
        std::set<std::string> instrumentNames;
        for (const Patch& patch : book.Patches())
        {
            if (patch.header != "instrument")
                throw std::runtime_error(patch.where + ": expected 'instrument'");
            if (!instrumentNames.insert(patch.name).second)
                throw std::runtime_error(patch.where + ": instrument '" + patch.name + "' defined twice");
            instruments.push_back(InstrumentMaker::Make(patch));
        }

        std::vector<TuneSong> songs;
        std::set<std::string> songNames;
        for (int i = 4; i < argc; ++i)
        {
            songs.push_back(TuneBook::LoadFile(argv[i]));
            const std::string& name = songs.back().name;
            if (!songNames.insert(Lower(name)).second)
                throw std::runtime_error(std::string(argv[i]) + ": song name repeated");
            if (name.find_first_of("<&") != std::string::npos)
                throw std::runtime_error(std::string(argv[i]) + ": song name holds '<' or '&'");
        }

        std::vector<ModuleBuilder::SongStart> starts;
        const XmModule module = ModuleBuilder::Build(songs, instruments, starts);
        const std::vector<std::uint8_t> bytes = XmWriter::Write(module);
        WriteFile(outputDir / "music" / "gloob.xm", std::string(bytes.begin(), bytes.end()));

        // The jukebox reader drops line breaks inside contents and needs no declaration.
        std::string jukebox = "<BASE>10</BASE>\r\n<SONGFILE>music\\gloob.xm</SONGFILE>\r\n";
        for (const ModuleBuilder::SongStart& start : starts)
            jukebox += "<SONG><NAME>" + start.name + "</NAME><HEX>" + std::to_string(start.position) +
                       "</HEX></SONG>\r\n";
        WriteFile(outputDir / "music" / "jukebox.xml", jukebox);

        std::ofstream stamp(argv[2], std::ios::trunc);
        stamp << songs.size() << " songs\n";
        std::printf("make_music: %zu songs, %zu instruments, %zu patterns, %zu positions, %zu bytes\n",
                    songs.size(), instruments.size(), module.patterns.size(), module.orders.size(),
                    bytes.size());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make_music: error: %s\n", e.what());
        return 1;
    }
}
