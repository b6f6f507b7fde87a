// Plays the game on its own, as a player would with the mouse: it asks the
// Board's move search for a move and performs it as a press, a drag and a
// release through the application's input queue, so every move goes through
// the same path as a real one. It also answers the no-moves panel, the pause
// screen and the game-over screen. Used for testing and balancing.
#pragma once

#include "Object.h"
#include "Point.h"

#include <cstddef>
#include <vector>

class GloobApp;

class SelfPlay final : public Object
{
public:
    SelfPlay();
    void Update() override;

private:
    bool BoardReady() const;
    void PlanMove();
    void Click(Point screen);
    void Send(unsigned message, Point screen);

    GloobApp* app;
    std::vector<Point> path;  // the drag still to perform, screen coordinates
    size_t step = 0;
    int waitTicks = 30;
    bool dragging = false;
};
