// Plays a script of input steps into a headless run, so that whole paths
// through the game (title, menus, dialogs, play) can be walked and
// photographed repeatably.
//
// One step a line: an update number and a verb, in logical 800 x 600
// coordinates. Blank lines and lines starting with '#' are ignored.
//
//   120 move X Y        pointer moves
//   130 click X Y       move there, press and release the left button
//   131 down X Y        left button down (also: rdown / rup for the right one)
//   140 up X Y          left button up
//   150 key NAME        a key pressed and released (Return, Escape, space, Tab,
//                       BackSpace, Delete, Left, Right, Up, Down, Home, End, F1..F12,
//                       a letter or a digit; Shift+NAME or Ctrl+NAME holds the
//                       modifier around it)
//   160 text STRING     the rest of the line (UTF-8) typed character by character,
//                       as the game's 8-bit characters (Latin-1)
//   170 shot FILE.png   the frame drawn after this update, as a PNG
//   180 quit            as the window's close button
//
// Update numbers count every update the application runs, nested dialog loops
// included, from the first one; steps must not go back in time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScriptRunner
{
public:
    struct Step
    {
        int update = 0;
        int line = 0;
        std::string verb;
        int x = 0, y = 0;
        std::string text;  // key name, typed text or file name
    };

    // Reads a whole script. On a malformed line returns false and describes it
    // ("line N: ...") in error; nothing is kept then.
    bool Parse(const std::string& script, std::string& error);
    const std::vector<Step>& Steps() const { return steps; }

    // Called at the start of every update with its number: hands the input of
    // every step due by then to the application. Screenshots are remembered
    // for the next frame.
    void Feed(int update);
    // The file of a screenshot asked for and not yet written, or empty.
    const std::string& PendingShot() const { return pendingShot; }
    void ShotTaken() { pendingShot.clear(); }
    // Every step has run and no screenshot is waiting.
    bool Finished() const { return next >= steps.size() && pendingShot.empty(); }

    // Virtual-key code and typed character of a key name; false for an unknown name.
    static bool KeyByName(const std::string& name, uint32_t& virtualKey, int& character, uint8_t& scanCode);

private:
    std::vector<Step> steps;
    size_t next = 0;
    std::string pendingShot;
};
