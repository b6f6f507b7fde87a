// make_fonts: rasterises the game's bitmap fonts from font faces of the system.
//
// Input:  a font list (tools/fonts/fonts.txt: name, face key, pixel size, options)
//         and KEY=PATH pairs naming the face file behind each face key.
// Output: OUTPUT_DIR/<name with '/' for '\'>/font.description (binary glyph table)
//         and data0.png, data1.png, ... (white glyphs, coverage in alpha); folder
//         names take the letter case of their first spelling. A stamp file is touched last.
// Limits: the characters of the game's languages only (printable ASCII, Latin-1,
//         Latin Extended-A, basic Cyrillic, typographic dashes and quotes);
//         pages of at most 512 x 512 pixels; fails when a required character is
//         missing from a face and its fallback. Output is deterministic.
#include "FontBaker.h"
#include "PngWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

std::u32string Required(const std::string& need, const std::string& where)
{
    if (need == "digits") return U"0123456789 ";
    if (need == "ascii" || need == "latin1" || need == "europe")
    {
        std::u32string all;
        for (char32_t c : FontBaker::BakedCodes())
            if (c <= 126 || (need == "latin1" && c <= 255) || need == "europe") all += c;
        // U+0149 is deprecated and left out of most faces; no language of the game uses it.
        if (need == "europe") all.erase(std::remove(all.begin(), all.end(), U'\u0149'), all.end());
        return all;
    }
    throw std::runtime_error(where + ": need must be europe, latin1, ascii or digits");
}

std::vector<FontSpec> ReadList(const std::string& path, const std::map<std::string, std::string>& faces)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<FontSpec> specs;
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        FontSpec spec;
        std::string face;
        if (!(words >> spec.name)) continue;
        if (!(words >> face >> spec.pixelSize)) throw std::runtime_error(where + ": expected NAME FACE SIZE");
        const auto found = faces.find(face);
        if (found == faces.end()) throw std::runtime_error(where + ": no file given for face '" + face + "'");
        spec.facePath = found->second;
        spec.required = Required("ascii", where);
        std::string option;
        while (words >> option)
        {
            const std::size_t eq = option.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error(where + ": expected key=value, got " + option);
            const std::string key = option.substr(0, eq), value = option.substr(eq + 1);
            if (key == "slant")
                spec.slant = std::stod(value);
            else if (key == "advance")
                spec.extraAdvance = std::stoi(value);
            else if (key == "line")
                spec.extraLine = std::stoi(value);
            else if (key == "maxline")
                spec.maxLine = std::stoi(value);
            else if (key == "need")
                spec.required = Required(value, where);
            else if (key == "fallback")
            {
                const auto other = faces.find(value);
                if (other == faces.end()) throw std::runtime_error(where + ": no file given for face '" + value + "'");
                spec.fallbackPath = other->second;
            }
            else
                throw std::runtime_error(where + ": unknown option " + key);
        }
        specs.push_back(spec);
    }
    return specs;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: make_fonts OUTPUT_DIR STAMP_FILE FONT_LIST KEY=FACE_FILE...\n");
        return 2;
    }
    try
    {
        std::map<std::string, std::string> faces;
        for (int i = 4; i < argc; ++i)
        {
            const std::string pair = argv[i];
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos) throw std::runtime_error("expected KEY=FACE_FILE, got " + pair);
            faces[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        std::map<std::string, std::string> folderSpelling;
        std::map<std::string, bool> seen;
        int count = 0;
        for (const FontSpec& spec : ReadList(argv[3], faces))
        {
            const std::size_t slash = spec.name.find('\\');
            if (slash == std::string::npos) throw std::runtime_error(spec.name + ": expected FOLDER\\NAME");
            const std::string folder = spec.name.substr(0, slash);
            const std::string leaf = spec.name.substr(slash + 1);
            if (seen[Lower(spec.name)]) throw std::runtime_error(spec.name + ": listed twice");
            seen[Lower(spec.name)] = true;
            const std::string& spelling = folderSpelling.emplace(Lower(folder), folder).first->second;
            const std::filesystem::path dir = std::filesystem::path(argv[1]) / spelling / leaf;
            std::filesystem::create_directories(dir);

            const BakedFont font = FontBaker::Bake(spec);
            WriteFile(dir / "font.description", FontBaker::Describe(font));
            for (std::size_t p = 0; p < font.pages.size(); ++p)
                PngWriter::WriteRgba((dir / ("data" + std::to_string(p) + ".png")).string(),
                                     font.pages[p].width, font.pages[p].height, font.pages[p].rgba);
            std::printf("make_fonts: %-32s %3zu glyphs, line %2d, %zu page(s) of %d px\n", spec.name.c_str(),
                        font.glyphs.size(), font.lineHeight, font.pages.size(), font.pages.front().width);
            ++count;
        }
        std::ofstream stamp(argv[2], std::ios::trunc);
        stamp << count << " fonts\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make_fonts: error: %s\n", e.what());
        return 1;
    }
}
