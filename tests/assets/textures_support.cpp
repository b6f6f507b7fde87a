/*
 * Reads the texture manifest, indexes the image files below the program folder and decodes PNGs
 * for the texture tests. Manifest, TreeEntries, ImageFiles and LanguageImageFiles each build their
 * result once, on first call, and keep it in a function-local static. Key turns backslashed,
 * mixed-case manifest names and real file paths into one lower-case, slash-separated form, and
 * that form is the only thing the manifest and the file index are joined on. LoadTexture goes from
 * a manifest name through ImageFiles to LoadPng, which always hands back four 8-bit channels per
 * pixel.
 */
#include "textures_support.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace texture_test
{
std::string Lower(std::string s)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain char
    // would pass as negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// For example, "Textures\\Gloob-Base" becomes "textures/gloob-base", the same form IndexImages
// builds from file paths once their extension is cut off.
std::string Key(const std::string& name)
{
    std::string k = Lower(name);
    std::replace(k.begin(), k.end(), '\\', '/');
    return k;
}

std::string ProgramDir() { return GLOOB_TEXTURE_PROGRAM_DIR; }

const std::vector<Entry>& Manifest()
{
    // A line needs five fields (name, frames, width, height, kit) and is skipped silently without
    // them. Any words after those are flags: "tinted" and "optional" set their fields and other
    // words are ignored. An unreadable file yields no lines and so an empty list.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> list;
        std::ifstream in(GLOOB_TEXTURE_MANIFEST);
        std::string line;
        while (std::getline(in, line))
        {
            // Lines that are empty, hold only whitespace, or start with '#' after leading blanks
            // are skipped before parsing.
            const size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            std::istringstream fields(line);
            Entry e;
            if (!(fields >> e.name >> e.frames >> e.width >> e.height >> e.kit))
                continue;
            std::string flag;
            while (fields >> flag)
            {
                e.tinted |= flag == "tinted";
                e.optional |= flag == "optional";
            }
            list.push_back(e);
        }
        return list;
    }();
    return entries;
}

// Linear scan in which the first match wins. The pointer is into the static manifest vector and
// stays valid for the rest of the run.
const Entry* Find(const std::string& name)
{
    const std::string key = Key(name);
    for (const Entry& e : Manifest())
        if (Key(e.name) == key)
            return &e;
    return nullptr;
}

const std::vector<std::string>& TreeEntries()
{
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> list;
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path root(ProgramDir());
        // The error code stops the walk at the first failure without throwing, so a missing root
        // gives an empty list.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        {
            // generic_string gives forward slashes on every platform, matching the separator that
            // Key produces.
            const std::string rel = fs::relative(it->path(), root, ec).generic_string();
            // Only entries whose lower-case relative path begins with "textures" are kept, and
            // these include folders as well as files.
            if (Lower(rel).rfind("textures", 0) == 0)
                list.push_back(rel);
        }
        // Sorting makes the order of the list, and of every test message drawn from it, the same
        // from run to run.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return entries;
}

namespace
{
// A folder named like a language ("de", "pt_br" in lower case) holds that
// language's pictures of the folder above it.
bool IsLanguageFolder(const std::string& lowerName)
{
    return (lowerName.size() == 2 || (lowerName.size() == 5 && lowerName[2] == '_')) &&
           std::all_of(lowerName.begin(), lowerName.end(), [](char c) { return c == '_' || (c >= 'a' && c <= 'z'); });
}

// "textures/de/menu.png" -> "textures/menu.png" when the parent is a language folder; else empty.
std::string EnglishPathOf(const std::string& lower)
{
    // Worked case: for "textures/de/menu.png", leaf is the last '/', parent the one before it, the
    // folder between them is "de", and the result is "textures" + "/menu.png". A path with fewer
    // than two slashes gives an empty result.
    const size_t leaf = lower.rfind('/');
    if (leaf == std::string::npos) return {};
    const size_t parent = lower.rfind('/', leaf - 1);
    if (parent == std::string::npos) return {};
    if (!IsLanguageFolder(lower.substr(parent + 1, leaf - parent - 1))) return {};
    return lower.substr(0, parent) + lower.substr(leaf);
}

std::map<std::string, std::vector<std::string>> IndexImages(bool languages)
{
    std::map<std::string, std::vector<std::string>> index;
    for (const std::string& rel : TreeEntries())
    {
        std::string lower = Lower(rel);
        const std::string english = EnglishPathOf(lower);
        // With languages false only paths outside language folders pass. With it true only
        // language paths pass, re-keyed by the English path they stand for.
        if (english.empty() == languages) continue;
        if (languages) lower = english;
        for (const char* ext : {".png", ".gif", ".jpg"})
        {
            const std::string e = ext;
            // The size check demands a name before the extension. Folders and files of other types
            // match none of the three extensions and drop out. Files that share a key, such as
            // menu.png beside menu.gif or two spellings differing in case, collect in one vector
            // so that the tests can see the count.
            if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
                index[lower.substr(0, lower.size() - e.size())].push_back(rel);
        }
    }
    return index;
}
} // namespace

const std::map<std::string, std::vector<std::string>>& LanguageImageFiles()
{
    static const std::map<std::string, std::vector<std::string>> files = IndexImages(true);
    return files;
}

const std::map<std::string, std::vector<std::string>>& ImageFiles()
{
    static const std::map<std::string, std::vector<std::string>> files = IndexImages(false);
    return files;
}

Image LoadPng(const std::string& path)
{
    Image img;
    // The unique_ptr closes the file on every return, including the one after a libpng error.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return img;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return img;
    }
    std::vector<png_bytep> rows;
    // libpng jumps back here on any decode error, and the image then comes back with ok false.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        img.ok = false;
        return img;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    // Bit depth and colour type are taken before any transform, so they describe the file as
    // stored, not the decoded buffer.
    img.bitDepth = png_get_bit_depth(png, info);
    img.colorType = png_get_color_type(png, info);
    // Together these transforms give 8-bit RGBA for every input: palette, low-depth grey and tRNS
    // are expanded, 16 bits are cut to 8, grey is copied to RGB, and an opaque alpha is added when
    // none exists.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    rows.resize(static_cast<size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        rows[static_cast<size_t>(y)] = &img.rgba[static_cast<size_t>(y) * img.width * 4];
    png_read_image(png, rows.data());
    png_read_end(png, info);
    // The tIME chunk is read only after png_read_end, because it may also come after the image
    // data.
    img.hasTime = png_get_valid(png, info, PNG_INFO_tIME) != 0;
    png_destroy_read_struct(&png, &info, nullptr);
    img.ok = true;
    return img;
}

Image LoadTexture(const std::string& name)
{
    const auto& files = ImageFiles();
    auto it = files.find(Key(name));
    // A name with no file, or with more than one file under its key, yields an Image with ok
    // false. Language pictures are never found here, because ImageFiles leaves them out.
    if (it == files.end() || it->second.size() != 1)
        return Image{};
    return LoadPng((std::filesystem::path(ProgramDir()) / it->second.front()).string());
}
} // namespace texture_test
