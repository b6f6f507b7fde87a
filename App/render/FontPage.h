// One page image of a bitmap font, whose texels are held only while its
// glyphs are drawn. The page's texture stays for the font's life (its glyph
// sprites point into it), so only the texels come and go: a page let go of is
// read again from its file, made white and scaled as at the first load, into
// a texture of its own of the same size, so its glyphs find the same texels
// at the same places and draw exactly as before.
//
// Wanted (and so brought back) from the thread that draws; let go of only
// between frames, or before the font is handed out, when nothing draws from it.
#pragma once

#include "render/Image.h"
#include "render/TexelProvider.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

class Texture;

class FontPage final : public TexelProvider
{
public:
    // `file` is the page image's name without extension ("Fonts\x\data0");
    // `keepColours` false makes the page a white coverage mask.
    FontPage(std::string file, bool keepColours);
    ~FontPage() override;
    FontPage(const FontPage&) = delete;
    FontPage& operator=(const FontPage&) = delete;

    // The first load: reads the image and builds the texture. A page scaled
    // for a smaller software frame keeps its unscaled picture too, for cutting
    // glyphs from, until DropUnscaled. False when the image gave nothing.
    bool Load();
    // Notes a use; brings the texels back first when they were let go of.
    void Want() override;
    // Loads the texels again unless they are held or the page never loaded.
    void Bring();
    // Lets go of the texels now; the texture stays, empty, until the next Want.
    void Release();
    // Lets go of the texels when held and not used for more than `idleUpdates`
    // updates before `now` (on the use clock). True when let go of.
    bool ReleaseIfIdle(int now, int idleUpdates);
    // The counter a use is noted from (updates of the game); null notes 0.
    void SetUseClock(const std::atomic<int>* clock) { useClock = clock; }

    // The page's texture, for as long as the page lives.
    Texture* GetTexture() const { return texture.get(); }
    // The page as read, before scaling; empty unless the page was scaled.
    const Image& Unscaled() const { return unscaled; }
    void DropUnscaled();
    bool IsHeld() const { return held.load(std::memory_order_acquire); }
    // Bytes of texels held now (the texture's and the unscaled picture's).
    size_t TexelBytes() const;

private:
    // Turns the read image into the page's texels: white coverage, scaled to
    // the software frame, uploaded into a texture of its own.
    void Build(Image& page, bool keepUnscaled);
    int Now() const { return useClock ? useClock->load(std::memory_order_relaxed) : 0; }

    const std::string file;
    const bool keepColours;
    std::unique_ptr<Texture> texture;
    Image unscaled;
    int readWidth = 0, readHeight = 0;  // of the image at the first load
    const std::atomic<int>* useClock = nullptr;
    std::atomic<int> lastUse{0};
    std::atomic<bool> held{false};
    bool loaded = false;  // the first load gave a picture
    // Taken after the frame lock, so that a load never waits for a frame that waits for it.
    mutable std::mutex loadMutex;
};
