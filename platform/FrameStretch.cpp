// The software frame stretched over a window that is not a whole multiple of
// its size: bilinear, with the arithmetic of SDL's linear stretch on x86-64
// (7-bit weights, its pixel centres and its edge rule), worked out pixel by pixel
// from the whole picture's geometry. Any part of the target therefore comes
// out exactly as it would in a stretch of the whole frame, which lets a frame
// that changed in a few places be stretched only there.
#include "PlatformGraphics.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{
namespace
{
constexpr int kPrecision = 7;
constexpr uint32_t kFracOne = 1u << kPrecision;

// Where the target pixels fall in the source, in 16.16 fixed point: the first
// pixel's position and the step between two.
struct Axis
{
    int start = 0, step = 0;
};

Axis AxisOf(int source, int target)
{
    Axis a;
    a.step = int((uint32_t(source) << 16) / uint32_t(target));
    // Centre of the first target pixel, 0.5 in target units, taken into the
    // source and back to the pixel's origin.
    const int64_t half = 1 << 15;
    const int64_t low = int64_t(a.step) * (half & 0xFFFF);
    a.start = int(int64_t(a.step) * (half >> 16) + ((low + 0x8000) >> 16)) - (1 << 15);
    return a;
}

// The two source pixels a target pixel mixes along one axis and the weight of
// the second; at the edges the nearest source pixel alone.
struct Tap
{
    int index = 0;
    uint32_t frac = 0;  // weight of index + 1, 0..kFracOne
};

Tap TapAt(const Axis& a, int i, int source)
{
    const int fp = a.start + i * a.step;
    if (fp < 0) return {0, 0};
    const int index = int(uint32_t(fp) >> 16);
    if (index > source - 2) return {std::max(source - 2, 0), source >= 2 ? kFracOne : 0};
    return {index, (uint32_t(fp) >> (16 - kPrecision)) & (kFracOne - 1)};
}

// Down, then across, as SDL's SSE2 stretch (the one x86-64 players see): the
// rows are mixed into 15-bit sums per byte, kept whole, and only the mix
// across is brought back to bytes (>> 14), with one rounding down at the end.
// A row of sums holds four 16-bit lanes per source column, in byte order.
void MixDown(const uint32_t* upper, const uint32_t* lower, int count, uint32_t f, uint16_t* sums)
{
    const uint32_t g = kFracOne - f;
    int c = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), up = _mm_set1_epi16(short(g)), down = _mm_set1_epi16(short(f));
    for (; c + 4 <= count; c += 4)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), up),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), down));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), up),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), down));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * c), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * c + 8), hi);
    }
#endif
    for (; c < count; c++)
        for (int k = 0; k < 4; k++)
            sums[4 * c + k] = uint16_t(((upper[c] >> (8 * k)) & 0xFF) * g + ((lower[c] >> (8 * k)) & 0xFF) * f);
}

// The target pixel between the sums of a source column and the next one.
inline uint32_t MixAcross(const uint16_t* pair, uint32_t f)
{
#if defined(__SSE2__)
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
    const __m128i lanes = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));  // left, right per byte
    const __m128i weights = _mm_set1_epi32(int((kFracOne - f) | (f << 16)));
    const __m128i mixed = _mm_srli_epi32(_mm_madd_epi16(lanes, weights), 2 * kPrecision);
    const __m128i bytes = _mm_packs_epi32(mixed, mixed);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
#else
    const uint32_t g = kFracOne - f;
    uint32_t out = 0;
    for (int k = 0; k < 4; k++) out |= ((uint32_t(pair[k]) * g + uint32_t(pair[4 + k]) * f) >> (2 * kPrecision)) << (8 * k);
    return out;
#endif
}
} // namespace

void StretchFramePart(const uint32_t* source, int sourceWidth, int sourceHeight, int sourcePitch, uint32_t* target,
                      int targetWidth, int targetHeight, int targetPitch, const FrameRect& part)
{
    if (!source || !target || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
    const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    const int x1 = std::min(part.x + part.width, targetWidth), y1 = std::min(part.y + part.height, targetHeight);
    if (x1 <= x0 || y1 <= y0) return;
    const Axis across = AxisOf(sourceWidth, targetWidth), down = AxisOf(sourceHeight, targetHeight);
    // The horizontal taps of the part's columns, and the source columns they read.
    static thread_local std::vector<Tap> columns;
    static thread_local std::vector<uint16_t> sums;
    columns.resize(size_t(x1 - x0));
    for (int x = x0; x < x1; x++) columns[size_t(x - x0)] = TapAt(across, x, sourceWidth);
    // A tap reads its column and the next, both inside the source.
    const int first = columns.front().index;
    const int last = std::min(columns.back().index + 1, sourceWidth - 1);
    const int count = last - first + 1;
    sums.resize(size_t(count + 1) * 4);
    for (int y = y0; y < y1; y++)
    {
        const Tap row = TapAt(down, y, sourceHeight);
        const uint32_t* upper = source + size_t(row.index) * size_t(sourcePitch);
        const uint32_t* lower = sourceHeight >= 2 ? upper + sourcePitch : upper;
        MixDown(upper + first, lower + first, count, row.frac, sums.data());
        // A one-column source has no next column: it mixes with itself.
        if (count == 1) std::copy_n(sums.begin(), 4, sums.begin() + 4);
        uint32_t* out = target + size_t(y) * size_t(targetPitch);
        for (int x = x0; x < x1; x++)
        {
            const Tap& t = columns[size_t(x - x0)];
            out[x] = MixAcross(sums.data() + 4 * (t.index - first), t.frac);
        }
    }
}

FrameRect StretchedArea(const FrameRect& changed, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || changed.width <= 0 || changed.height <= 0) return {};
    // A target pixel reads the source pixel below its centre and the next one:
    // a changed source pixel reaches the targets whose centres lie up to one
    // source pixel before it and before its end. One pixel more each way
    // stands for the rounding of the fixed-point positions.
    auto from = [](int s, int source, int target) { return int((int64_t(s - 1) * target) / source) - 1; };
    auto to = [](int s, int source, int target) { return int((int64_t(s + 1) * target + source - 1) / source) + 1; };
    const int left = std::max(from(changed.x, sourceWidth, targetWidth), 0);
    const int top = std::max(from(changed.y, sourceHeight, targetHeight), 0);
    const int right = std::min(to(changed.x + changed.width, sourceWidth, targetWidth), targetWidth);
    const int bottom = std::min(to(changed.y + changed.height, sourceHeight, targetHeight), targetHeight);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}
} // namespace platform
