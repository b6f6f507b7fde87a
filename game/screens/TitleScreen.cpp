#include "TitleScreen.h"

#include "GloobApp.h"

TitleScreen::TitleScreen(GloobApp* owner) : app(owner)
{
    debugName = "titlescreen";
    SetRect(0, 0, 800, 600);
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::LoadingDone() { loaded = true; }
