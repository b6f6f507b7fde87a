// The software frame stretched over a window that is not a whole multiple of
// its size: bilinear, with the arithmetic of SDL's linear stretch on x86-64
// (7-bit weights, its pixel centres and its edge rule), worked out pixel by pixel
// from the whole picture's geometry. Any part of the target therefore comes
// out exactly as it would in a stretch of the whole frame, which lets a frame
// that changed in a few places be stretched only there.
#include "PlatformGraphics.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight columns down and four target pixels across at a time, with the same
// integer arithmetic, where the processor has AVX2 (chosen at run time).
#define GLOOB_STRETCH_AVX2 1
#define GLOOB_STRETCH_WIDE __attribute__((target("avx2")))
#include <immintrin.h>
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

// The weights of one target pixel across, as the 16-bit pair (left, right).
inline int32_t PairWeights(uint32_t f) { return int32_t((kFracOne - f) | (f << 16)); }

// The target pixel between the sums of a source column and the next one,
// with the pixel's PairWeights.
inline uint32_t MixAcross(const uint16_t* pair, int32_t pairWeights)
{
#if defined(__SSE2__)
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
    const __m128i lanes = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));  // left, right per byte
    const __m128i mixed = _mm_srli_epi32(_mm_madd_epi16(lanes, _mm_set1_epi32(pairWeights)), 2 * kPrecision);
    const __m128i bytes = _mm_packs_epi32(mixed, mixed);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
#else
    const uint32_t g = uint32_t(pairWeights) & 0xFFFF, f = uint32_t(pairWeights) >> 16;
    uint32_t out = 0;
    for (int k = 0; k < 4; k++) out |= ((uint32_t(pair[k]) * g + uint32_t(pair[4 + k]) * f) >> (2 * kPrecision)) << (8 * k);
    return out;
#endif
}

// One target row across, from the row's sums: `offsets[i]` is where the sums
// of pixel i's left column start, `weights[i]` its weights.
void AcrossRow(const uint16_t* sums, const int32_t* offsets, const int32_t* weights, int count, uint32_t* out)
{
    for (int i = 0; i < count; i++) out[i] = MixAcross(sums + offsets[i], weights[i]);
}

std::atomic<bool> wideAllowed{true};

#if defined(GLOOB_STRETCH_AVX2)
bool WideAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

GLOOB_STRETCH_WIDE void MixDownWide(const uint32_t* upper, const uint32_t* lower, int count, uint32_t f,
                                    uint16_t* sums)
{
    const __m256i zero = _mm256_setzero_si256(), up = _mm256_set1_epi16(short(kFracOne - f)),
                  down = _mm256_set1_epi16(short(f));
    int c = 0;
    for (; c + 8 <= count; c += 8)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + c));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + c));
        // Within each 128-bit half: the low unpack holds its first two
        // columns, the high unpack the other two.
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), up),
                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), down));
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), up),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), down));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * c), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * c + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    if (c < count) MixDown(upper + c, lower + c, count - c, f, sums + 4 * c);
}

// The row's sums as (left, right) pairs: for each source column, its four
// bytes' sums interleaved with those of the next column, eight words, so that
// a target pixel takes its pair with one load.
GLOOB_STRETCH_WIDE void PairRow(const uint16_t* sums, int count, uint16_t* pairs)
{
    int c = 0;
    // Four columns' sums in, the pairs of the first two out: the low words
    // of columns c and c + 1 in the first half, of c + 1 and c + 2 in the
    // second. The sums hold count + 1 columns.
    for (; c + 3 <= count; c += 2)
    {
        const __m256i four = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 4 * c));
        const __m256i pair = _mm256_unpacklo_epi16(_mm256_permute4x64_epi64(four, 0x50),
                                                   _mm256_permute4x64_epi64(four, 0xA5));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 8 * c), pair);
    }
    for (; c < count; c++)
        for (int k = 0; k < 4; k++)
        {
            pairs[8 * c + 2 * k] = sums[4 * c + k];
            pairs[8 * c + 2 * k + 1] = sums[4 * c + 4 + k];
        }
}

// Four target pixels at a time from the row's pairs: `offsets[i]` is where
// pixel i's pair starts, `weights[i]` its weights.
GLOOB_STRETCH_WIDE void AcrossRowWide(const uint16_t* pairs, const int32_t* offsets, const int32_t* weights,
                                      int count, uint32_t* out)
{
    const __m256i evens = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2), odds = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        auto pair = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + offsets[i + k])); };
        const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(0)), pair(2), 1);
        const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(1)), pair(3), 1);
        const __m256i w = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i)));
        const __m256i ma = _mm256_srli_epi32(_mm256_madd_epi16(a, _mm256_permutevar8x32_epi32(w, evens)), 2 * kPrecision);
        const __m256i mb = _mm256_srli_epi32(_mm256_madd_epi16(b, _mm256_permutevar8x32_epi32(w, odds)), 2 * kPrecision);
        // Words: pixels 0, 1 | 2, 3; bytes: (0 1 0 1 | 2 3 2 3); the first and
        // third eight bytes are the four pixels in order.
        const __m256i words = _mm256_packs_epi32(ma, mb);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
    }
    for (; i < count; i++)
    {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + offsets[i]));
        const __m128i mixed = _mm_srli_epi32(_mm_madd_epi16(lanes, _mm_set1_epi32(weights[i])), 2 * kPrecision);
        const __m128i words = _mm_packs_epi32(mixed, mixed);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
}

#endif

bool UseWide()
{
#if defined(GLOOB_STRETCH_AVX2)
    return WideAvailable() && wideAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}
} // namespace

bool StretchUsesWideLoops() { return UseWide(); }
void AllowWideStretchLoops(bool allowed) { wideAllowed.store(allowed, std::memory_order_relaxed); }

void StretchFramePart(const uint32_t* source, int sourceWidth, int sourceHeight, int sourcePitch, uint32_t* target,
                      int targetWidth, int targetHeight, int targetPitch, const FrameRect& part)
{
    if (!source || !target || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
    const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    const int x1 = std::min(part.x + part.width, targetWidth), y1 = std::min(part.y + part.height, targetHeight);
    if (x1 <= x0 || y1 <= y0) return;
    const Axis across = AxisOf(sourceWidth, targetWidth), down = AxisOf(sourceHeight, targetHeight);
    // The horizontal taps of the part's columns: where each reads in a row of
    // sums, and its weights.
    static thread_local std::vector<int32_t> offsets, weights;
    static thread_local std::vector<uint16_t> sums;
    const int width = x1 - x0;
    offsets.resize(size_t(width));
    weights.resize(size_t(width));
    // A tap reads its column and the next, both inside the source.
    const int first = TapAt(across, x0, sourceWidth).index;
    const int last = std::min(TapAt(across, x1 - 1, sourceWidth).index + 1, sourceWidth - 1);
    for (int x = x0; x < x1; x++)
    {
        const Tap t = TapAt(across, x, sourceWidth);
        offsets[size_t(x - x0)] = 4 * (t.index - first);
        weights[size_t(x - x0)] = PairWeights(t.frac);
    }
    const int count = last - first + 1;
    sums.resize(size_t(count + 1) * 4);
#if defined(GLOOB_STRETCH_AVX2)
    if (UseWide())
    {
        static thread_local std::vector<uint16_t> pairs;
        pairs.resize(size_t(count) * 8);
        for (int& o : offsets) o *= 2;
        for (int y = y0; y < y1; y++)
        {
            const Tap row = TapAt(down, y, sourceHeight);
            const uint32_t* upper = source + size_t(row.index) * size_t(sourcePitch);
            const uint32_t* lower = sourceHeight >= 2 ? upper + sourcePitch : upper;
            MixDownWide(upper + first, lower + first, count, row.frac, sums.data());
            // A one-column source has no next column: it mixes with itself.
            if (count == 1) std::copy_n(sums.begin(), 4, sums.begin() + 4);
            PairRow(sums.data(), count, pairs.data());
            AcrossRowWide(pairs.data(), offsets.data(), weights.data(), width,
                          target + size_t(y) * size_t(targetPitch) + x0);
        }
        return;
    }
#endif
    for (int y = y0; y < y1; y++)
    {
        const Tap row = TapAt(down, y, sourceHeight);
        const uint32_t* upper = source + size_t(row.index) * size_t(sourcePitch);
        const uint32_t* lower = sourceHeight >= 2 ? upper + sourcePitch : upper;
        MixDown(upper + first, lower + first, count, row.frac, sums.data());
        if (count == 1) std::copy_n(sums.begin(), 4, sums.begin() + 4);
        AcrossRow(sums.data(), offsets.data(), weights.data(), width, target + size_t(y) * size_t(targetPitch) + x0);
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
