// The one drawing device of the program.
//
// This first version holds the drawing state that gadgets use (colour and clip
// stacks, the drawing offset, the logical 800 x 600 space) and the frame
// bracket the application loop calls; it draws nothing yet. The device itself
// (hardware path, software renderer, display modes) builds on this interface.
#pragma once

#include "Color.h"
#include "Rect.h"
#include "String.h"

#include <vector>

class Graphics
{
public:
    Graphics();
    virtual ~Graphics() = default;

    // Every flag and stack back to its initial value; logical space 800 x 600.
    virtual void Reset();
    // Tears the device down; runs once.
    virtual void Shutdown();

    virtual void SetAlpha(float alpha);
    virtual void ResetColor();
    virtual void SetColor(float r, float g, float b, float a = 1);
    virtual void SetColor(const Color& color, float alpha);
    virtual void SetColor(const Color& color);
    virtual void PushColor();
    virtual void PopColor();
    virtual void PushSmoothing();
    virtual void PopSmoothing();

    // Starts the device on the main window. True when something can be drawn.
    bool Startup();
    void BeginFrame();
    void EndFrame();
    void Present();

    // Clip rectangle = (x + offset x, y + offset y, w, h).
    void SetClip(float x, float y, float w, float h);
    // Clip = the whole logical space.
    void ClearClip();
    void PushClip();
    // Re-applies the saved rectangle through SetClip, the current offset subtracted.
    void PopClip();
    void SetSmoothing(bool smooth);

    // Untextured rectangle in the current colour at (x, y) + offset.
    void FillRect(float x, float y, float w, float h);
    // Text in the system font, white on black (debug overlay).
    void DrawDebugText(const std::string& text, int x, int y);

    // Activation from the application; the device restores itself on the next frame.
    void SetActive(bool active);
    // Switches fullscreen <-> window.
    void SetFullscreen(bool fullscreen);
    void SetMinimised(bool value) { minimised = value; }

    bool IsStarted() const { return started; }
    bool IsLost() const { return false; }
    bool IsMinimised() const { return minimised; }
    bool IsFullscreen() const { return fullscreen; }
    bool IsSafeMode() const { return safeMode; }
    bool UseCustomCursors() const { return useCustomCursors; }
    // Which standard cursor the custom cursor renderer draws (0 arrow ... 4 grab).
    void SetCursorIndex(int index) { cursorIndex = index; }

    int LogicalWidth() const { return logicalWidth; }
    int LogicalHeight() const { return logicalHeight; }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    int ColorDepth() const { return colorDepth; }
    float ScaleX() const { return scaleX; }
    float ScaleY() const { return scaleY; }
    int FrameCounter() const { return frameCounter; }
    const Color& CurrentColor() const { return color; }
    const Rect& ClipRect() const { return clip; }

    // Added to every draw; gadgets add their position and restore it.
    float offsetX = 0, offsetY = 0;

protected:
    bool started = false;
    bool minimised = false;
    bool fullscreen = false;
    bool safeMode = false;
    bool useCustomCursors = false;
    int cursorIndex = 0;
    int logicalWidth = 800, logicalHeight = 600;
    int screenWidth = 800, screenHeight = 600, colorDepth = 32;
    float scaleX = 1, scaleY = 1;
    int frameCounter = 0;
    bool smoothing = true;

    Color color{1, 1, 1, 1};
    Rect clip;
    std::vector<Color> colorStack;
    std::vector<Rect> clipStack;
    std::vector<bool> smoothingStack;
};

extern Graphics gGraphics;
