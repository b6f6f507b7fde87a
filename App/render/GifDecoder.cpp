#include "render/GifDecoder.h"

#include <cstring>

namespace
{
// Bytes of the file with bounds: reads past the end give 0 and set `ended`.
struct Reader
{
    const uint8_t* data;
    size_t size, pos = 0;
    bool ended = false;

    uint8_t Byte()
    {
        if (pos >= size)
        {
            ended = true;
            return 0;
        }
        return data[pos++];
    }
    int U16()
    {
        int lo = Byte();
        return lo | (Byte() << 8);
    }
    void Skip(size_t n)
    {
        if (size - pos < n)
        {
            pos = size;
            ended = true;
        }
        else pos += n;
    }
    // Skips data sub-blocks up to the zero-length one.
    void SkipSubBlocks()
    {
        for (;;)
        {
            uint8_t n = Byte();
            if (n == 0 || ended) return;
            Skip(n);
        }
    }
};

void ReadPalette(Reader& in, int count, uint32_t* palette)
{
    for (int i = 0; i < count; i++)
    {
        uint32_t r = in.Byte(), g = in.Byte(), b = in.Byte();
        palette[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// Codes of the LZW stream, least significant bit first, from data sub-blocks.
struct CodeReader
{
    Reader& in;
    int blockLeft = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    bool done = false;

    explicit CodeReader(Reader& r) : in(r) {}
    // -1 when the data ends.
    int Next(int size)
    {
        while (bitCount < size)
        {
            if (blockLeft == 0)
            {
                if (done) return -1;
                blockLeft = in.Byte();
                if (blockLeft == 0 || in.ended)
                {
                    done = true;
                    return -1;
                }
            }
            uint8_t b = in.Byte();
            if (in.ended)
            {
                done = true;
                return -1;
            }
            blockLeft--;
            bits |= uint32_t(b) << bitCount;
            bitCount += 8;
        }
        int code = int(bits & ((1u << size) - 1));
        bits >>= size;
        bitCount -= size;
        return code;
    }
    // Skips what is left of this image's data.
    void Finish()
    {
        if (done) return;
        if (blockLeft > 0) in.Skip(size_t(blockLeft));
        in.SkipSubBlocks();
        done = true;
    }
};

// Places decoded indices row by row, in interlaced order when asked.
struct PixelSink
{
    uint32_t* pixels;
    int width, height;
    const uint32_t* palette;
    int transparent;
    bool interlaced;
    int x = 0, y = 0, pass = 0;

    void Put(uint8_t index)
    {
        if (y >= height) return;
        pixels[size_t(y) * size_t(width) + size_t(x)] = int(index) == transparent ? 0u : palette[index];
        if (++x < width) return;
        x = 0;
        if (!interlaced)
        {
            y++;
            return;
        }
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        y += kStep[pass];
        while (y >= height && pass < 3)
        {
            pass++;
            y = kStart[pass];
        }
    }
};
} // namespace

bool GifDecoder::Decode(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint32_t>& pixels)
{
    width = height = 0;
    pixels.clear();
    if (!data || size < 6 || (std::memcmp(data, "GIF87", 5) != 0 && std::memcmp(data, "GIF89", 5) != 0)) return false;
    Reader in{data, size};
    in.Skip(6);
    in.U16();  // the logical screen's size is not the picture's
    in.U16();
    uint8_t flags = in.Byte();
    in.Byte();  // background index
    in.Byte();  // aspect
    uint32_t globalPalette[256];
    for (uint32_t& c : globalPalette) c = 0xFF000000u;
    int globalCount = 2 << (flags & 7);
    if (flags & 0x80) ReadPalette(in, globalCount, globalPalette);

    int transparent = -1;
    bool any = false;
    static thread_local uint16_t prefix[4096];
    static thread_local uint8_t suffix[4096];
    static thread_local uint8_t stack[4097];

    while (!in.ended)
    {
        uint8_t block = in.Byte();
        if (in.ended || block == ';') break;
        if (block == '!')
        {
            uint8_t label = in.Byte();
            if (label == 0xF9)
            {
                // Graphic control: packed flags, delay (2 bytes), transparent index.
                uint8_t first[4] = {0, 0, 0, 0};
                int got = 0;
                for (;;)
                {
                    uint8_t n = in.Byte();
                    if (n == 0 || in.ended) break;
                    for (int i = 0; i < n; i++)
                    {
                        uint8_t b = in.Byte();
                        if (got < 4) first[got++] = b;
                    }
                }
                if (got >= 4 && (first[0] & 1)) transparent = first[3];
            }
            else
            {
                // Comments, application data (looping) and unknown extensions are not used.
                in.SkipSubBlocks();
            }
            continue;
        }
        if (block != ',') break;  // not a GIF block: the file is damaged

        in.U16();  // left
        in.U16();  // top
        int w = in.U16(), h = in.U16();
        uint8_t imageFlags = in.Byte();
        // A picture larger than any the game uses (16 million pixels) is refused
        // before its memory is taken: a few bytes of header could ask for gigabytes.
        if (w == 0 || h == 0 || in.ended || size_t(w) * size_t(h) > (size_t(1) << 24)) break;
        uint32_t localPalette[256];
        const uint32_t* palette = globalPalette;
        if (imageFlags & 0x80)
        {
            for (uint32_t& c : localPalette) c = 0xFF000000u;
            ReadPalette(in, 2 << (imageFlags & 7), localPalette);
            palette = localPalette;
        }
        bool interlaced = (imageFlags & 0x40) != 0;

        int minimum = in.Byte();
        if (in.ended || minimum < 1 || minimum > 11) break;
        std::vector<uint32_t> picture(size_t(w) * size_t(h), 0);
        PixelSink sink{picture.data(), w, h, palette, transparent, interlaced};

        const int clear = 1 << minimum, end = clear + 1;
        int codeSize = minimum + 1, next = clear + 2, previous = -1;
        uint8_t firstChar = 0;
        for (int i = 0; i < clear; i++)
        {
            prefix[i] = 0;
            suffix[i] = uint8_t(i);
        }
        CodeReader codes(in);
        for (;;)
        {
            int code = codes.Next(codeSize);
            if (code < 0 || code == end) break;
            if (code == clear)
            {
                codeSize = minimum + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code > next) break;
            if (previous < 0)
            {
                if (code >= clear) break;  // a first code must be a root
                sink.Put(suffix[code]);
                previous = code;
                firstChar = suffix[code];
                continue;
            }
            int depth = 0, walk = code;
            if (code == next)
            {
                // Not yet in the table: the previous string plus its own first character.
                stack[depth++] = firstChar;
                walk = previous;
            }
            while (walk >= clear && depth < 4096)
            {
                stack[depth++] = suffix[walk];
                walk = prefix[walk];
            }
            stack[depth++] = suffix[walk];
            firstChar = suffix[walk];
            while (depth > 0) sink.Put(stack[--depth]);
            if (next < 4096)
            {
                prefix[next] = uint16_t(previous);
                suffix[next] = firstChar;
                next++;
                if (next == (1 << codeSize) && codeSize < 12) codeSize++;
            }
            previous = code;
        }
        codes.Finish();
        width = w;
        height = h;
        pixels.swap(picture);
        any = true;
    }
    return any;
}
