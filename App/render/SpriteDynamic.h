// A sprite that loads its textures on first use and releases them after 7500
// updates (75 seconds) without being drawn, for rarely seen art.
#pragma once

#include "base/Object.h"
#include "render/Sprite.h"

class SpriteDynamic final : public Sprite, public Object
{
public:
    SpriteDynamic() = default;
    // Leaves the application's object manager.
    ~SpriteDynamic() override;

    // The image name loaded on first use.
    void SetSource(const std::string& name) { source = name; }
    const String& Source() const { return source; }
    // Loads when needed, joins the object manager and restarts the idle countdown.
    void EnsureLoaded() override;
    // Counts down; at zero leaves the object manager and releases the textures.
    void Update() override;

    using Sprite::Draw;
    using Sprite::Release;
    int IdleCountdown() const { return idleCountdown; }

    int idleTime = 75;  // in hundreds of updates

private:
    String source;
    int idleCountdown = 0;
    bool managed = false;
};
