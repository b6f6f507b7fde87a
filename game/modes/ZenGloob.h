// The gloob spirit a full bottle releases in Zen: thrown from the bottle's
// mouth, it flies under gravity, bounces off the side walls, rolls down the
// heap of zens already painted into the picture at the bottom of the screen,
// and once at rest asks its owner to paint it there and kills itself.
#pragma once

#include "base/Color.h"
#include "board/Gloob.h"
#include "base/Object.h"
#include "base/Point.h"

class GameInterface_Zen;
class App;

class ZenGloob final : public Object
{
public:
    // kind 0 is a rainbow zen, 1 a coloured one; `flying` is handed on to the
    // painting. Draws, in order, the eye style, the pupil style and (coloured
    // zens) the colour from the shared generator.
    ZenGloob(GameInterface_Zen* owner, float vx, float vy, float size, int flying, int kind);

    void Update() override;
    void Draw() override;

    // The two zen colour tables (sixteen entries each).
    static constexpr int kColourCount = 16;
    static const Color kBaseColours[kColourCount];
    static const Color kHighlightColours[kColourCount];
    // Where every zen starts: the mouth of the bottle.
    static constexpr float kStartX = 115, kStartY = 290;
    // A zen that reaches this height rests on the floor of the picture.
    static constexpr float kFloorY = 570;

    // A zen wears the board's gloob eyes (style 0..3, clamped).
    using EyeLayout = Gloob::EyeLayout;
    static const EyeLayout& Eyes(int eyeStyle);

    GameInterface_Zen* owner;
    float x = kStartX, y = kStartY;
    float vx, vy;
    float vx0, vy0;
    float size;
    int flying;
    int kind;
    float frame = 0;
    float angle = 0, spin = 0;
    int eyeStyle = 0;
    int pupilStyle = 0;
    Color baseColour{1, 1, 1, 1}, highlightColour{1, 1, 1, 1};
    float glow = 0;
    bool glowPeaked = false;

private:
    // The zen touches the heap while falling: it comes to rest or rolls off.
    void TouchHeap();
    // Painted into the picture, then gone.
    void Settle();

    App* app;
};
