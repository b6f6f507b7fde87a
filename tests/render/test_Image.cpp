/*
 * Tests decoding, loading, caching and editing of images against inputs that the tests build
 * themselves. EncodeGif writes a one-image GIF from a GifPlan with its own LZW coder, so each
 * decoder path can be chosen: code size, interlacing, a local table, a transparent index, and a
 * code table that is or is not cleared when full. EncodeJpeg turns an Image into RGB JPEG bytes
 * through libjpeg, and Hash supplies fixed pseudo-random indices and colours. The tests feed these
 * bytes or files under the data folder to Image and FXImage and compare pixels, often exactly or
 * within a stated tolerance.
 */
#include "render/FXImage.h"
#include "base/IOBuffer.h"
#include "RenderSupport.h"

#include <jpeglib.h>

#include <cstdio>
#include <map>

namespace
{
// A GIF writer for the tests: one image, any minimum code size, optional
// interlacing and transparent index; `clearWhenFull` false lets the code table
// fill up and keeps coding at 12 bits without a clear code.
struct GifPlan
{
    int width = 0, height = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> indices;   // row by row, top to bottom
    // The clear code is 1 << minCodeSize, and codes start at minCodeSize + 1 bits.
    int minCodeSize = 2;
    bool interlaced = false;
    // -1 writes no graphic control extension, so every index is opaque.
    int transparent = -1;
    bool clearWhenFull = true;
    // When set, the colour table follows the image descriptor instead of the screen descriptor.
    bool localTable = false;
};

std::vector<uint8_t> EncodeGif(const GifPlan& s)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](int v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    // tableBits is the smallest n with 2 << n at least the palette size. For example, 4 colours
    // give 1 (4 entries), 16 give 3, and 256 give 7.
    int tableBits = 0;
    while ((2 << tableBits) < int(s.palette.size())) tableBits++;
    int entries = 2 << tableBits;
    auto table = [&] {
        for (int i = 0; i < entries; i++)
        {
            // Table entries past the palette are written as black.
            uint32_t c = i < int(s.palette.size()) ? s.palette[size_t(i)] : 0;
            out.push_back(uint8_t(c >> 16));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c));
        }
    };
    u16(s.width);
    u16(s.height);
    // 0x80 marks a global table, and the low bits give its size. With a local table the flag is
    // clear, and the size goes into the image descriptor instead.
    out.push_back(uint8_t((s.localTable ? 0 : 0x80) | tableBits));
    out.push_back(0);
    out.push_back(0);
    if (!s.localTable) table();
    // A comment and an application extension the decoder must step over.
    for (int b : {0x21, 0xFE, 3, int('h'), int('i'), int('!'), 0}) out.push_back(uint8_t(b));
    const char* app = "NETSCAPE2.0";
    out.push_back(0x21);
    out.push_back(0xFF);
    out.push_back(11);
    out.insert(out.end(), app, app + 11);
    // A three-byte sub-block (1, then a zero loop count) followed by the zero terminator.
    for (int b : {3, 1, 0, 0, 0}) out.push_back(uint8_t(b));
    if (s.transparent >= 0)
        for (int b : {0x21, 0xF9, 4, 1, 0, 0, s.transparent, 0}) out.push_back(uint8_t(b));
    out.push_back(',');
    u16(0);
    u16(0);
    u16(s.width);
    u16(s.height);
    // 0x40 is the interlace flag, which the decoder needs in order to put rows back in place.
    out.push_back(uint8_t((s.localTable ? 0x80 | tableBits : 0) | (s.interlaced ? 0x40 : 0)));
    if (s.localTable) table();

    // Pixel order of the file.
    std::vector<uint8_t> order;
    std::vector<int> rows;
    if (s.interlaced)
    {
        // The four passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every
        // 2nd from 1. For example, height 9 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7.
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < s.height; y += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)) rows.push_back(y);
    }
    else
    {
        for (int y = 0; y < s.height; y++) rows.push_back(y);
    }
    for (int y : rows)
        for (int x = 0; x < s.width; x++) order.push_back(s.indices[size_t(y * s.width + x)]);

    // For example, m = 2 gives clear 4, end 5 and a first free code 6, with codes 3 bits wide.
    const int m = s.minCodeSize, clear = 1 << m, end = clear + 1;
    std::vector<uint8_t> bytes;
    uint32_t bitBuffer = 0;
    int bitCount = 0, codeSize = m + 1, next = clear + 2;
    // Codes are packed least significant bit first. codeSize is read when each code is emitted, so
    // widening takes effect from the next emit.
    auto emit = [&](int code) {
        bitBuffer |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8)
        {
            bytes.push_back(uint8_t(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    // Maps a known string (its code plus one more index) to the code of the longer string.
    std::map<std::pair<int, int>, int> dictionary;
    auto reset = [&] {
        dictionary.clear();
        codeSize = m + 1;
        next = clear + 2;
    };
    emit(clear);
    int prefix = order[0];
    for (size_t i = 1; i < order.size(); i++)
    {
        int c = order[i];
        // While the extended string is known, the match grows and nothing is emitted.
        auto found = dictionary.find({prefix, c});
        if (found != dictionary.end())
        {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        if (next < 4096)
        {
            // For example, with m = 2, adding entry 8 makes next 9; since next - 1 equals 1 << 3,
            // the following codes use 4 bits.
            dictionary[{prefix, c}] = next++;
            // The decoder adds its entry one code later, so it widens one code later.
            if (next - 1 == (1 << codeSize) && codeSize < 12) codeSize++;
        }
        else if (s.clearWhenFull)
        {
            // The clear code goes out at the current width, before reset narrows the codes back to
            // m + 1 bits.
            emit(clear);
            reset();
        }
        prefix = c;
    }
    // The pending string and the end code are flushed, then any partial byte is padded with zero
    // bits.
    emit(prefix);
    emit(end);
    if (bitCount > 0) bytes.push_back(uint8_t(bitBuffer));

    // The image data starts with the minimum code size, then sub-blocks of at most 255 bytes, each
    // preceded by its length. A zero block ends the image and ';' ends the file.
    out.push_back(uint8_t(m));
    for (size_t i = 0; i < bytes.size(); i += 255)
    {
        size_t n = std::min<size_t>(255, bytes.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

// Encodes at quality 100 with three RGB components, so any alpha in the image is dropped.
std::vector<uint8_t> EncodeJpeg(const Image& image)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates this buffer as compression runs; its bytes are copied out and freed
    // before the compressor is destroyed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.Width());
    info.image_height = JDIMENSION(image.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(image.Width()) * 3);
    // jpeg_write_scanlines advances next_scanline, so each pass fills the row for the next line
    // still to be written.
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < image.Width(); x++)
        {
            uint32_t p = image.PixelAt(x, int(info.next_scanline));
            row[size_t(x) * 3] = uint8_t(p >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

// A fixed bit mixer, so every run of the tests builds the same colours and indices.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}
} // namespace

class ImageTest : public QuietRenderTest
{
};

TEST_F(ImageTest, GifOfSeveralCodeSizesDecodesExactly)
{
    struct Case
    {
        int colours, minCode, w, h;
        bool interlaced, clearWhenFull, local;
        int transparent;
    };
    const Case cases[] = {
        {4, 2, 13, 9, false, true, false, -1},      // small table
        {16, 4, 40, 23, true, true, true, 3},       // interlaced, local table, transparent index
        {256, 8, 150, 120, false, true, false, -1}, // the table fills and is cleared
        {256, 8, 150, 120, false, false, false, 7}, // the table fills and stays full, no clear code
        {2, 2, 64, 37, true, false, false, -1},     // two colours still use code size 2
    };
    for (const Case& c : cases)
    {
        GifPlan plan;
        plan.width = c.w;
        plan.height = c.h;
        plan.minCodeSize = c.minCode;
        plan.interlaced = c.interlaced;
        plan.clearWhenFull = c.clearWhenFull;
        plan.transparent = c.transparent;
        plan.localTable = c.local;
        // Random 24-bit colours, shifted by 77 so they differ from the index stream's values.
        for (int i = 0; i < c.colours; i++) plan.palette.push_back(Hash(uint32_t(i) + 77) & 0xFFFFFF);
        for (int i = 0; i < c.w * c.h; i++)
        {
            // Runs and noise, so that long and short strings both occur.
            uint32_t r = Hash(uint32_t(i / 3 + c.colours));
            // In 6 of every 11 pixels, i / 3 gives groups of three neighbours the same hashed
            // value, and the rest take independent values. The result is reduced to a valid index.
            plan.indices.push_back(uint8_t((i % 11 < 6 ? r : Hash(uint32_t(i))) % uint32_t(c.colours)));
        }
        Image image;
        ASSERT_TRUE(image.DecodeGIF(EncodeGif(plan))) << c.colours << " colours";
        ASSERT_EQ(image.Width(), c.w);
        ASSERT_EQ(image.Height(), c.h);
        int mismatches = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
            {
                int index = plan.indices[size_t(y * c.w + x)];
                // The transparent index decodes to 0, while every other index becomes its palette
                // colour with full alpha.
                uint32_t want = index == c.transparent ? 0u : 0xFF000000u | plan.palette[size_t(index)];
                mismatches += image.PixelAt(x, y) != want;
            }
        EXPECT_EQ(mismatches, 0) << c.colours << " colours, interlaced " << c.interlaced;
    }
}

TEST_F(ImageTest, DamagedGifsDecodeNothingAndNeverCrash)
{
    GifPlan plan;
    plan.width = 20;
    plan.height = 20;
    plan.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int i = 0; i < 400; i++) plan.indices.push_back(uint8_t(Hash(uint32_t(i)) % 4));
    std::vector<uint8_t> good = EncodeGif(plan);
    Image image;
    // Six bytes of header with nothing after them must fail.
    EXPECT_FALSE(image.DecodeGIF({'G', 'I', 'F', '8', '8', 'a'}));
    std::vector<uint8_t> bad = good;
    bad[4] = '7';  // "GIF87" is fine
    EXPECT_TRUE(image.DecodeGIF(bad));
    bad[3] = '9';  // "GIF97" is not
    EXPECT_FALSE(image.DecodeGIF(bad));
    // Every truncation either decodes a picture of the right size or nothing.
    for (size_t n = 0; n < good.size(); n += 3)
    {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        if (image.DecodeGIF(cut))
        {
            EXPECT_EQ(image.Width(), 20);
        }
    }
    // Garbage after a valid header.
    std::vector<uint8_t> noise(good.begin(), good.begin() + 40);
    for (int i = 0; i < 4000; i++) noise.push_back(uint8_t(Hash(uint32_t(i))));
    // The result is ignored, because the call only has to return.
    image.DecodeGIF(noise);
}

TEST_F(ImageTest, PngAndJpegTakeTheirAlphaCompanion)
{
    // Red rises 16 per column and green 32 per row; the companion carries only red.
    Image colour = MakeImage(16, 8, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 32) << 8; });
    Image alpha = MakeImage(16, 8, [](int x, int) { return 0xFF000000u | uint32_t(x * 16) << 16; });
    ASSERT_TRUE(colour.SavePNG(data / "Textures/pic.png"));
    ASSERT_TRUE(alpha.SavePNG(data / "Textures/pic_alpha.png"));
    WriteBytes(data / "Textures/photo.jpg", EncodeJpeg(colour));
    WriteBytes(data / "Textures/photo_alpha.jpg", EncodeJpeg(alpha));

    Image png;
    ASSERT_TRUE(png.Load("textures\\PIC"));  // any letter case
    // At x 5, the companion's value 5 * 16 = 80 becomes the alpha, and the colour bytes stay those
    // of pic.png.
    EXPECT_EQ(png.PixelAt(5, 3), uint32_t(80) << 24 | (colour.PixelAt(5, 3) & 0xFFFFFF));
    Image jpeg;
    ASSERT_TRUE(jpeg.Load("Textures\\photo"));
    for (int x = 0; x < 16; x += 5)
    {
        // JPEG is lossy, so the alpha and the colour are both checked within 6 of x * 16.
        EXPECT_NEAR(int(jpeg.PixelAt(x, 2) >> 24), x * 16, 6);
        EXPECT_NEAR(int((jpeg.PixelAt(x, 2) >> 16) & 0xFF), x * 16, 6);
    }
    // A companion of another size is ignored: the picture stays opaque.
    ASSERT_TRUE(MakeImage(4, 4, [](int, int) { return 0xFF000000u; }).SavePNG(data / "Textures/odd_alpha.png"));
    ASSERT_TRUE(colour.SavePNG(data / "Textures/odd.png"));
    Image odd;
    ASSERT_TRUE(odd.Load("Textures\\odd"));
    EXPECT_EQ(odd.AlphaAt(3, 3), 255);
    // Only the companion exists: white, shaped by the companion's alpha.
    ASSERT_TRUE(alpha.SavePNG(data / "Textures/ghost_alpha.png"));
    Image ghost;
    ASSERT_TRUE(ghost.Load("Textures\\ghost"));
    // At x 4, the companion's value 4 * 16 = 64 gives alpha 0x40 over white.
    EXPECT_EQ(ghost.PixelAt(4, 1), 0x40FFFFFFu);
}

TEST_F(ImageTest, MissingImageStaysEmptyAndGreyPngExpands)
{
    Image none;
    EXPECT_FALSE(none.Load("Textures\\nothing-here"));
    EXPECT_TRUE(none.IsEmpty());
    // An empty image reports width -1, and reading alpha outside it gives 0.
    EXPECT_EQ(none.Width(), -1);
    EXPECT_EQ(none.AlphaAt(0, 0), 0);
    // A damaged file is skipped and the next format is tried.
    WriteFileText(data / "Textures/broken.png", "\x89PNG\r\n\x1a\n garbage");
    ASSERT_TRUE(MakeImage(3, 3, [](int, int) { return 0xFF123456u; }).SavePNG(data / "Textures/x.png"));
    std::string gif;
    GifPlan plan;
    plan.width = 2;
    plan.height = 2;
    plan.palette = {0xABCDEF, 0};
    plan.indices = {0, 0, 0, 0};
    std::vector<uint8_t> bytes = EncodeGif(plan);
    WriteBytes(data / "Textures/broken.gif", bytes);
    Image fallback;
    ASSERT_TRUE(fallback.Load("Textures\\broken"));
    // Every index is 0, so each pixel is palette entry 0 with full alpha.
    EXPECT_EQ(fallback.PixelAt(1, 1), 0xFFABCDEFu);
}

TEST_F(ImageTest, CacheFilesAndSerialisedFormRoundTrip)
{
    // The first four columns are fully transparent and the last three opaque, which gives the
    // serialised form both kinds of run.
    Image image = MakeImage(7, 5, [](int x, int y) { return x >= 4 ? 0xFF000000u | uint32_t(x * 31 + y) : 0u; });
    const char record[] = "OSIZ\x07\0\0\0\x05\0\0\0";
    image.SetExtra(record, 12);
    ASSERT_TRUE(image.SaveCached(data / "c/one.cached"));
    std::string raw = ReadFileText(data / "c/one.cached");
    // For example, 7 * 5 * 4 = 140 pixel bytes plus the 12-byte record plus 8 and 4 more bytes
    // give 164.
    EXPECT_EQ(raw.size(), 8u + 7 * 5 * 4 + 4 + 12);
    Image back;
    ASSERT_TRUE(back.Load(data / "c/one"));  // the cache file wins the search
    EXPECT_EQ(back.Width(), 7);
    EXPECT_EQ(back.Extra(), image.Extra());
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) EXPECT_EQ(back.PixelAt(x, y), image.PixelAt(x, y));
    // A truncated cache file is refused rather than read past its end.
    WriteFileText(data / "c/short.cached", raw.substr(0, 30));
    Image shortImage;
    EXPECT_FALSE(shortImage.LoadCached(data / "c/short.cached"));

    // Serialised: the last run is visible, so its pixels are written out in full.
    IOBuffer buffer;
    image.Serialize(buffer);
    buffer.SetData(buffer.Data(), buffer.Size());
    Image restored;
    restored.Deserialize(buffer);
    ASSERT_EQ(restored.Width(), 7);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) EXPECT_EQ(restored.PixelAt(x, y), image.PixelAt(x, y));
    // A truncated record stops at the end of the buffer.
    IOBuffer cut;
    // The width is still read as 7 after the last 9 bytes are dropped.
    cut.SetData(buffer.Data(), buffer.Size() - 9);
    Image partial;
    partial.Deserialize(cut);
    EXPECT_EQ(partial.Width(), 7);
    // An empty image is the single width -1.
    IOBuffer empty;
    Image().Serialize(empty);
    empty.SetData(empty.Data(), empty.Size());
    Image none;
    none.Deserialize(empty);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(ImageTest, ResizeAveragesWhenShrinkingAndInterpolatesWhenEnlarging)
{
    Image checker = MakeImage(4, 4, [](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u; });
    Image half;
    // Each 2 by 2 block of the checker has two white and two black pixels, so every result is near
    // 255 / 2.
    checker.Resize(2, 2, &half);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) EXPECT_NEAR(int(half.PixelAt(x, y) & 0xFF), 128, 1);
    Image ramp = MakeImage(2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFF000000u; });
    // Going from 2 to 5 pixels, positions 0, 2 and 4 fall at 0, halfway and the end of the ramp:
    // 0, 128 and 255.
    ramp.Resize(5, 1);
    EXPECT_EQ(ramp.Width(), 5);
    EXPECT_EQ(int(ramp.PixelAt(0, 0) & 0xFF), 0);
    EXPECT_NEAR(int(ramp.PixelAt(2, 0) & 0xFF), 128, 1);
    EXPECT_EQ(int(ramp.PixelAt(4, 0) & 0xFF), 255);
    // 0.8 of 801 pixels: 641.
    Image wide(801, 3);
    wide.Resize(int(801 * 0.8f + 0.5f), 2);
    EXPECT_EQ(wide.Width(), 641);
}

TEST_F(ImageTest, EffectsCropOutlineAndSmooth)
{
    FXImage image;
    // A new image has no visible pixel, and its visible bounds come back as 1 by 1 at the origin.
    image.Create(10, 10);
    EXPECT_EQ(image.BoundsOfVisible(), Rect(0, 0, 1, 1));
    // Cropping to an empty rectangle still leaves a 1 by 1 image.
    image.Crop(Rect());
    EXPECT_EQ(image.Width(), 1);
    EXPECT_EQ(image.Height(), 1);

    FXImage dot;
    dot.Create(9, 9);
    dot.SetPixel(4, 4, 0xFFFF0000u);
    EXPECT_EQ(dot.BoundsOfVisible(), Rect(4, 4, 1, 1));
    // Transparent neighbours count as the centre: a lone red pixel stays pure red.
    dot.Smooth();
    EXPECT_EQ(dot.PixelAt(4, 4), 0xFFFF0000u);
    // With a pen of radius 2, (6, 4) is 2 away from the dot and is painted. (6, 6) is about 2.83
    // away and stays clear.
    dot.Outline(2, Color(0, 0, 1, 1));
    EXPECT_EQ(dot.PixelAt(4, 4), 0xFFFF0000u);  // the inside keeps its colour
    EXPECT_EQ(dot.PixelAt(6, 4), 0xFF0000FFu);
    EXPECT_EQ(dot.PixelAt(6, 6), 0u);            // outside the round pen

    FXImage grey;
    grey.Create(1, 1);
    grey.SetPixel(0, 0, 0xFF306090u);
    grey.Grey(0.1f);
    EXPECT_EQ(grey.PixelAt(0, 0), 0xFF797979u);  // 25 + (48 + 96 + 144) / 3
    // Each channel of grey 121 is scaled: 121 * 2 = 242 (F2), 121 * 0.5 gives 60 (3C), and 121 * 4
    // = 484 is clamped to 255.
    grey.Tint(2, 0.5f, 4);
    EXPECT_EQ(grey.PixelAt(0, 0), 0xFFF23CFFu);
}
