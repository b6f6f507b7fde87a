/*
 * Rasterises into a CPU frame of 32-bit 0x00RRGGBB, RGB565 or RGB555 pixels. CreateFrame sizes the
 * frame and resets the clip window, and SetClip maps a logical clip into frame pixels. DrawSpan,
 * DrawSpans and DrawStrip draw only after LockFrame; BlitSprite, ClearFrame and DrawDebugText need
 * only a frame. Every texel is written by one of four rules picked from the material tint and the
 * need to blend, and the per-format structs supply conversion and mixing so each loop is compiled
 * per format and rule. DrawStrip transforms vertices into triangles; FillPolygon clips each one to
 * the clip window and fans it into triangles, which FillTriangle scans with 16.16 fixed-point
 * texture or colour stepping.
 */
#include "SWHelper.h"

#include "DebugFont.h"
#include "DiagnosticLog.h"
#include "Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>  // Required for: the four-pixel blend of 32-bit frames
#endif

namespace Compatibility
{
namespace
{
// kCopy converts the texel as it is. kTint scales it by the material colour and blends by material
// alpha. kAlpha blends by texel alpha. kTintAlpha scales by the material and blends by both
// alphas.
enum Rule
{
    kCopy,
    kTint,
    kAlpha,
    kTintAlpha,
};

// 0x00RRGGBB frames.
struct Format32
{
    using Pixel = uint32_t;
    static Pixel FromRGB(uint32_t c) { return c & 0xFFFFFF; }
    static uint32_t ToRGB(Pixel p) { return p & 0xFFFFFF; }
    // Red and blue share one multiply because 8 bits separate them. Each channel is s*w/256 +
    // d*(255-w)/256, truncated, so w = 128 over black gives 255 -> 127, and even w = 255 turns 255
    // into 254.
    static Pixel Mix(Pixel d, uint32_t s, uint32_t w)
    {
        uint32_t iw = 255 - w;
        uint32_t rb = ((((s & 0xFF00FF) * w) >> 8) & 0xFF00FF) + ((((d & 0xFF00FF) * iw) >> 8) & 0xFF00FF);
        uint32_t g = ((((s & 0x00FF00) * w) >> 8) & 0x00FF00) + ((((d & 0x00FF00) * iw) >> 8) & 0x00FF00);
        return rb | g;
    }
};

// 16-bit frames: the source part is mixed in 8 bits and converted; the destination
// part scales the stored 5- or 6-bit channels by (255 - w) >> 3 over 32.
template <int RBits, int GBits>
struct Format16
{
    using Pixel = uint16_t;
    static constexpr int kGShift = 5;
    static constexpr int kRShift = 5 + GBits;
    // Blue always sits in the low 5 bits, whatever the red and green widths.
    static constexpr uint32_t kRMax = (1u << RBits) - 1, kGMax = (1u << GBits) - 1, kBMax = 31;
    static Pixel FromRGB(uint32_t c)
    {
        uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Keeps the top bits of each 8-bit channel: 5 for red and blue, and 6 or 5 for green.
        return Pixel(((r >> (8 - RBits)) << kRShift) | ((g >> (8 - GBits)) << kGShift) | (b >> 3));
    }
    static uint32_t ToRGB(Pixel p)
    {
        uint32_t r = (p >> kRShift) & kRMax, g = (p >> kGShift) & kGMax, b = p & kBMax;
        // Repeats each channel's high bits in the freed low bits, so a full 5-bit 31 becomes 248 |
        // 7 = 255 and a full 6-bit 63 becomes 252 | 3 = 255.
        r = (r << (8 - RBits)) | (r >> (2 * RBits - 8));
        g = (g << (8 - GBits)) | (g >> (2 * GBits - 8));
        b = (b << 3) | (b >> 2);
        return (r << 16) | (g << 8) | b;
    }
    static Pixel Mix(Pixel d, uint32_t s, uint32_t w)
    {
        // f runs 0..31, and each stored destination channel keeps f/32 of itself. At w = 0, f =
        // 31, so a red of 31 becomes 30. The sums are clamped to each channel's maximum.
        uint32_t f = (255 - w) >> 3;
        uint32_t r = ((((s >> 16) & 0xFF) * w) >> 8) >> (8 - RBits);
        uint32_t g = ((((s >> 8) & 0xFF) * w) >> 8) >> (8 - GBits);
        uint32_t b = (((s & 0xFF) * w) >> 8) >> 3;
        r += ((d >> kRShift) & kRMax) * f / 32;
        g += ((d >> kGShift) & kGMax) * f / 32;
        b += (d & kBMax) * f / 32;
        return Pixel((std::min(r, kRMax) << kRShift) | (std::min(g, kGMax) << kGShift) | std::min(b, kBMax));
    }
};
using Format565 = Format16<5, 6>;
using Format555 = Format16<5, 5>;

// Each channel is multiplied by its tint and divided by 256, so a tint of 255 still turns 255 into
// 254.
inline uint32_t TintTexel(uint32_t s, const uint8_t* tint)
{
    uint32_t r = (((s >> 16) & 0xFF) * tint[0]) >> 8;
    uint32_t g = (((s >> 8) & 0xFF) * tint[1]) >> 8;
    uint32_t b = ((s & 0xFF) * tint[2]) >> 8;
    return (r << 16) | (g << 8) | b;
}

// One source texel onto one frame pixel by the rule.
template <class F, int R>
inline void Put(typename F::Pixel& d, uint32_t s, const uint8_t* tint)
{
    if constexpr (R == kCopy)
    {
        d = F::FromRGB(s);
    }
    else if constexpr (R == kTint)
    {
        uint32_t t = TintTexel(s, tint);
        // The weight comes from material alpha only. A tint alpha of 241 gives 61455, which is
        // above 0xEFFF, and is written outright. A tint alpha of 240 gives 61200, which mixes at
        // weight 239.
        uint32_t p = uint32_t(tint[3]) * 255;
        if (p > 0xEFFF) d = F::FromRGB(t);
        else d = F::Mix(d, t, p >> 8);
    }
    else if constexpr (R == kAlpha)
    {
        uint32_t a = s >> 24;
        // A texel alpha below 9 leaves the pixel alone; 240 and above replaces it.
        if (a < 9) return;
        if (a >= 240) d = F::FromRGB(s);
        else d = F::Mix(d, s, a);
    }
    else
    {
        uint32_t a = s >> 24;
        if (a < 9) return;
        uint32_t t = TintTexel(s, tint);
        // Texel alpha times material alpha: 255 by 255 gives 65025, written outright. 128 by 255
        // gives 32640, which mixes at weight 127.
        uint32_t p = a * tint[3];
        if (p > 0xEFFF) d = F::FromRGB(t);
        else d = F::Mix(d, t, p >> 8);
    }
}

#if defined(__SSE2__)
// Four texels onto four 0x00RRGGBB pixels by the alpha rule (Tinted false) or the
// tint-and-alpha rule (Tinted true), bit for bit as Put computes them.
template <bool Tinted>
inline void Blend4(uint32_t* d, const uint32_t* s, const uint8_t* tint)
{
    // Each lane takes one of three results: the destination for skipped texels, the tinted texel
    // where the weight is full, or the mix. The four are stored together, so the loads and the
    // store cover exactly four pixels.
    const __m128i zero = _mm_setzero_si128();
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i alpha = _mm_srli_epi32(src, 24);
    __m128i skip = _mm_cmplt_epi32(alpha, _mm_set1_epi32(9));
    // All four texel alphas below 9 means nothing changes.
    if (_mm_movemask_epi8(skip) == 0xFFFF) return;
    __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
    __m128i tLo, tHi, weight, full;
    if constexpr (Tinted)
    {
        // Lanes hold blue, green, red, alpha of two pixels.
        __m128i factors = _mm_set_epi16(0, tint[0], tint[1], tint[2], 0, tint[0], tint[1], tint[2]);
        // The alpha lanes multiply by 0, so the tinted alpha byte is 0 before the final mask.
        tLo = _mm_srli_epi16(_mm_mullo_epi16(sLo, factors), 8);
        tHi = _mm_srli_epi16(_mm_mullo_epi16(sHi, factors), 8);
        // A 16-bit multiply is exact here: both factors are below 256 and the upper halves are
        // zero. Each 32-bit lane therefore holds the same alpha times tint that Put computes.
        __m128i p = _mm_mullo_epi16(alpha, _mm_set1_epi32(tint[3]));
        full = _mm_cmpgt_epi32(p, _mm_set1_epi32(0xEFFF));
        weight = _mm_srli_epi32(p, 8);
    }
    else
    {
        tLo = sLo;
        tHi = sHi;
        full = _mm_cmpgt_epi32(alpha, _mm_set1_epi32(239));
        weight = alpha;
    }
    // Spreads each pixel's weight over the four 16-bit lanes of its channels.
    __m128i wLo = _mm_unpacklo_epi32(weight, weight), wHi = _mm_unpackhi_epi32(weight, weight);
    wLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wLo, 0), 0);
    wHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wHi, 0), 0);
    const __m128i c255 = _mm_set1_epi16(255);
    __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
    // The same truncating formula as Format32::Mix. Products of two values up to 255 fit unsigned
    // in 16 bits, and the shift is logical.
    __m128i mLo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(tLo, wLo), 8),
                                _mm_srli_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(c255, wLo)), 8));
    __m128i mHi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(tHi, wHi), 8),
                                _mm_srli_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(c255, wHi)), 8));
    __m128i mixed = _mm_packus_epi16(mLo, mHi), written = _mm_packus_epi16(tLo, tHi);
    __m128i result = _mm_or_si128(_mm_and_si128(full, written), _mm_andnot_si128(full, mixed));
    // The alpha lane takes part in the mix, so its byte is cleared to match the 0x00RRGGBB pixels
    // that Put writes.
    result = _mm_and_si128(result, _mm_set1_epi32(0x00FFFFFF));
    // Skipped lanes write the loaded destination back unchanged.
    result = _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, result));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), result);
}
#endif

template <class F, int R>
void SpanLoop(typename F::Pixel* d, const uint32_t* s, int count, const uint8_t* tint)
{
    for (int i = 0; i < count; i++) Put<F, R>(d[i], s[i], tint);
}

// Smallest s with 2^s >= n: 256 gives 8, and 0 or 1 give 0.
int Log2(int n)
{
    int s = 0;
    while ((1 << s) < n) s++;
    return s;
}

bool IsPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Rounds to 16.16 fixed point: 1.5 becomes 98304.
int ToFixed(float v) { return int(std::lround(double(v) * 65536.0)); }
} // namespace

// A polygon corner in frame pixels with its texture coordinate in texels and colour 0..255.
struct SWHelper::Corner
{
    float x, y, u, v, r, g, b, a;
};

SWHelper::SWHelper() = default;

SWHelper::~SWHelper()
{
    // Unlocking first also drops the bound texture.
    UnlockFrame();
    ReleaseFrame();
}

bool SWHelper::CreateFrame(int w, int h, int bitsPerPixel)
{
    ReleaseFrame();
    if (w <= 0 || h <= 0)
    {
        gLog.Write("Could not create software render surface: %s", "E_INVALIDARG");
        return false;
    }
    int bytes = 4;
    // Any other depth keeps 4 bytes per pixel, with Format::None.
    switch (bitsPerPixel)
    {
    case 32: format = Format::XRGB8888; break;
    case 16: format = Format::RGB565; bytes = 2; break;
    case 15: format = Format::RGB555; bytes = 2; break;
    default: format = Format::None; break;
    }
    width = w;
    height = h;
    // Rows are packed with no padding: 640 x 480 at 16 bits gives a pitch of 1280 and a frame of
    // 614400 bytes.
    pitch = w * bytes;
    frame.assign(size_t(pitch) * size_t(h), 0);
    // The clip window starts as the whole frame.
    clipX0 = clipY0 = 0;
    clipX1 = float(w);
    clipY1 = float(h);
    return true;
}

void SWHelper::ReleaseFrame()
{
    frame.clear();
    frame.shrink_to_fit();
    width = height = pitch = 0;
    format = Format::None;
    locked = false;
}

void SWHelper::LockFrame() { locked = HasFrame(); }

void SWHelper::UnlockFrame()
{
    // The binding is cleared on every unlock, so a texture must be bound again after the next
    // LockFrame.
    UnbindTexture();
    locked = false;
}

uint32_t SWHelper::Convert(uint32_t rgb) const
{
    switch (format)
    {
    case Format::XRGB8888: return Format32::FromRGB(rgb);
    case Format::RGB565: return Format565::FromRGB(rgb);
    case Format::RGB555: return Format555::FromRGB(rgb);
    default: return 0;
    }
}

uint32_t SWHelper::RawPixelAt(int x, int y) const
{
    if (!HasFrame() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = frame.data() + size_t(y) * size_t(pitch);
    if (format == Format::XRGB8888) return reinterpret_cast<const uint32_t*>(p)[x];
    // 16-bit values are returned widened, not converted.
    return reinterpret_cast<const uint16_t*>(p)[x];
}

uint32_t SWHelper::PixelAt(int x, int y) const
{
    uint32_t raw = RawPixelAt(x, y);
    switch (format)
    {
    case Format::XRGB8888: return Format32::ToRGB(raw);
    case Format::RGB565: return Format565::ToRGB(uint16_t(raw));
    case Format::RGB555: return Format555::ToRGB(uint16_t(raw));
    default: return 0;
    }
}

template <class F>
void SWHelper::ClearIn(uint32_t value)
{
    for (int y = 0; y < height; y++)
    {
        auto* row = reinterpret_cast<typename F::Pixel*>(frame.data() + size_t(y) * size_t(pitch));
        std::fill_n(row, width, typename F::Pixel(value));
    }
}

void SWHelper::ClearFrame(const Color& color)
{
    if (!HasFrame()) return;
    // Each channel is clamped to 0..1 and truncated after scaling by 255, so 0.5 becomes 127.
    auto byte = [](float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); };
    uint32_t value = Convert((byte(color.r) << 16) | (byte(color.g) << 8) | byte(color.b));
    if (format == Format::XRGB8888) ClearIn<Format32>(value);
    else ClearIn<Format565>(value);  // both 16-bit formats store plain 16-bit values
}

void SWHelper::CopyToBackBuffer(std::vector<uint32_t>& out) const
{
    // Sized and zero-filled even when there is no frame.
    out.assign(size_t(width) * size_t(height), 0);
    if (!HasFrame()) return;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) out[size_t(y) * size_t(width) + size_t(x)] = PixelAt(x, y);
}

void SWHelper::BindTexture(Texture* texture)
{
    if (texture == bound) return;
    UnbindTexture();
    // With nothing bound, FillTriangle falls back to vertex colours.
    if (!texture || texture->IsEmpty()) return;
    bound = texture;
    texels = texture->Texels();
    texWidth = texture->Width();
    texHeight = texture->Height();
    textureAlpha = texture->HasAlpha();
}

void SWHelper::UnbindTexture()
{
    bound = nullptr;
    texels = nullptr;
    texWidth = texHeight = 0;
    textureAlpha = false;
}

void SWHelper::SetTransform(const Matrix& toFrame, bool isUntransformed)
{
    transform = toFrame;
    untransformed = isUntransformed;
}

void SWHelper::SetMaterial(const Color& m)
{
    auto byte = [](float v) { return uint8_t(std::clamp(int(v * 255.0f), 0, 255)); };
    tint[0] = byte(m.r);
    tint[1] = byte(m.g);
    tint[2] = byte(m.b);
    tint[3] = byte(m.a);
    // A material with every channel at 241 or above counts as untinted and takes the cheaper
    // rules; 0.95 maps to 242. Its alpha still decides in DrawSpan whether to blend.
    tinted = tint[0] < 241 || tint[1] < 241 || tint[2] < 241 || tint[3] < 241;
}

void SWHelper::SetClip(const Rect& c, float sx, float sy)
{
    // Whole logical pixels, as the clipping of the hardware path has them.
    clipX0 = std::max(0.0f, float(int(c.x)) * sx);
    // c.x of 10.6 truncates to 10, and with sx = 2 the window starts at 20. The results are
    // clamped to the frame.
    clipY0 = std::max(0.0f, float(int(c.y)) * sy);
    clipX1 = std::min(float(width), float(int(c.x + c.width)) * sx);
    clipY1 = std::min(float(height), float(int(c.y + c.height)) * sy);
}

void SWHelper::ClipWindow(float& x0, float& y0, float& x1, float& y1) const
{
    x0 = clipX0;
    y0 = clipY0;
    x1 = clipX1;
    y1 = clipY1;
}

void SWHelper::BlitSprite(const Texture& texture, int x, int y, int w, int h)
{
    if (!HasFrame() || texture.IsEmpty()) return;
    // Rounding the clip edges up gives the first covered column and row and the first column and
    // row past the window.
    int cx0 = int(std::ceil(clipX0)), cy0 = int(std::ceil(clipY0));
    int cx1 = int(std::ceil(clipX1)), cy1 = int(std::ceil(clipY1));
    int x0 = std::max(x, cx0), y0 = std::max(y, cy0), x1 = std::min(x + w, cx1), y1 = std::min(y + h, cy1);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t* src = texture.Texels();
    int tw = texture.Width(), ox = texture.RegionX(), oy = texture.RegionY();
    for (int py = y0; py < y1; py++)
    {
        // The source row starts at the texture region plus the rows and columns clipped from the
        // sprite's top and left: three clipped columns start three texels in. Texels are copied
        // 1:1 by kCopy, so alpha and tint are ignored.
        const uint32_t* s = src + size_t(oy + py - y) * size_t(tw) + size_t(ox + x0 - x);
        uint8_t* row = frame.data() + size_t(py) * size_t(pitch);
        if (format == Format::XRGB8888) SpanLoop<Format32, kCopy>(reinterpret_cast<uint32_t*>(row) + x0, s, x1 - x0, tint);
        else if (format == Format::RGB565) SpanLoop<Format565, kCopy>(reinterpret_cast<uint16_t*>(row) + x0, s, x1 - x0, tint);
        else SpanLoop<Format555, kCopy>(reinterpret_cast<uint16_t*>(row) + x0, s, x1 - x0, tint);
    }
}

template <class F>
void SWHelper::DrawSpanIn(int x, int y, const uint32_t* src, int count, int rule)
{
    auto* d = reinterpret_cast<typename F::Pixel*>(frame.data() + size_t(y) * size_t(pitch)) + x;
    switch (rule)
    {
    case kCopy: SpanLoop<F, kCopy>(d, src, count, tint); break;
    case kTint: SpanLoop<F, kTint>(d, src, count, tint); break;
    case kAlpha: SpanLoop<F, kAlpha>(d, src, count, tint); break;
    default: SpanLoop<F, kTintAlpha>(d, src, count, tint); break;
    }
}

void SWHelper::DrawSpan(int x, int y, const uint32_t* src, int count, bool alphaFlag)
{
    // Spans are not clipped here; DrawSpans clips them first. A material alpha of 0 draws nothing.
    if (!locked || count <= 0 || tint[3] == 0) return;
    // Blending is needed when the material is not fully opaque or when the caller asks for texel
    // alpha.
    bool blending = tint[3] != 255 || alphaFlag;
    int rule = tinted ? (blending ? kTintAlpha : kTint) : (blending ? kAlpha : kCopy);
    if (format == Format::XRGB8888) DrawSpanIn<Format32>(x, y, src, count, rule);
    else if (format == Format::RGB565) DrawSpanIn<Format565>(x, y, src, count, rule);
    else if (format == Format::RGB555) DrawSpanIn<Format555>(x, y, src, count, rule);
}

void SWHelper::DrawSpans(int x, int y, const std::vector<OpaqueSpan>& spans, const Texture& texture, bool alphaFlag)
{
    if (!locked || texture.IsEmpty() || tint[3] == 0) return;
    int cx0 = int(std::ceil(clipX0)), cy0 = int(std::ceil(clipY0));
    int cx1 = int(std::ceil(clipX1)), cy1 = int(std::ceil(clipY1));
    const uint32_t* src = texture.Texels();
    for (const OpaqueSpan& span : spans)
    {
        int py = y + span.row;
        if (py < cy0) continue;
        if (py >= cy1) break;  // spans are in row order
        int px0 = x + span.x, px1 = px0 + span.length;
        int from = std::max(px0, cx0), to = std::min(px1, cx1);
        if (from >= to) continue;
        // The source pointer moves forward by the columns clipped on the left.
        DrawSpan(from, py, src + span.offset + (from - px0), to - from, alphaFlag);
    }
}

template <class F>
void SWHelper::FillTriangle(const Corner& ca, const Corner& cb, const Corner& cc)
{
    const Corner* v[3] = {&ca, &cb, &cc};
    // Sorting by y puts v0 on top and v2 at the bottom. Rows run from the ceiling of the top to
    // the ceiling of the bottom, exclusive, so a row on a shared edge belongs to one triangle
    // only.
    std::sort(v, v + 3, [](const Corner* p, const Corner* q) { return p->y < q->y; });
    const Corner &v0 = *v[0], &v1 = *v[1], &v2 = *v[2];
    int rowStart = int(std::ceil(v0.y)), rowEnd = int(std::ceil(v2.y));
    if (rowStart >= rowEnd) return;
    double dx1 = v1.x - v0.x, dy1 = v1.y - v0.y, dx2 = v2.x - v0.x, dy2 = v2.y - v0.y;
    double denom = dx1 * dy2 - dx2 * dy1;
    // A zero-area triangle has no plane gradients and is skipped; denom is twice its signed area.
    if (std::fabs(denom) < 1e-12) return;

    // Plane gradients of each interpolated value across the triangle.
    auto gradX = [&](float q0, float q1, float q2) { return float(((q1 - q0) * dy2 - (q2 - q0) * dy1) / denom); };
    // Solves value = q0 + gx*(x - x0) + gy*(y - y0) through the three corners. u of 0, 64, 0 at
    // (0,0), (64,0), (0,64) gives gradX 1 and gradY 0.
    auto gradY = [&](float q0, float q1, float q2) { return float(((q2 - q0) * dx1 - (q1 - q0) * dx2) / denom); };

    int cx0 = int(std::ceil(clipX0)), cx1 = int(std::ceil(clipX1));
    // Rows and columns are limited to the clip window and the frame.
    rowStart = std::max(rowStart, std::max(0, int(std::ceil(clipY0))));
    rowEnd = std::min(rowEnd, std::min(height, int(std::ceil(clipY1))));
    cx0 = std::max(cx0, 0);
    cx1 = std::min(cx1, width);

    bool textured = texels != nullptr;
    float dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    float drdx = 0, drdy = 0, dgdx = 0, dgdy = 0, dbdx = 0, dbdy = 0, dadx = 0, dady = 0;
    int rule = 0;
    if (textured)
    {
        dudx = gradX(v0.u, v1.u, v2.u);
        dudy = gradY(v0.u, v1.u, v2.u);
        dvdx = gradX(v0.v, v1.v, v2.v);
        dvdy = gradY(v0.v, v1.v, v2.v);
        // On the textured path vertex colours are unused; the material enters only through the
        // tint rules.
        rule = textureAlpha ? (tinted ? kTintAlpha : kAlpha) : (tinted ? kTint : kCopy);
    }
    else
    {
        drdx = gradX(v0.r, v1.r, v2.r), drdy = gradY(v0.r, v1.r, v2.r);
        dgdx = gradX(v0.g, v1.g, v2.g), dgdy = gradY(v0.g, v1.g, v2.g);
        dbdx = gradX(v0.b, v1.b, v2.b), dbdy = gradY(v0.b, v1.b, v2.b);
        dadx = gradX(v0.a, v1.a, v2.a), dady = gradY(v0.a, v1.a, v2.a);
    }
    // Power-of-two sizes wrap by mask and shift; other sizes wrap by remainder below.
    bool pow2 = IsPow2(texWidth) && IsPow2(texHeight);
    int wShift = Log2(texWidth), wMask = texWidth - 1, hMask = texHeight - 1;
    // Per-pixel steps along a row, in 16.16.
    const int dU = ToFixed(dudx), dV = ToFixed(dvdx);

    for (int y = rowStart; y < rowEnd; y++)
    {
        float fy = float(y);
        // xLong follows the v0-v2 edge. xShort follows v0-v1 above v1 and v1-v2 below it. Every
        // divisor is positive for the rows that remain after the early return.
        float xLong = v0.x + float(dx2) * (fy - v0.y) / float(dy2);
        float xShort = fy < v1.y ? v0.x + (v1.x - v0.x) * (fy - v0.y) / (v1.y - v0.y)
                                 : v1.x + (v2.x - v1.x) * (fy - v1.y) / (v2.y - v1.y);
        // Columns run from the ceiling of the left edge to the ceiling of the right edge,
        // exclusive, the same rule as for rows.
        int xs = int(std::ceil(std::min(xLong, xShort))), xe = int(std::ceil(std::max(xLong, xShort)));
        xs = std::max(xs, cx0);
        xe = std::min(xe, cx1);
        if (xs >= xe) continue;
        // Values are sampled at whole pixel coordinates, measured from v0.
        float ox = float(xs) - v0.x, oy = fy - v0.y;
        auto* d = reinterpret_cast<typename F::Pixel*>(frame.data() + size_t(y) * size_t(pitch));
        int n = xe - xs;
        if (textured)
        {
            // Only the first pixel of the row uses the y gradients; the rest step by dU and dV.
            int U = ToFixed(v0.u + dudx * ox + dudy * oy), V = ToFixed(v0.v + dvdx * ox + dvdy * oy);
            typename F::Pixel* p = d + xs;
// Row and column are masked to the texture size, and texWidth equals 1 << wShift here, so the
// texture repeats.
#define GLOOB_TEXEL texels[(((V >> 16) & hMask) << wShift) + ((U >> 16) & wMask)]
#if defined(__SSE2__)
            if constexpr (std::is_same_v<F, Format32>)
            {
                // Blended rules four pixels at a time; the rest of the row below.
                if (pow2 && (rule == kAlpha || rule == kTintAlpha))
                {
                    uint32_t gathered[4];
                    int i = 0;
                    for (; i + 4 <= n; i += 4)
                    {
                        for (int k = 0; k < 4; k++, U += dU, V += dV) gathered[k] = GLOOB_TEXEL;
                        if (rule == kAlpha) Blend4<false>(p + i, gathered, tint);
                        else Blend4<true>(p + i, gathered, tint);
                    }
                    for (; i < n; i++, U += dU, V += dV)
                    {
                        if (rule == kAlpha) Put<F, kAlpha>(p[i], GLOOB_TEXEL, tint);
                        else Put<F, kTintAlpha>(p[i], GLOOB_TEXEL, tint);
                    }
                    continue;
                }
            }
#endif
            if (pow2)
            {
                switch (rule)
                {
                case kCopy:
                    for (int i = 0; i < n; i++, U += dU, V += dV) Put<F, kCopy>(p[i], GLOOB_TEXEL, tint);
                    break;
                case kTint:
                    for (int i = 0; i < n; i++, U += dU, V += dV) Put<F, kTint>(p[i], GLOOB_TEXEL, tint);
                    break;
                case kAlpha:
                    for (int i = 0; i < n; i++, U += dU, V += dV) Put<F, kAlpha>(p[i], GLOOB_TEXEL, tint);
                    break;
                default:
                    for (int i = 0; i < n; i++, U += dU, V += dV) Put<F, kTintAlpha>(p[i], GLOOB_TEXEL, tint);
                    break;
                }
#undef GLOOB_TEXEL
            }
            else
            {
                // Plain surfaces of any size: the same wrap-around with a remainder.
                for (int i = 0; i < n; i++, U += dU, V += dV)
                {
                    // Adding the width before the second remainder maps negatives into range: -1
                    // with width 100 gives 99.
                    int tx = ((U >> 16) % texWidth + texWidth) % texWidth;
                    int ty = ((V >> 16) % texHeight + texHeight) % texHeight;
                    uint32_t s = texels[size_t(ty) * size_t(texWidth) + size_t(tx)];
                    switch (rule)
                    {
                    case kCopy: Put<F, kCopy>(p[i], s, tint); break;
                    case kTint: Put<F, kTint>(p[i], s, tint); break;
                    case kAlpha: Put<F, kAlpha>(p[i], s, tint); break;
                    default: Put<F, kTintAlpha>(p[i], s, tint); break;
                    }
                }
            }
        }
        else
        {
            // Colour channels start at the row's first pixel and step per pixel in 16.16, then are
            // clamped to 0..255 before conversion.
            int R = ToFixed(v0.r + drdx * ox + drdy * oy), dR = ToFixed(drdx);
            int G = ToFixed(v0.g + dgdx * ox + dgdy * oy), dG = ToFixed(dgdx);
            int B = ToFixed(v0.b + dbdx * ox + dbdy * oy), dB = ToFixed(dbdx);
            int A = ToFixed(v0.a + dadx * ox + dady * oy), dA = ToFixed(dadx);
            for (int x = xs; x < xe; x++, R += dR, G += dG, B += dB, A += dA)
            {
                int a = A >> 16;
                // Alpha 0 or below skips the pixel, above 240 writes it, and anything else mixes
                // by alpha.
                if (a <= 0) continue;
                uint32_t rgb = (uint32_t(std::clamp(R >> 16, 0, 255)) << 16) |
                               (uint32_t(std::clamp(G >> 16, 0, 255)) << 8) | uint32_t(std::clamp(B >> 16, 0, 255));
                if (a > 240) d[x] = F::FromRGB(rgb);
                else d[x] = F::Mix(d[x], rgb, uint32_t(a));
            }
        }
    }
}

void SWHelper::FillPolygon(Corner* in, int count)
{
    // Sutherland-Hodgman against the four edges of the clip window; a triangle
    // gains at most one corner per edge.
    Corner bufferA[16], bufferB[16];
    // Clipping reads from the caller's corners first, then alternates between the two buffers
    // after each edge.
    Corner* src = in;
    Corner* dst = bufferA;
    int n = count;
    auto lerp = [](const Corner& p, const Corner& q, float t) {
        return Corner{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
                      p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    // Stops early once fewer than three corners remain.
    for (int edge = 0; edge < 4 && n >= 3; edge++)
    {
        auto distance = [&](const Corner& c) {
            switch (edge)
            {
            // Positive means inside the window for each edge: left, right, top, bottom.
            case 0: return c.x - clipX0;
            case 1: return clipX1 - c.x;
            case 2: return c.y - clipY0;
            default: return clipY1 - c.y;
            }
        };
        int m = 0;
        // Output is capped at 16 corners, the size of each buffer.
        for (int i = 0; i < n && m < 15; i++)
        {
            const Corner& p = src[i];
            const Corner& q = src[(i + 1) % n];
            float dp = distance(p), dq = distance(q);
            // Inside corners are kept. An edge that crosses adds a corner at fraction dp / (dp -
            // dq), with every attribute interpolated: 2 inside and 6 outside gives 0.25.
            if (dp >= 0) dst[m++] = p;
            if ((dp >= 0) != (dq >= 0) && m < 16) dst[m++] = lerp(p, q, dp / (dp - dq));
        }
        n = m;
        src = dst;
        dst = (dst == bufferA) ? bufferB : bufferA;
    }
    if (n < 3) return;
    // Fans from the first corner: a clipped pentagon yields three triangles.
    for (int k = 1; k + 1 < n; k++)
    {
        switch (format)
        {
        case Format::XRGB8888: FillTriangle<Format32>(src[0], src[k], src[k + 1]); break;
        case Format::RGB565: FillTriangle<Format565>(src[0], src[k], src[k + 1]); break;
        case Format::RGB555: FillTriangle<Format555>(src[0], src[k], src[k + 1]); break;
        default: return;
        }
    }
}

void SWHelper::DrawStrip(const Vertex2D* vertices, int count, bool colored, bool fan)
{
    // Requires a locked frame, at least three vertices, a known format and a clip window that is
    // not empty.
    if (!locked || count < 3 || format == Format::None) return;
    if (clipX0 >= clipX1 || clipY0 >= clipY1) return;
    bool textured = texels != nullptr;
    // In the coloured format a bound texture wins and the vertex colours are ignored.
    bool savedTinted = tinted;
    // Tinting is switched off for the strip's textured triangles and restored after the last one.
    if (colored) tinted = false;
    float tw = float(texWidth), th = float(texHeight);
    auto corner = [&](const Vertex2D& vx) {
        Point p = transform.Transform(vx.x, vx.y);
        // Normalised u and v become texels: 0.5 on a 256-wide texture gives 128.
        Corner c{p.x, p.y, vx.u * tw, vx.v * th, 0, 0, 0, 0};
        if (!textured)
        {
            // Without vertex colours, the material colour serves as every corner's colour, packed
            // the same ARGB way.
            uint32_t col = colored ? vx.color
                                   : (uint32_t(tint[3]) << 24) | (uint32_t(tint[0]) << 16) | (uint32_t(tint[1]) << 8) | tint[2];
            c.r = float((col >> 16) & 0xFF);
            c.g = float((col >> 8) & 0xFF);
            c.b = float(col & 0xFF);
            c.a = float(col >> 24);
        }
        return c;
    };
    Corner tri[3];
    // Draws count - 2 triangles: (i, i+1, i+2) for a strip and (0, i+1, i+2) for a fan. Winding
    // does not matter because FillTriangle sorts by y.
    for (int i = 0; i + 2 < count; i++)
    {
        if (fan)
        {
            tri[0] = corner(vertices[0]);
            tri[1] = corner(vertices[i + 1]);
            tri[2] = corner(vertices[i + 2]);
        }
        else
        {
            tri[0] = corner(vertices[i]);
            tri[1] = corner(vertices[i + 1]);
            tri[2] = corner(vertices[i + 2]);
        }
        FillPolygon(tri, 3);
    }
    tinted = savedTinted;
}

void SWHelper::DrawDebugText(const char* text, int x, int y)
{
    if (!HasFrame() || !text) return;
    int w = 0, h = 0;
    DebugFont::Measure(text, w, h);
    if (w <= 0 || h <= 0) return;
    // Starts from opaque black cells that the font draws over. Every cell is then copied without
    // blending and clipped only to the frame, not to the clip window.
    std::vector<uint32_t> cells(size_t(w) * size_t(h), 0xFF000000u);
    DebugFont::Render(cells.data(), w, h, w, text, 0, 0);
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++)
        {
            int fx = x + px, fy = y + py;
            if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
            uint8_t* row = frame.data() + size_t(fy) * size_t(pitch);
            // Conversion drops the alpha byte.
            uint32_t value = Convert(cells[size_t(py) * size_t(w) + size_t(px)]);
            if (format == Format::XRGB8888) reinterpret_cast<uint32_t*>(row)[fx] = value;
            else reinterpret_cast<uint16_t*>(row)[fx] = uint16_t(value);
        }
}

} // namespace Compatibility
