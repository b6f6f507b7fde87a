// The program's CPU-side picture: a width, a height and 32-bit pixels (bytes
// blue, green, red, alpha in memory, i.e. 0xAARRGGBB little-endian), plus an
// optional block of extra bytes carried with it. Loads itself by name from the
// program's cache format, PNG, GIF or JPEG, merges a greyscale alpha companion,
// resamples, copies regions and serialises itself compactly.
#pragma once

#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class IOBuffer;

class Image
{
public:
    // Empty: -1 x -1, no pixels.
    Image() = default;
    // A cleared image (every pixel 0) of that size.
    Image(int width, int height);
    virtual ~Image() = default;
    Image(const Image& other) = default;
    Image& operator=(const Image& other) = default;

    // Loads by name without extension: "<name>.cached", else "<name>.png", ".gif",
    // ".jpg"; merges the companion alpha image ("<name>_alpha" or `alphaName`).
    // When nothing loads, says "Could not load image: <name>" and stays empty.
    // The language's own picture (see Localized) is taken over the name's.
    bool Load(const std::string& name, const std::string& alphaName = "");
    // Pictures with painted words exist once per language: "Textures\de\Menu"
    // beside "Textures\Menu". Sets the language whose pictures Load prefers
    // (empty or "en": none); set once at start-up, before anything loads.
    static void UseLanguage(const std::string& code);
    // The name of the language's own picture for `name` when there is one, else `name`.
    static std::string Localized(const std::string& name);
    // Whether Load would find a file for `name` (its cache, the picture or its
    // alpha companion), without decoding anything.
    static bool Exists(const std::string& name);
    // Decodes one file by its extension (.png, .gif, .jpg/.jpeg, .cached); false
    // and empty when it is missing or damaged. Shows no message.
    bool LoadFile(const std::string& path);
    // Decoders for data in memory; false and empty on any error.
    bool DecodePNG(const std::vector<uint8_t>& bytes);
    bool DecodeJPEG(const std::vector<uint8_t>& bytes);
    bool DecodeGIF(const std::vector<uint8_t>& bytes);

    // The program's cache file: width, height, pixels, extra length, extra bytes.
    bool LoadCached(const std::string& path);
    // Whether a cache file reads back whole: a sane size in its header and
    // exactly the length that size and its trailing record give. Reads only
    // the header and the record's length.
    static bool CachedFileSound(const std::string& path);
    // A cache file that does not read back is deleted (and logged), so that it
    // is made again from the original picture. Returns whether one was deleted.
    static bool DropDamagedCache(const std::string& path);
    bool SaveCached(const std::string& path) const;
    // Writes the image as an 8-bit RGBA PNG file. Returns success.
    bool SavePNG(const std::string& path) const;

    // Allocates a cleared image (empty for a size of 0 or less).
    void Create(int width, int height);
    // Back to empty, extra data included.
    void Empty();
    // Deep copy of pixels and extra data.
    void Copy(const Image& source);
    // Becomes the region (clipped to the source; cleared where it reaches out) with
    // the source's extra data.
    void CopyRegion(const Image& source, int x, int y, int w, int h);
    // Replaces the extra data.
    void SetExtra(const void* bytes, int length);
    // Resamples to the new size: area-weighted when shrinking, linear when
    // enlarging, each axis on its own. Into `target` when given, else in place.
    void Resize(int newWidth, int newHeight, Image* target = nullptr);
    // The compact run form: width, height, then runs of transparent and visible pixels.
    void Serialize(IOBuffer& buffer) const;
    void Deserialize(IOBuffer& buffer);

    bool IsEmpty() const { return pixels.empty(); }
    int Width() const { return width; }
    int Height() const { return height; }
    // The alpha byte at (x, y); 0 outside the image.
    int AlphaAt(int x, int y) const;
    // The pixel at (x, y); 0 outside.
    uint32_t PixelAt(int x, int y) const;
    void SetPixel(int x, int y, uint32_t value);
    uint32_t* Pixels() { return pixels.empty() ? nullptr : pixels.data(); }
    const uint32_t* Pixels() const { return pixels.empty() ? nullptr : pixels.data(); }
    const std::vector<uint8_t>& Extra() const { return extra; }
    int ExtraLength() const { return int(extra.size()); }

protected:
    int width = -1, height = -1;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> extra;
};
