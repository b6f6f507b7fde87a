/*
 * Turns the source image's 0..255 alpha at a pixel into opacity 0..1.
 */
#include "Sprite.h"

float Sprite::GetOpacity(int x, int y) const { return float(source.AlphaAt(x, y)) / 255.0f; }
