/*
 * Packs several parsed songs into one XmModule. Each song gets a run of order positions after the
 * previous song's, and starts records where each run begins. Patterns are built cell by cell from
 * the track events, with track t writing channel column t and instruments resolved by name to
 * 1-based numbers. Each song's first pattern gets speed and tempo effects and its last a position
 * jump, which PlaceEffect puts into free effect columns. A shared one-row stop pattern closes the
 * order list.
 */
#include "ModuleBuilder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace
{
// Position jump; its parameter is an order index.
constexpr std::uint8_t kJump = 0x0B;
// Carries both speed and tempo: TuneBook keeps speed in 1..31 and tempo in 32..255, and the XM
// player treats values below 32 as speed and the rest as tempo.
constexpr std::uint8_t kSpeed = 0x0F;
constexpr std::uint8_t kKeyOff = 97;

// Puts an effect into the first channel of a row that has none.
void PlaceEffect(XmPattern& pattern, int channels, int row, std::uint8_t effect, std::uint8_t param,
                 const std::string& what)
{
    // Scans from the highest channel down to 0; cells are stored row by row, channels per row, so
    // a cell sits at row * channels + c.
    for (int c = channels - 1; c >= 0; --c)
    {
        XmCell& cell = pattern.cells[static_cast<std::size_t>(row * channels + c)];
        if (!cell.HasEffect())
        {
            cell.effect = effect;
            cell.param = param;
            return;
        }
    }
    throw std::runtime_error("no free effect column for the " + what);
}
} // namespace

XmModule ModuleBuilder::Build(const std::vector<TuneSong>& songs,
                              const std::vector<XmInstrument>& instruments, std::vector<SongStart>& starts)
{
    XmModule module;
    module.name = "gloob";
    module.instruments = instruments;
    std::map<std::string, int> instrumentIndex;
    // Numbers start at 1 since instrument 0 leaves a cell without one; a repeated name keeps the
    // later number.
    for (std::size_t i = 0; i < instruments.size(); ++i)
        instrumentIndex[instruments[i].name] = static_cast<int>(i) + 1;

    std::size_t channels = 2;
    std::size_t totalOrders = 1; // the stop position
    for (const TuneSong& song : songs)
    {
        channels = std::max(channels, song.tracks.size());
        totalOrders += song.order.size();
    }
    // At least 2 channels, rounded up to even: 3 tracks give 4 channels.
    module.channels = static_cast<int>((channels + 1) / 2 * 2);
    // Order entries and jump parameters are single bytes, so all positions including the stop must
    // fit in 256; songs of 3 and 2 positions put the stop at position 5.
    if (totalOrders > 256) throw std::runtime_error("the songs need more than 256 positions");
    const std::uint8_t stopPosition = static_cast<std::uint8_t>(totalOrders - 1);
    const int width = module.channels;
    if (!songs.empty())
    {
        module.speed = songs.front().speed;
        module.tempo = songs.front().tempo;
    }

    starts.clear();
    for (const TuneSong& song : songs)
    {
        const int first = static_cast<int>(module.orders.size());
        starts.push_back({song.name, first});
        std::map<std::string, int> patternIndex;
        for (std::size_t o = 0; o < song.order.size(); ++o)
        {
            const std::string& name = song.order[o];
            const bool isFirst = o == 0;
            const bool isLast = o + 1 == song.order.size();
            // The first and last positions carry song-control effects, so they get patterns of their own.
            if (!isFirst && !isLast && patternIndex.count(name))
            {
                // Reuse is per song, so a pattern name appearing in two songs is built once for
                // each.
                module.orders.push_back(static_cast<std::uint8_t>(patternIndex[name]));
                continue;
            }
            // Dereferenced without a check, because TuneBook's LoadText already rejects order
            // names with no matching pattern.
            const TunePattern& source = *std::find_if(song.patterns.begin(), song.patterns.end(),
                                                      [&](const TunePattern& p) { return p.name == name; });
            XmPattern pattern;
            pattern.rows = source.rows;
            pattern.cells.resize(static_cast<std::size_t>(source.rows * width));
            for (std::size_t t = 0; t < song.tracks.size(); ++t)
            {
                const TuneTrack& track = song.tracks[t];
                const auto events = source.tracks.find(track.name);
                if (events == source.tracks.end()) continue;
                for (const TuneEvent& event : events->second)
                {
                    // Columns past the song's track count hold no notes, leaving room for control
                    // effects.
                    XmCell& cell = pattern.cells[static_cast<std::size_t>(event.row * width) + t];
                    cell.note = static_cast<std::uint8_t>(event.note);
                    // Only real notes, not empty cells or key offs, need an instrument and fall
                    // back to the track's volume; the volume column stores 0x10 + volume, so 64
                    // becomes 0x50, and -1 leaves it empty.
                    if (event.note && event.note != kKeyOff)
                    {
                        const auto instrument = instrumentIndex.find(event.instrument);
                        if (instrument == instrumentIndex.end())
                            throw std::runtime_error(source.where + ": unknown instrument '" +
                                                     event.instrument + "'");
                        cell.instrument = static_cast<std::uint8_t>(instrument->second);
                        const int volume = event.volume >= 0 ? event.volume : track.volume;
                        if (volume >= 0) cell.volume = static_cast<std::uint8_t>(0x10 + volume);
                    }
                    else if (event.volume >= 0)
                        cell.volume = static_cast<std::uint8_t>(0x10 + event.volume);
                    // Tune effects are written before PlaceEffect runs, so it only uses columns
                    // they leave free.
                    cell.effect = static_cast<std::uint8_t>(event.effect);
                    cell.param = static_cast<std::uint8_t>(event.param);
                }
            }
            // Speed and tempo both use Fxx on row 0, so row 0 needs two free effect columns; a
            // single-position song is both first and last and needs the jump as well.
            if (isFirst)
            {
                PlaceEffect(pattern, width, 0, kSpeed, static_cast<std::uint8_t>(song.speed),
                            song.name + " speed");
                PlaceEffect(pattern, width, 0, kSpeed, static_cast<std::uint8_t>(song.tempo),
                            song.name + " tempo");
            }
            // A looping song jumps back to its own first position; otherwise it goes to the stop
            // position.
            if (isLast)
                PlaceEffect(pattern, width, source.rows - 1, kJump,
                            song.loop ? static_cast<std::uint8_t>(first) : stopPosition,
                            song.name + " end jump");
            const int index = static_cast<int>(module.patterns.size());
            module.patterns.push_back(std::move(pattern));
            // First and last patterns are never cached, so no other position shares their control
            // effects.
            if (!isFirst && !isLast) patternIndex[name] = index;
            module.orders.push_back(static_cast<std::uint8_t>(index));
        }
    }

    // The stop position: one row that releases every channel and jumps to itself.
    XmPattern stop;
    stop.rows = 1;
    stop.cells.resize(static_cast<std::size_t>(width));
    for (XmCell& cell : stop.cells)
        cell.note = kKeyOff;
    stop.cells[0].effect = kJump;
    stop.cells[0].param = stopPosition;
    // Orders now hold exactly stopPosition entries, so the stop pattern lands at stopPosition.
    module.orders.push_back(static_cast<std::uint8_t>(module.patterns.size()));
    module.patterns.push_back(stop);
    // A player restarting the module also reaches the silent, self-jumping stop.
    module.restartPosition = stopPosition;
    // Pattern numbers are stored as single bytes in the order list.
    if (module.patterns.size() > 256) throw std::runtime_error("the songs need more than 256 patterns");
    return module;
}
