// Checks the generated music: the jukebox names the nine songs and the module file,
// the module loads in libopenmpt, every song sounds from its start position, stays
// inside its own positions, and loops or stops as it should.
#include "kit_paths.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

namespace
{
// A song is a name plus the order position where it starts.
struct Song
{
    std::string name;
    int position;
};

// Fields stay empty when their tags are absent; songs keep file order.
struct Jukebox
{
    std::string base;
    std::string songFile;
    std::vector<Song> songs;
};

Jukebox ReadJukebox()
{
    Jukebox jukebox;
    const std::string text = kit::ReadFile(kit::ProgramDir() / "music" / "jukebox.xml");
    std::smatch match;
    // Only the first BASE and the first SONGFILE are used.
    if (std::regex_search(text, match, std::regex("<BASE>([^<]*)</BASE>"))) jukebox.base = match[1];
    if (std::regex_search(text, match, std::regex("<SONGFILE>([^<]*)</SONGFILE>")))
        jukebox.songFile = match[1];
    // A SONG is matched only with NAME then HEX inside it, whitespace allowed between; any other
    // layout is skipped without notice, and a HEX text std::stoi cannot read throws and fails the
    // test.
    const std::regex song("<SONG>\\s*<NAME>([^<]*)</NAME>\\s*<HEX>([^<]*)</HEX>\\s*</SONG>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), song); it != std::sregex_iterator(); ++it)
        jukebox.songs.push_back({(*it)[1], std::stoi((*it)[2])});
    return jukebox;
}

// Empty when the module is missing or ambiguous; callers assert it is not empty.
std::string ModuleBytes(const Jukebox& jukebox)
{
    const auto path = kit::Find(jukebox.songFile, "");
    return path ? kit::ReadFile(*path) : std::string();
}

double Rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    // Root mean square; an empty buffer gives 0 rather than dividing by zero.
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Renders up to `seconds` of stereo audio; reports the positions visited.
std::vector<float> Render(openmpt::module& module, double seconds, std::set<int>* visited = nullptr)
{
    std::vector<float> out;
    // One block is 4410 stereo frames, 0.1 s at 44100 Hz, so 3.0 seconds means 30 blocks.
    std::vector<float> block(2 * 4410);
    const std::size_t blocks = static_cast<std::size_t>(seconds * 10);
    for (std::size_t b = 0; b < blocks; ++b)
    {
        const std::size_t frames = module.read_interleaved_stereo(44100, 4410, block.data());
        // The module has ended; no further blocks are read.
        if (frames == 0) break;
        // Only the frames actually written are kept, so the last block may be short.
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * frames));
        // The order is sampled once after each block, not on every change.
        if (visited) visited->insert(module.get_current_order());
    }
    return out;
}

const char* const kSongNames[] = {"Loading Theme",   "Main Menu Theme",  "Classic Theme",
                                  "Speed Theme",     "Zen Theme",        "Mindbender Theme",
                                  "Game Over Theme", "High Score Theme", "Gloob Dance"};
// The only song expected to stop at its end instead of looping.
const std::set<std::string> kPlayedOnce = {"Game Over Theme"};
} // namespace

TEST(KitMusic, JukeboxNamesTheModuleAndExactlyTheNineSongs)
{
    const Jukebox jukebox = ReadJukebox();
    EXPECT_EQ(jukebox.base, "10");
    ASSERT_FALSE(jukebox.songFile.empty());
    EXPECT_TRUE(kit::Find(jukebox.songFile, "").has_value()) << jukebox.songFile;
    std::multiset<std::string> names;
    for (const Song& song : jukebox.songs)
        names.insert(song.name);
    // Comparing multisets fails on a missing, extra or repeated name alike.
    EXPECT_EQ(names, std::multiset<std::string>(std::begin(kSongNames), std::end(kSongNames)));
    const std::string text = kit::ReadFile(kit::ProgramDir() / "music" / "jukebox.xml");
    EXPECT_EQ(text.find("<?"), std::string::npos) << "the game's reader takes a declaration for an element";
    EXPECT_EQ(text.find("/>"), std::string::npos);
}

TEST(KitMusic, EverySongPlaysFromItsStartAndStaysInsideItsOwnPositions)
{
    const Jukebox jukebox = ReadJukebox();
    const std::string bytes = ModuleBytes(jukebox);
    ASSERT_FALSE(bytes.empty());
    // Used only for the order count, so the song renders below start from fresh modules.
    openmpt::module probe(bytes.data(), bytes.size());
    const int orders = probe.get_num_orders();
    // Sorted by start, each song owns the orders up to the next song's start; with starts 0, 5, 9
    // and 12 orders the ranges are [0,5), [5,9) and [9,12).
    std::vector<Song> sorted = jukebox.songs;
    std::sort(sorted.begin(), sorted.end(),
              [](const Song& a, const Song& b) { return a.position < b.position; });
    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        const Song& song = sorted[i];
        SCOPED_TRACE(song.name);
        const int end = i + 1 < sorted.size() ? sorted[i + 1].position : orders;
        // Two songs with the same start would leave one of them an empty range.
        ASSERT_LT(song.position, end);
        // A fresh module per song keeps earlier playback state from carrying over.
        openmpt::module module(bytes.data(), bytes.size());
        // A repeat count of 0 plays one pass and then ends.
        module.set_repeat_count(0);
        module.set_position_order_row(song.position, 0);
        std::set<int> visited;
        const std::vector<float> first = Render(module, 3.0, &visited);
        EXPECT_GT(Rms(first), 0.01) << "silent start";
        Render(module, 300.0, &visited); // the rest of one pass
        // Up to 303 s have been rendered; one more read must return no frames.
        EXPECT_EQ(module.read_interleaved_stereo(44100, 4410, std::vector<float>(2 * 4410).data()), 0u)
            << "a single pass must come to an end";
        for (int order : visited)
        {
            const bool own = order >= song.position && order < end;
            // The one-shot song may be seen at the module's last order.
            const bool stop = kPlayedOnce.count(song.name) && order == orders - 1;
            EXPECT_TRUE(own || stop) << "strays to position " << order;
        }
    }
}

TEST(KitMusic, LoopingSongsLoopAndTheOneShotStopsWhenPlayedWithRepeat)
{
    const Jukebox jukebox = ReadJukebox();
    const std::string bytes = ModuleBytes(jukebox);
    ASSERT_FALSE(bytes.empty());
    for (const Song& song : jukebox.songs)
    {
        SCOPED_TRACE(song.name);
        openmpt::module once(bytes.data(), bytes.size());
        once.set_repeat_count(0);
        once.set_position_order_row(song.position, 0);
        // Seconds = samples / 2 channels / 44100.
        const double length = static_cast<double>(Render(once, 300.0).size()) / 2 / 44100;
        ASSERT_GT(length, 2.0);

        openmpt::module looping(bytes.data(), bytes.size());
        // A repeat count of -1 repeats without end.
        looping.set_repeat_count(-1);
        looping.set_position_order_row(song.position, 0);
        // Plays half a second past the single-pass length, then samples the next two seconds.
        Render(looping, length + 0.5);
        std::set<int> visited;
        const std::vector<float> after = Render(looping, 2.0, &visited);
        if (kPlayedOnce.count(song.name))
        {
            EXPECT_LT(Rms(after), 0.001) << "a song played once must fall silent at its end";
        }
        else
        {
            EXPECT_GT(Rms(after), 0.01) << "a looping song must start again";
            // Visited must include the start order, so the loop has come back to this song rather
            // than to another one.
            EXPECT_TRUE(visited.count(song.position)) << "the loop must return to the song's first position";
        }
    }
}
