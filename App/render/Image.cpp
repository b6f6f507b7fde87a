/*
 * Holds a picture as rows of 32-bit pixels (alpha in the top byte, then red, green, blue) with a
 * block of extra bytes. It moves pictures between image files, a cache format, a run-length
 * serialised form and other sizes. Load resolves a per-language name and prefers a .cached file,
 * then decodes PNG, GIF or JPEG through libpng, the GIF decoder and libjpeg, and takes alpha from
 * a same-sized "_alpha" companion. SaveCached, LoadCached and CachedFileSound share one layout:
 * width, height, raw pixels, then a length and that many extra bytes. An empty picture has width
 * and height -1 and no pixels; the loaders empty it first, so a failed load leaves it empty.
 */
#include "render/Image.h"

#include "base/ResourceHost.h"

#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "render/GifDecoder.h"
#include "base/IOBuffer.h"
#include "Platform.h"

#include <mutex>
#include <map>
#include <jpeglib.h>  // Required for: JPEG decompression (libjpeg)
#include <png.h>      // Required for: PNG reading and writing (libpng)

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>

namespace
{
// Larger pictures are treated as damaged files rather than allocated.
constexpr int kMaxSide = 16384;
// No picture of the game comes near this many pixels (64 MB decoded); a header
// that asks for more is refused before the memory is taken.
constexpr size_t kMaxPixels = size_t(1) << 24;

// Text shorter than the suffix never matches; the comparison ignores case.
bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return text.size() >= n && EqualsNoCase(text.substr(text.size() - n), suffix);
}

// ---- PNG ----
struct PngSource
{
    // Reader state for libpng: the whole file in memory and the offset of the next byte to hand
    // out.
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

// A request for more bytes than remain raises a png error, which jumps out of ReadPng instead of
// returning here.
void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->bytes->size() - src->pos < count) png_error(png, "truncated");
    std::memcpy(out, src->bytes->data() + src->pos, count);
    src->pos += count;
}

// libpng's error handler must not return: it jumps to the setjmp of the read or write in progress,
// whose branch frees libpng's structures. Warnings are dropped.
void PngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void PngWarning(png_structp, png_const_charp) {}

// Encoded bytes collect in memory, so SavePNG writes the file only after encoding has succeeded.
void PngWrite(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
void PngFlush(png_structp) {}

// Decodes into `out`; the image is only touched through the pointer, which stays
// valid across the error jump.
bool ReadPng(const std::vector<uint8_t>& bytes, Image* out)
{
    // The 8-byte PNG signature is checked before libpng is set up.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{&bytes, 0};
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        out->Empty();
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // 16384 x 1024 is 16,777,216 pixels, exactly the limit, and passes; 16384 x 1025 is refused.
    // png_error jumps to the handler above, which empties the image.
    if (w == 0 || h == 0 || w > png_uint_32(kMaxSide) || h > png_uint_32(kMaxSide) || size_t(w) * h > kMaxPixels)
        png_error(png, "size");
    int colorType = png_get_color_type(png, info);
    // Palettes, low bit depths and transparency chunks to full bytes; 16-bit
    // channels reduced to 8; grey to RGB; an opaque filler; BGR order.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    // Interlaced files need several passes; each pass reads every row again into the same pixels,
    // and libpng fills in that pass's part.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms a row must be exactly 4 bytes per pixel, the layout of Pixels();
    // anything else is refused before the image is sized.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "format");
    out->Create(int(w), int(h));
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 y = 0; y < h; y++)
            png_read_row(png, reinterpret_cast<png_bytep>(out->Pixels() + size_t(y) * w), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- JPEG ----
struct JpegError
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

// error_exit must not return. The cast back to JpegError works because base is its first member
// and info->err points at it.
void JpegExit(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegMessage(j_common_ptr) {}

bool ReadJpeg(const std::vector<uint8_t>& bytes, Image* out)
{
    // Files not starting with the FF D8 marker are refused before libjpeg is set up.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    jpeg_decompress_struct info;
    JpegError error;
    // Made before the jump point: a decoding error jumps back over everything
    // made after it, whose memory would then never be freed.
    std::vector<uint8_t> line;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegExit;
    error.base.output_message = JpegMessage;
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        out->Empty();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Grey pictures come out as RGB too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Once decompression starts the output size is known. Output that is not three-component RGB,
    // zero-sized, or wider or taller than 16384 is refused.
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0 ||
        info.output_width > JDIMENSION(kMaxSide) || info.output_height > JDIMENSION(kMaxSide))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    int w = int(info.output_width);
    if (size_t(w) * size_t(info.output_height) > kMaxPixels)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->Create(w, int(info.output_height));
    line.resize(size_t(w) * 3);
    // Each packed RGB line becomes opaque pixels. If libjpeg delivers no line the loop stops, and
    // the rows not reached stay zero.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = line.data();
        int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        uint32_t* dst = out->Pixels() + size_t(y) * size_t(w);
        for (int x = 0; x < w; x++)
            dst[x] = 0xFF000000u | (uint32_t(line[size_t(x) * 3]) << 16) | (uint32_t(line[size_t(x) * 3 + 1]) << 8) |
                     line[size_t(x) * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// A name containing "_alpha" anywhere counts as a companion picture.
bool HasAlphaTag(const std::string& name) { return name.find("_alpha") != std::string::npos; }
} // namespace

Image::Image(int w, int h) { Create(w, h); }

// A non-positive size empties the picture. Otherwise pixels start as 0, which is transparent
// black; extra bytes are cleared in both cases.
void Image::Create(int w, int h)
{
    extra.clear();
    if (w <= 0 || h <= 0)
    {
        Empty();
        return;
    }
    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h), 0);
}

// shrink_to_fit returns the pixel memory rather than only dropping the count.
void Image::Empty()
{
    width = height = -1;
    pixels.clear();
    pixels.shrink_to_fit();
    extra.clear();
}

// Reads outside the picture, or from an empty one, give 0; SetPixel ignores such writes.
int Image::AlphaAt(int x, int y) const
{
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return int(pixels[size_t(y) * size_t(width) + size_t(x)] >> 24);
}

uint32_t Image::PixelAt(int x, int y) const
{
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

void Image::SetPixel(int x, int y, uint32_t value)
{
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[size_t(y) * size_t(width) + size_t(x)] = value;
}

void Image::Copy(const Image& source)
{
    if (&source == this) return;
    *this = source;
}

// The region is built in a separate Image, so source may be this picture itself. Parts outside the
// source read as 0: copying 4 x 4 from (-2, 0) leaves the first two columns transparent black. The
// source's extra bytes come along even when w or h is not positive and the result is empty.
void Image::CopyRegion(const Image& source, int x, int y, int w, int h)
{
    Image region;
    region.Create(w, h);
    if (!region.IsEmpty())
    {
        for (int row = 0; row < h; row++)
            for (int col = 0; col < w; col++)
                region.pixels[size_t(row) * size_t(w) + size_t(col)] = source.PixelAt(x + col, y + row);
    }
    region.extra = source.extra;
    *this = std::move(region);
}

// A null pointer or a non-positive length leaves no extra bytes.
void Image::SetExtra(const void* bytes, int length)
{
    extra.clear();
    if (bytes && length > 0)
        extra.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

// ---------------------------------------------------------------- loading

bool Image::DecodePNG(const std::vector<uint8_t>& bytes)
{
    Empty();
    return ReadPng(bytes, this);
}

bool Image::DecodeJPEG(const std::vector<uint8_t>& bytes)
{
    Empty();
    return ReadJpeg(bytes, this);
}

// The decoder's size and pixels are taken as given and swapped in without a copy.
bool Image::DecodeGIF(const std::vector<uint8_t>& bytes)
{
    Empty();
    int w = 0, h = 0;
    std::vector<uint32_t> decoded;
    if (!GifDecoder::Decode(bytes.data(), bytes.size(), w, h, decoded)) return false;
    width = w;
    height = h;
    pixels.swap(decoded);
    return true;
}

// The extension picks the decoder, ignoring case. Any other extension fails and is logged like an
// undecodable file; a .cached path goes to LoadCached and is not logged.
bool Image::LoadFile(const std::string& path)
{
    Empty();
    if (EndsWithNoCase(path, ".cached")) return LoadCached(path);
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return false;
    bool ok = false;
    if (EndsWithNoCase(path, ".png")) ok = DecodePNG(bytes);
    else if (EndsWithNoCase(path, ".gif")) ok = DecodeGIF(bytes);
    else if (EndsWithNoCase(path, ".jpg") || EndsWithNoCase(path, ".jpeg")) ok = DecodeJPEG(bytes);
    if (!ok) gLog.Write("Could not decode image file: %s", path.c_str());
    return ok;
}

// An alpha companion alone counts too, since Load can build a picture from it.
bool Image::Exists(const std::string& name)
{
    for (const char* suffix : {".cached", ".png", ".gif", ".jpg", "_alpha.png", "_alpha.gif", "_alpha.jpg"})
        if (platform::PathExists(name + suffix)) return true;
    return false;
}

namespace
{
// The picture language and the memo of resolved names, shared by all callers and guarded by
// localizedMutex.
std::mutex localizedMutex;
std::string pictureLanguage;
std::map<std::string, std::string> localizedNames;
} // namespace

void Image::UseLanguage(const std::string& code)
{
    std::lock_guard<std::mutex> guard(localizedMutex);
    // "en" is stored as empty text, which Localized treats as no localisation; the memo is cleared
    // because its answers belong to the old language.
    pictureLanguage = code == "en" ? std::string() : code;
    localizedNames.clear();
}

// With language "de", "gfx\\title" becomes "gfx\\de\\title" when a .png, .gif or .jpg of that name
// exists, and otherwise stays as it is. Names without a slash are never changed. Every answer,
// found or not, is memoised, so files added later are seen only after UseLanguage.
std::string Image::Localized(const std::string& name)
{
    std::lock_guard<std::mutex> guard(localizedMutex);
    if (pictureLanguage.empty()) return name;
    const auto known = localizedNames.find(name);
    if (known != localizedNames.end()) return known->second;
    const size_t slash = name.find_last_of("\\/");
    std::string result = name;
    if (slash != std::string::npos)
    {
        const std::string candidate = name.substr(0, slash + 1) + pictureLanguage + "\\" + name.substr(slash + 1);
        for (const char* suffix : {".png", ".gif", ".jpg"})
            if (platform::PathExists(candidate + suffix)) result = candidate;
    }
    localizedNames[name] = result;
    return result;
}

// Order: the .cached file, then the name's PNG, GIF and JPEG, then the "_alpha" files alone. The
// first that decodes wins.
bool Image::Load(const std::string& requested, const std::string& alphaName)
{
    Empty();
    const std::string name = Localized(requested);
    String cached = String::Format("%s.cached", name.c_str());
    if (platform::PathExists(cached))
    {
        if (LoadCached(cached)) return true;
        // A damaged entry of the data folder's cache is never read again: its
        // maker puts a new one in its place. Files of the program stay as they are.
        std::string cacheFolder = platform::ResolvePath(DataPath("cached")) + "/";
        if (!GetDataFolder().empty() && platform::ResolvePath(cached).rfind(cacheFolder, 0) == 0)
        {
            gLog.Write("Cached picture %s does not read back; deleted", ShownPath(cached).c_str());
            platform::RemoveFile(cached);
        }
    }

    bool ok = LoadFile(String::Format("%s.png", name.c_str())) || LoadFile(String::Format("%s.gif", name.c_str())) ||
              LoadFile(String::Format("%s.jpg", name.c_str()));
    if (!ok)
    {
        // A companion name with no file fails quietly here, so a missing "_alpha" picture never
        // reaches ReportLoadFailure.
        if (HasAlphaTag(name)) return false;
        ok = LoadFile(String::Format("%s_alpha.png", name.c_str())) ||
             LoadFile(String::Format("%s_alpha.gif", name.c_str())) ||
             LoadFile(String::Format("%s_alpha.jpg", name.c_str()));
        if (!ok)
        {
            String text = String::Format("Could not load image: %s", name.c_str());
            ReportLoadFailure(text, "Image Load Error");
            return false;
        }
        // Only the companion exists: a white picture that its alpha shapes below.
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    }
    // The companion goes through Load itself; the default name carries "_alpha", so it looks for
    // no companion of its own. Its red channel becomes this picture's alpha: a companion pixel
    // 0xFF804020 gives alpha 0x80. A companion of another size is ignored.
    if (!HasAlphaTag(name))
    {
        Image companion;
        companion.Load(alphaName.empty() ? String::Format("%s_alpha", name.c_str()) : String(alphaName));
        if (!companion.IsEmpty() && companion.width == width && companion.height == height)
        {
            for (size_t i = 0; i < pixels.size(); i++)
                pixels[i] = (pixels[i] & 0x00FFFFFFu) | ((companion.pixels[i] & 0x00FF0000u) << 8);
        }
    }
    return true;
}

// ---------------------------------------------------------------- cache format

bool Image::LoadCached(const std::string& path)
{
    // A 2 x 3 picture needs at least 8 + 24 + 4 = 36 bytes. An extra length running past the end
    // empties the picture again.
    Empty();
    IOBuffer in;
    if (!in.LoadFromFile(path) || in.Size() < 12) return false;
    int w = in.ReadInt(), h = in.ReadInt();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || size_t(w) * size_t(h) > kMaxPixels) return false;
    // A short or damaged file is refused instead of read past its end.
    int64_t need = 8 + int64_t(w) * int64_t(h) * 4 + 4;
    if (int64_t(in.Size()) < need) return false;
    Create(w, h);
    in.ReadBytes(pixels.data(), w * h * 4);
    int length = in.ReadInt();
    if (length < 0 || int64_t(in.Size()) - in.Position() < length)
    {
        Empty();
        return false;
    }
    extra.resize(size_t(length));
    if (length > 0) in.ReadBytes(extra.data(), length);
    return true;
}

// Checks a cache file without reading its pixels, reading integers low byte first. The size must
// be in range and the file must end exactly after the extra bytes: 2 x 3 with 5 extra bytes must
// be 8 + 24 + 4 + 5 = 41 bytes, and 40 or 42 counts as damaged.
bool Image::CachedFileSound(const std::string& path)
{
    long long size = platform::FileSize(path);
    if (size < 12) return false;
    std::ifstream in(platform::ResolvePath(path), std::ios::binary);
    auto readInt = [&](int32_t& value) {
        uint8_t b[4] = {};
        if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
        value = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
        return true;
    };
    int32_t w = 0, h = 0, length = 0;
    if (!readInt(w) || !readInt(h)) return false;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || size_t(w) * size_t(h) > kMaxPixels) return false;
    long long lengthAt = 8 + (long long)w * h * 4;
    if (size < lengthAt + 4) return false;
    in.seekg(std::streamoff(lengthAt));
    if (!readInt(length) || length < 0) return false;
    return size == lengthAt + 4 + length;
}

// Returns true only when a damaged file was found and removed; a missing or sound file gives
// false.
bool Image::DropDamagedCache(const std::string& path)
{
    if (!platform::PathExists(path) || CachedFileSound(path)) return false;
    gLog.Write("Cached picture %s does not read back; it is made again", ShownPath(path).c_str());
    return platform::RemoveFile(path);
}

// Empty pictures are not cached; the layout is the one LoadCached reads.
bool Image::SaveCached(const std::string& path) const
{
    if (IsEmpty()) return false;
    IOBuffer out;
    out.WriteInt(width);
    out.WriteInt(height);
    out.WriteBytes(pixels.data(), int(pixels.size() * 4));
    out.WriteInt(int(extra.size()));
    if (!extra.empty()) out.WriteBytes(extra.data(), int(extra.size()));
    return out.SaveToFile(path);
}

// Encoded in memory first, so an encoding error returns false without touching the file.
// png_set_bgr makes libpng read each pixel's bytes in the order they lie in memory. The folders
// are made only after encoding succeeds.
bool Image::SavePNG(const std::string& path) const
{
    if (IsEmpty()) return false;
    std::vector<uint8_t> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t>* sink = &encoded;
    const Image* self = this;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(self->width), png_uint_32(self->height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < self->height; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(self->pixels.data() + size_t(y) * size_t(self->width)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    MakeFolders(path);
    return platform::WriteWholeFileAtomic(path, encoded.data(), encoded.size());
}

// ---------------------------------------------------------------- serialised form

void Image::Serialize(IOBuffer& buffer) const
{
    // Deserialize reads width and height -1 back as an empty picture.
    if (IsEmpty())
    {
        buffer.WriteInt(-1);
        buffer.WriteInt(-1);
        return;
    }
    buffer.WriteInt(width);
    buffer.WriteInt(height);
    // Pixels are split into runs by whether alpha is zero. A transparent run stores only its
    // length (kind 0), a visible run its length and raw pixels (kind 1), and 2 ends the list.
    // Alphas 0, 0, 255, 255, 255 give 0 2, then 1 3 with 12 bytes, then 2; the colour of
    // transparent pixels is lost.
    size_t count = pixels.size(), start = 0;
    bool visible = (pixels[0] >> 24) != 0;
    auto flush = [&](size_t end) {
        int n = int(end - start);
        if (n <= 0) return;
        if (!visible)
        {
            buffer.WriteInt(0);
            buffer.WriteInt(n);
        }
        else
        {
            buffer.WriteInt(1);
            buffer.WriteInt(n);
            buffer.WriteBytes(pixels.data() + start, n * 4);
        }
    };
    for (size_t i = 1; i < count; i++)
    {
        bool v = (pixels[i] >> 24) != 0;
        if (v == visible) continue;
        flush(i);
        start = i;
        visible = v;
    }
    flush(count);
    buffer.WriteInt(2);
}

// Pixels start zeroed, so transparent runs come back as 0. Reading stops at the end marker, the
// buffer's end, an unknown kind or a run longer than the pixels left, keeping what was read.
void Image::Deserialize(IOBuffer& buffer)
{
    Empty();
    int w = buffer.ReadInt(), h = buffer.ReadInt();
    if (w == -1 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || buffer.PastEnd()) return;
    Create(w, h);
    size_t pos = 0, count = pixels.size();
    while (!buffer.PastEnd())
    {
        int kind = buffer.ReadInt();
        if (buffer.PastEnd() || kind == 2) break;
        int n = buffer.ReadInt();
        // Runs that reach past the picture are damaged data: stop there.
        if (n < 0 || size_t(n) > count - pos) break;
        if (kind == 0) pos += size_t(n);
        else if (kind == 1)
        {
            buffer.ReadBytes(pixels.data() + pos, n * 4);
            pos += size_t(n);
        }
        else break;
    }
}

// ---------------------------------------------------------------- resampling

namespace
{
// Resamples `count` lines of `length` values (stride apart within a line, `lineStep`
// between lines) from `from` to `to` samples, on each of the four byte channels.
void ResampleAxis(const uint32_t* src, int srcLength, uint32_t* dst, int dstLength, int lines, int srcStep,
                  int srcLineStep, int dstStep, int dstLineStep)
{
    // Shrinking, or keeping the length, averages by area. With scale = dst / src, source i covers
    // target positions i * scale to (i + 1) * scale and adds its overlap with each target as
    // weight. For 4 to 2, scale is 0.5, and sources 0 and 1 each add half to target 0, giving
    // their mean. Each byte channel, alpha included, is handled alone.
    if (dstLength <= srcLength)
    {
        // Area weights: every source pixel spreads over the targets it covers.
        double scale = double(dstLength) / double(srcLength);
        for (int line = 0; line < lines; line++)
        {
            const uint32_t* s = src + size_t(line) * size_t(srcLineStep);
            uint32_t* d = dst + size_t(line) * size_t(dstLineStep);
            std::vector<double> acc(size_t(dstLength) * 4, 0.0);
            for (int i = 0; i < srcLength; i++)
            {
                double a = i * scale, b = (i + 1) * scale;
                uint32_t p = s[size_t(i) * size_t(srcStep)];
                for (int t = int(a); t < dstLength && t < b; t++)
                {
                    double w = std::min(b, double(t + 1)) - std::max(a, double(t));
                    if (w <= 0) continue;
                    for (int c = 0; c < 4; c++) acc[size_t(t) * 4 + size_t(c)] += w * double((p >> (8 * c)) & 0xFF);
                }
            }
            for (int t = 0; t < dstLength; t++)
            {
                uint32_t out = 0;
                for (int c = 0; c < 4; c++)
                {
                    int v = int(std::lround(acc[size_t(t) * 4 + size_t(c)]));
                    out |= uint32_t(std::clamp(v, 0, 255)) << (8 * c);
                }
                d[size_t(t) * size_t(dstStep)] = out;
            }
        }
        return;
    }
    // Enlarging interpolates linearly with both ends fixed: step = (src - 1) / (dst - 1), so 2 to
    // 4 samples at 0, 1/3, 2/3 and 1. The min keeps i1 inside the line.
    double step = dstLength > 1 ? double(srcLength - 1) / double(dstLength - 1) : 0.0;
    for (int line = 0; line < lines; line++)
    {
        const uint32_t* s = src + size_t(line) * size_t(srcLineStep);
        uint32_t* d = dst + size_t(line) * size_t(dstLineStep);
        for (int t = 0; t < dstLength; t++)
        {
            double pos = t * step;
            int i0 = std::min(int(pos), srcLength - 1), i1 = std::min(i0 + 1, srcLength - 1);
            double f = pos - i0;
            uint32_t p = s[size_t(i0) * size_t(srcStep)], q = s[size_t(i1) * size_t(srcStep)], out = 0;
            for (int c = 0; c < 4; c++)
            {
                double v = (1 - f) * double((p >> (8 * c)) & 0xFF) + f * double((q >> (8 * c)) & 0xFF);
                out |= uint32_t(std::clamp(int(std::lround(v)), 0, 255)) << (8 * c);
            }
            d[size_t(t) * size_t(dstStep)] = out;
        }
    }
}
} // namespace

// The first pass takes height lines of width pixels (stride 1, line step width) into newWidth x
// height. The second takes newWidth columns of height pixels (stride newWidth, line step 1). With
// a target, this picture is unchanged and the target receives the result plus this picture's extra
// bytes. An empty picture or a non-positive size empties only a separate target.
void Image::Resize(int newWidth, int newHeight, Image* target)
{
    Image* out = target ? target : this;
    if (IsEmpty() || newWidth <= 0 || newHeight <= 0)
    {
        if (out != this) out->Empty();
        return;
    }
    // Rows first, then columns.
    std::vector<uint32_t> rows(size_t(newWidth) * size_t(height));
    ResampleAxis(pixels.data(), width, rows.data(), newWidth, height, 1, width, 1, newWidth);
    std::vector<uint32_t> result(size_t(newWidth) * size_t(newHeight));
    ResampleAxis(rows.data(), height, result.data(), newHeight, newWidth, newWidth, 1, newWidth, 1);
    std::vector<uint8_t> keptExtra = extra;
    out->width = newWidth;
    out->height = newHeight;
    out->pixels.swap(result);
    out->extra = keptExtra;
}
