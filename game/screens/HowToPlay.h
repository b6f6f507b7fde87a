// The how-to-play screen: an endless self-playing demonstration on a 4 x 4
// board. A drawn mouse pointer moves to a gloob, drags its column or row, the
// matching gloobs light up and pop, and the gloobs above fall while new ones
// drop in; then the board fades and the demonstration starts over. A small
// script run by the interpreter plays it; this screen is the script's host
// and carries out its commands.
//
// Three forms: opened from the options (one button that closes it), before
// the first game of a new player from the title screen ("click here to
// play"), and before a new game from the main menu (also "don't show this
// again", which switches the tutorial off for good).
#pragma once

#include "gui/Button.h"
#include "tutorial/DemoBoard.h"
#include "gui/Gadget.h"
#include "base/ObjectManager.h"
#include "base/Point.h"
#include "base/RScript.h"

#include <string>

class App;

class HowToPlay final : public Gadget, public Scripting::RScriptCallback
{
public:
    // The demonstration, four scenes on the start position; the last statement
    // fades the board and plays it all again.
    static const char* const kScript;
    // Where the pointer rests between demonstrations.
    static constexpr float kCursorHomeX = 522, kCursorHomeY = 141;
    // The pointer moves this many pixels per update; a drag one.
    static constexpr int kCursorPixelsPerUpdate = 2;
    // The fade between two demonstrations, and the update (its middle) when the board is set up again.
    static constexpr int kResetTicks = 180;

    // fromOptions: the single closing button; fromTitle: only "click here to
    // play"; neither: also "don't show this again". Builds the board on the
    // start position and runs the script's first step.
    HowToPlay(App* app, bool fromOptions, bool fromTitle);
    ~HowToPlay() override;

    // The help screen of the options: on top of everything, and the only
    // gadget updated and drawn until it is closed.
    static HowToPlay* OpenFromOptions(App* app);
    // The tutorial before a new game: call it right before starting the
    // screen transition into the game. It waits unseen while the transition
    // runs and covers the game as soon as the game exists; the game stands
    // still under it until the player clicks to play. When the transition
    // ends without a game, it goes away.
    static HowToPlay* ShowOverNextGame(App* app, bool fromTitle);

    void Update() override;
    void Draw() override;
    // The drawn pointer lies above the buttons.
    void DrawOverlay() override;
    void OnCommand(Gadget& sender) override;
    // Enter and Escape press the first button.
    void OnChar(int key) override;
    // Whoever ends the screen, the rest of the screen comes back.
    void Kill() override;

    // The script's commands (see kScript); wrong names, argument counts or
    // values are reported to the diagnostic log and ignored. Returns "0".
    std::string Execute(const std::string& name, int count, const std::string* arguments) override;

    // ---- What it shows ----
    bool IsWaiting() const { return waiting; }
    bool FromOptions() const { return fromOptions; }
    bool FromTitle() const { return fromTitle; }
    const DemoBoard& Demo() const { return board; }
    Point CursorPosition() const { return cursor; }
    Point CursorTarget() const { return cursorTarget; }
    bool CursorMoving() const { return cursorMoving; }
    int CursorShape() const { return cursorShape; }
    bool Resetting() const { return resetting; }
    int ResetFade() const { return resetFade; }
    const Scripting::RScript& Script() const { return script; }
    int EffectCount() const { return effects.Count(); }

    // "click here to play", or from the options the button that closes.
    Button playButton;
    // "don't show this again" (only before a new game from the menu).
    Button skipButton;

private:
    enum class Command
    {
        Play = 1,
        Skip,
    };

    // Shows the screen on top, alone, with the keyboard focus.
    void Show();
    // Ends the exclusive display this screen started.
    void LeaveExclusive();
    void Close();

    // An animation the script waits for starts or ends.
    void StartWaiting();
    void StopWaiting();
    void AdvanceCursor();
    void AdvanceReset();
    void PopEffect(int x, int y, int color);
    // A diagnostic line about the script's commands, while reports are left.
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));

    App* app;
    const bool fromOptions;
    const bool fromTitle;
    bool waiting = false;
    // Set when the screen comes up in the middle of the top manager's pass,
    // which then meets it a second time.
    bool skipNextUpdate = false;
    bool exclusive = false;
    bool closing = false;
    Gadget* previousFocus = nullptr;

    DemoBoard board;
    Point cursor{kCursorHomeX, kCursorHomeY};
    Point cursorTarget{kCursorHomeX, kCursorHomeY};
    Point cursorVelocity;
    int cursorTicks = 0;
    bool cursorMoving = false;
    int cursorShape = 1;
    bool resetting = false;
    int resetFade = 0;
    ObjectManager effects;
    Scripting::RScript script;
    int reportsLeft = Scripting::RScript::kMaxReports;
};
