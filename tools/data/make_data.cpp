// make_data: writes the game's data files from their readable sources.
//
// Input:  assets/data/gamedata.txt (tuning table), assets/data/puzzles.txt (the 100
//         puzzle pictures), assets/data/devices.xml and assets/data/partner.xml.
// Output: OUTPUT_DIR/data/gamedata.cfg (52 key=value lines), OUTPUT_DIR/data/
//         mindbenders.txt (100 lines of 48 characters), OUTPUT_DIR/data/devices.xml
//         and OUTPUT_DIR/properties/partner.xml; every line ends in CR LF, which the
//         game's readers need. A stamp file is touched last.
// Limits: only the keys, cell letters and XML forms the game reads are accepted; a
//         source that breaks a rule stops the build with file:line. Deterministic.
#include "PuzzleList.h"
#include "TuningTable.h"
#include "XmlSubset.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
// Reads in binary mode so the bytes, CRs included, reach the parsers unchanged; line endings are
// normalised only on output.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the output folder on demand and writes in binary mode, so the CR LF endings built here
// are not translated again by the platform. The stream state is checked once after the write,
// which covers both a failed open and a failed write.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts eight boolean spellings in any case, so TRUE and Off pass, while 2 or empty content
// fails.
bool IsBoolean(const std::string& text)
{
    static const std::set<std::string> words = {"1", "true", "yes", "on", "0", "false", "no", "off"};
    return words.count(Lower(text)) != 0;
}

// Every top-level element must be a CARD, compared without case, whose first attribute is exactly
// name (case-sensitive here) with a non-empty value. Each child must be one of four known
// settings. Its content is compared as written, so surrounding spaces make 16 fail.
void CheckDevices(const std::vector<XmlSubset::Element>& cards, const std::string& origin)
{
    if (cards.empty()) throw std::runtime_error(origin + ": no CARD element");
    for (const XmlSubset::Element& card : cards)
    {
        if (Lower(card.name) != "card")
            throw std::runtime_error(origin + ": top-level elements must be CARD");
        const auto [attribute, value] = XmlSubset::FirstAttribute(card);
        if (attribute != "name" || value.empty())
            throw std::runtime_error(origin + ": a CARD's first attribute is its name");
        for (const XmlSubset::Element& setting : card.children)
        {
            const std::string name = Lower(setting.name);
            if (name == "defaultcolordepth")
            {
                if (setting.content != "16" && setting.content != "32")
                    throw std::runtime_error(origin + ": DEFAULTCOLORDEPTH must be 16 or 32");
            }
            else if (name == "defaultresolution")
            {
                int w = 0, h = 0;
                char tail = 0;
                // sscanf returns 2 only when the text ends right after the height. 800x600 gives
                // 2, 800x600p fills tail and gives 3, and 800 gives 1. Both sides must also be
                // positive.
                if (std::sscanf(setting.content.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0)
                    throw std::runtime_error(origin + ": DEFAULTRESOLUTION must read WIDTHxHEIGHT");
            }
            else if (name == "defaultfullscreen" || name == "forcesafemode")
            {
                if (!IsBoolean(setting.content))
                    throw std::runtime_error(origin + ": " + setting.name + " must be a boolean");
            }
            else
                throw std::runtime_error(origin + ": unknown card setting " + setting.name);
        }
    }
}

// Here the attribute name id is matched without case, unlike name in CheckDevices. Only
// defaultwindowed and dontupdate have their content checked; title and partnername content is
// accepted as it is.
void CheckPartner(const std::vector<XmlSubset::Element>& blocks, const std::string& origin)
{
    static const std::set<std::string> ids = {"defaultwindowed", "dontupdate", "title", "partnername"};
    if (blocks.empty()) throw std::runtime_error(origin + ": no Properties element");
    for (const XmlSubset::Element& block : blocks)
    {
        if (Lower(block.name) != "properties")
            throw std::runtime_error(origin + ": top-level elements must be Properties");
        for (const XmlSubset::Element& property : block.children)
        {
            const auto [attribute, value] = XmlSubset::FirstAttribute(property);
            if (Lower(attribute) != "id" || !ids.count(Lower(value)))
                throw std::runtime_error(
                    origin + ": each property needs a first attribute id naming a known property");
            if ((Lower(value) == "defaultwindowed" || Lower(value) == "dontupdate") &&
                !IsBoolean(property.content))
                throw std::runtime_error(origin + ": " + value + " must be a boolean");
        }
    }
}
} // namespace

// Expects the program name plus six paths. A usage error exits with 2 and a failed build with 1,
// so callers can tell them apart.
int main(int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf(stderr,
                     "usage: make_data OUTPUT_DIR STAMP_FILE GAMEDATA PUZZLES DEVICES_XML PARTNER_XML\n");
        return 2;
    }
    try
    {
        const std::filesystem::path out = argv[1];
        // Each source path doubles as the origin in error messages, which gives file:line in the
        // output.
        WriteFile(out / "data" / "gamedata.cfg", TuningTable::Build(ReadFile(argv[3]), argv[3]));

        std::string puzzles;
        // PuzzleList returns bare lines, and the CR LF is added here, one per line including the
        // last.
        for (const std::string& line : PuzzleList::Build(ReadFile(argv[4]), argv[4]))
            puzzles += line + "\r\n";
        WriteFile(out / "data" / "mindbenders.txt", puzzles);

        const std::string devices = ReadFile(argv[5]);
        CheckDevices(XmlSubset::Parse(devices, argv[5]), argv[5]);
        // The checked source text is copied out rather than rebuilt from the tree, so only its
        // line endings change.
        WriteFile(out / "data" / "devices.xml", XmlSubset::WithCrLf(devices));

        const std::string partner = ReadFile(argv[6]);
        CheckPartner(XmlSubset::Parse(partner, argv[6]), argv[6]);
        WriteFile(out / "properties" / "partner.xml", XmlSubset::WithCrLf(partner));

        // The stamp is touched only after all four outputs are written. A failure on a later
        // source leaves the earlier outputs in place but the stamp unchanged.
        std::ofstream stamp(argv[2], std::ios::trunc);
        stamp << "data\n";
        std::printf("make_data: tuning, 100 puzzles, card defaults and partner properties written\n");
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make_data: error: %s\n", e.what());
        return 1;
    }
}
