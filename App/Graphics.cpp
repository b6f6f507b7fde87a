/*
 * Keeps the drawing state behind gGraphics: the current colour, the clip rectangle, the smoothing
 * flag, a stack that saves each of them, and a frame counter. Reset restores the logical 800 x 600
 * space and recomputes the scale, and every clip is stored with the drawing offset already added.
 * FillRect, DrawDebugText and SetActive do nothing here, and Present only counts frames.
 */
#include "Graphics.h"

#include "Platform.h"

Graphics gGraphics;

Graphics::Graphics() { Reset(); }

void Graphics::Reset()
{
    logicalWidth = 800;
    logicalHeight = 600;
    // Screen size over logical size, so with the default 800 x 600 screen both scales are 1.
    scaleX = float(screenWidth) / float(logicalWidth);
    scaleY = float(screenHeight) / float(logicalHeight);
    color = Color(1, 1, 1, 1);
    colorStack.clear();
    colorStack.reserve(50);
    clipStack.clear();
    clipStack.reserve(50);
    smoothingStack.clear();
    smoothingStack.reserve(50);
    offsetX = offsetY = 0;
    ClearClip();
}

void Graphics::Shutdown() { started = false; }

void Graphics::SetAlpha(float alpha) { color = Color(1, 1, 1, alpha); }
void Graphics::ResetColor() { color = Color(1, 1, 1, 1); }
void Graphics::SetColor(float r, float g, float b, float a) { color = Color(r, g, b, a); }
void Graphics::SetColor(const Color& c, float alpha) { color = Color(c.r, c.g, c.b, alpha); }
void Graphics::SetColor(const Color& c) { color = c; }
void Graphics::PushColor() { colorStack.push_back(color); }

void Graphics::PopColor()
{
    // A pop on an empty stack keeps the current colour; PopSmoothing and PopClip behave the same
    // way.
    if (colorStack.empty()) return;
    color = colorStack.back();
    colorStack.pop_back();
}

void Graphics::PushSmoothing() { smoothingStack.push_back(smoothing); }

void Graphics::PopSmoothing()
{
    if (smoothingStack.empty()) return;
    SetSmoothing(smoothingStack.back());
    smoothingStack.pop_back();
}

void Graphics::SetSmoothing(bool smooth) { smoothing = smooth; }

bool Graphics::Startup()
{
    int w = 0, h = 0;
    platform::GetMainWindowSize(w, h);
    platform::SetMainWindowSize(screenWidth, screenHeight);
    platform::ShowMainWindow(true);
    started = true;
    return true;
}

void Graphics::BeginFrame() { ClearClip(); }
void Graphics::EndFrame() {}
void Graphics::Present() { frameCounter++; }

void Graphics::SetClip(float x, float y, float w, float h) { clip = Rect(x + offsetX, y + offsetY, w, h); }
void Graphics::ClearClip() { clip = Rect(0, 0, float(logicalWidth), float(logicalHeight)); }
void Graphics::PushClip() { clipStack.push_back(clip); }

void Graphics::PopClip()
{
    if (clipStack.empty()) return;
    Rect r = clipStack.back();
    clipStack.pop_back();
    // The saved rectangle holds the offset that applied when it was pushed, so subtracting the
    // current offset lets SetClip add it back. Each value is truncated to a whole number: a saved
    // x of 10.7 with offset 0 comes back as 10.
    SetClip(float(int(r.x - offsetX)), float(int(r.y - offsetY)), float(int(r.width)), float(int(r.height)));
}

void Graphics::FillRect(float, float, float, float) {}
void Graphics::DrawDebugText(const std::string&, int, int) {}
void Graphics::SetActive(bool) {}
void Graphics::SetFullscreen(bool value) { fullscreen = value; }
