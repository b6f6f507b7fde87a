/*
 * Software rasterising into an in-memory frame of 32-bit 0x00RRGGBB, 16-bit 565 or 15-bit 555
 * pixels. SWHelper owns the frame, the clip window, the material tint and a bound texture, and
 * draws sprites, texel runs, debug text and triangle strips or fans into it. Strip vertices go
 * through the transform into FillPolygon, which clips each triangle to the window and fans it into
 * FillTriangle. Its rows go to DrawRows32 and the batched vector loops on 32-bit frames with a
 * power-of-two texture or none, and to a per-pixel loop otherwise. Every pixel is written by one
 * of four rules (Put and its four-, eight- and sixteen-lane copies), and the loop width is picked
 * at run time. Clearing, sprites, span lists, strips and debug text run once per box of the
 * graphics call limits through ForEachLimit; sprites and spans hash their arguments instead of
 * drawing while gGraphics is probing, and DrawSpan, DrawSpans and DrawStrip draw only while a
 * frame is locked.
 */
#include "render/software/SWHelper.h"

#include "render/DebugFont.h"
#include "base/DiagnosticLog.h"
#include "render/Graphics.h"
#include "render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <immintrin.h>  // Required for: the four- and eight-pixel loops of 32-bit frames
#endif

namespace Compatibility
{
namespace
{
// How a source texel reaches a frame pixel, in Put and in the vector loops. kCopy writes it, kTint
// multiplies it by the material colour and mixes by the material alpha, kAlpha mixes by the
// texel's own alpha, and kTintAlpha does both with the product of the two alphas. DrawSpan,
// DrawSpans and FillTriangle pick one per call; the values also travel as plain ints and are
// switched on, and the default branch of each switch is kTintAlpha.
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
    // Clears the top byte, so pixels written unmixed keep the frame's top byte at 0, which the
    // vector mixes rely on.
    static Pixel FromRGB(uint32_t c) { return c & 0xFFFFFF; }
    static uint32_t ToRGB(Pixel p) { return p & 0xFFFFFF; }
    // w is the source's weight, 0..255. Red and blue are mixed in one multiply: the 0xFF00FF mask
    // keeps them 16 bits apart, so neither product (at most 255 x 255) reaches the other, and the
    // mask after the shift drops the bits red leaves below its byte. Each channel is floored on
    // its own, and the two parts sum to at most 255 x 255 / 256, under 255, so no channel carries
    // into the next. Example: source 255, destination 0, w = 128 gives 127.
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
    // Blue takes the low 5 bits, green the next GBits and red the top RBits, so red starts at bit
    // 11 for 565 and at bit 10 for 555.
    static constexpr int kGShift = 5;
    static constexpr int kRShift = 5 + GBits;
    static constexpr uint32_t kRMax = (1u << RBits) - 1, kGMax = (1u << GBits) - 1, kBMax = 31;
    static Pixel FromRGB(uint32_t c)
    {
        uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Each channel keeps its top bits. Example in 565: 0xFF8040 gives red 31, green 32 and
        // blue 8, that is 0xFC08.
        return Pixel(((r >> (8 - RBits)) << kRShift) | ((g >> (8 - GBits)) << kGShift) | (b >> 3));
    }
    static uint32_t ToRGB(Pixel p)
    {
        uint32_t r = (p >> kRShift) & kRMax, g = (p >> kGShift) & kGMax, b = p & kBMax;
        // The top bits are repeated into the freed low bits, so a field's maximum becomes 255
        // rather than 248 or 252: red 31 gives 248 | 7 = 255, green 63 in 565 gives 252 | 3 = 255,
        // and 0 stays 0.
        r = (r << (8 - RBits)) | (r >> (2 * RBits - 8));
        g = (g << (8 - GBits)) | (g >> (2 * GBits - 8));
        b = (b << 3) | (b >> 2);
        return (r << 16) | (g << 8) | b;
    }
    static Pixel Mix(Pixel d, uint32_t s, uint32_t w)
    {
        // f is the destination's weight in 32nds (0..31); the source part is mixed in 8 bits and
        // then cut to the field width. Example in 565 with w = 128: f = 15, a stored red of 31
        // keeps 31 x 15 / 32 = 14, a source red of 255 adds (255 x 128 >> 8) >> 3 = 15, and the
        // red field becomes 29. The min at the end keeps each channel inside its field.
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

// Scales each channel by its tint byte over 256. A tint of 255 takes one from every channel above
// 0 (200 becomes 199), and 128 halves it (200 becomes 100). The result's alpha byte is 0.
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
        // The texel's alpha byte is dropped and the tint is not read.
        d = F::FromRGB(s);
    }
    else if constexpr (R == kTint)
    {
        uint32_t t = TintTexel(s, tint);
        // p is the material alpha on a 0..65025 scale. Above 0xEFFF, that is a material alpha of
        // 241 or more, the tinted texel is written unmixed. Below it the weight is p >> 8, so a
        // material alpha of 128 mixes with weight 127.
        uint32_t p = uint32_t(tint[3]) * 255;
        if (p > 0xEFFF) d = F::FromRGB(t);
        else d = F::Mix(d, t, p >> 8);
    }
    else if constexpr (R == kAlpha)
    {
        uint32_t a = s >> 24;
        // A texel alpha under 9 leaves the pixel as it is, 240 and over writes it unmixed, and the
        // range between mixes with the alpha itself as weight.
        if (a < 9) return;
        if (a >= 240) d = F::FromRGB(s);
        else d = F::Mix(d, s, a);
    }
    else
    {
        uint32_t a = s >> 24;
        if (a < 9) return;
        uint32_t t = TintTexel(s, tint);
        // The weight is texel alpha times material alpha over 256, with kTint's write threshold.
        // Example: texel alpha 200 under material alpha 200 gives p = 40000 and weight 156. p can
        // pass 0xEFFF only when both alphas are 241 or more.
        uint32_t p = a * tint[3];
        if (p > 0xEFFF) d = F::FromRGB(t);
        else d = F::Mix(d, t, p >> 8);
    }
}

// One pixel at a time in any frame format. 16-bit frames always draw spans this way, and so do
// builds without SSE2.
template <class F, int R>
void SpanLoop(typename F::Pixel* d, const uint32_t* s, int count, const uint8_t* tint)
{
    for (int i = 0; i < count; i++) Put<F, R>(d[i], s[i], tint);
}

// Smallest s with 2^s at least n: exact for powers of two (256 gives 8) and rounded up otherwise
// (300 gives 9); 0 and 1 give 0. FillTriangle uses the result only with power-of-two textures.
int Log2(int n)
{
    int s = 0;
    while ((1 << s) < n) s++;
    return s;
}

// Zero and negative sizes are not powers of two, so an unbound texture, whose size is 0, never
// takes the masked paths.
bool IsPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// v x 65536 rounded half away from zero, as lround does. A float times a power of
// two is exact in a double, and below 2^30 adding one half is exact too, so the
// truncation gives lround's result without the library call; larger values
// (and NaN) take the call.
inline int ToFixed(float v)
{
    double d = double(v) * 65536.0;
    // Example: v = 1.5 gives d = 98304 exactly; v = -0.5 / 65536 gives d = -0.5, which rounds away
    // from zero to -1.
    if (std::fabs(d) < 1073741824.0) return int(d + (d >= 0 ? 0.5 : -0.5));
    return int(std::lround(d));
}

// Texel index of the fixed-point coordinate (U, V) in a power-of-two texture.
inline uint32_t WrappedTexel(const uint32_t* texels, int U, int V, int wShift, int wMask, int hMask)
{
    // The whole texel parts come from the top 16 bits. The arithmetic shift floors negative
    // coordinates and the masks wrap both axes, so U = -0x8000 (minus half a texel) reads the last
    // column.
    return texels[(((V >> 16) & hMask) << wShift) + ((U >> 16) & wMask)];
}

// Fixed-point steps added in 32 bits that wrap, as the per-pixel additions do.
inline int Step(int start, int step, int count) { return int(uint32_t(start) + uint32_t(step) * uint32_t(count)); }

// One run of a textured triangle on a 32-bit frame: `n` pixels from `d`, the
// first sampling (U, V).
struct TexelRow
{
    // Frame address of the run's first pixel, already offset to its column.
    uint32_t* d;
    // n may be 0 for an empty row; U and V are texel coordinates in 16.16.
    int n, U, V;
};

// What every run of one triangle shares: a power-of-two texture and the steps.
struct TexelSource
{
    const uint32_t* texels;
    // wShift is log2 of the width, wMask and hMask are width - 1 and height - 1, and texWidth
    // bounds the consecutive-texel runs.
    int wShift, wMask, hMask, texWidth;
    // Per-pixel steps in 16.16, shared by every row of the triangle.
    int dU, dV;
    // Material colour as red, green, blue and alpha bytes.
    const uint8_t* tint;
};

// One run of an untextured triangle on a 32-bit frame, colour and alpha in 16.16.
struct ColourRow
{
    uint32_t* d;
    // Colour channels (0..255) and alpha in 16.16 at the first pixel; the whole parts, taken by an
    // arithmetic shift, may fall outside 0..255 and are clamped where used.
    int n, R, G, B, A;
};

struct ColourSteps
{
    // Per-pixel steps of each 16.16 value along a row. All four zero marks a single-coloured
    // triangle, which the vector colour loops fill with a shared colour term.
    int dR, dG, dB, dA;
};

using TexelRowsFn = void (*)(const TexelRow* rows, int count, const TexelSource& source);
using ColourRowsFn = void (*)(const ColourRow* rows, int count, const ColourSteps& steps);
using SpanFn = void (*)(uint32_t* d, const uint32_t* s, int count, const uint8_t* tint);

// The untextured rule: nothing at alpha 0 or below, written above 240, mixed between.
inline void PutColour(uint32_t& d, int R, int G, int B, int A)
{
    // The channels are clamped because stepped 16.16 values can pass the corners' range near the
    // edges. The thresholds differ from the texel rules, which skip below 9 and write from 240.
    int a = A >> 16;
    if (a <= 0) return;
    uint32_t rgb = (uint32_t(std::clamp(R >> 16, 0, 255)) << 16) | (uint32_t(std::clamp(G >> 16, 0, 255)) << 8) |
                   uint32_t(std::clamp(B >> 16, 0, 255));
    if (a > 240) d = Format32::FromRGB(rgb);
    else d = Format32::Mix(d, rgb, uint32_t(a));
}

#if !defined(__SSE2__)
// Machines without vector units: the rules one pixel at a time.
template <int R>
void TexelRowsScalar(const TexelRow* rows, int count, const TexelSource& src)
{
    // Each row samples the wrapped texel and then steps U and V by one pixel. The rule is a
    // template argument, so the per-pixel branch is settled at compile time.
    for (int r = 0; r < count; r++)
    {
        int U = rows[r].U, V = rows[r].V;
        uint32_t* p = rows[r].d;
        for (int i = 0; i < rows[r].n; i++, U = Step(U, src.dU, 1), V = Step(V, src.dV, 1))
            Put<Format32, R>(p[i], WrappedTexel(src.texels, U, V, src.wShift, src.wMask, src.hMask), src.tint);
    }
}

// Colour and alpha step after every pixel, skipped ones too, so each pixel gets the values of its
// own position.
void ColourRowsScalar(const ColourRow* rows, int count, const ColourSteps& st)
{
    for (int r = 0; r < count; r++)
    {
        const ColourRow& row = rows[r];
        int R = row.R, G = row.G, B = row.B, A = row.A;
        for (int i = 0; i < row.n; i++)
        {
            PutColour(row.d[i], R, G, B, A);
            R = Step(R, st.dR, 1), G = Step(G, st.dG, 1), B = Step(B, st.dB, 1), A = Step(A, st.dA, 1);
        }
    }
}
#endif

// Variants of the vector loops.
enum Variant
{
    // Groups whose texels are all written, or all skipped, take a shortcut.
    // That pays on runs of consecutive texels, where such groups come in long
    // stretches; on gathered texels the branches guess wrong too often.
    kTested = 1,
    // The tint's alpha is 240 or less: texel alpha x tint alpha never passes the
    // write threshold, so no pixel is written unmixed.
    kMixedOnly = 2,
};

#if defined(__SSE2__)
// ---- Four pixels at a time (SSE2, every x86-64 processor) ----
//
// Pixels are unpacked to 16-bit lanes (blue, green, red, alpha of each pixel).
// A product shifted right by 8 is taken as the high half of the product with the
// factor shifted left by 8: (x * f) >> 8 == (x * (f << 8)) >> 16 for bytes, so
// each channel is floored on its own as Format32::Mix has it. The frame's top
// byte is always 0, so the destination's alpha lane adds nothing to a mix.

struct Consts4
{
    // tint8 holds each tint byte shifted left by 8 in the blue, green and red lanes and 0 in the
    // alpha lane; the set lists lanes from the last down. A high-half multiply by it gives x x
    // tint >> 8, as TintTexel does, and clears alpha.
    explicit Consts4(const uint8_t* tint)
    {
        tint8 = _mm_set_epi16(0, short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8), 0,
                              short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8));
        // tint[3] in the low half of each 32-bit lane with the high half 0, so a 16-bit multiply
        // by the texel alpha gives the whole product a x tint[3], at most 65025, in that lane.
        tintAlpha = _mm_set1_epi32(tint[3]);
        // The tint rule without texel alpha: one weight for every pixel.
        uint32_t p = uint32_t(tint[3]) * 255;
        constFull = p > 0xEFFF;
        // w is the mix weight p >> 8 shifted up for the high-half multiply. inverse is (255 -
        // weight) << 8, the destination's share as Format32::Mix has it.
        uint32_t w = (p >> 8) << 8;
        weight = _mm_set1_epi16(short(w));
        inverse = _mm_set1_epi16(short(0xFF00 - w));
    }
    __m128i tint8, tintAlpha, weight, inverse;
    bool constFull;
};

// Bit by bit, a set mask bit takes yes and a clear one takes no; every mask passed here is whole
// lanes of ones or zeros.
inline __m128i Select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Four source texels onto four frame pixels by rule R; `skip` (alpha rules only)
// marks the texels below the alpha threshold, whose pixels keep `d`.
template <int R, int Flags>
inline __m128i Blend4(__m128i s, __m128i d, __m128i skip, const Consts4& k)
{
    const __m128i zero = _mm_setzero_si128();
    if constexpr (R == kCopy)
    {
        // Copy clears the alpha byte and leaves the destination unread.
        return _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
    }
    else if constexpr (R == kTint)
    {
        // The tinted texels in 16-bit lanes: pixels 0 and 1 in tLo, pixels 2 and 3 in tHi.
        __m128i tLo = _mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), k.tint8);
        __m128i tHi = _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), k.tint8);
        // A material alpha of 241 or more is written unmixed, as kTint is in Put.
        if (k.constFull) return _mm_packus_epi16(tLo, tHi);
        // Texel times weight plus destination times inverse, each part floored by the high-half
        // multiply. The pack saturates, though the sum never reaches 255.
        __m128i mLo =
            _mm_add_epi16(_mm_mulhi_epu16(tLo, k.weight), _mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), k.inverse));
        __m128i mHi =
            _mm_add_epi16(_mm_mulhi_epu16(tHi, k.weight), _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), k.inverse));
        return _mm_packus_epi16(mLo, mHi);
    }
    else
    {
        // Each pixel's alpha in its 32-bit lane.
        __m128i alpha = _mm_srli_epi32(s, 24);
        __m128i tLo, tHi, full, w;
        if constexpr (R == kAlpha)
        {
            __m128i rgb = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
            tLo = _mm_unpacklo_epi8(rgb, zero);
            tHi = _mm_unpackhi_epi8(rgb, zero);
            // full marks alpha 240 or more, the scalar write threshold; w is the alpha shifted up
            // by 8 in the lane's low half.
            full = _mm_cmpgt_epi32(alpha, _mm_set1_epi32(239));
            w = _mm_slli_epi32(alpha, 8);
        }
        else
        {
            tLo = _mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), k.tint8);
            tHi = _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), k.tint8);
            // p = alpha x tint[3] in each lane's low half, as in Put's kTintAlpha; w keeps p's
            // second byte, that is (p >> 8) << 8.
            __m128i p = _mm_mullo_epi16(alpha, k.tintAlpha);
            full = _mm_cmpgt_epi32(p, _mm_set1_epi32(0xEFFF));
            w = _mm_and_si128(p, _mm_set1_epi32(0xFF00));
        }
        // The unmixed result; its alpha byte is 0 under both rules.
        __m128i written = _mm_packus_epi16(tLo, tHi);
        // A texel at or above the write threshold is never below the skip one.
        if ((Flags & kTested) != 0 && _mm_movemask_epi8(full) == 0xFFFF) return written;
        // The weight is copied into both 16-bit halves of each pixel's lane, and the 32-bit
        // unpacks below repeat each lane twice, so all four channel lanes of a pixel get the same
        // weight.
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        // Flipping the high byte turns x << 8 into (255 - x) << 8, since the low byte is 0.
        __m128i inv = _mm_xor_si128(w, _mm_set1_epi32(int(0xFF00FF00u)));
        __m128i mLo = _mm_add_epi16(_mm_mulhi_epu16(tLo, _mm_unpacklo_epi32(w, w)),
                                    _mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(inv, inv)));
        __m128i mHi = _mm_add_epi16(_mm_mulhi_epu16(tHi, _mm_unpackhi_epi32(w, w)),
                                    _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(inv, inv)));
        __m128i result = _mm_packus_epi16(mLo, mHi);
        // Under kMixedOnly no lane can be full: a tint alpha of 240 or less gives p at most 255 x
        // 240 = 61200, below 0xEFFF, so the select is left out.
        if (R == kAlpha || (Flags & kMixedOnly) == 0) result = Select(full, written, result);
        // Skipped lanes keep the frame pixel. This select comes after the full one, so a skipped
        // texel is never written.
        return Select(skip, d, result);
    }
}

// Four texels onto p[0..3].
template <int R, int Flags>
inline void Store4(uint32_t* p, __m128i s, const Consts4& k)
{
    // No lane is skipped under the copy and tint rules.
    __m128i skip = _mm_setzero_si128();
    if constexpr (R == kAlpha || R == kTintAlpha)
    {
        // An alpha under 9 marks a skipped lane; when all four are skipped the frame is neither
        // loaded nor stored.
        skip = _mm_cmplt_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(9));
        if ((Flags & kTested) != 0 && _mm_movemask_epi8(skip) == 0xFFFF) return;
    }
    // Copy does not use the destination, so the frame is not read.
    __m128i d = R == kCopy ? s : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Blend4<R, Flags>(s, d, skip, k));
}

// `count` consecutive texels onto `count` consecutive pixels.
template <int R>
inline void Run4(uint32_t* p, const uint32_t* s, int count, const Consts4& k, const uint8_t* tint)
{
    // Groups of four, then the last 0..3 pixels by Put, which gives the same values. Consecutive
    // texels are always tested, as their groups tend to be all written or all skipped.
    int i = 0;
    for (; i + 4 <= count; i += 4)
        Store4<R, kTested>(p + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), k);
    for (; i < count; i++) Put<Format32, R>(p[i], s[i], tint);
}

template <int R>
void Span4(uint32_t* d, const uint32_t* s, int count, const uint8_t* tint)
{
    // The constants are set up once per span.
    Consts4 k(tint);
    Run4<R>(d, s, count, k, tint);
}

// Runs whose texel steps are exactly one texel across and none down: each run
// reads consecutive texels of one texture row, wrapping at its end.
template <int R>
void TexelRowsCopy4(const TexelRow* rows, int count, const TexelSource& src)
{
    // Expects dU of exactly one texel and dV of 0, as PickTexelRows is told through `consecutive`,
    // so V names one texture row for the whole run.
    Consts4 k(src.tint);
    for (int r = 0; r < count; r++)
    {
        const TexelRow& row = rows[r];
        const uint32_t* line = src.texels + (((row.V >> 16) & src.hMask) << src.wShift);
        // The starting column. Each pass copies up to the end of the texture row and the next
        // starts at column 0. Example: width 64, tx 60 and 10 pixels give 4 pixels from columns
        // 60..63, then 6 from column 0.
        int tx = (row.U >> 16) & src.wMask;
        for (int i = 0; i < row.n;)
        {
            int run = std::min(row.n - i, src.texWidth - tx);
            Run4<R>(row.d + i, line + tx, run, k, src.tint);
            i += run;
            tx = 0;
        }
    }
}

// Texels fetched one by one from their four indices.
template <int R, int Flags>
void TexelRows4(const TexelRow* rows, int count, const TexelSource& src)
{
    // SSE2 has no gather, so the four indices are worked out in vector lanes and the texels loaded
    // one by one. Flags never include kTested here.
    Consts4 k(src.tint);
    const __m128i wMask = _mm_set1_epi32(src.wMask), hMask = _mm_set1_epi32(src.hMask);
    // wShift in the low lane, the form the variable-count vector shift reads.
    const __m128i shift = _mm_cvtsi32_si128(src.wShift);
    // Four pixels' worth of steps, wrapping as Step does.
    const __m128i dU4 = _mm_set1_epi32(Step(0, src.dU, 4)), dV4 = _mm_set1_epi32(Step(0, src.dV, 4));
    const uint32_t* texels = src.texels;
    for (int r = 0; r < count; r++)
    {
        const TexelRow& row = rows[r];
        uint32_t* p = row.d;
        // Lane k holds pixel k's coordinate; the set lists lanes from 3 down to 0.
        __m128i U = _mm_set_epi32(Step(row.U, src.dU, 3), Step(row.U, src.dU, 2), Step(row.U, src.dU, 1), row.U);
        __m128i V = _mm_set_epi32(Step(row.V, src.dV, 3), Step(row.V, src.dV, 2), Step(row.V, src.dV, 1), row.V);
        int i = 0;
        for (; i + 4 <= row.n; i += 4)
        {
            // The index WrappedTexel computes, in each lane.
            __m128i tx = _mm_and_si128(_mm_srai_epi32(U, 16), wMask);
            __m128i ty = _mm_and_si128(_mm_srai_epi32(V, 16), hMask);
            __m128i index = _mm_add_epi32(_mm_sll_epi32(ty, shift), tx);
            int t0 = int(texels[_mm_cvtsi128_si32(index)]);
            int t1 = int(texels[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))]);
            int t2 = int(texels[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 2))]);
            int t3 = int(texels[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 3))]);
            // t0..t3 back into lanes 0..3, in pixel order.
            __m128i s = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(t0), _mm_cvtsi32_si128(t1)),
                                           _mm_unpacklo_epi32(_mm_cvtsi32_si128(t2), _mm_cvtsi32_si128(t3)));
            Store4<R, Flags>(p + i, s, k);
            U = _mm_add_epi32(U, dU4);
            V = _mm_add_epi32(V, dV4);
        }
        // The tail restarts from the row's start with Step, which lands on the same wrapped value
        // the vector lanes reached.
        for (int U1 = Step(row.U, src.dU, i), V1 = Step(row.V, src.dV, i); i < row.n;
             i++, U1 = Step(U1, src.dU, 1), V1 = Step(V1, src.dV, 1))
            Put<Format32, R>(p[i], WrappedTexel(src.texels, U1, V1, src.wShift, src.wMask, src.hMask), src.tint);
    }
}

// Untextured runs: per-pixel colour and alpha stepped in 16.16.
void ColourRows4(const ColourRow* rows, int count, const ColourSteps& st)
{
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    for (int r = 0; r < count; r++)
    {
        const ColourRow& row = rows[r];
        uint32_t* p = row.d;
        int i = 0;
        // The steps are shared by every row of the call, so each row takes the same branch here.
        if ((st.dR | st.dG | st.dB | st.dA) == 0)
        {
            // One colour across the run (plain rectangles): the colour's part of
            // the mix is the same for every pixel.
            int a = row.A >> 16;
            // Alpha 0 or below leaves the row as it is.
            if (a <= 0) continue;
            uint32_t rgb = (uint32_t(std::clamp(row.R >> 16, 0, 255)) << 16) |
                           (uint32_t(std::clamp(row.G >> 16, 0, 255)) << 8) | uint32_t(std::clamp(row.B >> 16, 0, 255));
            if (a > 240)
            {
                // Alpha above 240: every pixel takes the colour unmixed.
                std::fill_n(p, row.n, Format32::FromRGB(rgb));
                continue;
            }
            // The colour spread to 16-bit lanes for two pixels. part = colour x a >> 8 per channel
            // is the term every pixel shares; only the destination term is worked out per pixel.
            __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(rgb)), zero);
            __m128i part = _mm_mulhi_epu16(c, _mm_set1_epi16(short(a << 8)));
            __m128i inv = _mm_set1_epi16(short((255 - a) << 8));
            for (; i + 4 <= row.n; i += 4)
            {
                __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                __m128i lo = _mm_add_epi16(part, _mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), inv));
                __m128i hi = _mm_add_epi16(part, _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), inv));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
            }
            // The last 0..3 pixels by Format32::Mix, which gives the same sums.
            for (; i < row.n; i++) p[i] = Format32::Mix(p[i], rgb, uint32_t(a));
            continue;
        }
        auto start = [&](int v, int step) {
            // Lanes hold v, v + step, v + 2 step and v + 3 step, wrapping as Step does.
            return _mm_add_epi32(_mm_set1_epi32(v), _mm_set_epi32(Step(0, step, 3), Step(0, step, 2), step, 0));
        };
        __m128i R = start(row.R, st.dR), G = start(row.G, st.dG), B = start(row.B, st.dB), A = start(row.A, st.dA);
        const __m128i dR = _mm_set1_epi32(Step(0, st.dR, 4)), dG = _mm_set1_epi32(Step(0, st.dG, 4));
        const __m128i dB = _mm_set1_epi32(Step(0, st.dB, 4)), dA = _mm_set1_epi32(Step(0, st.dA, 4));
        for (; i + 4 <= row.n; i += 4)
        {
            // Whole alpha per lane. skip marks alpha 0 or below; a group with all four skipped is
            // passed over but still stepped.
            __m128i a = _mm_srai_epi32(A, 16);
            __m128i skip = _mm_cmplt_epi32(a, _mm_set1_epi32(1));
            if (_mm_movemask_epi8(skip) != 0xFFFF)
            {
                // Channels saturate to 16 bits, then clamp to 0..255: the same as clamping the 32-bit values.
                __m128i bg = _mm_packs_epi32(_mm_srai_epi32(B, 16), _mm_srai_epi32(G, 16));
                __m128i rz = _mm_packs_epi32(_mm_srai_epi32(R, 16), zero);
                bg = _mm_min_epi16(_mm_max_epi16(bg, zero), c255);
                rz = _mm_min_epi16(_mm_max_epi16(rz, zero), c255);
                __m128i pairs = _mm_unpacklo_epi16(bg, _mm_srli_si128(bg, 8));  // b0 g0 b1 g1 b2 g2 b3 g3
                __m128i reds = _mm_unpacklo_epi16(rz, zero);                     // r0 0 r1 0 r2 0 r3 0
                __m128i tLo = _mm_unpacklo_epi32(pairs, reds), tHi = _mm_unpackhi_epi32(pairs, reds);
                // Alpha above 240 is written unmixed, as in PutColour.
                __m128i full = _mm_cmpgt_epi32(a, _mm_set1_epi32(240));
                __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                // Only alpha's low byte is kept: mixed lanes have alpha 1..240, and lanes above
                // 240 take the unmixed colour instead.
                __m128i w = _mm_and_si128(_mm_slli_epi32(a, 8), _mm_set1_epi32(0xFF00));
                w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
                __m128i inv = _mm_xor_si128(w, _mm_set1_epi32(int(0xFF00FF00u)));
                __m128i mLo = _mm_add_epi16(_mm_mulhi_epu16(tLo, _mm_unpacklo_epi32(w, w)),
                                            _mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(inv, inv)));
                __m128i mHi = _mm_add_epi16(_mm_mulhi_epu16(tHi, _mm_unpackhi_epi32(w, w)),
                                            _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(inv, inv)));
                __m128i result = Select(full, _mm_packus_epi16(tLo, tHi), _mm_packus_epi16(mLo, mHi));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), Select(skip, d, result));
            }
            R = _mm_add_epi32(R, dR), G = _mm_add_epi32(G, dG), B = _mm_add_epi32(B, dB), A = _mm_add_epi32(A, dA);
        }
        // The tail restarts from the row's values with Step, matching the lanes' wrapped sums.
        int R1 = Step(row.R, st.dR, i), G1 = Step(row.G, st.dG, i);
        int B1 = Step(row.B, st.dB, i), A1 = Step(row.A, st.dA, i);
        for (; i < row.n; i++)
        {
            PutColour(p[i], R1, G1, B1, A1);
            R1 = Step(R1, st.dR, 1), G1 = Step(G1, st.dG, 1), B1 = Step(B1, st.dB, 1), A1 = Step(A1, st.dA, 1);
        }
    }
}
#endif

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Marks that the AVX2 and AVX-512 loops are compiled; they are still only called once
// ActiveLoopWidth finds the processor has them.
#define GLOOB_SW_AVX2 1
// Lets single functions use AVX2 in a build that otherwise targets SSE2; such a function runs only
// after the run-time check.
#define GLOOB_AVX2 __attribute__((target("avx2")))
// ---- Eight pixels at a time (AVX2, chosen at run time) ----
//
// The same arithmetic as the four-pixel loops on twice the lanes. Unpacking and
// packing work within each 128-bit half, so pixel order survives the round trip.
// Runs shorter than eight finish with masked loads and stores: the masked-off
// lanes are neither read nor written.

struct Consts8
{
    // The Consts4 values repeated in both 128-bit halves.
    GLOOB_AVX2 explicit Consts8(const uint8_t* tint)
    {
        tint8 = _mm256_set_epi16(0, short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8), 0,
                                 short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8), 0,
                                 short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8), 0,
                                 short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8));
        tintAlpha = _mm256_set1_epi32(tint[3]);
        uint32_t p = uint32_t(tint[3]) * 255;
        constFull = p > 0xEFFF;
        uint32_t w = (p >> 8) << 8;
        weight = _mm256_set1_epi16(short(w));
        inverse = _mm256_set1_epi16(short(0xFF00 - w));
    }
    __m256i tint8, tintAlpha, weight, inverse;
    bool constFull;
};

// A byte-shuffle control for one 16-bit lane: byte `b` of the source into the
// lane's high byte, zero (control bit 7) into its low byte.
constexpr short W(int b) { return short((b << 8) | 0x80); }

// skipBits is the byte mask of `skip` when Store8 tested the group, and 0 otherwise.
template <int R, int Flags>
GLOOB_AVX2 inline __m256i Blend8(__m256i s, __m256i d, __m256i skip, int skipBits, const Consts8& k)
{
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (R == kCopy)
    {
        return _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
    }
    else if constexpr (R == kTint)
    {
        __m256i tLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), k.tint8);
        __m256i tHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), k.tint8);
        // A material alpha of 241 or more is written unmixed.
        if (k.constFull) return _mm256_packus_epi16(tLo, tHi);
        __m256i mLo = _mm256_add_epi16(_mm256_mulhi_epu16(tLo, k.weight),
                                       _mm256_mulhi_epu16(_mm256_unpacklo_epi8(d, zero), k.inverse));
        __m256i mHi = _mm256_add_epi16(_mm256_mulhi_epu16(tHi, k.weight),
                                       _mm256_mulhi_epu16(_mm256_unpackhi_epi8(d, zero), k.inverse));
        return _mm256_packus_epi16(mLo, mHi);
    }
    else
    {
        // The weight (w << 8) of each pixel as its four 16-bit lanes: the byte
        // holding w is copied to the high byte of each lane, zeros below.
        const __m256i spreadLo = _mm256_set_epi16(W(5), W(5), W(5), W(5), W(1), W(1), W(1), W(1),
                                                  W(5), W(5), W(5), W(5), W(1), W(1), W(1), W(1));
        // Bytes 1 and 5 of a half hold the weights of its pixels 0 and 1, bytes 9 and 13 those of
        // pixels 2 and 3, matching the low and high byte unpacks of the pixels.
        const __m256i spreadHi = _mm256_set_epi16(W(13), W(13), W(13), W(13), W(9), W(9), W(9), W(9),
                                                  W(13), W(13), W(13), W(13), W(9), W(9), W(9), W(9));
        __m256i tLo, tHi, full, weights;
        if constexpr (R == kAlpha)
        {
            __m256i rgb = _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
            tLo = _mm256_unpacklo_epi8(rgb, zero);
            tHi = _mm256_unpackhi_epi8(rgb, zero);
            // Alpha 240 or more is written unmixed.
            full = _mm256_cmpgt_epi32(_mm256_srli_epi32(s, 24), _mm256_set1_epi32(239));
            weights = _mm256_srli_epi32(s, 16);  // alpha in byte 1
        }
        else
        {
            tLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), k.tint8);
            tHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), k.tint8);
            weights = _mm256_mullo_epi16(_mm256_srli_epi32(s, 24), k.tintAlpha);  // p; p >> 8 in byte 1
            full = _mm256_cmpgt_epi32(weights, _mm256_set1_epi32(0xEFFF));
        }
        // fullBits is 0 when no lane can be full and the byte mask of `full` when the group is
        // tested. Otherwise it is 1, which is neither 0 nor -1, so the all-full return is passed
        // and the full blend below runs.
        constexpr bool tested = (Flags & kTested) != 0, mixedOnly = R == kTintAlpha && (Flags & kMixedOnly) != 0;
        int fullBits = mixedOnly ? 0 : tested ? _mm256_movemask_epi8(full) : 1;
        // All eight lanes full go out unmixed; a full lane is never below the skip threshold.
        if (fullBits == -1) return _mm256_packus_epi16(tLo, tHi);
        // (255 - w) << 8 from w << 8: the high byte flipped.
        const __m256i flip = _mm256_set1_epi16(short(0xFF00));
        // Each pixel's weight copied to its four channel lanes as w << 8.
        __m256i wLo = _mm256_shuffle_epi8(weights, spreadLo), wHi = _mm256_shuffle_epi8(weights, spreadHi);
        __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
        __m256i mLo = _mm256_add_epi16(_mm256_mulhi_epu16(tLo, wLo), _mm256_mulhi_epu16(dLo, _mm256_xor_si256(wLo, flip)));
        __m256i mHi = _mm256_add_epi16(_mm256_mulhi_epu16(tHi, wHi), _mm256_mulhi_epu16(dHi, _mm256_xor_si256(wHi, flip)));
        __m256i result = _mm256_packus_epi16(mLo, mHi);
        // Full lanes take the unmixed texel.
        if (fullBits != 0) result = _mm256_blendv_epi8(result, _mm256_packus_epi16(tLo, tHi), full);
        // Skipped lanes keep the frame pixel; a tested group with none skipped leaves this blend
        // out.
        if (!tested || skipBits != 0) result = _mm256_blendv_epi8(result, d, skip);
        return result;
    }
}

// Eight texels onto p[0..7], or onto the lanes of `lanes` only when `Partial`.
template <int R, bool Partial, int Flags>
GLOOB_AVX2 inline void Store8(uint32_t* p, __m256i s, __m256i lanes, const Consts8& k)
{
    __m256i skip = _mm256_setzero_si256();
    int skipBits = 0;
    if constexpr (R == kAlpha || R == kTintAlpha)
    {
        // An alpha under 9 marks a skipped lane.
        skip = _mm256_cmpgt_epi32(_mm256_set1_epi32(9), _mm256_srli_epi32(s, 24));
        if constexpr ((Flags & kTested) != 0)
        {
            skipBits = _mm256_movemask_epi8(skip);
            // Lanes past the run count as idle too, so a group with nothing to write returns
            // before touching the frame.
            int idle = Partial ? skipBits | ~_mm256_movemask_epi8(lanes) : skipBits;
            if (idle == -1) return;
        }
    }
    // Copy never reads the destination, so the frame is not loaded.
    __m256i d = s;
    if constexpr (R != kCopy)
    {
        if constexpr (Partial) d = _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
        else d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    __m256i result = Blend8<R, Flags>(s, d, skip, skipBits, k);
    if constexpr (Partial) _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, result);
    else _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), result);
}

// The lanes below `count` (0..8).
GLOOB_AVX2 inline __m256i LanesBelow(int count)
{
    // Lane k is all ones when k < count: count 3 gives lanes 0, 1 and 2, 0 gives none and 8 gives
    // all.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <int R>
GLOOB_AVX2 inline void Run8(uint32_t* p, const uint32_t* s, int count, const Consts8& k)
{
    const __m256i all = _mm256_set1_epi32(-1);
    int i = 0;
    // Whole groups of eight, then one masked group for the last 1..7 pixels, with no scalar tail.
    for (; i + 8 <= count; i += 8)
        Store8<R, false, kTested>(p + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), all, k);
    if (i < count)
    {
        __m256i lanes = LanesBelow(count - i);
        // Texels past the run are not loaded either; they read as 0, and their lanes are outside
        // the store mask.
        Store8<R, true, kTested>(p + i, _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), lanes), lanes, k);
    }
}

template <int R>
GLOOB_AVX2 void Span8(uint32_t* d, const uint32_t* s, int count, const uint8_t* tint)
{
    // The constants are set up once per span.
    Consts8 k(tint);
    Run8<R>(d, s, count, k);
}

template <int R>
GLOOB_AVX2 void TexelRowsCopy8(const TexelRow* rows, int count, const TexelSource& src)
{
    // The same split at the end of the texture row as TexelRowsCopy4, with eight-pixel groups.
    Consts8 k(src.tint);
    for (int r = 0; r < count; r++)
    {
        const TexelRow& row = rows[r];
        const uint32_t* line = src.texels + (((row.V >> 16) & src.hMask) << src.wShift);
        int tx = (row.U >> 16) & src.wMask;
        for (int i = 0; i < row.n;)
        {
            int run = std::min(row.n - i, src.texWidth - tx);
            Run8<R>(row.d + i, line + tx, run, k);
            i += run;
            tx = 0;
        }
    }
}

// Every lane's index is inside the texture, the lanes past the run too.
GLOOB_AVX2 inline __m256i Gather8(const int* texels, __m256i U, __m256i V, __m256i wMask, __m256i hMask, __m128i shift)
{
    __m256i tx = _mm256_and_si256(_mm256_srai_epi32(U, 16), wMask);
    // V is shifted by 16 - wShift and masked by hMask << wShift, giving the index of the row's
    // first texel in one step.
    __m256i ty = _mm256_and_si256(_mm256_sra_epi32(V, shift), hMask);
    return _mm256_i32gather_epi32(texels, _mm256_add_epi32(ty, tx), 4);
}

// Gathered texels; the row's texel index is taken as ((V >> (16 - wShift)) &
// (hMask << wShift)), the same bits as ((V >> 16) & hMask) << wShift.
template <int R, int Flags>
GLOOB_AVX2 void TexelRows8(const TexelRow* rows, int count, const TexelSource& src)
{
    // Flags are 0 or kMixedOnly, never kTested. The 16 - wShift shift needs wShift of 16 or less,
    // and PickTexelRows takes these loops only for widths up to 0x10000.
    Consts8 k(src.tint);
    const __m256i wMask = _mm256_set1_epi32(src.wMask), hMask = _mm256_set1_epi32(src.hMask << src.wShift);
    const __m128i shift = _mm_cvtsi32_si128(16 - src.wShift);
    const __m256i dU8 = _mm256_set1_epi32(Step(0, src.dU, 8)), dV8 = _mm256_set1_epi32(Step(0, src.dV, 8));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i all = _mm256_set1_epi32(-1);
    // Lane k starts k steps on; the 32-bit multiply wraps as Step does.
    const __m256i stepU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(src.dU));
    const __m256i stepV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(src.dV));
    const int* texels = reinterpret_cast<const int*>(src.texels);
    for (int r = 0; r < count; r++)
    {
        // Copies: the frame stores below cannot change them.
        uint32_t* p = rows[r].d;
        const int n = rows[r].n;
        __m256i U = _mm256_add_epi32(_mm256_set1_epi32(rows[r].U), stepU);
        __m256i V = _mm256_add_epi32(_mm256_set1_epi32(rows[r].V), stepV);
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            Store8<R, false, Flags>(p + i, Gather8(texels, U, V, wMask, hMask, shift), all, k);
            U = _mm256_add_epi32(U, dU8);
            V = _mm256_add_epi32(V, dV8);
        }
        // The last 1..7 pixels as one masked group; the lanes past the run still gather inside the
        // texture but are not stored.
        if (i < n) Store8<R, true, Flags>(p + i, Gather8(texels, U, V, wMask, hMask, shift), LanesBelow(n - i), k);
    }
}

// A run of one colour (plain rectangles): the colour's part of the mix is the
// same for every pixel.
GLOOB_AVX2 void ConstantColourRow(const ColourRow& row)
{
    // Alpha 0 or below leaves the row as it is.
    int a = row.A >> 16;
    if (a <= 0) return;
    uint32_t rgb = (uint32_t(std::clamp(row.R >> 16, 0, 255)) << 16) |
                   (uint32_t(std::clamp(row.G >> 16, 0, 255)) << 8) | uint32_t(std::clamp(row.B >> 16, 0, 255));
    uint32_t* p = row.d;
    if (a > 240)
    {
        std::fill_n(p, row.n, Format32::FromRGB(rgb));
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    __m256i colour = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(rgb)), zero);
    // The colour's share, colour x a >> 8 per channel, worked out once; each pixel adds its
    // destination times (255 - a) >> 8.
    __m256i part = _mm256_mulhi_epu16(colour, _mm256_set1_epi16(short(a << 8)));
    __m256i inv = _mm256_set1_epi16(short((255 - a) << 8));
    int i = 0;
    for (; i + 8 <= row.n; i += 8)
    {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i lo = _mm256_add_epi16(part, _mm256_mulhi_epu16(_mm256_unpacklo_epi8(d, zero), inv));
        __m256i hi = _mm256_add_epi16(part, _mm256_mulhi_epu16(_mm256_unpackhi_epi8(d, zero), inv));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_packus_epi16(lo, hi));
    }
    // The last 0..7 pixels by Format32::Mix, which gives the same sums.
    for (; i < row.n; i++) p[i] = Format32::Mix(p[i], rgb, uint32_t(a));
}

GLOOB_AVX2 void ColourRows8(const ColourRow* rows, int count, const ColourSteps& st)
{
    const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i dR = _mm256_set1_epi32(Step(0, st.dR, 8)), dG = _mm256_set1_epi32(Step(0, st.dG, 8));
    const __m256i dB = _mm256_set1_epi32(Step(0, st.dB, 8)), dA = _mm256_set1_epi32(Step(0, st.dA, 8));
    // Lane k starts k steps on; the multiplies wrap as Step does.
    const __m256i sR = _mm256_mullo_epi32(lane, _mm256_set1_epi32(st.dR));
    const __m256i sG = _mm256_mullo_epi32(lane, _mm256_set1_epi32(st.dG));
    const __m256i sB = _mm256_mullo_epi32(lane, _mm256_set1_epi32(st.dB));
    const __m256i sA = _mm256_mullo_epi32(lane, _mm256_set1_epi32(st.dA));
    // The steps are shared by every row, so this is decided once per call.
    const bool constant = (st.dR | st.dG | st.dB | st.dA) == 0;
    for (int r = 0; r < count; r++)
    {
        const ColourRow& row = rows[r];
        uint32_t* p = row.d;
        if (constant)
        {
            ConstantColourRow(row);
            continue;
        }
        __m256i R = _mm256_add_epi32(_mm256_set1_epi32(row.R), sR), G = _mm256_add_epi32(_mm256_set1_epi32(row.G), sG);
        __m256i B = _mm256_add_epi32(_mm256_set1_epi32(row.B), sB), A = _mm256_add_epi32(_mm256_set1_epi32(row.A), sA);
        for (int i = 0; i < row.n; i += 8)
        {
            // All eight lanes for a whole group, or the lanes of the last 1..7 pixels.
            __m256i lanes = i + 8 <= row.n ? _mm256_set1_epi32(-1) : LanesBelow(row.n - i);
            __m256i a = _mm256_srai_epi32(A, 16);
            __m256i skip = _mm256_cmpgt_epi32(_mm256_set1_epi32(1), a);
            // Idle lanes have alpha 0 or below or lie past the run; a group with every lane idle
            // is only stepped.
            __m256i idle = _mm256_or_si256(skip, _mm256_xor_si256(lanes, _mm256_set1_epi32(-1)));
            if (_mm256_movemask_epi8(idle) != -1)
            {
                __m256i bg = _mm256_packs_epi32(_mm256_srai_epi32(B, 16), _mm256_srai_epi32(G, 16));
                __m256i rz = _mm256_packs_epi32(_mm256_srai_epi32(R, 16), zero);
                bg = _mm256_min_epi16(_mm256_max_epi16(bg, zero), c255);
                rz = _mm256_min_epi16(_mm256_max_epi16(rz, zero), c255);
                // Shifts, packs and unpacks act within each 128-bit half, so each half lays out
                // its four pixels as ColourRows4 does.
                __m256i pairs = _mm256_unpacklo_epi16(bg, _mm256_srli_si256(bg, 8));
                __m256i reds = _mm256_unpacklo_epi16(rz, zero);
                __m256i tLo = _mm256_unpacklo_epi32(pairs, reds), tHi = _mm256_unpackhi_epi32(pairs, reds);
                __m256i full = _mm256_cmpgt_epi32(a, _mm256_set1_epi32(240));
                // The masked load leaves the frame past the run unread.
                __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(p + i), lanes);
                __m256i w = _mm256_and_si256(_mm256_slli_epi32(a, 8), _mm256_set1_epi32(0xFF00));
                w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
                __m256i inv = _mm256_xor_si256(w, _mm256_set1_epi32(int(0xFF00FF00u)));
                __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
                __m256i mLo = _mm256_add_epi16(_mm256_mulhi_epu16(tLo, _mm256_unpacklo_epi32(w, w)),
                                               _mm256_mulhi_epu16(dLo, _mm256_unpacklo_epi32(inv, inv)));
                __m256i mHi = _mm256_add_epi16(_mm256_mulhi_epu16(tHi, _mm256_unpackhi_epi32(w, w)),
                                               _mm256_mulhi_epu16(dHi, _mm256_unpackhi_epi32(inv, inv)));
                __m256i written = _mm256_packus_epi16(tLo, tHi);
                __m256i result = _mm256_blendv_epi8(_mm256_packus_epi16(mLo, mHi), written, full);
                // Skipped lanes take the frame pixel back, and lanes past the run are not stored.
                _mm256_maskstore_epi32(reinterpret_cast<int*>(p + i), lanes, _mm256_blendv_epi8(result, d, skip));
            }
            R = _mm256_add_epi32(R, dR), G = _mm256_add_epi32(G, dG);
            B = _mm256_add_epi32(B, dB), A = _mm256_add_epi32(A, dA);
        }
    }
}
#endif

#if defined(GLOOB_SW_AVX2)
// Lets functions use AVX-512 F and BW; they run only after ActiveLoopWidth has found both.
#define GLOOB_AVX512 __attribute__((target("avx512f,avx512bw")))
// Some compilers' AVX-512 headers fill "undefined" vectors in a way their own
// uninitialised-value warnings then report.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// ---- Sixteen pixels at a time (AVX-512, chosen at run time) ----
//
// Only for gathered texels, where the work per pixel is largest: the arithmetic
// of Blend8 on sixteen lanes. Mask registers mark the pixels that are written,
// so skipped texels and the pixels past a run are simply not stored.

struct Consts16
{
    // The Consts4 values repeated in all four 128-bit quarters.
    GLOOB_AVX512 explicit Consts16(const uint8_t* tint)
    {
        tint8 = _mm512_broadcast_i32x4(_mm_set_epi16(0, short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8),
                                                     0, short(tint[0] << 8), short(tint[1] << 8), short(tint[2] << 8)));
        tintAlpha = _mm512_set1_epi32(tint[3]);
        uint32_t p = uint32_t(tint[3]) * 255;
        constFull = p > 0xEFFF;
        uint32_t w = (p >> 8) << 8;
        weight = _mm512_set1_epi16(short(w));
        inverse = _mm512_set1_epi16(short(0xFF00 - w));
    }
    __m512i tint8, tintAlpha, weight, inverse;
    bool constFull;
};

template <int R, int Flags>
GLOOB_AVX512 inline __m512i Blend16(__m512i s, __m512i d, const Consts16& k)
{
    const __m512i zero = _mm512_setzero_si512();
    if constexpr (R == kCopy)
    {
        return _mm512_and_si512(s, _mm512_set1_epi32(0x00FFFFFF));
    }
    else if constexpr (R == kTint)
    {
        __m512i tLo = _mm512_mulhi_epu16(_mm512_unpacklo_epi8(s, zero), k.tint8);
        __m512i tHi = _mm512_mulhi_epu16(_mm512_unpackhi_epi8(s, zero), k.tint8);
        if (k.constFull) return _mm512_packus_epi16(tLo, tHi);
        __m512i mLo = _mm512_add_epi16(_mm512_mulhi_epu16(tLo, k.weight),
                                       _mm512_mulhi_epu16(_mm512_unpacklo_epi8(d, zero), k.inverse));
        __m512i mHi = _mm512_add_epi16(_mm512_mulhi_epu16(tHi, k.weight),
                                       _mm512_mulhi_epu16(_mm512_unpackhi_epi8(d, zero), k.inverse));
        return _mm512_packus_epi16(mLo, mHi);
    }
    else
    {
        const __m512i spreadLo = _mm512_broadcast_i32x4(_mm_set_epi16(W(5), W(5), W(5), W(5), W(1), W(1), W(1), W(1)));
        const __m512i spreadHi =
            _mm512_broadcast_i32x4(_mm_set_epi16(W(13), W(13), W(13), W(13), W(9), W(9), W(9), W(9)));
        __m512i tLo, tHi, weights;
        __mmask16 full;
        if constexpr (R == kAlpha)
        {
            __m512i rgb = _mm512_and_si512(s, _mm512_set1_epi32(0x00FFFFFF));
            tLo = _mm512_unpacklo_epi8(rgb, zero);
            tHi = _mm512_unpackhi_epi8(rgb, zero);
            // Alpha 240 or more is written unmixed.
            full = _mm512_cmpgt_epi32_mask(_mm512_srli_epi32(s, 24), _mm512_set1_epi32(239));
            weights = _mm512_srli_epi32(s, 16);  // alpha in byte 1
        }
        else
        {
            tLo = _mm512_mulhi_epu16(_mm512_unpacklo_epi8(s, zero), k.tint8);
            tHi = _mm512_mulhi_epu16(_mm512_unpackhi_epi8(s, zero), k.tint8);
            weights = _mm512_mullo_epi16(_mm512_srli_epi32(s, 24), k.tintAlpha);  // p; p >> 8 in byte 1
            // Under kMixedOnly no lane can pass 0xEFFF, so no lane is marked full.
            full = (Flags & kMixedOnly) != 0 ? __mmask16(0)
                                             : _mm512_cmpgt_epi32_mask(weights, _mm512_set1_epi32(0xEFFF));
        }
        const __m512i flip = _mm512_set1_epi16(short(0xFF00));
        __m512i wLo = _mm512_shuffle_epi8(weights, spreadLo), wHi = _mm512_shuffle_epi8(weights, spreadHi);
        __m512i dLo = _mm512_unpacklo_epi8(d, zero), dHi = _mm512_unpackhi_epi8(d, zero);
        __m512i mLo = _mm512_add_epi16(_mm512_mulhi_epu16(tLo, wLo), _mm512_mulhi_epu16(dLo, _mm512_xor_si512(wLo, flip)));
        __m512i mHi = _mm512_add_epi16(_mm512_mulhi_epu16(tHi, wHi), _mm512_mulhi_epu16(dHi, _mm512_xor_si512(wHi, flip)));
        // Full lanes take the unmixed texel. Skipped lanes need no blend, as TexelRows16 leaves
        // them out of its store mask.
        return _mm512_mask_mov_epi32(_mm512_packus_epi16(mLo, mHi), full, _mm512_packus_epi16(tLo, tHi));
    }
}

template <int R, int Flags>
GLOOB_AVX512 void TexelRows16(const TexelRow* rows, int count, const TexelSource& src)
{
    // Taken only for gathered texels and widths up to 0x10000, the bound its 16 - wShift row shift
    // needs.
    Consts16 k(src.tint);
    const __m512i wMask = _mm512_set1_epi32(src.wMask), hMask = _mm512_set1_epi32(src.hMask << src.wShift);
    const __m128i shift = _mm_cvtsi32_si128(16 - src.wShift);
    const __m512i dU16 = _mm512_set1_epi32(Step(0, src.dU, 16)), dV16 = _mm512_set1_epi32(Step(0, src.dV, 16));
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i stepU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(src.dU));
    const __m512i stepV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(src.dV));
    const __m512i nine = _mm512_set1_epi32(9);
    for (int r = 0; r < count; r++)
    {
        uint32_t* p = rows[r].d;
        const int n = rows[r].n;
        __m512i U = _mm512_add_epi32(_mm512_set1_epi32(rows[r].U), stepU);
        __m512i V = _mm512_add_epi32(_mm512_set1_epi32(rows[r].V), stepV);
        for (int i = 0; i < n; i += 16)
        {
            // The run's lanes: with 5 pixels left the mask is 0x1F.
            __mmask16 lanes = n - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - i)) - 1);
            // Every lane's index is inside the texture, the lanes past the run too.
            __m512i tx = _mm512_and_si512(_mm512_srai_epi32(U, 16), wMask);
            __m512i ty = _mm512_and_si512(_mm512_sra_epi32(V, shift), hMask);
            __m512i s = _mm512_i32gather_epi32(_mm512_add_epi32(ty, tx), src.texels, 4);
            __mmask16 written = lanes;
            if constexpr (R == kAlpha || R == kTintAlpha)
                written &= _mm512_cmpge_epi32_mask(_mm512_srli_epi32(s, 24), nine);
            // Only the written lanes are loaded; the others read as 0 and are not stored.
            __m512i d = R == kCopy ? s : _mm512_maskz_loadu_epi32(written, p + i);
            _mm512_mask_storeu_epi32(p + i, written, Blend16<R, Flags>(s, d, k));
            U = _mm512_add_epi32(U, dU16);
            V = _mm512_add_epi32(V, dV16);
        }
    }
}
#pragma GCC diagnostic pop
#endif

// Which loops run: the widest the processor has (AVX-512: 16 pixels, AVX2: 8,
// SSE2 on any x86-64: 4) up to the allowed width; the scalar rules elsewhere.
std::atomic<int> widthLimit{16};

// The processor's widest loops are found once, on the first call; the limit is read on every call,
// so a new limit applies to the loops picked afterwards. The width halves while above the limit
// but not below 4: on a sixteen-lane processor a limit of 8 gives 8, a limit of 5 gives 4, and a
// limit of 1 still gives 4.
int ActiveLoopWidth()
{
#if defined(GLOOB_SW_AVX2)
    static const int widest = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return 16;
        return __builtin_cpu_supports("avx2") ? 8 : 4;
    }();
    int width = widest, limit = widthLimit.load(std::memory_order_relaxed);
    while (width > 4 && width > limit) width /= 2;
    return width;
#elif defined(__SSE2__)
    // SSE2 without the AVX2 code: always four lanes.
    return 4;
#else
    // No vector unit: the scalar loops.
    return 1;
#endif
}

#if defined(GLOOB_SW_AVX2)
// True when eight lanes or more are in use at the current limit.
bool WideVectors() { return ActiveLoopWidth() >= 8; }
#endif

// consecutive means dU is exactly one texel and dV is 0. tintAlpha is the material alpha byte,
// used only to pick the kMixedOnly variants when it is 240 or less.
TexelRowsFn PickTexelRows(int rule, bool consecutive, int tintAlpha, int texWidth)
{
#if defined(GLOOB_SW_AVX2)
    // Sixteen lanes only for gathered texels; consecutive runs go to the eight-lane copy loops,
    // and widths over 0x10000 fall further, to the four-lane loops.
    if (ActiveLoopWidth() >= 16 && !consecutive && texWidth <= 0x10000)
    {
        switch (rule)
        {
        case kCopy: return TexelRows16<kCopy, 0>;
        case kTint: return TexelRows16<kTint, 0>;
        case kAlpha: return TexelRows16<kAlpha, 0>;
        default: return tintAlpha <= 240 ? TexelRows16<kTintAlpha, kMixedOnly> : TexelRows16<kTintAlpha, 0>;
        }
    }
    // Widths over 0x10000 skip the AVX2 loops and take the SSE2 ones.
    if (WideVectors() && texWidth <= 0x10000)
    {
        switch (rule)
        {
        case kCopy: return consecutive ? TexelRowsCopy8<kCopy> : TexelRows8<kCopy, 0>;
        case kTint: return consecutive ? TexelRowsCopy8<kTint> : TexelRows8<kTint, 0>;
        case kAlpha: return consecutive ? TexelRowsCopy8<kAlpha> : TexelRows8<kAlpha, 0>;
        default:
            if (consecutive) return TexelRowsCopy8<kTintAlpha>;
            return tintAlpha <= 240 ? TexelRows8<kTintAlpha, kMixedOnly> : TexelRows8<kTintAlpha, 0>;
        }
    }
#endif
#if defined(__SSE2__)
    switch (rule)
    {
    case kCopy: return consecutive ? TexelRowsCopy4<kCopy> : TexelRows4<kCopy, 0>;
    case kTint: return consecutive ? TexelRowsCopy4<kTint> : TexelRows4<kTint, 0>;
    case kAlpha: return consecutive ? TexelRowsCopy4<kAlpha> : TexelRows4<kAlpha, 0>;
    default:
        if (consecutive) return TexelRowsCopy4<kTintAlpha>;
        return tintAlpha <= 240 ? TexelRows4<kTintAlpha, kMixedOnly> : TexelRows4<kTintAlpha, 0>;
    }
#else
    (void)consecutive;
    switch (rule)
    {
    case kCopy: return TexelRowsScalar<kCopy>;
    case kTint: return TexelRowsScalar<kTint>;
    case kAlpha: return TexelRowsScalar<kAlpha>;
    default: return TexelRowsScalar<kTintAlpha>;
    }
#endif
}

ColourRowsFn PickColourRows()
{
#if defined(GLOOB_SW_AVX2)
    if (WideVectors()) return ColourRows8;
#endif
#if defined(__SSE2__)
    return ColourRows4;
#else
    return ColourRowsScalar;
#endif
}

SpanFn PickSpan(int rule)
{
#if defined(GLOOB_SW_AVX2)
    if (WideVectors())
    {
        switch (rule)
        {
        case kCopy: return Span8<kCopy>;
        case kTint: return Span8<kTint>;
        case kAlpha: return Span8<kAlpha>;
        default: return Span8<kTintAlpha>;
        }
    }
#endif
#if defined(__SSE2__)
    switch (rule)
    {
    case kCopy: return Span4<kCopy>;
    case kTint: return Span4<kTint>;
    case kAlpha: return Span4<kAlpha>;
    default: return Span4<kTintAlpha>;
    }
#else
    switch (rule)
    {
    case kCopy: return SpanLoop<Format32, kCopy>;
    case kTint: return SpanLoop<Format32, kTint>;
    case kAlpha: return SpanLoop<Format32, kAlpha>;
    default: return SpanLoop<Format32, kTintAlpha>;
    }
#endif
}

// A triangle's rows: the edges bounding each row, the clip columns and up to
// four values interpolated across the triangle (texture u, v or the colour).
struct RowEdges
{
    // Corners sorted by y with v0 on top; v1 splits the short side into an upper and a lower edge.
    float v0x, v0y, v1x, v1y, v2x, v2y;
    float dx2, dy2;  // the long edge, v0 to v2
    // Clip columns already cut to the frame, so a row's first column is at least cx0 and its end
    // at most cx1.
    int cx0, cx1;
    // 2 for texture u and v, 4 for red, green, blue and alpha.
    int values;
    // Each value at v0 and its change per pixel across and down.
    float base[4], gradX[4], gradY[4];
};

// Four or eight rows from `y`: first and end column (clipped) and the values in
// 16.16 at the first pixel.
struct RowBlock
{
    // End columns are exclusive, so a row covers xs to xe - 1 and is empty when xe <= xs.
    int xs[8], xe[8];
    // value[k][lane] is value k in 16.16 at the row's first column.
    int value[4][8];
};

#if defined(__SSE2__)
// int(ceil(x)) of four floats, with the conversion's own result (INT_MIN) for
// NaN and values out of the int range, as the scalar conversion gives.
inline __m128i Ceil4(__m128 x)
{
    // Truncation rounds toward zero, so a lane whose truncated value is below x has a positive
    // fraction and gains one: 2.3 gives 3, -2.3 gives -2. Lanes that converted to INT_MIN stay as
    // they are.
    __m128i t = _mm_cvttps_epi32(x);
    __m128 below = _mm_cmplt_ps(_mm_cvtepi32_ps(t), x);
    __m128i valid = _mm_andnot_si128(_mm_cmpeq_epi32(t, _mm_set1_epi32(INT32_MIN)), _mm_castps_si128(below));
    return _mm_sub_epi32(t, valid);  // valid lanes are -1
}

// SSE2 has no signed 32-bit max or min, so both are built from a compare and a select.
inline __m128i Max4(__m128i a, __m128i b)
{
    __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

inline __m128i Min4(__m128i a, __m128i b)
{
    __m128i less = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
}

// Four rows at once. Each lane takes the same IEEE single-precision steps, in
// the same order, as the one-row formulas below (the build without SSE2 uses
// those), so the results are the same bits:
//   xLong  = v0.x + dx2 * (y - v0.y) / dy2
//   xShort = y < v1.y ? v0.x + (v1.x - v0.x) * (y - v0.y) / (v1.y - v0.y)
//                     : v1.x + (v2.x - v1.x) * (y - v1.y) / (v2.y - v1.y)
//   xs, xe = ceil of the smaller and larger, clipped; value = base + gx * (xs - v0.x) + gy * (y - v0.y)
void PrepareRows(const RowEdges& e, int y, RowBlock& out)
{
    // Row y + k in lane k.
    __m128 fy = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), _mm_set_epi32(3, 2, 1, 0)));
    __m128 v0x = _mm_set1_ps(e.v0x), v0y = _mm_set1_ps(e.v0y), v1y = _mm_set1_ps(e.v1y);
    __m128 dy0 = _mm_sub_ps(fy, v0y);
    __m128 xLong = _mm_add_ps(v0x, _mm_div_ps(_mm_mul_ps(_mm_set1_ps(e.dx2), dy0), _mm_set1_ps(e.dy2)));
    // Rows above v1 use the upper short edge, v0 to v1, the others the lower one, v1 to v2.
    __m128 useUpper = _mm_cmplt_ps(fy, v1y);
    int upperLanes = _mm_movemask_ps(useUpper);
    // Only the edge formulas some lane uses are worked out.
    __m128 upper = _mm_setzero_ps(), lower = _mm_setzero_ps();
    if (upperLanes != 0)
        upper = _mm_add_ps(v0x, _mm_div_ps(_mm_mul_ps(_mm_set1_ps(e.v1x - e.v0x), dy0), _mm_set1_ps(e.v1y - e.v0y)));
    if (upperLanes != 0xF)
        lower = _mm_add_ps(_mm_set1_ps(e.v1x), _mm_div_ps(_mm_mul_ps(_mm_set1_ps(e.v2x - e.v1x), _mm_sub_ps(fy, v1y)),
                                                          _mm_set1_ps(e.v2y - e.v1y)));
    __m128 xShort = _mm_or_ps(_mm_and_ps(useUpper, upper), _mm_andnot_ps(useUpper, lower));
    // std::min(a, b) is (b < a ? b : a); minps(x, y) is (x < y ? x : y).
    __m128i xs = Max4(Ceil4(_mm_min_ps(xShort, xLong)), _mm_set1_epi32(e.cx0));
    __m128i xe = Min4(Ceil4(_mm_max_ps(xShort, xLong)), _mm_set1_epi32(e.cx1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.xs), xs);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.xe), xe);
    // Values are taken at the row's first clipped column, not at the edge itself.
    __m128 ox = _mm_sub_ps(_mm_cvtepi32_ps(xs), v0x);
    const __m128 limit = _mm_set1_ps(1073741824.0f), scale = _mm_set1_ps(65536.0f), half = _mm_set1_ps(0.5f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    for (int k = 0; k < e.values; k++)
    {
        __m128 q = _mm_add_ps(_mm_add_ps(_mm_set1_ps(e.base[k]), _mm_mul_ps(_mm_set1_ps(e.gradX[k]), ox)),
                              _mm_mul_ps(_mm_set1_ps(e.gradY[k]), dy0));
        // x 65536 is exact in floats as in doubles; below 2^30 the whole part
        // converts exactly and the fraction decides the rounding (half away from 0).
        __m128 scaled = _mm_mul_ps(q, scale);
        // If any lane is 2^30 or more in size, or NaN, which fails the compare, all four lanes go
        // through ToFixed instead.
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_andnot_ps(signBit, scaled), limit)) != 0xF)
        {
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, q);
            for (int i = 0; i < 4; i++) out.value[k][i] = ToFixed(lanes[i]);
            continue;
        }
        // Truncate, then round by the fraction: up and down are -1 where they hold, so subtracting
        // one and adding the other moves away from zero. Examples: 2.5 gives 3, -2.5 gives -3, 2.4
        // stays 2.
        __m128i whole = _mm_cvttps_epi32(scaled);
        __m128 fraction = _mm_sub_ps(scaled, _mm_cvtepi32_ps(whole));
        __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, half));
        __m128i down = _mm_castps_si128(_mm_cmple_ps(fraction, _mm_sub_ps(_mm_setzero_ps(), half)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.value[k]), _mm_add_epi32(_mm_sub_epi32(whole, up), down));
    }
}
#else
// One row, by the formulas every row has always been drawn with.
void PrepareRow(const RowEdges& e, int y, RowBlock& out, int lane)
{
    float fy = float(y);
    float xLong = e.v0x + e.dx2 * (fy - e.v0y) / e.dy2;
    float xShort = fy < e.v1y ? e.v0x + (e.v1x - e.v0x) * (fy - e.v0y) / (e.v1y - e.v0y)
                              : e.v1x + (e.v2x - e.v1x) * (fy - e.v1y) / (e.v2y - e.v1y);
    // Pixel x is drawn when left <= x < right: ceil gives the first column at or right of each
    // edge, and xe is exclusive.
    int xs = int(std::ceil(std::min(xLong, xShort))), xe = int(std::ceil(std::max(xLong, xShort)));
    xs = std::max(xs, e.cx0);
    xe = std::min(xe, e.cx1);
    out.xs[lane] = xs;
    out.xe[lane] = xe;
    float ox = float(xs) - e.v0x, oy = fy - e.v0y;
    for (int k = 0; k < e.values; k++) out.value[k][lane] = ToFixed(e.base[k] + e.gradX[k] * ox + e.gradY[k] * oy);
}

void PrepareRows(const RowEdges& e, int y, RowBlock& out)
{
    // Four rows per block, as the SSE2 version fills.
    for (int lane = 0; lane < 4; lane++) PrepareRow(e, y + lane, out, lane);
}
#endif

#if defined(GLOOB_SW_AVX2)
// Eight rows at once: the same steps as PrepareRows on eight lanes.
GLOOB_AVX2 inline __m256i Ceil8(__m256 x)
{
    // Ceil4 on eight lanes.
    __m256i t = _mm256_cvttps_epi32(x);
    __m256 below = _mm256_cmp_ps(_mm256_cvtepi32_ps(t), x, _CMP_LT_OQ);
    __m256i valid =
        _mm256_andnot_si256(_mm256_cmpeq_epi32(t, _mm256_set1_epi32(INT32_MIN)), _mm256_castps_si256(below));
    return _mm256_sub_epi32(t, valid);
}

GLOOB_AVX2 void PrepareRows8(const RowEdges& e, int y, RowBlock& out)
{
    // Row y + k in lane k.
    __m256 fy = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    __m256 v0x = _mm256_set1_ps(e.v0x), v0y = _mm256_set1_ps(e.v0y), v1y = _mm256_set1_ps(e.v1y);
    __m256 dy0 = _mm256_sub_ps(fy, v0y);
    __m256 xLong = _mm256_add_ps(v0x, _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(e.dx2), dy0), _mm256_set1_ps(e.dy2)));
    __m256 useUpper = _mm256_cmp_ps(fy, v1y, _CMP_LT_OQ);
    int upperLanes = _mm256_movemask_ps(useUpper);
    // Only the edge formulas some lane uses are worked out.
    __m256 xShort = _mm256_setzero_ps();
    if (upperLanes != 0)
        xShort = _mm256_add_ps(v0x, _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(e.v1x - e.v0x), dy0),
                                                  _mm256_set1_ps(e.v1y - e.v0y)));
    if (upperLanes != 0xFF)
    {
        __m256 lower = _mm256_add_ps(_mm256_set1_ps(e.v1x),
                                     _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(e.v2x - e.v1x), _mm256_sub_ps(fy, v1y)),
                                                   _mm256_set1_ps(e.v2y - e.v1y)));
        // The lower edge where useUpper is clear; when no lane uses the upper edge it replaces
        // xShort in every lane.
        xShort = _mm256_blendv_ps(lower, xShort, useUpper);
    }
    __m256i xs = _mm256_max_epi32(Ceil8(_mm256_min_ps(xShort, xLong)), _mm256_set1_epi32(e.cx0));
    __m256i xe = _mm256_min_epi32(Ceil8(_mm256_max_ps(xShort, xLong)), _mm256_set1_epi32(e.cx1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.xs), xs);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.xe), xe);
    __m256 ox = _mm256_sub_ps(_mm256_cvtepi32_ps(xs), v0x);
    const __m256 limit = _mm256_set1_ps(1073741824.0f), scale = _mm256_set1_ps(65536.0f);
    const __m256 half = _mm256_set1_ps(0.5f), minusHalf = _mm256_set1_ps(-0.5f), signBit = _mm256_set1_ps(-0.0f);
    for (int k = 0; k < e.values; k++)
    {
        __m256 across = _mm256_add_ps(_mm256_set1_ps(e.base[k]), _mm256_mul_ps(_mm256_set1_ps(e.gradX[k]), ox));
        __m256 q = _mm256_add_ps(across, _mm256_mul_ps(_mm256_set1_ps(e.gradY[k]), dy0));
        __m256 scaled = _mm256_mul_ps(q, scale);
        // Any lane of 2^30 or more in size, or NaN, sends all eight through ToFixed.
        if (_mm256_movemask_ps(_mm256_cmp_ps(_mm256_andnot_ps(signBit, scaled), limit, _CMP_LT_OQ)) != 0xFF)
        {
            alignas(32) float lanes[8];
            _mm256_store_ps(lanes, q);
            for (int i = 0; i < 8; i++) out.value[k][i] = ToFixed(lanes[i]);
            continue;
        }
        __m256i whole = _mm256_cvttps_epi32(scaled);
        __m256 fraction = _mm256_sub_ps(scaled, _mm256_cvtepi32_ps(whole));
        __m256i up = _mm256_castps_si256(_mm256_cmp_ps(fraction, half, _CMP_GE_OQ));
        __m256i down = _mm256_castps_si256(_mm256_cmp_ps(fraction, minusHalf, _CMP_LE_OQ));
        __m256i rounded = _mm256_add_epi32(_mm256_sub_epi32(whole, up), down);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.value[k]), rounded);
    }
}
#endif

// Runs gathered per triangle and drawn in batches, so that the loops set up their
// constants once per batch instead of once per row.
constexpr int kBatch = 64;

// The rows of one triangle on a 32-bit frame, handed to the vector loops in
// batches. Every row goes, empty ones with no pixels, so that no branch here
// waits for a row's edges to be worked out.
// Columns left of `limitX0` are stepped over, not re-interpolated, so that a
// pixel gets the very values it gets when the row is drawn whole.
void DrawRows32(const RowEdges& edges, int rowStart, int rowEnd, uint8_t* frame, int pitch, TexelRowsFn texelRows,
                const TexelSource& source, ColourRowsFn colourRows, const ColourSteps& steps, int limitX0, int limitX1)
{
    // The batches live on the stack and hold at most kBatch rows each.
    TexelRow texelBatch[kBatch];
    ColourRow colourBatch[kBatch];
    int batched = 0;
    // FillTriangle sets exactly one of texelRows and colourRows.
    auto flush = [&] {
        if (texelRows) texelRows(texelBatch, batched, source);
        else colourRows(colourBatch, batched, steps);
        batched = 0;
    };
    // Four rows per prepare, or eight while the AVX2 loops are in use.
    void (*prepare)(const RowEdges&, int, RowBlock&) = PrepareRows;
    int step = 4;
#if defined(GLOOB_SW_AVX2)
    if (WideVectors()) prepare = PrepareRows8, step = 8;
#endif
    RowBlock block;
    for (int y = rowStart; y < rowEnd; y += step)
    {
        prepare(edges, y, block);
        // The last block may reach past rowEnd; its extra lanes are not used.
        int lanes = std::min(step, rowEnd - y);
        for (int lane = 0; lane < lanes; lane++)
        {
            int xs = block.xs[lane], xe = std::min(block.xe[lane], limitX1);
            int skip = limitX0 > xs ? limitX0 - xs : 0;
            xs += skip;
            // A row cut away by the limits keeps n = 0.
            int n = xe > xs ? xe - xs : 0;
            // An empty row points at its frame row's first pixel, so the pointer stays in the
            // frame whatever xs is; no loop touches it when n is 0.
            auto* d = reinterpret_cast<uint32_t*>(frame + size_t(y + lane) * size_t(pitch)) + (n > 0 ? xs : 0);
            const auto& q = block.value;
            if (texelRows)
                texelBatch[batched++] = {d, n, Step(q[0][lane], source.dU, skip), Step(q[1][lane], source.dV, skip)};
            else
                colourBatch[batched++] = {d, n, Step(q[0][lane], steps.dR, skip), Step(q[1][lane], steps.dG, skip),
                                          Step(q[2][lane], steps.dB, skip), Step(q[3][lane], steps.dA, skip)};
        }
        // Flushes once more than kBatch - 8 rows are held, leaving room for the next block of up
        // to eight: eight-row blocks flush at 64 rows, four-row blocks at 60.
        if (batched > kBatch - 8) flush();
    }
    if (batched > 0) flush();
}
} // namespace

// A polygon corner in frame pixels with its texture coordinate in texels and colour 0..255.
struct SWHelper::Corner
{
    float x, y, u, v, r, g, b, a;
};

SWHelper::SWHelper() = default;

// Runs body once per box of the graphics call limits, with limitX0..limitY1 set to the box cut to
// the frame; boxes left empty by the cut are passed over. The limit members keep the last box's
// values afterwards.
template <class Body> void SWHelper::ForEachLimit(Body body)
{
    for (const Graphics::PixelBox& limit : gGraphics.CallLimits())
    {
        limitX0 = std::max(limit.x0, 0);
        limitY0 = std::max(limit.y0, 0);
        limitX1 = std::min(limit.x1, width);
        limitY1 = std::min(limit.y1, height);
        if (limitX0 < limitX1 && limitY0 < limitY1) body();
    }
}

// Unlocking also drops the texture binding; the frame is freed after it.
SWHelper::~SWHelper()
{
    UnlockFrame();
    ReleaseFrame();
}

// Any earlier frame is released first, so a failure leaves no frame. Depths other than 32, 16 and
// 15 get a 4-byte-per-pixel buffer with Format::None, which Convert maps to 0 and DrawStrip and
// FillPolygon do not draw to.
bool SWHelper::CreateFrame(int w, int h, int bitsPerPixel)
{
    ReleaseFrame();
    if (w <= 0 || h <= 0)
    {
        gLog.Write("Could not create software render surface: %s", "E_INVALIDARG");
        return false;
    }
    int bytes = 4;
    switch (bitsPerPixel)
    {
    case 32: format = Format::XRGB8888; break;
    case 16: format = Format::RGB565; bytes = 2; break;
    case 15: format = Format::RGB555; bytes = 2; break;
    default: format = Format::None; break;
    }
    width = w;
    height = h;
    // Rows are packed with no padding, which CopyToBackBuffer relies on.
    pitch = w * bytes;
    // Zero-filled, which is black in all three formats.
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
    // Clearing `locked` stops span and strip drawing until a new frame is locked.
    locked = false;
}

// Locking without a frame leaves `locked` false, so DrawSpan, DrawSpans and DrawStrip then draw
// nothing.
void SWHelper::LockFrame() { locked = HasFrame(); }

// Also drops the texture binding; a texture must be bound again after the next LockFrame.
void SWHelper::UnlockFrame()
{
    UnbindTexture();
    locked = false;
}

// An 0x00RRGGBB colour in the frame's pixel form; 0 when the format is None.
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
    // Positions outside the frame, or no frame, read 0; 16-bit frames return their stored bits
    // unconverted.
    if (!HasFrame() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = frame.data() + size_t(y) * size_t(pitch);
    if (format == Format::XRGB8888) return reinterpret_cast<const uint32_t*>(p)[x];
    return reinterpret_cast<const uint16_t*>(p)[x];
}

uint32_t SWHelper::PixelAt(int x, int y) const
{
    // Back to 0x00RRGGBB; 16-bit channels are widened by ToRGB's bit repetition.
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
    // Fills each limit box; the clip window plays no part.
    ForEachLimit([&] {
        for (int y = limitY0; y < limitY1; y++)
        {
            auto* row = reinterpret_cast<typename F::Pixel*>(frame.data() + size_t(y) * size_t(pitch));
            // On 16-bit frames the value is cut to its low 16 bits, where Convert put the pixel.
            std::fill_n(row + limitX0, limitX1 - limitX0, typename F::Pixel(value));
        }
    });
}

void SWHelper::ClearFrame(const Color& color)
{
    if (!HasFrame()) return;
    // Each channel is scaled to 255 and truncated (0.5 gives 127); values outside 0..1 are
    // clamped.
    auto byte = [](float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); };
    uint32_t value = Convert((byte(color.r) << 16) | (byte(color.g) << 8) | byte(color.b));
    if (format == Format::XRGB8888) ClearIn<Format32>(value);
    else ClearIn<Format565>(value);  // both 16-bit formats store plain 16-bit values
}

void SWHelper::CopyToBackBuffer(std::vector<uint32_t>& out) const
{
    // The output always gets width x height pixels, zeros when there is no frame.
    out.assign(size_t(width) * size_t(height), 0);
    if (!HasFrame()) return;
    // Rows are packed without padding, so the frame is one run of pixels.
    size_t count = size_t(width) * size_t(height);
    if (format == Format::XRGB8888)
    {
        const auto* p = reinterpret_cast<const uint32_t*>(frame.data());
        for (size_t i = 0; i < count; i++) out[i] = Format32::ToRGB(p[i]);
        return;
    }
    const auto* p = reinterpret_cast<const uint16_t*>(frame.data());
    if (format == Format::RGB565)
        for (size_t i = 0; i < count; i++) out[i] = Format565::ToRGB(p[i]);
    else
        for (size_t i = 0; i < count; i++) out[i] = Format555::ToRGB(p[i]);
}

// Read by ActiveLoopWidth at the next pick; loops picked before keep their width.
void SWHelper::LimitLoopWidth(int pixels) { widthLimit.store(pixels, std::memory_order_relaxed); }

int SWHelper::LoopWidth() { return ActiveLoopWidth(); }

void SWHelper::BindTexture(Texture* texture)
{
    // Binding the texture already bound keeps the cached size and texels.
    if (texture == bound) return;
    UnbindTexture();
    // A null or empty texture leaves nothing bound, and triangles are then drawn untextured.
    if (!texture || texture->IsEmpty()) return;
    bound = texture;
    // The texel pointer is used until UnbindTexture, so the texture's texels must stay in place
    // while it is bound.
    texels = texture->Texels();
    texWidth = texture->Width();
    texHeight = texture->Height();
    // Whether texel alpha takes part; FillTriangle picks kAlpha or kTintAlpha by it.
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
    // Maps vertex positions to frame pixels in DrawStrip.
    transform = toFrame;
    untransformed = isUntransformed;
}

void SWHelper::SetMaterial(const Color& m)
{
    // Each channel scaled to 255, truncated and clamped: 1.0 gives 255, 0.5 gives 127.
    auto byte = [](float v) { return uint8_t(std::clamp(int(v * 255.0f), 0, 255)); };
    tint[0] = byte(m.r);
    tint[1] = byte(m.g);
    tint[2] = byte(m.b);
    tint[3] = byte(m.a);
    // Channels of 241 or more count as full. With all four there, spans and textured triangles
    // skip the tint multiply and take kCopy or kAlpha.
    tinted = tint[0] < 241 || tint[1] < 241 || tint[2] < 241 || tint[3] < 241;
}

void SWHelper::SetClip(const Rect& c, float sx, float sy)
{
    // A probe pass (Graphics::BeginProbe) only hashes; the clip is part of its state.
    if (gGraphics.IsProbing()) return;
    // Whole logical pixels, as the clipping of the hardware path has them.
    clipX0 = std::max(0.0f, float(int(c.x)) * sx);
    clipY0 = std::max(0.0f, float(int(c.y)) * sy);
    // The far edges are truncated too and cut to the frame: x = 10.7, width 20 and sx = 2 give
    // columns 20 to 60.
    clipX1 = std::min(float(width), float(int(c.x + c.width)) * sx);
    clipY1 = std::min(float(height), float(int(c.y + c.height)) * sy);
}

void SWHelper::ClipWindow(float& x0, float& y0, float& x1, float& y1) const
{
    // The window as SetClip or CreateFrame left it, in frame pixels.
    x0 = clipX0;
    y0 = clipY0;
    x1 = clipX1;
    y1 = clipY1;
}

void SWHelper::BlitSprite(const Texture& texture, int x, int y, int w, int h)
{
    // A probe hashes the texture's address (tag 10) and the box (tag 11), and reports the call as
    // covering when the sprite covers the frame and the clip covers the logical frame.
    if (gGraphics.IsProbing())
    {
        const void* id = &texture;
        const int box[4] = {x, y, w, h};
        gGraphics.ProbeMix(10, &id, sizeof(id));
        gGraphics.ProbeMix(11, box, sizeof(box));
        bool covers = x <= 0 && y <= 0 && x + w >= width && y + h >= height && ClipCoversFrame();
        gGraphics.ProbeCallEnd(covers, Graphics::PixelBox{x, y, x + w, y + h}.Meet(gGraphics.ClipBox()), covers);
        return;
    }
    Graphics::DrawCall call;
    // A DrawCall whose Skip() is true ends the call before any drawing.
    if (call.Skip()) return;
    if (!HasFrame() || texture.IsEmpty()) return;
    // The clip window rounded up to whole columns and rows, as the triangle rows use it.
    int cx0 = int(std::ceil(clipX0)), cy0 = int(std::ceil(clipY0));
    int cx1 = int(std::ceil(clipX1)), cy1 = int(std::ceil(clipY1));
    const uint32_t* src = texture.Texels();
    // The sprite's texels start at the texture's region origin, with the full texture width as row
    // stride.
    int tw = texture.Width(), ox = texture.RegionX(), oy = texture.RegionY();
    // Copy only: texel alpha and the material play no part in sprites.
    SpanFn copy = PickSpan(kCopy);
    ForEachLimit([&] {
        int x0 = std::max({x, cx0, limitX0}), y0 = std::max({y, cy0, limitY0});
        int x1 = std::min({x + w, cx1, limitX1}), y1 = std::min({y + h, cy1, limitY1});
        if (x0 >= x1 || y0 >= y1) return;
        for (int py = y0; py < y1; py++)
        {
            // Source texel of frame pixel (x0, py): the region origin plus the pixel's distance
            // from the sprite's corner.
            const uint32_t* s = src + size_t(oy + py - y) * size_t(tw) + size_t(ox + x0 - x);
            uint8_t* row = frame.data() + size_t(py) * size_t(pitch);
            if (format == Format::XRGB8888) copy(reinterpret_cast<uint32_t*>(row) + x0, s, x1 - x0, tint);
            else if (format == Format::RGB565) SpanLoop<Format565, kCopy>(reinterpret_cast<uint16_t*>(row) + x0, s, x1 - x0, tint);
            else SpanLoop<Format555, kCopy>(reinterpret_cast<uint16_t*>(row) + x0, s, x1 - x0, tint);
        }
    });
}

template <class F>
void SWHelper::DrawSpanIn(int x, int y, const uint32_t* src, int count, int rule)
{
    auto* d = reinterpret_cast<typename F::Pixel*>(frame.data() + size_t(y) * size_t(pitch)) + x;
    if constexpr (std::is_same_v<F, Format32>)
    {
        // 32-bit frames take the picked vector span loop; 16-bit ones the per-pixel loop.
        PickSpan(rule)(d, src, count, tint);
        return;
    }
    switch (rule)
    {
    case kCopy: SpanLoop<F, kCopy>(d, src, count, tint); break;
    case kTint: SpanLoop<F, kTint>(d, src, count, tint); break;
    case kAlpha: SpanLoop<F, kAlpha>(d, src, count, tint); break;
    default: SpanLoop<F, kTintAlpha>(d, src, count, tint); break;
    }
}

bool SWHelper::ClipCoversFrame() const
{
    // Compares the clip rectangle with the logical size, not with the frame's pixel size.
    const Rect& c = gGraphics.ClipRect();
    return c.x <= 0 && c.y <= 0 && c.x + c.width >= float(gGraphics.LogicalWidth()) &&
           c.y + c.height >= float(gGraphics.LogicalHeight());
}

bool SWHelper::CoversFrame(int x, int y, const std::vector<OpaqueSpan>& spans) const
{
    // Copied as they are only under an opaque white material.
    const Shader& shader = gGraphics.CurrentShader();
    const Color& c = gGraphics.CurrentColor();
    // A material product below 1 in any colour channel or in alpha changes the texels, so the runs
    // would not replace the frame as it is.
    if (shader.ambient.r * c.r < 1 || shader.ambient.g * c.g < 1 || shader.ambient.b * c.b < 1 ||
        shader.diffuse.a * c.a < 1 || !ClipCoversFrame())
        return false;
    // Counts the pixels of the runs that fall inside the frame and compares them with its area;
    // long long keeps width x height from overflowing.
    long long covered = 0;
    for (const OpaqueSpan& span : spans)
    {
        int py = y + span.row;
        if (py < 0 || py >= height) continue;
        int from = std::max(x + span.x, 0), to = std::min(x + span.x + span.length, width);
        if (to > from) covered += to - from;
    }
    return covered == (long long)width * height;
}

void SWHelper::DrawSpan(int x, int y, const uint32_t* src, int count, bool alphaFlag)
{
    if (gGraphics.IsProbing())
    {
        // A probe hashes position, length and flag (tag 12) and the run's texels (tag 13), and
        // never reports the call as covering.
        const int at[4] = {x, y, count, alphaFlag ? 1 : 0};
        gGraphics.ProbeMix(12, at, sizeof(at));
        gGraphics.ProbeMix(13, src, src && count > 0 ? size_t(count) * sizeof(uint32_t) : 0);
        gGraphics.ProbeCallEnd(false, Graphics::PixelBox{x, y, x + count, y + 1});
        return;
    }
    // Callers limit the run themselves (DrawSpans); a run is never split.
    Graphics::DrawCall call;
    if (call.Skip()) return;
    // Material alpha 0 draws nothing.
    if (!locked || count <= 0 || tint[3] == 0) return;
    bool blending = tint[3] != 255 || alphaFlag;
    // Blending when the material alpha is under 255 or alphaFlag is set; tinted picks the tint
    // rules. Example: untinted, alpha 255 and no flag gives kCopy, and the same with alphaFlag
    // gives kAlpha.
    int rule = tinted ? (blending ? kTintAlpha : kTint) : (blending ? kAlpha : kCopy);
    // Format::None draws nothing.
    if (format == Format::XRGB8888) DrawSpanIn<Format32>(x, y, src, count, rule);
    else if (format == Format::RGB565) DrawSpanIn<Format565>(x, y, src, count, rule);
    else if (format == Format::RGB555) DrawSpanIn<Format555>(x, y, src, count, rule);
}

void SWHelper::DrawSpans(int x, int y, const std::vector<OpaqueSpan>& spans, const Texture& texture, bool alphaFlag)
{
    if (gGraphics.IsProbing())
    {
        const void* ids[2] = {&texture, spans.data()};
        const int at[4] = {x, y, int(spans.size()), alphaFlag ? 1 : 0};
        gGraphics.ProbeMix(14, ids, sizeof(ids));
        gGraphics.ProbeMix(15, at, sizeof(at));
        // Runs over every pixel count as covering even with translucent texels:
        // what shows through them (a backdrop's soft rim) is the still picture
        // of the frames before, the same whether drawn afresh or kept. Only
        // opaque texels replace what lies below, whatever it is.
        bool covers = CoversFrame(x, y, spans);
        Graphics::PixelBox box{x, y, x, y};
        if (!spans.empty())
        {
            // Rows run from the first span's to one past the last span's, since spans come in row
            // order; columns from the smallest start to the largest end.
            box = {x + spans.front().x, y + spans.front().row, x + spans.front().x, y + spans.back().row + 1};
            for (const OpaqueSpan& span : spans)
            {
                box.x0 = std::min(box.x0, x + span.x);
                box.x1 = std::max(box.x1, x + span.x + span.length);
            }
        }
        gGraphics.ProbeCallEnd(covers, box.Meet(gGraphics.ClipBox()), covers && !alphaFlag);
        return;
    }
    Graphics::DrawCall call;
    if (call.Skip()) return;
    if (!locked || texture.IsEmpty() || tint[3] == 0) return;
    const uint32_t* src = texture.Texels();
    // The rule and, on 32-bit frames, the loop are the same for every run.
    bool blending = tint[3] != 255 || alphaFlag;
    int rule = tinted ? (blending ? kTintAlpha : kTint) : (blending ? kAlpha : kCopy);
    // Only 32-bit frames take a span loop directly; other runs go through DrawSpan.
    SpanFn run = format == Format::XRGB8888 ? PickSpan(rule) : nullptr;
    ForEachLimit([&] {
        // The clip rounded up and cut to the current limit box.
        int cx0 = std::max(int(std::ceil(clipX0)), limitX0), cy0 = std::max(int(std::ceil(clipY0)), limitY0);
        int cx1 = std::min(int(std::ceil(clipX1)), limitX1), cy1 = std::min(int(std::ceil(clipY1)), limitY1);
        for (const OpaqueSpan& span : spans)
        {
            int py = y + span.row;
            if (py < cy0) continue;
            if (py >= cy1) break;  // spans are in row order
            int px0 = x + span.x, px1 = px0 + span.length;
            int from = std::max(px0, cx0), to = std::min(px1, cx1);
            if (from >= to) continue;
            // The texel of the first pixel drawn: span.offset gives the run's first texel, moved
            // on by the columns clipped off its left.
            const uint32_t* first = src + span.offset + (from - px0);
            if (run) run(reinterpret_cast<uint32_t*>(frame.data() + size_t(py) * size_t(pitch)) + from, first, to - from, tint);
            else DrawSpan(from, py, first, to - from, alphaFlag);
        }
    });
}

template <class F>
void SWHelper::FillTriangle(const Corner& ca, const Corner& cb, const Corner& cc)
{
    const Corner* v[3] = {&ca, &cb, &cc};
    // Only pointers are sorted, so the corners themselves stay where they are.
    std::sort(v, v + 3, [](const Corner* p, const Corner* q) { return p->y < q->y; });
    const Corner &v0 = *v[0], &v1 = *v[1], &v2 = *v[2];
    // Rows from ceil of the top to ceil of the bottom, end exclusive: row y is drawn when top <= y
    // < bottom, so a triangle from y 1.2 to 4.0 draws rows 2 and 3.
    int rowStart = int(std::ceil(v0.y)), rowEnd = int(std::ceil(v2.y));
    if (rowStart >= rowEnd) return;
    double dx1 = v1.x - v0.x, dy1 = v1.y - v0.y, dx2 = v2.x - v0.x, dy2 = v2.y - v0.y;
    // Twice the signed area; near zero the triangle is a line or a point and draws nothing.
    double denom = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(denom) < 1e-12) return;

    // Plane gradients of each interpolated value across the triangle.
    auto gradX = [&](float q0, float q1, float q2) { return float(((q1 - q0) * dy2 - (q2 - q0) * dy1) / denom); };
    // Both solve the plane q = q0 + gx (x - x0) + gy (y - y0) through the three corners by
    // Cramer's rule, for either winding. Example: corners (0,0), (10,0) and (0,10) with u 0, 64, 0
    // give denom 100, gx = 640 / 100 = 6.4 and gy = 0.
    auto gradY = [&](float q0, float q1, float q2) { return float(((q2 - q0) * dx1 - (q1 - q0) * dx2) / denom); };

    // Clip columns rounded up like the edges, then cut to the frame.
    int cx0 = int(std::ceil(clipX0)), cx1 = int(std::ceil(clipX1));
    rowStart = std::max(rowStart, std::max(0, int(std::ceil(clipY0))));
    rowEnd = std::min(rowEnd, std::min(height, int(std::ceil(clipY1))));
    // Rows outside the limit are left out; each row's values are worked out
    // from its own position, so the rows drawn do not change.
    rowStart = std::max(rowStart, limitY0);
    rowEnd = std::min(rowEnd, limitY1);
    if (rowStart >= rowEnd) return;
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
        // The texture's alpha picks the alpha rules here, not the material alpha: an opaque
        // texture under a half-transparent material takes kTint, which mixes by the material
        // alpha.
        rule = textureAlpha ? (tinted ? kTintAlpha : kAlpha) : (tinted ? kTint : kCopy);
    }
    else
    {
        // Untextured triangles interpolate all four colour values on a 0..255 scale.
        drdx = gradX(v0.r, v1.r, v2.r), drdy = gradY(v0.r, v1.r, v2.r);
        dgdx = gradX(v0.g, v1.g, v2.g), dgdy = gradY(v0.g, v1.g, v2.g);
        dbdx = gradX(v0.b, v1.b, v2.b), dbdy = gradY(v0.b, v1.b, v2.b);
        dadx = gradX(v0.a, v1.a, v2.a), dady = gradY(v0.a, v1.a, v2.a);
    }
    // Always false without a texture, whose size is then 0.
    bool pow2 = IsPow2(texWidth) && IsPow2(texHeight);
    int wShift = Log2(texWidth), wMask = texWidth - 1, hMask = texHeight - 1;
    // Per-pixel steps in 16.16: dudx = 6.4 gives dU = 419430.
    const int dU = ToFixed(dudx), dV = ToFixed(dvdx);
    const int dR = ToFixed(drdx), dG = ToFixed(dgdx), dB = ToFixed(dbdx), dA = ToFixed(dadx);

    // Two values for textures (u and v), four for colours.
    RowEdges edges{v0.x, v0.y, v1.x, v1.y, v2.x, v2.y, float(dx2), float(dy2), cx0, cx1, textured ? 2 : 4,
                   {}, {}, {}};
    if (textured)
    {
        edges.base[0] = v0.u, edges.gradX[0] = dudx, edges.gradY[0] = dudy;
        edges.base[1] = v0.v, edges.gradX[1] = dvdx, edges.gradY[1] = dvdy;
    }
    else
    {
        const float base[4] = {v0.r, v0.g, v0.b, v0.a}, gx[4] = {drdx, dgdx, dbdx, dadx};
        const float gy[4] = {drdy, dgdy, dbdy, dady};
        for (int k = 0; k < 4; k++) edges.base[k] = base[k], edges.gradX[k] = gx[k], edges.gradY[k] = gy[k];
    }
    if constexpr (std::is_same_v<F, Format32>)
    {
        TexelRowsFn texelRows = nullptr;
        ColourRowsFn colourRows = nullptr;
        if (!textured) colourRows = PickColourRows();
        else if (pow2) texelRows = PickTexelRows(rule, dU == 0x10000 && dV == 0, tint[3], texWidth);
        // 32-bit frames with a texture whose sides are not powers of two fall through to the
        // per-pixel loop.
        if (texelRows || colourRows)
        {
            TexelSource source{texels, wShift, wMask, hMask, texWidth, dU, dV, tint};
            DrawRows32(edges, rowStart, rowEnd, frame.data(), pitch, texelRows, source, colourRows, {dR, dG, dB, dA},
                       limitX0, limitX1);
            return;
        }
    }

    // Other frames and textures: one pixel at a time.
    RowBlock block;
    for (int y = rowStart; y < rowEnd; y++)
    {
        // Rows go four to a block from rowStart; a block is prepared each time the lane comes back
        // to 0, always with the four-row PrepareRows.
        int lane = (y - rowStart) & 3;
        if (lane == 0) PrepareRows(edges, y, block);
        int xs = block.xs[lane], xe = std::min(block.xe[lane], limitX1);
        // Columns left of the limit are stepped over from the row's first column, as in
        // DrawRows32.
        int skip = limitX0 > xs ? limitX0 - xs : 0;
        xs += skip;
        if (xs >= xe) continue;
        auto* d = reinterpret_cast<typename F::Pixel*>(frame.data() + size_t(y) * size_t(pitch));
        int n = xe - xs;
        if (textured)
        {
            int U = Step(block.value[0][lane], dU, skip), V = Step(block.value[1][lane], dV, skip);
            typename F::Pixel* p = d + xs;
            if (pow2)
            {
                for (int i = 0; i < n; i++, U = Step(U, dU, 1), V = Step(V, dV, 1))
                {
                    uint32_t s = WrappedTexel(texels, U, V, wShift, wMask, hMask);
                    switch (rule)
                    {
                    case kCopy: Put<F, kCopy>(p[i], s, tint); break;
                    case kTint: Put<F, kTint>(p[i], s, tint); break;
                    case kAlpha: Put<F, kAlpha>(p[i], s, tint); break;
                    default: Put<F, kTintAlpha>(p[i], s, tint); break;
                    }
                }
            }
            else
            {
                // Plain surfaces of any size: the same wrap-around with a remainder.
                for (int i = 0; i < n; i++, U = Step(U, dU, 1), V = Step(V, dV, 1))
                {
                    // The double remainder wraps negative coordinates too: U >> 16 = -1 with width
                    // 100 gives column 99.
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
            int R = Step(block.value[0][lane], dR, skip), G = Step(block.value[1][lane], dG, skip);
            int B = Step(block.value[2][lane], dB, skip), A = Step(block.value[3][lane], dA, skip);
            for (int x = xs; x < xe;
                 x++, R = Step(R, dR, 1), G = Step(G, dG, 1), B = Step(B, dB, 1), A = Step(A, dA, 1))
            {
                // The thresholds of PutColour, in the frame's own format.
                int a = A >> 16;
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
    Corner* src = in;
    Corner* dst = bufferA;
    int n = count;
    // A polygon wholly inside the window passes every edge unchanged.
    bool inside = true;
    for (int i = 0; i < count && inside; i++)
        inside = in[i].x - clipX0 >= 0 && clipX1 - in[i].x >= 0 && in[i].y - clipY0 >= 0 && clipY1 - in[i].y >= 0;
    auto lerp = [](const Corner& p, const Corner& q, float t) {
        return Corner{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
                      p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    // Starting at edge 4 skips clipping; a polygon left with fewer than three corners stops it.
    for (int edge = inside ? 4 : 0; edge < 4 && n >= 3; edge++)
    {
        auto distance = [&](const Corner& c) {
            switch (edge)
            {
            case 0: return c.x - clipX0;
            case 1: return clipX1 - c.x;
            case 2: return c.y - clipY0;
            default: return clipY1 - c.y;
            }
        };
        int m = 0;
        // Each pass writes at most 16 corners, the buffers' size; the m guards hold it there.
        for (int i = 0; i < n && m < 15; i++)
        {
            const Corner& p = src[i];
            const Corner& q = src[(i + 1) % n];
            float dp = distance(p), dq = distance(q);
            // Corners inside the edge or on it are kept.
            if (dp >= 0) dst[m++] = p;
            // Where side p-q crosses the edge, a corner at t = dp / (dp - dq) is added with every
            // value interpolated: dp = 2 and dq = -6 give t = 0.25.
            if ((dp >= 0) != (dq >= 0) && m < 16) dst[m++] = lerp(p, q, dp / (dp - dq));
        }
        n = m;
        src = dst;
        // The output becomes the next edge's input, and the other buffer takes the next output.
        dst = (dst == bufferA) ? bufferB : bufferA;
    }
    if (n < 3) return;
    // Fans the clipped polygon out from its first corner.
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
    // Needs a locked frame with a format and a non-empty clip window.
    if (!locked || count < 3 || format == Format::None) return;
    if (clipX0 >= clipX1 || clipY0 >= clipY1) return;
    bool textured = texels != nullptr;
    // In the coloured format a bound texture wins and the vertex colours are ignored.
    bool savedTinted = tinted;
    // With vertex colours the tint rules are off for this call, so a bound texture is drawn by
    // kCopy or kAlpha; the flag is restored at the end.
    if (colored) tinted = false;
    // Vertex u and v are scaled by the texture size into texels; without a texture both become 0.
    float tw = float(texWidth), th = float(texHeight);
    auto corner = [&](const Vertex2D& vx) {
        Point p = transform.Transform(vx.x, vx.y);
        Corner c{p.x, p.y, vx.u * tw, vx.v * th, 0, 0, 0, 0};
        if (!textured)
        {
            // Vertex colours are 0xAARRGGBB; without them the material bytes are packed the same
            // way, so every corner has the material colour.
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
    // Each limit box clips and draws every triangle again, transforming its corners again.
    ForEachLimit([&] {
        for (int i = 0; i + 2 < count; i++)
        {
            if (fan)
            {
                // Fan triangles share the first vertex and strip triangles take three consecutive
                // ones. Winding does not matter, since FillTriangle sorts corners by y and its
                // gradients hold for either orientation.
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
    });
    tinted = savedTinted;
}

void SWHelper::DrawDebugText(const char* text, int x, int y)
{
    // Draws with no lock needed, cut only to the limit boxes and not to the clip window.
    if (!HasFrame() || !text) return;
    int w = 0, h = 0;
    DebugFont::Measure(text, w, h);
    if (w <= 0 || h <= 0) return;
    // Cells start as opaque black, and every cell, glyph or not, is copied to the frame.
    std::vector<uint32_t> cells(size_t(w) * size_t(h), 0xFF000000u);
    DebugFont::Render(cells.data(), w, h, w, text, 0, 0);
    ForEachLimit([&] {
        for (int py = 0; py < h; py++)
            for (int px = 0; px < w; px++)
            {
                int fx = x + px, fy = y + py;
                if (fx < limitX0 || fy < limitY0 || fx >= limitX1 || fy >= limitY1) continue;
                uint8_t* row = frame.data() + size_t(fy) * size_t(pitch);
                // Convert drops the cell's alpha byte.
                uint32_t value = Convert(cells[size_t(py) * size_t(w) + size_t(px)]);
                if (format == Format::XRGB8888) reinterpret_cast<uint32_t*>(row)[fx] = value;
                else reinterpret_cast<uint16_t*>(row)[fx] = uint16_t(value);
            }
    });
}

} // namespace Compatibility
