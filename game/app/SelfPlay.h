// Plays the game on its own, as a player would with the mouse and keyboard:
// it asks the Board's move search for a move and performs it as a press, a
// drag and a release through the application's input queue, so every move
// goes through the same path as a real one. Between games it answers every
// screen the way a player would: the no-moves panel, the pause screen, trophy
// awards and the trophy room, the game-over screen, the name entry for a high
// score (typing a name when none is proposed), the high-score screen, and the
// main menu with its questions (a new player's name, continue or not, the
// difficulty). In Zen it keeps playing the endless game and, when the run
// ends, prints what the game made of it: zens painted, tubes filled, charms
// earned and moves made, one line that a seed repeats exactly. Used for
// testing and balancing.
#pragma once

#include "Object.h"
#include "Point.h"

#include <cstddef>
#include <string>
#include <vector>

class Gadget;
class GloobApp;

class SelfPlay final : public Object
{
public:
    SelfPlay();
    ~SelfPlay() override;
    void Update() override;

    // What a Zen run made (zens painted, tubes filled, charms, moves).
    struct ZenFigures
    {
        int zens = 0, tubes = 0, charms = 0, moves = 0;
    };
    const ZenFigures& Zen() const { return zenFigures; }
    // The line printed at the end of a Zen run.
    static std::string ZenLine(const ZenFigures& figures);

    // The name typed where a name is asked for and none is there yet.
    static constexpr const char* kName = "Robo";

private:
    bool BoardReady() const;
    void PlanMove();
    // Answers the screen or dialog in front; false when that is the game itself.
    bool AnswerScreens();
    // The front-most gadget that takes input (fading dialogs let clicks through).
    Gadget* FrontGadget() const;
    void Click(Point screen);
    void ClickCentre(const Gadget& gadget);
    void Type(const std::string& text);
    void Send(unsigned message, Point screen);
    // Keeps the figures of a Zen run.
    void FollowZen();

    GloobApp* app;
    std::vector<Point> path;  // the drag still to perform, screen coordinates
    size_t step = 0;
    int waitTicks = 30;
    bool dragging = false;
    bool zenRun = false;
    ZenFigures zenFigures;
};
