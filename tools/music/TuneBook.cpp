/*
 * Parses the line-based song format into a TuneSong, checking the things ModuleBuilder later
 * relies on. LoadText walks the text line by line. Outside a pattern it reads song settings,
 * drums, tracks, patterns and order. Inside one, each "track: tokens" line goes to ReadTrackLine,
 * which expands repeat groups, splits tokens into a head and modifiers and appends TuneEvents at
 * the track's running row. Cross-line state (unit, drum table, open pattern, each track's filled
 * rows and current instrument) lives in LoadText and is passed by reference.
 */
#include "TuneBook.h"

#include "Contour.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace
{
// A drum token's instrument name and note number, from a "drum" line.
struct Drum
{
    std::string instrument;
    int note;
};

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Whole-text integer parse: stoi's own exceptions and trailing characters all become one
// runtime_error naming the text, so "12" gives 12 while "12x" and "" throw.
int ParseInt(const std::string& text, const std::string& where)
{
    std::size_t used = 0;
    int value = 0;
    try
    {
        value = std::stoi(text, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw std::runtime_error(where + ": '" + text + "' is not a number");
    return value;
}

// '0'..'9' map to 0..9 and 'A'..'Z' to 10..35; anything else, lowercase included, gives -1.
int EffectCode(char letter)
{
    if (letter >= '0' && letter <= '9') return letter - '0';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 10;
    return -1;
}

// Expands "( ... )*n" groups.
std::vector<std::string> ExpandRepeats(const std::vector<std::string>& tokens, std::size_t& index,
                                       bool nested, const std::string& where)
{
    // index is shared with recursive calls; a nested call returns right after consuming its ")*n"
    // token, so tokens[index - 1] is that token. Example: "c4 ( d4 e4 )*2 |" gives c4 d4 e4 d4 e4;
    // a count of 0 drops the group.
    std::vector<std::string> out;
    while (index < tokens.size())
    {
        const std::string& token = tokens[index++];
        if (token == "(")
        {
            const std::vector<std::string> inner = ExpandRepeats(tokens, index, true, where);
            if (index == 0 || tokens[index - 1].rfind(")*", 0) != 0)
                throw std::runtime_error(where + ": '(' without ')*n'");
            const int times = ParseInt(tokens[index - 1].substr(2), where);
            for (int i = 0; i < times; ++i)
                out.insert(out.end(), inner.begin(), inner.end());
        }
        else if (token.rfind(")*", 0) == 0)
        {
            if (!nested) throw std::runtime_error(where + ": ')' without '('");
            return out;
        }
        else if (token != "|")
            out.push_back(token);
    }
    // Running out of tokens inside a group means its ")*n" never came.
    if (nested) throw std::runtime_error(where + ": '(' without ')*n'");
    return out;
}

void ReadTrackLine(TunePattern& pattern, const std::string& track, const std::string& body, int unit,
                   const std::map<std::string, Drum>& drums, std::map<std::string, int>& filled,
                   std::map<std::string, std::string>& current, const std::string& where)
{
    const std::vector<std::string> raw = Words(body);
    std::size_t index = 0;
    const std::vector<std::string> tokens = ExpandRepeats(raw, index, false, where);
    // Bound to filled, so further lines for the same track in one pattern carry on from where the
    // last line stopped.
    int& row = filled[track];
    for (const std::string& token : tokens)
    {
        // Split the head (note, drum, rest or release) from its modifiers.
        std::size_t cut = 0;
        // After the head, each segment begins with ':', '!', '@' or '[', so kind below is always
        // one of those four.
        while (cut < token.size() && token[cut] != ':' && token[cut] != '!' && token[cut] != '@' &&
               token[cut] != '[')
            ++cut;
        const std::string head = token.substr(0, cut);
        int length = unit;
        TuneEvent event;
        event.row = row;
        std::size_t i = cut;
        while (i < token.size())
        {
            const char kind = token[i++];
            std::size_t end = i;
            if (kind == '[')
            {
                // An effect is exactly a letter and two hex digits: "[F06]" gives effect 15, param
                // 6.
                end = token.find(']', i);
                if (end == std::string::npos || end - i != 3)
                    throw std::runtime_error(where + ": bad effect in '" + token + "'");
                event.effect = EffectCode(token[i]);
                if (event.effect < 0)
                    throw std::runtime_error(where + ": bad effect letter in '" + token + "'");
                event.param = std::stoi(token.substr(i + 1, 2), nullptr, 16);
                i = end + 1;
                continue;
            }
            while (end < token.size() && token[end] != ':' && token[end] != '!' && token[end] != '@' &&
                   token[end] != '[')
                ++end;
            // A value runs to the next modifier; "@name" changes current for this token and for
            // later tokens on the track until the next pattern resets it.
            const std::string value = token.substr(i, end - i);
            if (kind == ':')
                length = ParseInt(value, where);
            else if (kind == '!')
            {
                event.volume = ParseInt(value, where);
                if (event.volume < 0 || event.volume > 64)
                    throw std::runtime_error(where + ": volume out of 0..64");
            }
            else if (kind == '@')
                current[track] = value;
            i = end;
        }
        if (length < 1) throw std::runtime_error(where + ": length below 1 in '" + token + "'");
        bool emit = true;
        // Rests emit only when they carry an effect, with note 0 and no instrument.
        if (head == "." || head == "-")
            emit = event.effect != 0;
        else if (head == "^")
            event.note = 97;
        else if (drums.count(head))
        {
            // Drum heads match exactly and are tried before note names; they use the drum's
            // instrument regardless of "@".
            event.note = drums.at(head).note;
            event.instrument = drums.at(head).instrument;
        }
        else
        {
            event.note = TuneBook::NoteNumber(head);
            if (event.note == 0) throw std::runtime_error(where + ": unknown token '" + token + "'");
            event.instrument = current[track];
        }
        if (emit) pattern.tracks[track].push_back(event);
        // The row advances for every token, emitted or not.
        row += length;
    }
    // Overruns fail per line; a short fill fails only when the pattern closes.
    if (row > pattern.rows)
        throw std::runtime_error(where + ": track '" + track + "' runs to row " + std::to_string(row) +
                                 " of a " + std::to_string(pattern.rows) + "-row pattern");
}
} // namespace

int TuneBook::NoteNumber(const std::string& text)
{
    // Shifts NoteKey's numbering (c4 = 60) so key 12 becomes 1 and c4 becomes 49; keys outside
    // 12..107 return 0, which callers treat as unknown.
    const int key = NoteKey(text); // c4 = 60
    if (key < 12 || key >= 12 + 96) return 0;
    return key - 11;
}

TuneSong TuneBook::LoadFile(const std::string& path)
{
    // Read byte for byte; LoadText strips a trailing '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

TuneSong TuneBook::LoadText(const std::string& text, const std::string& origin)
{
    TuneSong song;
    song.where = origin;
    // Rows per token for later track lines until another "unit" line.
    int unit = 1;
    std::map<std::string, Drum> drums;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Points into song.patterns and stays valid, since patterns only grows on "pattern" lines,
    // never handled while a pattern is open.
    TunePattern* open = nullptr;
    std::map<std::string, int> filled;
    std::map<std::string, std::string> current;
    // Tracks missing from filled wrote no line in this pattern and stay empty; only tracks that
    // did must end exactly on the last row.
    auto closePattern = [&](const std::string& where)
    {
        for (const auto& [track, rows] : filled)
            if (rows != open->rows)
                throw std::runtime_error(where + ": track '" + track + "' fills " + std::to_string(rows) +
                                         " of " + std::to_string(open->rows) + " rows in pattern '" +
                                         open->name + "'");
        open = nullptr;
    };
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = origin + ":" + std::to_string(number);
        // '#' starts a comment anywhere on the line; a leftover '\r' is dropped so CRLF text
        // parses.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        const std::string& key = words[0];
        // Inside a pattern only "end" and track lines are accepted.
        if (open)
        {
            if (key == "end")
            {
                closePattern(where);
                continue;
            }
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos || Words(line.substr(0, colon)).size() != 1)
                throw std::runtime_error(where + ": expected 'track: tokens'");
            std::string track = Words(line.substr(0, colon))[0];
            int lineUnit = unit;
            // "TRACK/N" sets the unit for this line only, e.g. "bass/2: c3 d3" spends 2 rows per
            // token.
            const std::size_t slash = track.find('/');
            if (slash != std::string::npos)
            {
                lineUnit = ParseInt(track.substr(slash + 1), where);
                track.erase(slash);
            }
            // A track must be declared before any pattern line uses it.
            bool known = false;
            for (const TuneTrack& t : song.tracks)
                known = known || t.name == track;
            if (!known) throw std::runtime_error(where + ": unknown track '" + track + "'");
            ReadTrackLine(*open, track, line.substr(colon + 1), lineUnit, drums, filled, current, where);
            continue;
        }
        if (key == "song")
        {
            // The name is the rest of the line, trimmed of spaces and tabs, so it may contain
            // spaces.
            const std::size_t at = line.find("song") + 4;
            std::size_t start = line.find_first_not_of(" \t", at);
            std::size_t end = line.find_last_not_of(" \t");
            if (start == std::string::npos) throw std::runtime_error(where + ": song without a name");
            song.name = line.substr(start, end - start + 1);
        }
        else if (key == "loop" && words.size() == 2 && (words[1] == "yes" || words[1] == "no"))
            song.loop = words[1] == "yes";
        else if (key == "speed" && words.size() == 2)
            song.speed = ParseInt(words[1], where);
        else if (key == "tempo" && words.size() == 2)
            song.tempo = ParseInt(words[1], where);
        else if (key == "unit" && words.size() == 2)
            unit = ParseInt(words[1], where);
        else if (key == "drum" && words.size() == 4)
        {
            const int note = NoteNumber(words[3]);
            // The note must be valid and the token must start with an upper-case letter.
            if (note == 0 || words[1].empty() || !std::isupper(static_cast<unsigned char>(words[1][0])))
                throw std::runtime_error(where +
                                         ": drum needs an upper-case token, an instrument and a note");
            drums[words[1]] = Drum{words[2], note};
        }
        else if (key == "track" && (words.size() == 3 || words.size() == 4))
        {
            // Volume -1 means notes without "!n" leave the volume column empty.
            TuneTrack track{words[1], words[2], -1};
            if (words.size() == 4)
            {
                if (words[3].rfind("vol=", 0) != 0) throw std::runtime_error(where + ": expected vol=N");
                track.volume = ParseInt(words[3].substr(4), where);
            }
            song.tracks.push_back(track);
            current[track.name] = track.instrument;
        }
        else if (key == "pattern" && words.size() == 3)
        {
            for (const TunePattern& p : song.patterns)
                if (p.name == words[1])
                    throw std::runtime_error(where + ": pattern '" + words[1] + "' defined twice");
            TunePattern pattern;
            pattern.name = words[1];
            pattern.rows = ParseInt(words[2], where);
            pattern.where = where;
            if (pattern.rows < 1 || pattern.rows > 256)
                throw std::runtime_error(where + ": rows out of 1..256");
            song.patterns.push_back(pattern);
            open = &song.patterns.back();
            // Row counts restart with each pattern.
            filled.clear();
            // Each pattern starts from the tracks' declared instruments.
            for (const TuneTrack& t : song.tracks)
                current[t.name] = t.instrument;
        }
        else if (key == "order")
            song.order.insert(song.order.end(), words.begin() + 1, words.end());
        else
            throw std::runtime_error(where + ": cannot read '" + line + "'");
    }
    // Text ending inside a pattern is an error.
    if (open) throw std::runtime_error(origin + ": pattern '" + open->name + "' has no 'end'");
    if (song.name.empty()) throw std::runtime_error(origin + ": no song name");
    // These ranges keep speed and tempo apart in the single Fxx effect ModuleBuilder writes for
    // both.
    if (song.speed < 1 || song.speed > 31) throw std::runtime_error(origin + ": speed out of 1..31");
    if (song.tempo < 32 || song.tempo > 255) throw std::runtime_error(origin + ": tempo out of 32..255");
    if (song.order.empty()) throw std::runtime_error(origin + ": no order");
    // ModuleBuilder looks patterns up by these names without checking, so every one must exist
    // here.
    for (const std::string& name : song.order)
    {
        bool found = false;
        for (const TunePattern& p : song.patterns)
            found = found || p.name == name;
        if (!found) throw std::runtime_error(origin + ": order names unknown pattern '" + name + "'");
    }
    return song;
}
