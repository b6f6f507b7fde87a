/*
 * Parses a compiled message catalogue held in memory into a map from English text to its
 * translated forms, plus the header entry and its plural rule. Parse checks the magic number in
 * either byte order, the revision and the text count, then reads every original and translation
 * through Reader, which bounds-checks each word and text. Find returns the first form; FindPlural
 * picks a form by the rule taken from the Plural-Forms header. A failed Parse leaves the catalogue
 * empty and sets error.
 */
#include "base/Catalogue.h"

#include <cstdint>

namespace
{
constexpr uint32_t kMagic = 0x950412DE;
// The magic with its bytes reversed: the file was written in the other byte order.
constexpr uint32_t kMagicSwapped = 0xDE120495;

class Reader
{
public:
    Reader(const std::string& bytes, bool swapped) : data(bytes), swap(swapped) {}

    bool Word(size_t at, uint32_t& value) const
    {
        // Written as a subtraction so a huge offset cannot wrap past the size check.
        if (at > data.size() || data.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
        // With swap the bytes are read big-endian, otherwise little-endian.
        value = swap ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                     : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return true;
    }

    // Entry `index` of a table of (length, offset) pairs.
    bool Text(uint32_t table, uint32_t index, std::string& out) const
    {
        uint32_t length = 0, offset = 0;
        // Entries are 8 bytes: entry 3 of a table at 28 has its length at 52 and its offset at 56.
        const size_t at = size_t(table) + size_t(index) * 8;
        if (!Word(at, length) || !Word(at + 4, offset)) return false;
        if (offset > data.size() || data.size() - offset < size_t(length)) return false;
        out.assign(data, offset, length);
        return true;
    }

private:
    const std::string& data;
    bool swap;
};

// Keeps empty pieces: "a\0b" gives {"a", "b"} and "a\0" gives {"a", ""}.
std::vector<std::string> SplitAtNul(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t nul = text.find('\0', start);
        parts.push_back(text.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos) break;
        start = nul + 1;
    }
    return parts;
}
} // namespace

void Catalogue::Clear()
{
    texts.clear();
    header.clear();
    plurals = PluralRule();
}

bool Catalogue::Parse(const std::string& bytes, std::string& error)
{
    Clear();
    uint32_t magic = 0;
    if (!Reader(bytes, false).Word(0, magic) || (magic != kMagic && magic != kMagicSwapped))
    {
        error = "not a compiled message catalogue";
        return false;
    }
    const Reader in(bytes, magic == kMagicSwapped);
    uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!in.Word(4, revision) || !in.Word(8, count) || !in.Word(12, originals) || !in.Word(16, translations))
    {
        error = "the catalogue's header is cut short";
        return false;
    }
    // Only major revisions 0 and 1, the high 16 bits, are accepted.
    if ((revision >> 16) > 1)
    {
        error = "unknown catalogue revision " + std::to_string(revision >> 16);
        return false;
    }
    // Each text takes 16 bytes of table entries, 8 in each table, so a larger count cannot fit in
    // the bytes.
    if (count > bytes.size() / 16)
    {
        error = "the catalogue claims more texts than it can hold";
        return false;
    }
    for (uint32_t i = 0; i < count; i++)
    {
        std::string english, translated;
        if (!in.Text(originals, i, english) || !in.Text(translations, i, translated))
        {
            Clear();
            error = "text " + std::to_string(i) + " lies outside the catalogue";
            return false;
        }
        if (english.empty())
        {
            // The entry with empty English holds the header; a later such entry replaces it.
            header = translated;
            continue;
        }
        // A plural entry's key is its singular English form.
        const size_t nul = english.find('\0');
        if (nul != std::string::npos) english.resize(nul);
        // A repeated English key keeps the last entry.
        texts[english] = SplitAtNul(translated);
    }
    const std::string rule = Header("Plural-Forms");
    if (!rule.empty() && !plurals.Parse(rule, error))
    {
        Clear();
        error = "Plural-Forms: " + error;
        return false;
    }
    return true;
}

const std::string* Catalogue::Find(const std::string& english) const
{
    const auto found = texts.find(english);
    // An entry whose first form is empty counts as untranslated.
    if (found == texts.end() || found->second.empty() || found->second[0].empty()) return nullptr;
    return &found->second[0];
}

const std::string* Catalogue::FindPlural(const std::string& englishOne, long count) const
{
    const auto found = texts.find(englishOne);
    if (found == texts.end()) return nullptr;
    const size_t form = size_t(plurals.FormFor(count));
    // The rule may pick a form beyond those stored; that, or an empty form, gives null.
    if (form >= found->second.size() || found->second[form].empty()) return nullptr;
    return &found->second[form];
}

std::string Catalogue::Header(const std::string& field) const
{
    const std::string key = field + ":";
    size_t at = 0;
    while (at < header.size())
    {
        size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        // Matches only at a line start, case-sensitively; spaces after the colon are skipped.
        if (header.compare(at, key.size(), key) == 0)
        {
            size_t start = at + key.size();
            while (start < end && header[start] == ' ') start++;
            return header.substr(start, end - start);
        }
        at = end + 1;
    }
    return {};
}
