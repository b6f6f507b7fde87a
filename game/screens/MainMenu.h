// The hub screen: the four game modes, the bonus mode once unlocked, high
// scores, trophies, options, the player's profile and quitting.
#pragma once

#include "Gadget.h"

#include <string>

class GloobApp;

class MainMenu : public Gadget
{
public:
    explicit MainMenu(GloobApp* app);
    ~MainMenu() override;

    // Whether the saved game at the path can be continued (right magic and
    // version); an unusable file is deleted.
    static bool SavedGameUsable(const std::string& path);

protected:
    GloobApp* app;
};
