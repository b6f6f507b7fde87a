// What the rooms below the screens (modes, dialogs, board, effects) may ask of
// the screen flow: start a screen change, see whether one runs, the running
// game, the dialog slot, the help screen and the running game's high-score list. The screen
// director implements it and the application binds it; the rooms below reach
// it through TheScreens() and never include the screens themselves.
#pragma once

class Gadget;
class GameInterface;
class HighScoreList;

// The screen changes a transition can run. The numbers are those the game has
// always used for them (9 is the change that builds nothing).
enum class ScreenOperation
{
    StartClassic = 0,
    StartZen = 1,
    StartSpeed = 2,
    StartPuzzles = 3,
    MainMenu = 4,
    HighScores = 5,
    TrophyRoom = 6,
    TrophyRoomOverGame = 7,
    BackToGame = 8,
    None = 9,
    Dance = 10,
};

class Screens
{
public:
    virtual ~Screens() = default;

    // Covers the screen, runs the operation, uncovers. One change at a time: a
    // request while one runs is dropped.
    virtual void StartTransition(ScreenOperation operation) = 0;
    virtual bool InTransition() const = 0;

    // The running game (also while it waits behind the trophy room), or null.
    virtual GameInterface* Game() const = 0;
    // Forgets the running game when it is `game` (a game going away says so).
    virtual void ForgetGame(const GameInterface* game) = 0;

    // The options or profiles dialog while one is open over the menu, or null.
    virtual Gadget* Dialog() const = 0;
    virtual void SetDialog(Gadget* dialog) = 0;

    // Opens the help screen over everything, the options included, until it is closed.
    virtual void OpenHelp() = 0;

    // The high-score list the running game enters, or null (Zen, puzzles, bonus mode).
    virtual HighScoreList* ActiveList() const = 0;
};

// The bound screen flow. Before one is bound (or after it went away) an empty
// one answers: no game, no dialog, no transition, requests ignored.
Screens& TheScreens();
// Binds the screen flow TheScreens() answers with; null unbinds.
void BindScreens(Screens* screens);
