// Drawing helpers of the game on top of the framework's sprites and fonts:
// every image is drawn centred or by its top-left corner, scaled and turned by
// degrees (clockwise on screen), tinted with the current drawing colour.
// A null sprite, strip or font draws nothing.
#pragma once

#include <string>

class Font;
class Sprite;
class SpriteStrip;

namespace Draw
{
float SinDeg(float degrees);
float CosDeg(float degrees);

// The image centred at (x, y), scaled, then turned.
void Centered(Sprite* sprite, float x, float y, float scale = 1, float degrees = 0);
void Centered(SpriteStrip* strip, int frame, float x, float y, float scale = 1, float degrees = 0);
// The image with its top-left corner at (x, y), unscaled.
void TopLeft(Sprite* sprite, float x, float y);
void TopLeft(SpriteStrip* strip, int frame, float x, float y);
// Scaled separately along the image's own axes, then turned, centred at (x, y).
void Stretched(Sprite* sprite, float x, float y, float scaleX, float scaleY, float degrees);
// Only the bottom `fraction` of the image, the whole image placed top-left at (x, y).
void BottomPart(Sprite* sprite, float x, float y, float fraction);
// Opacity 0..1 of a pixel of the image; 0 outside.
float AlphaAt(Sprite* sprite, int x, int y);
int Width(Sprite* sprite);
int Height(Sprite* sprite);
int FrameCount(SpriteStrip* strip);

// Text with its top-left corner at (x, y) in the current colour.
void Text(Font* font, const std::string& text, float x, float y);
float TextWidth(Font* font, const std::string& text);
float TextHeight(Font* font);
} // namespace Draw
