/*
 * Passes calls on to the framework's Sprite, SpriteStrip and Font objects so that callers can give
 * angles in degrees and may pass null. Each helper checks its pointer, and for strips the frame
 * index, before forwarding; the measuring helpers return zero for a missing object. Angles become
 * radians through one shared factor just before they reach the sprite.
 */
#include "core/Draw.h"

#include "render/Font.h"
#include "base/Matrix.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <cmath>

namespace Draw
{
namespace
{
constexpr float kDegreesToRadians = 3.1415925f / 180.0f;
}

float SinDeg(float degrees) { return std::sin(degrees * kDegreesToRadians); }
float CosDeg(float degrees) { return std::cos(degrees * kDegreesToRadians); }

void Centered(Sprite* sprite, float x, float y, float scale, float degrees)
{
    if (!sprite) return;
    // An unscaled, unturned image takes the plain centred draw; any other scale or angle goes
    // through the rotated draw, which takes radians.
    if (scale == 1 && degrees == 0) sprite->DrawCentered(x, y);
    else sprite->DrawRotated(x, y, degrees * kDegreesToRadians, scale);
}

void Centered(SpriteStrip* strip, int frame, float x, float y, float scale, float degrees)
{
    // A frame outside 0..FrameCount()-1 draws nothing; for example, frame 5 of a five-frame strip
    // is skipped.
    if (!strip || frame < 0 || frame >= strip->FrameCount()) return;
    Centered(strip->Frame(frame), x, y, scale, degrees);
}

void TopLeft(Sprite* sprite, float x, float y)
{
    if (sprite) sprite->Draw(x, y);
}

void TopLeft(SpriteStrip* strip, int frame, float x, float y)
{
    if (!strip || frame < 0 || frame >= strip->FrameCount()) return;
    TopLeft(strip->Frame(frame), x, y);
}

void Stretched(Sprite* sprite, float x, float y, float scaleX, float scaleY, float degrees)
{
    if (!sprite) return;
    // Scaling comes first, then rotation, then translation, so the stretch follows the image's own
    // axes before it is turned and moved to (x, y).
    Matrix m = Matrix::Scaling(scaleX, scaleY);
    if (degrees != 0) m.Rotate(degrees * kDegreesToRadians);
    m.Translate(x, y);
    sprite->Draw(m);
}

void BottomPart(Sprite* sprite, float x, float y, float fraction)
{
    if (!sprite || fraction <= 0) return;
    // A fraction of 1 or more draws the whole image the ordinary way; only values between 0 and 1
    // take the partial draw.
    if (fraction >= 1) sprite->Draw(x, y);
    else sprite->DrawPartialVertical(x, y, fraction, -1);
}

float AlphaAt(Sprite* sprite, int x, int y) { return sprite ? sprite->AlphaAt(x, y) : 0.0f; }
int Width(Sprite* sprite) { return sprite ? sprite->Width() : 0; }
int Height(Sprite* sprite) { return sprite ? sprite->Height() : 0; }
int FrameCount(SpriteStrip* strip) { return strip ? strip->FrameCount() : 0; }

void Text(Font* font, const std::string& text, float x, float y)
{
    if (font) font->Draw(text, x, y);
}

float TextWidth(Font* font, const std::string& text) { return font ? float(font->TextWidth(text)) : 0.0f; }

float TextHeight(Font* font) { return font ? float(font->LineHeight()) : 0.0f; }
} // namespace Draw
