// render_bench: one busy scene drawn by three renderers, timed in one run.
//
// The scene: 400 rotated, scaled, tinted 80 x 80 sprites with alpha and 2,000
// additive 16 x 16 particles on an 800 x 600 frame. Drawn by (a) our software
// renderer (the headless path), (b) our GL path (needs a display; skipped
// without one), (c) SDL's own software renderer drawing the same triangles
// with SDL_RenderGeometry. Prints milliseconds per frame and the ratios a/c and
// b/c. Then the frame stretched to fullscreen on a 4K screen by our stretch and
// by SDL's. Limits: wall-clock figures on whatever machine runs it; never fails.
#include "base/FileUtil.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"
#include "render/software/SWHelper.h"
#include "PlatformGraphics.h"
#include "render/Sprite.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kSprites = 400, kParticles = 2000, kWarmup = 5, kFrames = 60;

struct Placement
{
    float x, y, angle, scale;
    Color tint;
};

std::vector<Placement> MakePlacements(int count, uint32_t seed, float minScale, float maxScale, float alpha)
{
    std::vector<Placement> out;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; i++)
    {
        Placement p;
        p.x = next() * 800;
        p.y = next() * 600;
        p.angle = next() * 6.2831853f;
        p.scale = minScale + next() * (maxScale - minScale);
        p.tint = Color(0.5f + next() * 0.5f, 0.5f + next() * 0.5f, 0.5f + next() * 0.5f, alpha);
        out.push_back(p);
    }
    return out;
}

// A furry-looking disc: opaque centre, soft edge, transparent corners.
Image Disc(int size)
{
    Image image(size, size);
    float r = float(size) / 2;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            float a = d >= 1 ? 0 : d < 0.7f ? 1 : (1 - d) / 0.3f;
            uint32_t shade = uint32_t(160 + 95 * (1 - d > 0 ? 1 - d : 0));
            image.SetPixel(x, y, uint32_t(a * 255) << 24 | shade << 16 | shade << 8 | shade);
        }
    return image;
}

double TimeFrames(const std::function<void()>& frame)
{
    for (int i = 0; i < kWarmup; i++) frame();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; i++) frame();
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kFrames;
}

const std::vector<Placement> sprites = MakePlacements(kSprites, 7, 0.6f, 1.4f, 0.85f);
const std::vector<Placement> particles = MakePlacements(kParticles, 11, 0.8f, 1.2f, 0.7f);

// The scene through gGraphics (either path).
double OurRenderer()
{
    Sprite blob, spark;
    blob.LoadImage(Disc(80));
    spark.LoadImage(Disc(16));
    return TimeFrames([&] {
        gGraphics.BeginFrame();
        gGraphics.offsetX = gGraphics.offsetY = 0;
        gGraphics.Clear(Color(0.1f, 0.1f, 0.2f, 1));
        for (const Placement& p : sprites)
        {
            gGraphics.SetColor(p.tint);
            blob.DrawRotated(p.x, p.y, p.angle, p.scale);
        }
        gGraphics.SetAdditive(true);
        for (const Placement& p : particles)
        {
            gGraphics.SetColor(p.tint);
            spark.DrawRotated(p.x, p.y, p.angle, p.scale);
        }
        gGraphics.SetAdditive(false);
        gGraphics.ResetColor();
        gGraphics.EndFrame();
    });
}

// The same triangles through SDL's software renderer.
double SdlRenderer()
{
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) return -1;
    auto texture = [&](int size, SDL_BlendMode mode) {
        Image image = Disc(size);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.Pixels(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, mode);
        return t;
    };
    SDL_Texture* blob = texture(80, SDL_BLENDMODE_BLEND);
    SDL_Texture* spark = texture(16, SDL_BLENDMODE_ADD);
    auto draw = [&](SDL_Texture* t, const Placement& p, float size) {
        float c = std::cos(p.angle) * p.scale, s = std::sin(p.angle) * p.scale, h = size / 2;
        const float corners[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        SDL_Vertex v[4];
        SDL_Color tint{Uint8(p.tint.r * 255), Uint8(p.tint.g * 255), Uint8(p.tint.b * 255), Uint8(p.tint.a * 255)};
        for (int i = 0; i < 4; i++)
        {
            v[i].position = {p.x + corners[i][0] * c - corners[i][1] * s, p.y + corners[i][0] * s + corners[i][1] * c};
            v[i].color = tint;
            v[i].tex_coord = {uv[i][0], uv[i][1]};
        }
        static const int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer, t, v, 4, indices, 6);
    };
    double ms = TimeFrames([&] {
        SDL_SetRenderDrawColor(renderer, 25, 25, 51, 255);
        SDL_RenderClear(renderer);
        for (const Placement& p : sprites) draw(blob, p, 80);
        for (const Placement& p : particles) draw(spark, p, 16);
        SDL_RenderFlush(renderer);
    });
    SDL_DestroyTexture(blob);
    SDL_DestroyTexture(spark);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    return ms;
}
// The 800 x 600 frame stretched over a 3840 x 2160 screen's 2880 x 2160
// picture, as fullscreen shows it: our stretch (wide and narrow loops) and
// SDL's linear stretch, which it matches to the byte.
struct StretchTimes
{
    double wide = -1, narrow = -1, sdl = -1;
};

StretchTimes Stretches()
{
    constexpr int kWidth = 800, kHeight = 600, kTargetWidth = 2880, kTargetHeight = 2160;
    std::vector<uint32_t> source(size_t(kWidth) * kHeight), target(size_t(kTargetWidth) * kTargetHeight);
    uint32_t seed = 3;
    for (uint32_t& p : source) p = (seed = seed * 1664525u + 1013904223u) >> 8;
    const platform::FrameRect whole{0, 0, kTargetWidth, kTargetHeight};
    auto ours = [&] {
        platform::StretchFramePart(source.data(), kWidth, kHeight, kWidth, target.data(), kTargetWidth, kTargetHeight,
                                   kTargetWidth, whole);
    };
    StretchTimes times;
    platform::AllowWideStretchLoops(true);
    if (platform::StretchUsesWideLoops()) times.wide = TimeFrames(ours);
    platform::AllowWideStretchLoops(false);
    times.narrow = TimeFrames(ours);
    platform::AllowWideStretchLoops(true);
    SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kWidth, kHeight, 32, kWidth * 4,
                                                         SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(target.data(), kTargetWidth, kTargetHeight, 32,
                                                          kTargetWidth * 4, SDL_PIXELFORMAT_XRGB8888);
    if (in && out) times.sdl = TimeFrames([&] { SDL_SoftStretchLinear(in, nullptr, out, nullptr); });
    SDL_FreeSurface(in);
    SDL_FreeSurface(out);
    return times;
}
} // namespace

int main()
{
    // The device stores its display settings; keep them in a scratch folder,
    // never in the folder the benchmark was started from.
    std::filesystem::path data = std::filesystem::temp_directory_path() / "gloob-render-bench-data";
    std::filesystem::remove_all(data);
    SetDataFolderPath(data.string());
    // (b) first: the GL path needs the display, which the headless switch gives up.
    double gl = -1;
    platform::WindowDesc desc;
    desc.width = 800;
    desc.height = 600;
    desc.caption = "render_bench";
    if (std::getenv("DISPLAY") && platform::CreateMainWindow(desc))
    {
        gGraphics.Reset();
        if (gGraphics.Startup() && !gGraphics.UsesSoftwareRenderer()) gl = OurRenderer();
        gGraphics.Shutdown();
        platform::DestroyMainWindow();
        platform::CloseDisplay();
    }

    // (a) with the widest loops the processor has, then with each narrower width.
    platform::UseHeadless();
    gGraphics.Reset();
    gGraphics.Startup();
    double software = OurRenderer();
    const int widest = Compatibility::SWHelper::LoopWidth();
    std::vector<std::pair<int, double>> narrower;
    for (int width = widest / 2; width >= 4; width /= 2)
    {
        Compatibility::SWHelper::LimitLoopWidth(width);
        narrower.emplace_back(width, OurRenderer());
    }
    Compatibility::SWHelper::LimitLoopWidth(16);
    gGraphics.Shutdown();

    double sdl = SdlRenderer();
    const StretchTimes stretch = Stretches();

    std::printf("scene: %d rotated, scaled, tinted 80x80 alpha sprites + %d additive 16x16 particles, 800x600\n",
                kSprites, kParticles);
    std::printf("(a) our software renderer:  %8.3f ms/frame (%d-pixel loops)\n", software, widest);
    for (const auto& [width, ms] : narrower)
        std::printf("    with %2d-pixel loops:     %8.3f ms/frame\n", width, ms);
    if (gl >= 0) std::printf("(b) our GL path:             %8.3f ms/frame\n", gl);
    else std::printf("(b) our GL path:             (no display)\n");
    std::printf("(c) SDL software renderer:  %8.3f ms/frame\n", sdl);
    if (sdl > 0)
    {
        std::printf("a/c = %.3f\n", software / sdl);
        if (gl >= 0) std::printf("b/c = %.3f\n", gl / sdl);
    }
    std::printf("stretch 800x600 -> 2880x2160 (fullscreen on 3840x2160), ms per whole frame:\n");
    if (stretch.wide >= 0) std::printf("    ours, wide loops:        %8.3f\n", stretch.wide);
    std::printf("    ours, narrow loops:      %8.3f\n", stretch.narrow);
    if (stretch.sdl >= 0) std::printf("    SDL_SoftStretchLinear:   %8.3f\n", stretch.sdl);
    return 0;
}
