/*
 * Keeps one font page's texels in a texture that outlives them. Load reads the image once, records
 * its size and builds it. Want stamps lastUse from the use clock and calls Bring when nothing is
 * held. Bring reads the file again and rebuilds the page, and Release and ReleaseIfIdle free the
 * texels. The atomic held flag is first checked without locks, then again under the frame lock and
 * loadMutex, which are taken in that order wherever both are needed.
 */
#include "render/FontPage.h"

#include "base/DiagnosticLog.h"
#include "render/FrameLock.h"
#include "render/Graphics.h"
#include "render/Texture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

FontPage::FontPage(std::string pageFile, bool keepPageColours)
    : file(std::move(pageFile)), keepColours(keepPageColours), texture(std::make_unique<Texture>())
{
}

FontPage::~FontPage() = default;

bool FontPage::Load()
{
    Image page;
    page.Load(file);
    if (page.IsEmpty()) return false;
    // Bring compares a re-read image against these sizes and draws the page clear when they
    // differ.
    readWidth = page.Width();
    readHeight = page.Height();
    Build(page, true);
    loaded = true;
    lastUse.store(Now(), std::memory_order_relaxed);
    held.store(true, std::memory_order_release);
    return true;
}

void FontPage::Build(Image& page, bool keepUnscaled)
{
    if (!keepColours)
    {
        uint32_t* p = page.Pixels();
        for (int i = 0; i < page.Width() * page.Height(); i++)
        {
            uint32_t red = (p[i] >> 16) & 0xFF, alpha = p[i] >> 24;
            // Coverage is red times alpha over 255, so a pixel with red 0 becomes fully
            // transparent whatever its alpha, and the colour channels all become white.
            uint32_t coverage = uint32_t(255.0 * (double(red) / 255.0) * (double(alpha) / 255.0));
            p[i] = (coverage << 24) | 0x00FFFFFFu;
        }
    }
    float fx = gGraphics.SoftwareScaleX(), fy = gGraphics.SoftwareScaleY();
    const bool scaled = gGraphics.UsesSoftwareRenderer() && (fx != 1 || fy != 1);
    if (scaled)
    {
        // Only Load passes true; Bring passes false, so a re-read never fills unscaled again.
        if (keepUnscaled) unscaled = page;
        // Rounded to the nearest size, at least 1: a width of 256 with fx 0.8 gives int(205.3) =
        // 205.
        page.Resize(std::max(1, int(float(page.Width()) * fx + 0.5f)),
                    std::max(1, int(float(page.Height()) * fy + 0.5f)));
        texture->SetReportedScale(fx, fy);
    }
    // A texture of its own, never a region of whatever atlas is being filled
    // just then: brought back, the page must lie where its glyphs look for it.
    std::lock_guard<std::recursive_mutex> frame(FrameLock());
    TextureSplatter* splatter = gGraphics.CurrentSplatter();
    gGraphics.SetCurrentSplatter(nullptr);
    texture->Upload(page);
    // Putting the splatter back lets the atlas that was being filled carry on after this upload.
    gGraphics.SetCurrentSplatter(splatter);
}

void FontPage::Want()
{
    lastUse.store(Now(), std::memory_order_relaxed);
    if (!held.load(std::memory_order_acquire)) Bring();
}

void FontPage::Bring()
{
    if (!loaded || held.load(std::memory_order_acquire)) return;
    // The frame lock first, as every builder of textures takes it.
    std::lock_guard<std::recursive_mutex> frame(FrameLock());
    std::lock_guard<std::mutex> guard(loadMutex);
    // Another thread may have brought the page in while this one waited for the locks.
    if (held.load(std::memory_order_relaxed)) return;
    const auto start = std::chrono::steady_clock::now();
    Image page;
    page.Load(file);
    if (page.Width() != readWidth || page.Height() != readHeight)
    {
        // The file changed or went away since the game started: its letters
        // are drawn clear rather than cut from a picture of another shape.
        gLog.Write("Font page %s could not be read again; its letters are left out", file.c_str());
        page = Image(readWidth, readHeight);
    }
    // Build takes the frame lock again; since it is recursive, this does not block on the lock
    // already held.
    Build(page, false);
    // For measuring what a page costs to bring in (see Resources::TexelReport).
    static const bool report = std::getenv("GLOOB_TEXEL_REPORT") != nullptr;
    if (report)
        gLog.Write("Font page %s brought in: %.1f ms", file.c_str(),
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    lastUse.store(Now(), std::memory_order_relaxed);
    held.store(true, std::memory_order_release);
}

void FontPage::Release()
{
    std::lock_guard<std::recursive_mutex> frame(FrameLock());
    std::lock_guard<std::mutex> guard(loadMutex);
    if (!held.load(std::memory_order_relaxed)) return;
    texture->Free();
    // Only the texels go: the texture object and the unscaled picture stay.
    held.store(false, std::memory_order_release);
}

bool FontPage::ReleaseIfIdle(int now, int idleUpdates)
{
    if (!held.load(std::memory_order_acquire)) return false;
    // With now 101, lastUse 90 and idleUpdates 10, the gap of 11 exceeds 10 and the page is
    // released; at now 100 it stays.
    if (now - lastUse.load(std::memory_order_relaxed) <= idleUpdates) return false;
    Release();
    return true;
}

void FontPage::DropUnscaled()
{
    std::lock_guard<std::mutex> guard(loadMutex);
    unscaled = Image();
}

size_t FontPage::TexelBytes() const
{
    std::lock_guard<std::mutex> guard(loadMutex);
    // Four bytes per texel, so a 256 x 256 unscaled picture counts 262144 bytes.
    size_t total = unscaled.Pixels() ? size_t(unscaled.Width()) * size_t(unscaled.Height()) * 4 : 0;
    if (texture->Texels()) total += size_t(texture->Width()) * size_t(texture->Height()) * 4;
    return total;
}
