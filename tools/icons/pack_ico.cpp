// Packs the painted icon's PNG files into one Windows icon file (.ico), the
// form the Windows executable, its installer and its shortcuts show.
//
//   pack_ico OUTPUT.ico SIZE=FILE.png [SIZE=FILE.png ...]
//
// Each picture is stored as the PNG it is (icon files hold PNG pictures since
// Windows Vista), so nothing is converted or lost. SIZE is the picture's side
// in pixels, 1 to 256; the PNG's own header must agree with it. Exits non-zero
// with a message when an input cannot be read or is not such a PNG, and writes
// nothing then.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Picture
{
    int size = 0;
    std::vector<uint8_t> png;
};

uint32_t BigEndian32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

bool ReadPicture(const std::string& argument, Picture& picture, std::string& problem)
{
    size_t eq = argument.find('=');
    if (eq == std::string::npos || eq == 0)
    {
        problem = "expected SIZE=FILE.png, got \"" + argument + "\"";
        return false;
    }
    char* end = nullptr;
    long size = std::strtol(argument.c_str(), &end, 10);
    if (end != argument.c_str() + eq || size < 1 || size > 256)
    {
        problem = "the size in \"" + argument + "\" is not a number from 1 to 256";
        return false;
    }
    const std::string path = argument.substr(eq + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        problem = "cannot read " + path;
        return false;
    }
    picture.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (picture.png.size() < 24 || std::memcmp(picture.png.data(), kSignature, 8) != 0 ||
        std::memcmp(picture.png.data() + 12, "IHDR", 4) != 0)
    {
        problem = path + " is not a PNG file";
        return false;
    }
    uint32_t width = BigEndian32(picture.png.data() + 16), height = BigEndian32(picture.png.data() + 20);
    if (width != uint32_t(size) || height != uint32_t(size))
    {
        problem = path + " is " + std::to_string(width) + "x" + std::to_string(height) + ", not " +
                  std::to_string(size) + "x" + std::to_string(size);
        return false;
    }
    picture.size = int(size);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: pack_ico OUTPUT.ico SIZE=FILE.png [SIZE=FILE.png ...]\n");
        return 2;
    }
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; i++)
    {
        Picture picture;
        std::string problem;
        if (!ReadPicture(argv[i], picture, problem))
        {
            std::fprintf(stderr, "pack_ico: %s\n", problem.c_str());
            return 1;
        }
        pictures.push_back(std::move(picture));
    }
    // ICONDIR, one ICONDIRENTRY per picture, then the pictures.
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, uint32_t(pictures.size()));
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (const Picture& p : pictures)
    {
        out.push_back(uint8_t(p.size == 256 ? 0 : p.size));  // 0 stands for 256
        out.push_back(uint8_t(p.size == 256 ? 0 : p.size));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        Put16(out, 1);     // colour planes
        Put16(out, 32);    // bits per pixel
        Put32(out, uint32_t(p.png.size()));
        Put32(out, offset);
        offset += uint32_t(p.png.size());
    }
    for (const Picture& p : pictures) out.insert(out.end(), p.png.begin(), p.png.end());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "pack_ico: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
