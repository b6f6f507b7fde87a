#pragma once

#include "effects/Animator.h"

class Gloob;

// A coloured ring that grows out of a super gloob wherever it is drawn.
class Animator_BoomHalo final : public Animator
{
public:
    explicit Animator_BoomHalo(Gloob* gloob);
    void Update() override;
    void Draw() override;

    // Cleared by the Board when the gloob is deleted; the halo then ends.
    Gloob* gloob;

private:
    float growth;
    float brightness;
};
