/*
 * Parses patch text line by line into Patch blocks appended to patches_. A "sound" or "instrument"
 * line opens a block, "end" closes it, and every other non-blank line becomes one VoiceSpec of the
 * open block. Errors carry origin:line. Earlier loads are kept, so loading several files
 * accumulates their patches.
 */
#include "PatchBook.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
// Splits on any run of whitespace; a blank line gives no words.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Each word from index first on must be key=value with both sides non-empty. "a=" and "=a" throw,
// while "a=b=c" gives key a and value "b=c". A key repeated on one line throws.
std::map<std::string, std::string> ReadPairs(const std::vector<std::string>& words, std::size_t first,
                                             const std::string& where)
{
    std::map<std::string, std::string> pairs;
    for (std::size_t i = first; i < words.size(); ++i)
    {
        const std::size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == words[i].size())
            throw std::runtime_error(where + ": expected key=value, got '" + words[i] + "'");
        const std::string key = words[i].substr(0, eq);
        if (pairs.count(key)) throw std::runtime_error(where + ": key '" + key + "' given twice");
        pairs[key] = words[i].substr(eq + 1);
    }
    return pairs;
}
} // namespace

void PatchBook::LoadFile(const std::string& path)
{
    // Binary mode passes the bytes to LoadText unaltered.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    LoadText(text.str(), path);
}

void PatchBook::LoadText(const std::string& text, const std::string& origin)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // open points into patches_ and stays valid, because a push_back only happens after the check
    // that no block is open.
    Patch* open = nullptr;
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = origin + ":" + std::to_string(number);
        // Everything from '#' on is dropped, so a '#' can never reach a value.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) continue;
        if (words[0] == "sound" || words[0] == "instrument")
        {
            if (open) throw std::runtime_error(where + ": '" + open->name + "' has no 'end'");
            if (words.size() < 2) throw std::runtime_error(where + ": missing name");
            Patch patch;
            patch.header = words[0];
            patch.name = words[1];
            patch.options = ReadPairs(words, 2, where);
            patch.where = where;
            patches_.push_back(std::move(patch));
            open = &patches_.back();
        }
        else if (words[0] == "end")
        {
            if (!open) throw std::runtime_error(where + ": 'end' without a block");
            // A block must hold at least one layer.
            if (open->voices.empty()) throw std::runtime_error(where + ": '" + open->name + "' has no layer");
            open = nullptr;
        }
        else
        {
            if (!open) throw std::runtime_error(where + ": layer outside a block");
            open->voices.push_back(VoiceSpec{words[0], ReadPairs(words, 1, where), where});
        }
    }
    // A block still open at the end of the text is reported against the origin alone.
    if (open) throw std::runtime_error(origin + ": '" + open->name + "' has no 'end'");
}
