// Fingerprints of whole software-rendered frames over a wide set of scenes:
// rasterised quads, strips and fans (turned, scaled, mirrored, sheared, wrapping,
// cut by clip windows), coloured strips, the span copy of untransformed sprites,
// blits, clears and debug text, in all three frame formats, with tints and alpha
// levels on both sides of every threshold, and through the whole drawing stack
// at full size and in safe mode, with vector loops of every width. The
// expected values were taken from the renderer as it stood before its loops
// were tuned for speed: a change of any pixel anywhere fails here. A deliberate
// change of a drawing rule must renew the table; every failure prints the new
// value.
#include "RenderSupport.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{
using Compatibility::OpaqueSpan;
using Compatibility::SWHelper;

// A small linear congruential generator: the scenes must be the same on every run.
class Dice
{
public:
    explicit Dice(uint32_t seed) : state(seed) {}
    uint32_t Next()
    {
        // The multiply-and-add wraps modulo 2^32 through unsigned overflow. The shift drops the
        // low 8 bits, whose period is short in a power-of-two generator, so results run from 0 to
        // 2^24 - 1.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Inclusive at both ends and needs hi >= lo: Int(0, 6) takes Next() % 7, giving 0 to 6.
    int Int(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
    // The low 16 bits divided by 65535 reach both 0 and 1 exactly, so lo and hi are themselves
    // possible results.
    float Real(float lo, float hi) { return lo + (hi - lo) * float(Next() & 0xFFFF) / 65535.0f; }
    // N is deduced from the array or braced list, so callers never pass a count. Repeated entries
    // weigh the draw: in kAlphas, 255 comes up 4 times in 21.
    template <class T, size_t N> const T& Pick(const T (&list)[N]) { return list[Next() % N]; }

private:
    uint32_t state;
};

// One 64-bit FNV-1a step per byte, low byte first. With bytes = 2, only the low 16 bits of value
// count.
uint64_t Fnv(uint64_t h, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
    {
        h ^= (value >> (8 * i)) & 0xFF;
        h *= 0x100000001B3ull;
    }
    return h;
}

// Every stored value of the frame, in its own width.
uint64_t HashFrame(const SWHelper& sw)
{
    // The 64-bit FNV offset basis. Every fingerprint in this file starts from it.
    uint64_t h = 0xCBF29CE484222325ull;
    // The 16- and 15-bit formats store two bytes per pixel, so only those are hashed. Bits above
    // them in RawPixelAt's result could not change the fingerprint.
    int bytes = sw.PixelFormat() == SWHelper::Format::XRGB8888 ? 4 : 2;
    for (int y = 0; y < sw.Height(); y++)
        for (int x = 0; x < sw.Width(); x++) h = Fnv(h, sw.RawPixelAt(x, y), bytes);
    return h;
}

// Texel alphas clustered around the renderer's thresholds (5, 9, 240).
const uint32_t kAlphas[] = {0, 0, 3, 5, 6, 8, 9, 10, 37, 64, 128, 200, 238, 239, 240, 241, 254, 255, 255, 255, 255};

Image Noise(int w, int h, uint32_t seed, bool alpha)
{
    Dice dice(seed);
    Image image(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            // An opaque image makes no Pick call, so the same seed gives other colours than in its
            // alpha twin.
            uint32_t a = alpha ? dice.Pick(kAlphas) : 255;
            uint32_t rgb = dice.Next() & 0xFFFFFF;
            image.SetPixel(x, y, a << 24 | rgb);
        }
    return image;
}

// An opaque centre fading to transparent corners, as particles and gloobs look.
Image Disc(int size, uint32_t colour)
{
    Image image(size, size);
    // The radius is in pixels, and distances are taken from each pixel's centre (+0.5).
    float r = float(size) / 2;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            // The distance is normalised to the radius. Alpha is full inside 0.6 and falls
            // linearly to 0 at the rim: d = 0.8 gives (1 - 0.8) / 0.4 = 0.5, stored as
            // uint32_t(127.5) = 127.
            float a = d >= 1 ? 0 : d < 0.6f ? 1 : (1 - d) / 0.4f;
            image.SetPixel(x, y, uint32_t(a * 255) << 24 | (colour & 0xFFFFFF));
        }
    return image;
}

// Returns the sole owner of the texture. Callers keep it alive for as long as it is bound.
std::unique_ptr<Texture> Plain(const Image& image)
{
    auto texture = std::make_unique<Texture>();
    texture->Create(image.Width(), image.Height(), true);
    texture->Upload(image);
    return texture;
}

// Material colours around the tint threshold (241) and the opaque and invisible ends.
const Color kTints[] = {Color(1, 1, 1, 1),          Color(1, 1, 1, 0.95f),        Color(1, 1, 1, 0.5f),
                        Color(0.5f, 0.8f, 1, 1),    Color(0.6f, 0.7f, 0.9f, 0.85f), Color(1, 1, 1, 0),
                        Color(241 / 255.0f, 1, 1, 1), Color(240 / 255.0f, 1, 1, 1), Color(1, 1, 1, 9 / 255.0f),
                        Color(0.3f, 0.2f, 0.1f, 0.3f), Color(1, 1, 1, 240 / 255.0f), Color(0.9f, 0.1f, 0.5f, 1)};

// A random placement of a w x h quad: translations on whole and fractional
// pixels, turns (tiny, right-angled and any), zooms, mirrors and shears.
Matrix Placement(Dice& dice, int frameW, int frameH)
{
    Matrix m;
    // Seven kinds: none, any turn, an exact or near-zero turn, a zoom, a mirror, a turn with a
    // zoom, and (default, 6) a shear.
    switch (dice.Int(0, 6))
    {
    case 0: break;
    case 1: m.Rotate(dice.Real(-6.3f, 6.3f)); break;
    // Near-zero turns next to quarter and half turns in radians, where rounding decides which
    // pixels a quad covers.
    case 2: m.Rotate(dice.Pick({0.0001f, -0.0001f, 1.5707964f, 3.1415927f, -1.5707964f})); break;
    case 3:
    {
        // The first factor is drawn into a local before the call. C++ leaves the order of
        // evaluating function arguments unspecified, so two draws inside one call could take dice
        // values in a different order on another compiler and change every fingerprint. The same
        // holds at each such split below.
        float sx = dice.Real(0.2f, 3);
        m.Scale(sx, dice.Real(0.2f, 3));
        break;
    }
    case 4:
    {
        float sx = dice.Pick({-1.0f, 1.0f, -0.5f, 2.0f});
        m.Scale(sx, dice.Pick({-1.0f, 1.0f, 1.5f, -2.0f}));
        break;
    }
    case 5:
    {
        m.Rotate(dice.Real(-3.2f, 3.2f));
        float sx = dice.Real(0.3f, 2.5f);
        m.Scale(sx, dice.Real(0.3f, 2.5f));
        break;
    }
    default:
        // Writes two off-diagonal entries directly, giving a shear with no turn or zoom.
        m.At(1, 0) = dice.Real(-1, 1);
        m.At(0, 1) = dice.Real(-0.5f, 0.5f);
        break;
    }
    // -0.2 to 1.2 of the frame lets quads hang off every edge or lie wholly outside it.
    float x = dice.Real(-0.2f, 1.2f) * float(frameW);
    float y = dice.Real(-0.2f, 1.2f) * float(frameH);
    // One placement in three is snapped to whole pixels, so both the integer and the fractional
    // positions are covered.
    if (dice.Int(0, 2) == 0) x = std::floor(x), y = std::floor(y);
    m.Translate(x, y);
    return m;
}

// Texture coordinates of a quad: the whole texture with the sprites' tenth-of-a-
// texel nudge, a part of it, a mirrored range or a range wrapping several times.
void QuadUV(Dice& dice, Vertex2D* v, int texW, int texH)
{
    // Vertex order is top-left, top-right, bottom-left, bottom-right, the order of a two-triangle
    // strip.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    switch (dice.Int(0, 3))
    {
    case 0:
        // Shifts both ends by a tenth of a texel on each axis. Texture width 64 moves u by about
        // 0.0016.
        u0 += 0.1f / float(texW), u1 += 0.1f / float(texW);
        v0 += 0.1f / float(texH), v1 += 0.1f / float(texH);
        break;
    case 1:
        u0 = dice.Real(0, 0.5f), u1 = dice.Real(0.5f, 1);
        v0 = dice.Real(0, 0.5f), v1 = dice.Real(0.5f, 1);
        break;
    // Only u is swapped, mirroring the image left to right.
    case 2: std::swap(u0, u1); break;
    default:
        // Ranges past 0..1 wrap. Here v1 starts at -1, below v0's upper bound of 1, so it can end
        // up smaller than v0 and mirror vertically while wrapping.
        u0 = dice.Real(-3, 1), u1 = dice.Real(1, 4);
        v0 = dice.Real(-3, 1), v1 = dice.Real(-1, 4);
        break;
    }
    v[0].u = u0, v[0].v = v0;
    v[1].u = u1, v[1].v = v0;
    v[2].u = u0, v[2].v = v1;
    v[3].u = u1, v[3].v = v1;
}

// Centred on the origin, so a Placement turns and zooms the quad about its middle, with the same
// corner order as QuadUV.
void QuadXY(Vertex2D* v, float w, float h)
{
    v[0].x = -w / 2, v[0].y = -h / 2;
    v[1].x = w / 2, v[1].y = -h / 2;
    v[2].x = -w / 2, v[2].y = h / 2;
    v[3].x = w / 2, v[3].y = h / 2;
}

// A clip window: mostly the whole frame, sometimes a part with fractional edges
// scaled by the safe-mode factor, sometimes empty.
void RandomClip(Dice& dice, SWHelper& sw)
{
    // Kinds 0 to 2, half of all draws, clip to the whole frame. Kind 3 clips to an unscaled part,
    // 4 to one scaled by 0.8 and 5 to one scaled by 1.25.
    int kind = dice.Int(0, 5);
    if (kind <= 2)
    {
        sw.SetClip(Rect(0, 0, float(sw.Width()), float(sw.Height())), 1, 1);
        return;
    }
    float scale = kind == 3 ? 1.0f : kind == 4 ? 0.8f : 1.25f;
    // A braced list is evaluated left to right, so four draws inside it keep a fixed order, unlike
    // function arguments.
    Rect r{dice.Real(-20, float(sw.Width()) * 0.6f), dice.Real(-20, float(sw.Height()) * 0.6f),
           dice.Real(0, float(sw.Width())), dice.Real(0, float(sw.Height()))};
    sw.SetClip(r, scale, scale);
}

// Owns one software frame and its own dice. Each scene is therefore fixed by its seed alone,
// whatever other scenes drew.
class TestFrame final
{
public:
    TestFrame(int bits, int w, int h, uint32_t seed) : dice(seed)
    {
        // The frame is created, locked and cleared before anything is drawn, and stays locked
        // while the scenes draw into it.
        sw.CreateFrame(w, h, bits);
        sw.LockFrame();
        sw.ClearFrame(Color(0.2f, 0.3f, 0.4f, 1));
        // A busy background so that blending always has something to mix with.
        sw.SetClip(Rect(0, 0, float(w), float(h)), 1, 1);
        sw.SetTransform(Matrix(), true);
        sw.SetMaterial(Color(1, 1, 1, 1));
        for (int i = 0; i < 12; i++)
        {
            Vertex2D v[4];
            float qw = dice.Real(20, float(w));
            QuadXY(v, qw, dice.Real(20, float(h)));
            // The background strips are opaque, with a random colour per vertex, so later blends
            // mix with a gradient.
            for (Vertex2D& vx : v) vx.color = 0xFF000000u | (dice.Next() & 0xFFFFFF);
            Matrix m;
            m.Rotate(dice.Real(-1, 1));
            float tx = dice.Real(0, float(w));
            m.Translate(tx, dice.Real(0, float(h)));
            sw.SetTransform(m, false);
            sw.DrawStrip(v, 4, true);
        }
    }

    // Textured quads of one texture with tints, placements and clips at random.
    void TexturedQuads(Texture& texture, int count, float minSize, float maxSize)
    {
        // Bound once for all count quads. Unbinding at the end leaves the next call with no
        // texture.
        sw.BindTexture(&texture);
        for (int i = 0; i < count; i++)
        {
            sw.SetMaterial(dice.Pick(kTints));
            RandomClip(dice, sw);
            Vertex2D v[4];
            float size = dice.Real(minSize, maxSize);
            // The height runs from 0.5 to 1.5 times the width, so quads are seldom square.
            QuadXY(v, size, size * dice.Real(0.5f, 1.5f));
            QuadUV(dice, v, texture.Width(), texture.Height());
            sw.SetTransform(Placement(dice, sw.Width(), sw.Height()), false);
            sw.DrawStrip(v, 4, false);
        }
        sw.UnbindTexture();
    }

    // Longer strips and fans, textured or not.
    void StripsAndFans(Texture* texture, int count)
    {
        // A null texture gives untextured strips. UnbindTexture still runs at the end either way.
        if (texture) sw.BindTexture(texture);
        for (int i = 0; i < count; i++)
        {
            sw.SetMaterial(dice.Pick(kTints));
            RandomClip(dice, sw);
            Vertex2D v[8];
            bool fan = dice.Int(0, 1) == 1;
            // At most 8 vertices, matching v[8].
            int n = dice.Int(3, 8);
            float radius = dice.Real(4, 120);
            for (int k = 0; k < n; k++)
            {
                if (fan)
                {
                    // Vertex 0 is the fan's centre, and the rest lie on the circle at k/n of a
                    // turn. For n = 4 they sit at a quarter, a half and three quarters of a turn.
                    float angle = k == 0 ? 0 : float(k) * 6.2831853f / float(n);
                    float r = k == 0 ? 0 : radius;
                    v[k].x = r * std::cos(angle), v[k].y = r * std::sin(angle);
                }
                else
                {
                    // A zigzag: k / 2 steps along x by half the radius and k % 2 alternates rows.
                    // For k = 3 that gives x = radius / 2 and y = radius plus up to 5 pixels of
                    // jitter.
                    v[k].x = float(k / 2) * radius / 2, v[k].y = float(k % 2) * radius + dice.Real(-5, 5);
                }
                v[k].u = dice.Real(-1, 2), v[k].v = dice.Real(-1, 2);
                uint32_t a = dice.Pick(kAlphas);
                v[k].color = a << 24 | (dice.Next() & 0xFFFFFF);
            }
            sw.SetTransform(Placement(dice, sw.Width(), sw.Height()), false);
            sw.DrawStrip(v, n, dice.Int(0, 1) == 1, fan);
        }
        sw.UnbindTexture();
    }

    // Coloured quads with every corner alpha from the threshold list, some with
    // a texture bound (the texture wins over the colours).
    void ColouredQuads(Texture* texture, int count)
    {
        for (int i = 0; i < count; i++)
        {
            // One quad in three has the texture bound. The rest draw from the vertex colours
            // alone.
            if (texture && dice.Int(0, 2) == 0) sw.BindTexture(texture);
            else sw.UnbindTexture();
            sw.SetMaterial(dice.Pick(kTints));
            RandomClip(dice, sw);
            Vertex2D v[4];
            float qw = dice.Real(1, 200);
            QuadXY(v, qw, dice.Real(1, 200));
            QuadUV(dice, v, 16, 16);
            auto colour = [&] {
                uint32_t a = dice.Pick(kAlphas);
                return a << 24 | (dice.Next() & 0xFFFFFF);
            };
            uint32_t base = colour();
            // Each corner either shares the base colour or draws its own, so quads range from flat
            // to four-colour gradients.
            for (Vertex2D& vx : v) vx.color = dice.Int(0, 1) ? base : colour();
            sw.SetTransform(Placement(dice, sw.Width(), sw.Height()), false);
            sw.DrawStrip(v, 4, dice.Int(0, 3) != 0);
        }
        sw.UnbindTexture();
    }

    // The untransformed paths: visible runs, whole-texture blits and single runs.
    void SpansAndBlits(Texture& texture, int count)
    {
        // Collects, row by row, the runs of texels with alpha above 5. A row with alphas 0, 9,
        // 255, 3, 240 gives runs starting at 1 (length 2) and at 4 (length 1). Each run records
        // its start, row, length and offset into the texel array.
        std::vector<OpaqueSpan> spans;
        const uint32_t* texels = texture.Texels();
        int tw = texture.Width(), th = texture.Height();
        for (int row = 0; row < th; row++)
        {
            int x = 0;
            while (x < tw)
            {
                while (x < tw && (texels[row * tw + x] >> 24) <= 5) x++;
                int start = x;
                while (x < tw && (texels[row * tw + x] >> 24) > 5) x++;
                if (x > start) spans.push_back({start, row, x - start, row * tw + start});
            }
        }
        for (int i = 0; i < count; i++)
        {
            sw.SetMaterial(dice.Pick(kTints));
            RandomClip(dice, sw);
            // Positions start up to one texture size off the left and top edges, so clipped spans
            // and blits occur.
            int x = dice.Int(-tw, sw.Width());
            int y = dice.Int(-th, sw.Height());
            switch (dice.Int(0, 2))
            {
            case 0: sw.DrawSpans(x, y, spans, texture, dice.Int(0, 1) == 1); break;
            case 1:
            {
                int w = dice.Int(1, tw);
                sw.BlitSprite(texture, x, y, w, dice.Int(1, th));
                break;
            }
            default:
            {
                int row = dice.Int(0, th - 1);
                int from = dice.Int(0, tw - 1);
                // n stays within the row: with tw = 50 and from = 45, n is 1 to 5.
                int n = dice.Int(1, tw - from);
                // px stays within Width - n, so a single run is never cut at the left or right
                // edge. Only its row varies.
                int px = dice.Int(0, sw.Width() - n);
                int py = dice.Int(0, sw.Height() - 1);
                sw.DrawSpan(px, py, texels + row * tw + from, n, dice.Int(0, 1) == 1);
                break;
            }
            }
        }
    }

    void Text()
    {
        const char* lines[] = {"FPS: 60", "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ", "?!.,:;()[]-+=/", "Level 7  x3"};
        for (int i = 0; i < 10; i++)
        {
            const char* line = dice.Pick(lines);
            // Positions start left of and above the frame, so glyphs are clipped at those edges
            // too.
            int x = dice.Int(-40, sw.Width() - 10);
            sw.DrawDebugText(line, x, dice.Int(-8, sw.Height() - 2));
        }
    }

    // Declared before dice, so the frame exists before the constructor body draws into it.
    SWHelper sw;
    Dice dice;
};

// The expected fingerprint of each scene.
const std::map<std::string, uint64_t> kExpected = {
    {"32/alpha pow2 quads", 0x00F3728D64912552ull},
    {"32/opaque pow2 quads", 0xFA806A0228BD640Cull},
    {"32/alpha odd-size quads", 0xBB0684D51A3CB823ull},
    {"32/opaque odd-size quads", 0x72C8CE15F84B0644ull},
    {"32/particles", 0x9E541DC93619842Eull},
    {"32/large discs", 0x320F16C2F1B3AE07ull},
    {"32/wide wrapping strip", 0x2F8963E75695E2FBull},
    {"32/tiny quads", 0x723399FAC93AFC12ull},
    {"32/textured strips and fans", 0x29140AED3D63D4AFull},
    {"32/odd strips and fans", 0x4AEA693AECAE8E09ull},
    {"32/coloured strips and fans", 0xEDB3293F4ED8279Aull},
    {"32/coloured quads", 0x14E481FC05A2C637ull},
    {"32/spans and blits", 0x0BBDE893425204E5ull},
    {"32/debug text", 0xD669703A95A987AEull},
    {"16/alpha pow2 quads", 0x7EFCACAC09D8C20Cull},
    {"16/opaque pow2 quads", 0x730BFA7F2860BBD1ull},
    {"16/alpha odd-size quads", 0x721540678FA544ECull},
    {"16/opaque odd-size quads", 0x096057A2DD557E77ull},
    {"16/particles", 0xE64783647BF23970ull},
    {"16/large discs", 0x915ADB3F1A59F1AAull},
    {"16/wide wrapping strip", 0x38B73FADA03AE772ull},
    {"16/tiny quads", 0x90F4285BB18FF7F5ull},
    {"16/textured strips and fans", 0x0AB6EC2ED7E1E302ull},
    {"16/odd strips and fans", 0xED9C7EA78682C3CEull},
    {"16/coloured strips and fans", 0xC455AA2BD5125D8Aull},
    {"16/coloured quads", 0xD0C02B1459BC6378ull},
    {"16/spans and blits", 0xBAFC08C859DD85C2ull},
    {"16/debug text", 0xF68F10DE3E3C0C41ull},
    {"15/alpha pow2 quads", 0x4A4297A1D746457Full},
    {"15/opaque pow2 quads", 0x3C5FBB2F6149FA71ull},
    {"15/alpha odd-size quads", 0xC5B94F1B12079AA1ull},
    {"15/opaque odd-size quads", 0xB31F3B19A64A22E9ull},
    {"15/particles", 0x75C2EAF51727CD7Bull},
    {"15/large discs", 0xCFE14AE8083EB249ull},
    {"15/wide wrapping strip", 0x433766517E817D95ull},
    {"15/tiny quads", 0x8961C4D5BAE54339ull},
    {"15/textured strips and fans", 0xBC6739F2C51B55CFull},
    {"15/odd strips and fans", 0x80561A489FB41EFAull},
    {"15/coloured strips and fans", 0xD95128E5BEBEB146ull},
    {"15/coloured quads", 0x88D20D8E6787B97Bull},
    {"15/spans and blits", 0x2D4F2ADD02CBEB96ull},
    {"15/debug text", 0x62E8DF1DBE39CFF3ull},
    {"32/clears", 0xC5989F0D795A8C29ull},
    {"16/clears", 0xBA48E8F94D52C420ull},
    {"15/clears", 0x8A2FE4089C03A07Cull},
    {"32/back buffer", 0x1A8DA83D19419EB5ull},
    {"16/back buffer", 0xAAC95A1B208277E6ull},
    {"15/back buffer", 0x736AB67C2402ADF3ull},
    {"stack/800x600", 0x8CE3C39CA1532593ull},
    {"stack/800x600 turned view", 0xAD30516BEBBDAB54ull},
    {"stack/capture", 0x8FD1E23E7A2C3F10ull},
    {"stack/safe mode", 0xF25F321EA94AB6C7ull},
    {"stack/safe mode turned view", 0x32346A58E53B518Cull},
};

// Every scene runs with loops up to 16, 8 and 4 pixels wide (a processor
// without the wider ones runs the widest it has): each must give the same
// fingerprints.
class SoftwarePixelsTest : public RenderTest, public ::testing::WithParamInterface<int>
{
protected:
    // The loop width is limited after the base setup and put back to 16 before the base teardown,
    // so tests outside this suite run with the widest loops.
    void SetUp() override
    {
        RenderTest::SetUp();
        SWHelper::LimitLoopWidth(GetParam());
    }
    void TearDown() override
    {
        SWHelper::LimitLoopWidth(16);
        RenderTest::TearDown();
    }

    // A scene missing from kExpected stops this check alone. The printed value is already a C++
    // literal, ready to paste into the table.
    void Check(const std::string& scene, uint64_t hash)
    {
        auto it = kExpected.find(scene);
        // "0x", 16 hex digits, "ull" and the terminating zero make 22 characters, within 24.
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llXull", static_cast<unsigned long long>(hash));
        ASSERT_NE(it, kExpected.end()) << "no fingerprint for " << scene << ": " << text;
        EXPECT_EQ(it->second, hash) << scene << " now gives " << text << " with " << SWHelper::LoopWidth()
                                    << "-pixel loops";
    }
    // Hashes the frame of the renderer that gGraphics draws through, not a TestFrame.
    void CheckFrame(const std::string& scene) { Check(scene, HashFrame(*gGraphics.SoftwareRenderer())); }
};
} // namespace

TEST_P(SoftwarePixelsTest, DirectScenesInEveryFrameFormat)
{
    Start();
    auto alpha64 = Plain(Noise(64, 64, 1, true));
    auto opaque64 = Plain(Noise(64, 32, 2, false));
    auto alphaOdd = Plain(Noise(37, 23, 3, true));
    auto opaqueOdd = Plain(Noise(50, 30, 4, false));
    auto disc16 = Plain(Disc(16, 0xFFC080));
    auto disc80 = Plain(Disc(80, 0x80FF40));
    auto wide = Plain(Noise(128, 8, 5, true));
    // Proves that Noise's alpha flag reaches the texture. Otherwise the opaque scenes would not
    // take an opaque path.
    ASSERT_FALSE(opaque64->HasAlpha());
    ASSERT_TRUE(alpha64->HasAlpha());

    for (int bits : {32, 16, 15})
    {
        std::string format = std::to_string(bits) + "/";
        // Each scene gets a fresh 320 x 240 frame and its own seed. Adding or changing one scene
        // leaves the others' fingerprints alone.
        auto scene = [&](const std::string& name, uint32_t seed, const std::function<void(TestFrame&)>& draw) {
            TestFrame frame(bits, 320, 240, seed);
            draw(frame);
            Check(format + name, HashFrame(frame.sw));
        };
        scene("alpha pow2 quads", 10, [&](TestFrame& f) { f.TexturedQuads(*alpha64, 80, 4, 160); });
        scene("opaque pow2 quads", 11, [&](TestFrame& f) { f.TexturedQuads(*opaque64, 80, 4, 160); });
        scene("alpha odd-size quads", 12, [&](TestFrame& f) { f.TexturedQuads(*alphaOdd, 80, 4, 160); });
        scene("opaque odd-size quads", 13, [&](TestFrame& f) { f.TexturedQuads(*opaqueOdd, 80, 4, 160); });
        scene("particles", 14, [&](TestFrame& f) { f.TexturedQuads(*disc16, 400, 8, 24); });
        scene("large discs", 15, [&](TestFrame& f) { f.TexturedQuads(*disc80, 60, 40, 130); });
        scene("wide wrapping strip", 16, [&](TestFrame& f) { f.TexturedQuads(*wide, 60, 10, 300); });
        // Quads from 0.2 to 4 pixels, many smaller than one pixel.
        scene("tiny quads", 17, [&](TestFrame& f) { f.TexturedQuads(*alpha64, 300, 0.2f, 4); });
        scene("textured strips and fans", 18, [&](TestFrame& f) { f.StripsAndFans(alpha64.get(), 60); });
        scene("odd strips and fans", 19, [&](TestFrame& f) { f.StripsAndFans(opaqueOdd.get(), 60); });
        scene("coloured strips and fans", 20, [&](TestFrame& f) { f.StripsAndFans(nullptr, 80); });
        scene("coloured quads", 21, [&](TestFrame& f) { f.ColouredQuads(disc16.get(), 120); });
        scene("spans and blits", 22, [&](TestFrame& f) {
            f.SpansAndBlits(*disc80, 40);
            f.SpansAndBlits(*alphaOdd, 60);
            f.SpansAndBlits(*opaque64, 30);
        });
        scene("debug text", 23, [&](TestFrame& f) { f.Text(); });
    }

    // The colour a clear stores, for a range of colours.
    for (int bits : {32, 16, 15})
    {
        // A 7 x 3 frame, cleared 200 times with channels from -0.1 to 1.1, so values outside 0..1
        // are covered. Each clear hashes the stored and the read-back value of one pixel, cycling
        // through positions i % 7 and i % 3.
        SWHelper sw;
        sw.CreateFrame(7, 3, bits);
        uint64_t h = 0xCBF29CE484222325ull;
        Dice dice(30);
        for (int i = 0; i < 200; i++)
        {
            float r = dice.Real(-0.1f, 1.1f), g = dice.Real(-0.1f, 1.1f), b = dice.Real(-0.1f, 1.1f);
            sw.ClearFrame(Color(r, g, b, 1));
            h = Fnv(h, sw.RawPixelAt(i % 7, i % 3), 4);
            h = Fnv(h, sw.PixelAt(i % 7, i % 3), 4);
        }
        Check(std::to_string(bits) + "/clears", h);
    }
}

TEST_P(SoftwarePixelsTest, BackBufferCopyMatchesThePixels)
{
    for (int bits : {32, 16, 15})
    {
        // Only the constructor's background strips are drawn, seeded with 40.
        TestFrame frame(bits, 96, 64, 40);
        std::vector<uint32_t> copy;
        frame.sw.CopyToBackBuffer(copy);
        // The copy must hold exactly one entry per pixel, 96 * 64 = 6144. Each entry is compared
        // with PixelAt before it is hashed.
        ASSERT_EQ(copy.size(), size_t(96 * 64));
        uint64_t h = 0xCBF29CE484222325ull;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 96; x++)
            {
                ASSERT_EQ(copy[size_t(y * 96 + x)], frame.sw.PixelAt(x, y)) << x << "," << y;
                h = Fnv(h, copy[size_t(y * 96 + x)], 4);
            }
        Check(std::to_string(bits) + "/back buffer", h);
    }
}

// Sprites, rectangles and quads through the drawing stack, as the game draws them.
void DrawStackScene(bool withViewTurn)
{
    // A fixed seed, so the full-size and the safe-mode tests draw the same calls.
    Dice dice(50);
    Sprite disc, block, spark, glyphs, blit;
    disc.LoadImage(Disc(80, 0xE0A060));
    block.LoadImage(Noise(50, 40, 51, false));
    spark.LoadImage(Disc(16, 0xFFFFFF));
    glyphs.LoadImage(Noise(30, 20, 52, true));
    blit.SetBlitMode();
    blit.LoadImage(Noise(24, 24, 53, false));
    Sprite* sprites[] = {&disc, &block, &spark, &glyphs};

    gGraphics.SetColor(0.3f, 0.5f, 0.7f, 1);
    // Underlays a filled rectangle and a four-colour quad with alphas 1, 0.5, 0.02 and 0.95.
    gGraphics.FillRect(10, 10, 700, 500);
    gGraphics.FillQuad(Point(50, 40), Point(600, 80), Point(30, 560), Point(770, 590), Color(1, 0, 0, 1),
                       Color(0, 1, 0, 0.5f), Color(0, 0, 1, 0.02f), Color(1, 1, 1, 0.95f));
    gGraphics.ResetColor();
    for (int i = 0; i < 150; i++)
    {
        Sprite& s = *dice.Pick(sprites);
        gGraphics.SetColor(dice.Pick(kTints));
        // One sprite in four is drawn additively, and smoothing is on for half of them.
        gGraphics.SetAdditive(dice.Int(0, 3) == 0);
        gGraphics.SetSmoothing(dice.Int(0, 1) == 1);
        float x = dice.Real(-60, 820);
        float y = dice.Real(-60, 620);
        if (dice.Int(0, 1)) x = std::floor(x), y = std::floor(y);
        // Seven kinds of draw. The default pushes a clip window, draws a turned sprite and the
        // blit-mode sprite inside it, and pops the window so it does not reach later draws.
        switch (dice.Int(0, 6))
        {
        case 0: s.Draw(x, y); break;
        case 1: s.DrawCentered(x, y); break;
        case 2:
        {
            float angle = dice.Real(-3.2f, 3.2f);
            s.DrawRotated(x, y, angle, dice.Real(0.3f, 2.5f));
            break;
        }
        case 3: s.DrawRotated(x, y, 0, dice.Real(0.5f, 2)); break;
        case 4:
        {
            float fraction = dice.Real(0, 1);
            s.DrawPartial(x, y, fraction, dice.Int(-1, 1));
            break;
        }
        case 5:
        {
            float fraction = dice.Real(0, 1);
            s.DrawPartialVertical(x, y, fraction, dice.Int(-1, 1));
            break;
        }
        default:
            gGraphics.PushClip();
        {
            float cx = dice.Real(0, 700), cy = dice.Real(0, 500), cw = dice.Real(10, 300), ch = dice.Real(10, 300);
            gGraphics.SetClip(cx, cy, cw, ch);
        }
            s.DrawRotated(x, y, dice.Real(-1, 1), 1);
            blit.Draw(x, y);
            gGraphics.PopClip();
            break;
        }
        // After the 76th draw the view is turned and zoomed for the remaining draws.
        if (withViewTurn && i == 75)
        {
            gGraphics.SetViewRotation(0.1f);
            gGraphics.SetViewZoom(1.3f);
        }
    }
    // Additive mode, view turn, zoom and colour are reset so the next frame starts from plain
    // state. The debug text comes last and sits on top.
    gGraphics.SetAdditive(false);
    gGraphics.SetViewRotation(0);
    gGraphics.SetViewZoom(1);
    gGraphics.ResetColor();
    gGraphics.DrawDebugText("FPS: 59", 3, 3);
}

TEST_P(SoftwarePixelsTest, TheDrawingStackAtFullSize)
{
    Start();
    Frame([] { DrawStackScene(false); });
    CheckFrame("stack/800x600");
    Frame([] { DrawStackScene(true); });
    CheckFrame("stack/800x600 turned view");
    Image captured;
    // The capture is hashed at 4 bytes per pixel, whatever the frame format.
    ASSERT_TRUE(gGraphics.CaptureFrame(captured));
    uint64_t h = 0xCBF29CE484222325ull;
    for (int i = 0; i < captured.Width() * captured.Height(); i++) h = Fnv(h, captured.Pixels()[i], 4);
    Check("stack/capture", h);
}

TEST_P(SoftwarePixelsTest, TheDrawingStackInSafeMode)
{
    // A stored safe mode is set before Start, so the safe-mode frame size is used.
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    Start();
    ASSERT_TRUE(gGraphics.IsSafeMode());
    Frame([] { DrawStackScene(false); });
    CheckFrame("stack/safe mode");
    Frame([] { DrawStackScene(true); });
    CheckFrame("stack/safe mode turned view");
}

// One instance per loop width, named 16Pixels, 8Pixels and 4Pixels.
INSTANTIATE_TEST_SUITE_P(Loops, SoftwarePixelsTest, ::testing::Values(16, 8, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Pixels"; });
