/*
 * Parses a whitespace-separated table: each line that is not blank and does not start with # holds
 * name, frames, width, height and kit, then any of the flags tinted, cpu and optional. Load stops
 * at the first bad line and reports its file and line number, and entries read before that line
 * stay in the list. Names must be unique regardless of ASCII case, and Find checks this with a
 * linear scan.
 */
#include "Manifest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace
{
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

bool Manifest::Load(const std::string& file, std::string& error)
{
    entries.clear();
    std::ifstream in(file);
    if (!in)
    {
        error = "cannot open " + file;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        // The trailing carriage return of a CRLF line is dropped before parsing.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream fields(line);
        ManifestEntry e;
        // The width must divide evenly into frames: 256 wide with 4 frames gives 64-pixel frames,
        // while 250 with 4 fails.
        if (!(fields >> e.name >> e.frames >> e.width >> e.height >> e.kit) || e.frames < 1 || e.width < 1 ||
            e.height < 1 || e.width % e.frames != 0)
        {
            error = file + ":" + std::to_string(lineNumber) + ": bad entry: " + line;
            return false;
        }
        std::string flag;
        while (fields >> flag)
        {
            if (flag == "tinted")
                e.tinted = true;
            else if (flag == "cpu")
                e.cpu = true;
            else if (flag == "optional")
                e.optional = true;
            else
            {
                error = file + ":" + std::to_string(lineNumber) + ": unknown flag " + flag;
                return false;
            }
        }
        e.path = e.name;
        // Backslashes become slashes and .png is appended, so a\b becomes a/b.png.
        std::replace(e.path.begin(), e.path.end(), '\\', '/');
        e.path += ".png";
        // This check runs before the push, so a line never matches itself; any earlier name equal
        // regardless of case fails the load.
        if (Find(e.name))
        {
            error = file + ":" + std::to_string(lineNumber) + ": duplicate name " + e.name;
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

const ManifestEntry* Manifest::Find(const std::string& name) const
{
    const std::string key = Lower(name);
    for (const auto& e : entries)
        if (Lower(e.name) == key)
            return &e;
    return nullptr;
}
