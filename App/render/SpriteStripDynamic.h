// A strip whose frames load on first use from prepared per-frame cache files
// ("<base>_dynamic<i>") and are released after 7500 updates without use.
#pragma once

#include "base/Object.h"
#include "render/SpriteStrip.h"

class SpriteStripDynamic final : public SpriteStrip, public Object
{
public:
    SpriteStripDynamic() = default;
    ~SpriteStripDynamic() override;

    // The base name and frame count loaded on first use.
    void SetSource(const std::string& name, int frameCount);
    // Writes every frame's converted image ("<base>_dynamic<i>.cached", the base in
    // the cache folder of the current path) unless all exist; the strip then
    // loads from them. True when every frame file exists.
    bool PrepareCachedStrip(const std::string& name, const std::string& alphaName, int frameCount);
    // Loads the frames when needed and restarts the idle countdown.
    Sprite* Frame(int index) override;
    // Counts down; at zero leaves the object manager and releases the frames.
    void Update() override;

    using SpriteStrip::Release;
    const String& Source() const { return source; }
    int IdleCountdown() const { return idleCountdown; }

    int idleTime = 75;  // in hundreds of updates

private:
    void EnsureLoaded();

    String source;
    int frameTotal = 0;
    int idleCountdown = 0;
    bool managed = false;
};
