// What the player sees while the resources load: the game's name and a
// progress bar that follows the loader thread.
#pragma once

#include "Gadget.h"

class LoadingScreen final : public Gadget
{
public:
    LoadingScreen();
    void Draw() override;
};
