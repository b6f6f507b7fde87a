#pragma once

#include "effects/Animator.h"

#include <vector>

class Sprite;

// A pastel ghost of an image (the title word's silhouette) that slowly grows
// out of it and fades, with small sparkles twinkling along its shape. Starts
// at alpha 0.5 and scale 1; lives 500 updates. The image is not owned.
class Animator_RetroOutline final : public Animator
{
public:
    Animator_RetroOutline(float x, float y, Sprite* image);
    void Update() override;
    void Draw() override;

    // Per update.
    static constexpr float kFadePerUpdate = 0.001f;
    static constexpr float kGrowthPerUpdate = 0.0025f;

    // The colour this outline took from the class's turn (pastels, in order).
    const Color& Tint() const { return color; }
    int SparkleCount() const { return int(sparkles.size()); }

private:
    struct Sparkle
    {
        // Offset from the image centre at scale 1, in image pixels.
        float dx, dy;
        float p;      // 0..180: swells and shrinks with sin(p)
        float step;   // p per update
        float size;   // half the length of a ray at full swell
    };

    void SpawnSparkle();
    void DrawSparkle(const Sparkle& s) const;

    Sprite* image;
    std::vector<Sparkle> sparkles;
    int age = 0;
};
