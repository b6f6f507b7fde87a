/*
 * Writes and reads the journal file: a signature and format byte, then a header record, event
 * records and an optional ending record, each framed as kind byte, base-128 body length, body and
 * CRC-32. Read refuses the file on any fault in the header, then keeps every event record before
 * the first bad or cut one and notes in `damage` why it stopped.
 */
#include "core/Journal.h"

#include "base/Translation.h"
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// "GLOOBJNL", then the format: a reader knows at once what it holds.
constexpr char kSignature[8] = {'G', 'L', 'O', 'O', 'B', 'J', 'N', 'L'};
// Record kinds of the header and the ending; event records use the Kind letters instead, and Read
// tests for the ending letter before treating a record as an event.
constexpr uint8_t kHeaderKind = 'H';
constexpr uint8_t kEndingKind = 'E';
// An event is a few numbers: anything longer is damage.
constexpr size_t kMaxEventRecord = 40;
// The shared generator's state: 55 table words and the two taps.
constexpr size_t kRandomWords = 57;

// The common reflected CRC-32 (polynomial 0xEDB88320, start and final xor all ones) over
// bytes[from, from + count); the caller keeps that range inside the string.
uint32_t Crc32(const std::string& bytes, size_t from, size_t count)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; i++)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; i++) c = table[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian base-128: seven bits per byte, high bit set on all but the last, so 300 becomes
// 0xAC 0x02 and values under 128 take one byte.
void PutNumber(std::string& out, uint64_t v)
{
    while (v >= 0x80)
    {
        out += char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    out += char(uint8_t(v));
}

// Small negative numbers stay short: 0, -1, 1, -2 ... become 0, 1, 2, 3 ...
void PutSigned(std::string& out, int64_t v) { PutNumber(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63)); }

// A logical coordinate: a whole number (most are) as a signed number times
// two; any other value as its exact float bits, times two plus one.
void PutCoordinate(std::string& out, float v)
{
    // Whole values inside ±2^20 take the short form (3 zigzags to 6 and is stored as 12);
    // fractions, larger values, infinities and NaN take the tagged bit form.
    constexpr float kFar = 1 << 20;
    if (v == std::floor(v) && v > -kFar && v < kFar)
    {
        const int64_t whole = int64_t(v);
        PutNumber(out, ((uint64_t(whole) << 1) ^ uint64_t(whole >> 63)) << 1);
        return;
    }
    PutNumber(out, (uint64_t(std::bit_cast<uint32_t>(v)) << 1) | 1);
}

void PutText(std::string& out, const std::string& text)
{
    PutNumber(out, text.size());
    out += text;
}

// A record: its kind, the length of its body, the body, and a CRC-32 of all three.
std::string Record(uint8_t kind, const std::string& body)
{
    // Kind byte, body length, body, then the CRC of all of those, stored least significant byte
    // first.
    std::string out(1, char(kind));
    PutNumber(out, body.size());
    out += body;
    const uint32_t check = Crc32(out, 0, out.size());
    for (int b = 0; b < 4; b++) out += char(uint8_t(check >> (8 * b)));
    return out;
}

// Reads the numbers of one body; any read past its end or out of range
// makes the whole reader fail, and the caller checks once at the end.
class BodyReader final
{
public:
    // Keeps a reference to `bytes`, which must outlive the reader; reads stay within [from, from +
    // count).
    BodyReader(const std::string& bytes, size_t from, size_t count) : data(bytes), at(from), end(from + count) {}

    // At most ten bytes (shifts 0 to 63) are taken; running out of body or of shifts fails.
    uint64_t Number()
    {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7)
        {
            if (at >= end) return Fail();
            const uint8_t byte = uint8_t(data[at++]);
            v |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
        return Fail();
    }
    int64_t Signed()
    {
        const uint64_t v = Number();
        // Undoes the zigzag map: 1 gives -1, 2 gives 1, 3 gives -2.
        return int64_t(v >> 1) ^ -int64_t(v & 1);
    }
    // A number that must lie in low..high.
    int64_t Ranged(int64_t low, int64_t high)
    {
        const int64_t v = Signed();
        // A failure returns 0, which callers store as is; only `ok` tells a real 0 from a failure.
        if (v < low || v > high) return int64_t(Fail());
        return v;
    }
    uint64_t Unsigned(uint64_t high)
    {
        const uint64_t v = Number();
        return v > high ? Fail() : v;
    }
    float Coordinate()
    {
        const uint64_t v = Number();
        // Odd values carry raw float bits, even ones a zigzagged whole number, as PutCoordinate
        // writes them; non-finite values and magnitudes past 2^20 fail.
        if (v & 1)
        {
            if ((v >> 1) > UINT32_MAX) return float(Fail());
            const float f = std::bit_cast<float>(uint32_t(v >> 1));
            if (!std::isfinite(f) || std::fabs(f) > float(1 << 20)) return float(Fail());
            return f;
        }
        const uint64_t zig = v >> 1;
        const int64_t whole = int64_t(zig >> 1) ^ -int64_t(zig & 1);
        if (whole <= -(1 << 20) || whole >= (1 << 20)) return float(Fail());
        return float(whole);
    }
    std::string Text(size_t longest)
    {
        const uint64_t size = Number();
        // `ok` comes first because a failed length reads as 0; comparing with `end - at` keeps
        // substr inside the body.
        if (!ok || size > longest || size > end - at)
        {
            Fail();
            return {};
        }
        std::string text = data.substr(at, size_t(size));
        at += size_t(size);
        return text;
    }
    bool AtEnd() const { return at == end; }
    bool ok = true;

private:
    // Moving `at` to the end makes every later read fail too, so one check of `ok` after many
    // reads covers them all.
    uint64_t Fail()
    {
        ok = false;
        at = end;
        return 0;
    }
    const std::string& data;
    size_t at, end;
};

// The record at `at`, or false when what is there is not a whole record
// whose check agrees. `next` is where the record after it starts.
bool NextRecord(const std::string& bytes, size_t at, size_t longest, uint8_t& kind, size_t& bodyAt, size_t& bodySize,
                size_t& next)
{
    // The length is read from at most four bytes, capping it at 2^28 - 1 before `longest` applies.
    if (at >= bytes.size()) return false;
    kind = uint8_t(bytes[at]);
    BodyReader length(bytes, at + 1, std::min(bytes.size() - at - 1, size_t(4)));
    const uint64_t size = length.Number();
    if (!length.ok || size > longest) return false;
    // The length's own bytes: 1 for each 7 bits.
    size_t lengthBytes = 1;
    // For a 200-byte body this gives 2 length bytes, so a record at 9 has its body at 12, its
    // check at 212 and the next record at 216.
    for (uint64_t v = size; v >= 0x80; v >>= 7) lengthBytes++;
    bodyAt = at + 1 + lengthBytes;
    // `bodyAt` is tested first so the subtraction cannot wrap; then the body and four check bytes
    // must fit.
    if (bodyAt > bytes.size() || size + 4 > bytes.size() - bodyAt) return false;
    bodySize = size_t(size);
    const size_t checkAt = bodyAt + bodySize;
    uint32_t stored = 0;
    for (int b = 0; b < 4; b++) stored |= uint32_t(uint8_t(bytes[checkAt + size_t(b)])) << (8 * b);
    if (stored != Crc32(bytes, at, checkAt - at)) return false;
    next = checkAt + 4;
    return true;
}

void PutScores(std::string& out, const std::vector<Journal::ScoreEntry>& list)
{
    PutNumber(out, list.size());
    for (const Journal::ScoreEntry& e : list)
    {
        PutText(out, e.name);
        PutSigned(out, e.score);
    }
}

// The count is bounded before the vector is sized; after a failure the remaining reads give empty
// entries and `ok` stays false.
std::vector<Journal::ScoreEntry> ReadScores(BodyReader& in)
{
    std::vector<Journal::ScoreEntry> list(size_t(in.Unsigned(Journal::kMaxListEntries)));
    for (Journal::ScoreEntry& e : list)
    {
        e.name = in.Text(256);
        e.score = int(in.Ranged(INT32_MIN, INT32_MAX));
    }
    return list;
}

// Accepts one name of at most 128 bytes with no separator, colon or control character, and not .
// or ..
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || uint8_t(c) < 32) return false;
    return true;
}
} // namespace

std::string Journal::EncodeStart(const Header& h)
{
    std::string body;
    PutText(body, h.programVersion);
    PutNumber(body, uint64_t(h.rulesVersion));
    PutNumber(body, uint64_t(h.mode));
    PutNumber(body, uint64_t(h.difficulty));
    PutSigned(body, h.launchSeed);
    PutNumber(body, h.boardSeedStart);
    PutNumber(body, h.sharedRandom.size());
    for (uint32_t word : h.sharedRandom) PutNumber(body, word);
    // Flag i goes to bit i; Read unpacks the same list in the same order and allows no value above
    // 0xFF, so eight flags fit.
    const bool flags[] = {h.showTips,          h.colorBlind,     h.reducedMotion, h.firstGame,
                          h.begloobedUnlocked, h.outfitsEnabled, h.resumed,       h.openedByTransition};
    uint64_t bits = 0;
    for (size_t i = 0; i < std::size(flags); i++) bits |= uint64_t(flags[i]) << i;
    PutNumber(body, bits);
    PutText(body, h.playerName);
    PutScores(body, h.classicScores);
    PutScores(body, h.speedScores);
    PutNumber(body, h.playerFiles.size());
    for (const PlayerFile& f : h.playerFiles)
    {
        PutText(body, f.name);
        PutText(body, f.bytes);
    }
    std::string out(kSignature, sizeof kSignature);
    out += char(kFormat);
    return out + Record(kHeaderKind, body);
}

std::string Journal::EncodeEvent(const Event& e, int previousUpdate)
{
    std::string body;
    // Events must come in non-decreasing update order: a negative difference wraps to a huge
    // number, which Read refuses as above INT32_MAX.
    PutNumber(body, uint64_t(e.update - previousUpdate));
    switch (e.kind)
    {
    case Kind::MouseMove:
        PutCoordinate(body, e.x);
        PutCoordinate(body, e.y);
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
    case Kind::DoubleClick:
        PutNumber(body, uint64_t(e.a));
        PutCoordinate(body, e.x);
        PutCoordinate(body, e.y);
        break;
    default: PutSigned(body, e.a); break;
    }
    return Record(uint8_t(e.kind), body);
}

std::string Journal::EncodeEnding(const Ending& e, int previousUpdate)
{
    std::string body;
    PutNumber(body, uint64_t(e.update - previousUpdate));
    PutNumber(body, e.closed ? 1 : 0);
    PutSigned(body, e.score);
    PutSigned(body, e.level);
    PutSigned(body, e.moves);
    PutNumber(body, e.stateHash);
    return Record(kEndingKind, body);
}

bool Journal::Read(const std::string& bytes, std::string& error)
{
    *this = Journal();
    if (bytes.size() < sizeof kSignature + 1 || bytes.compare(0, sizeof kSignature, kSignature, sizeof kSignature) != 0)
    {
        error = Tr("this is not a Gloob game journal");
        return false;
    }
    if (uint8_t(bytes[sizeof kSignature]) != kFormat)
    {
        error = Fill(Tr("this journal is written in format {1}, which this version of Gloob does not read (it reads "
                        "format {2})"),
                     int(uint8_t(bytes[sizeof kSignature])), int(kFormat));
        return false;
    }
    size_t at = sizeof kSignature + 1, bodyAt = 0, bodySize = 0, next = 0;
    uint8_t kind = 0;
    if (!NextRecord(bytes, at, kMaxRecord, kind, bodyAt, bodySize, next) || kind != kHeaderKind)
    {
        error = Tr("the journal is damaged: its header is cut short or does not check out");
        return false;
    }
    BodyReader in(bytes, bodyAt, bodySize);
    Header& h = header;
    h.programVersion = in.Text(64);
    // Fields are read in EncodeStart's order; a value outside its bound (mode up to 4, difficulty
    // up to 1) fails the whole header.
    h.rulesVersion = int(in.Unsigned(1000000));
    h.mode = int(in.Unsigned(4));
    h.difficulty = int(in.Unsigned(1));
    h.launchSeed = in.Ranged(-1, INT32_MAX);
    h.boardSeedStart = uint32_t(in.Unsigned(UINT32_MAX));
    // At most 57 words are allocated; a shorter state is read and then refused below through
    // `randomWhole`.
    h.sharedRandom.resize(size_t(in.Unsigned(kRandomWords)));
    for (uint32_t& word : h.sharedRandom) word = uint32_t(in.Unsigned(UINT32_MAX));
    const uint64_t bits = in.Unsigned(0xFF);
    bool* flags[] = {&h.showTips,          &h.colorBlind,     &h.reducedMotion, &h.firstGame,
                     &h.begloobedUnlocked, &h.outfitsEnabled, &h.resumed,       &h.openedByTransition};
    for (size_t i = 0; i < std::size(flags); i++) *flags[i] = (bits >> i) & 1;
    h.playerName = in.Text(256);
    h.classicScores = ReadScores(in);
    h.speedScores = ReadScores(in);
    h.playerFiles.resize(size_t(in.Unsigned(kMaxFiles)));
    for (PlayerFile& f : h.playerFiles)
    {
        f.name = in.Text(128);
        f.bytes = in.Text(kMaxRecord);
        // A file name that IsPlainFileName refuses fails the header like a bad number.
        if (in.ok && !IsPlainFileName(f.name)) in.ok = false;
    }
    // The generator's state as Random keeps it: 30-bit words, taps inside the table.
    bool randomWhole = h.sharedRandom.size() == kRandomWords;
    for (size_t i = 0; randomWhole && i < kRandomWords; i++)
        randomWhole = i < 55 ? h.sharedRandom[i] < (1u << 30) : h.sharedRandom[i] < 55;
    // `AtEnd` also refuses leftover bytes inside the header body.
    if (!in.ok || !in.AtEnd() || !randomWhole)
    {
        error = Tr("the journal is damaged: its header does not hold what a header holds");
        return false;
    }
    // Checked only after the whole header is read, which lets the message quote the recording's
    // program version.
    if (h.rulesVersion != kRulesVersion)
    {
        error = Fill(Tr("this journal was recorded by Gloob {1} under rules {2}; this Gloob plays rules {3} and would "
                        "play it differently"),
                     h.programVersion, h.rulesVersion, kRulesVersion);
        return false;
    }
    // Events, up to the first record that is not whole.
    int update = 0;
    // Each record holds the difference from the last kept event: differences 0, 5, 3 give updates
    // 0, 5, 8.
    for (at = next; at < bytes.size(); at = next)
    {
        // A cut or failing record ends reading, but the call still succeeds; the events kept so
        // far stay usable.
        if (!NextRecord(bytes, at, kMaxEventRecord, kind, bodyAt, bodySize, next))
        {
            damage = Fill(Tr("the journal ends in a damaged or unfinished record after {1} events"), events.size());
            return true;
        }
        BodyReader body(bytes, bodyAt, bodySize);
        const int64_t step = int64_t(body.Unsigned(INT32_MAX));
        if (int64_t(update) + step > INT32_MAX) body.ok = false;
        const int at_update = update + int(step);
        constexpr int64_t kFar = 1 << 20;
        // An ending whose body does not read is not kept; it falls through to the
        // unreadable-record message below.
        if (kind == kEndingKind)
        {
            ending.update = at_update;
            ending.closed = body.Unsigned(1) == 1;
            ending.score = int(body.Ranged(INT32_MIN, INT32_MAX));
            ending.level = int(body.Ranged(INT32_MIN, INT32_MAX));
            ending.moves = int(body.Ranged(INT32_MIN, INT32_MAX));
            ending.stateHash = body.Number();
            if (body.ok && body.AtEnd())
            {
                hasEnding = true;
                // Bytes after a good ending are ignored and noted in `damage`; the ending still
                // counts.
                if (next != bytes.size()) damage = Tr("the journal goes on after its ending");
                return true;
            }
        }
        else
        {
            Event e;
            e.update = at_update;
            // Any byte becomes a Kind here; kinds not handled below fail in the default branch.
            e.kind = Kind(kind);
            switch (e.kind)
            {
            case Kind::MouseMove:
                e.x = body.Coordinate();
                e.y = body.Coordinate();
                break;
            case Kind::ButtonDown:
            case Kind::ButtonUp:
            case Kind::DoubleClick:
                e.a = int(body.Unsigned(2));
                e.x = body.Coordinate();
                e.y = body.Coordinate();
                break;
            case Kind::Wheel: e.a = int(body.Ranged(-kFar, kFar)); break;
            case Kind::KeyDown:
            case Kind::KeyUp:
            case Kind::Character: e.a = int(body.Ranged(0, 0xFFFF)); break;
            case Kind::Inactive: e.a = int(body.Ranged(0, 0)); break;
            default: body.ok = false; break;
            }
            if (body.ok && body.AtEnd())
            {
                events.push_back(e);
                update = at_update;
                continue;
            }
        }
        damage = Fill(Tr("the journal holds a record it cannot read after {1} events"), events.size());
        return true;
    }
    return true;
}

int Journal::LastUpdate() const
{
    // The ending counts only when it was read; with no events and no ending the result is 0.
    int last = events.empty() ? 0 : events.back().update;
    return hasEnding && ending.update > last ? ending.update : last;
}
