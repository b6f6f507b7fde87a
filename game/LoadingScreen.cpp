/*
 * Draws a full-screen 800 by 600 loading screen: a violet gradient, the title and a bar filled by
 * the share of resources loaded so far, read from the application on every draw.
 */
#include "LoadingScreen.h"

#include "Draw.h"
#include "GloobApp.h"
#include "Graphics.h"

#include <algorithm>

LoadingScreen::LoadingScreen()
{
    debugName = "LoadingScreen";
    SetFullScreen();
}

void LoadingScreen::Draw()
{
    GloobApp* app = TheApp();
    // A deep violet night sky, the name and the bar; the art is not loaded yet.
    Color top(0.16f, 0.08f, 0.30f), bottom(0.05f, 0.02f, 0.12f);
    gGraphics.FillQuad(Point(0, 0), Point(800, 0), Point(0, 600), Point(800, 600), top, top, bottom, bottom);
    // With loadTotal 228 and 57 loaded the bar is a quarter full; a zero total shows an empty bar
    // instead of dividing by zero.
    float progress = app->LoadTotal() > 0 ? std::min(1.0f, float(app->LoadedCount()) / float(app->LoadTotal())) : 0;
    Font* font = app->GetFont("Fonts\\bauhaus9316");
    const char* title = "Gloob";
    gGraphics.SetColor(1, 0.85f, 0.35f, 1);
    Draw::Text(font, title, 400 - Draw::TextWidth(font, title) / 2, 250);
    gGraphics.SetColor(0.3f, 0.2f, 0.45f, 1);
    gGraphics.FillRect(250, 300, 300, 18);
    gGraphics.SetColor(0.55f, 0.95f, 0.55f, 1);
    gGraphics.FillRect(252, 302, 296 * progress, 14);
    gGraphics.ResetColor();
    const char* label = "Loading...";
    Draw::Text(font, label, 400 - Draw::TextWidth(font, label) / 2, 330);
}
