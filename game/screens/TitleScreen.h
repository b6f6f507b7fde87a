// The first screen: the title picture with its loading bar while the loader
// thread works, then a play button that leads to the main menu (or, on a
// first start, to a new player and a first game).
#pragma once

#include "Gadget.h"

class GloobApp;

class TitleScreen : public Gadget
{
public:
    explicit TitleScreen(GloobApp* app);
    ~TitleScreen() override;

    // Loading is complete: the play button takes its place.
    void LoadingDone();
    bool IsLoaded() const { return loaded; }

protected:
    GloobApp* app;
    bool loaded = false;
};
