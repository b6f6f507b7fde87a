// One picture of the game's resources, a single sprite or an animation strip,
// whose texels are held only while it is wanted. The sprite (or the strip and
// its frame sprites) lives as long as the resources, so pointers handed out
// stay good; only the texels come and go. The first use loads them and gives
// the sprites their sizes; a picture not drawn for a while lets them go, and
// the next draw (or look-up) brings them back, decoded again from the file.
//
// Loads may come from the loader thread and the main thread; letting go only
// from the main thread between frames, when no drawing refers to the texels.
#pragma once

#include "render/TexelProvider.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

class Sprite;
class SpriteStrip;

class ResourcePicture final : public TexelProvider
{
public:
    // `frames` above 1 makes an animation strip of that many frames. `clock`
    // counts the updates; a use is noted as its current value.
    ResourcePicture(std::string name, int frames, const std::atomic<int>& clock);
    ~ResourcePicture() override;
    ResourcePicture(const ResourcePicture&) = delete;
    ResourcePicture& operator=(const ResourcePicture&) = delete;

    // Notes a use, and brings the texels back when they are not held.
    void Want() override;
    // Loads the texels unless they are held or the file was found missing.
    void Bring();
    // Lets go of the texels when held and not used for more than `idleUpdates`
    // updates before `now`; never for a pinned picture. True when let go of.
    bool ReleaseIfIdle(int now, int idleUpdates);
    // Lets go of the texels now (unless pinned).
    void Release();
    // Held for as long as the resources live (pictures read as pixels, and
    // those drawn on every screen).
    void Pin() { pinned = true; }
    // Loading found no file: the sprite stays empty, and no later use looks again.
    void MarkMissing() { missing = true; }

    bool IsHeld() const { return held.load(std::memory_order_acquire); }
    bool IsStrip() const { return frames > 1; }
    int FrameCount() const { return frames; }
    const std::string& Name() const { return name; }
    // The sprite, or the strip's first frame.
    Sprite* GetSprite();
    // The strip; null for a single picture.
    SpriteStrip* GetStrip() { return strip.get(); }
    // Bytes of texels held now.
    size_t TexelBytes() const;

private:
    void Load();

    const std::string name;
    const int frames;
    const std::atomic<int>& clock;
    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<SpriteStrip> strip;
    std::atomic<int> lastUse{0};
    std::atomic<bool> held{false};
    std::atomic<bool> missing{false};
    bool pinned = false;
    // Taken after the frame lock, so that a load never waits for a frame that waits for it.
    mutable std::mutex loadMutex;
};
