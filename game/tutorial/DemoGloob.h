// One gloob of the tutorial's demonstration board: a colour and the looks
// that make it alive (eyes, pupils, wobble, blinks, squash while it moves),
// drawn with the same art and colours as the gloobs of the real board. It is
// a plain value: the demonstration board copies it from cell to cell.
#pragma once

#include "base/Color.h"

struct Palette;
class App;

class DemoGloob final
{
public:
    DemoGloob() = default;
    // A gloob of the colour (0..8) with random looks from the shared generator.
    explicit DemoGloob(int color);

    // New eye style below 4, pupil style below 6 and look angle below 360.
    void NewLooks();
    // Wobble, blinks and glances; squash from the motion of this update
    // (pixels moved along x and y) grows while it moves and settles after.
    void Update(float movedX, float movedY);
    // Draws the gloob with its cell's top-left corner at (x, y). `glow`
    // (0..0.5) makes it look up in wonder, as a lit group does on the board.
    void Draw(App* app, const Palette& palette, float x, float y, float glow) const;
    // Lights the drawn gloob up additively in `color`, `amount` 0..1.
    void DrawShine(App* app, const Color& color, float amount, float x, float y) const;
    // The body frame: 0-19 at rest, then runs of ten for down, left, right, up.
    int Frame() const;

    int color = 0;
    int eyeStyle = 0;
    int pupilStyle = 0;
    float lookAngle = 0;
    float eyeOffsetY = 0;
    float wobblePhase = 0;
    float wobbleSpeed = 0.1f;
    float wobbleDirection = 1;
    int blinkTicks = 0;
    // Squash along each way of motion, 0..9: down, left, right, up.
    float squashDown = 0, squashLeft = 0, squashRight = 0, squashUp = 0;
};
