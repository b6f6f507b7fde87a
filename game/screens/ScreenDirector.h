// The screen flow: which screen shows, the operations that replace it and the
// star transition that runs them while the screen is covered. Each operation
// kills what is showing and builds the next screen. The application owns one
// director, binds it as the game's Screens, and hands it the updating and
// drawing of the running transition.
#pragma once

#include "core/Screens.h"

#include <functional>

class Gadget;
class GameInterface;
class App;
class HighScoreList;
class Transition;

class ScreenDirector final : public Screens
{
public:
    explicit ScreenDirector(App& app);
    // Unbinds itself when bound; kills nothing (the application's shutdown does).
    ~ScreenDirector() override;
    // Opens the queued messages about the player's files (see TellPlayer) in
    // one box: with `wait`, now and until OK; otherwise over the main menu
    // when nothing else is open on it.
    void ShowPlayerNotices(bool wait);
    ScreenDirector(const ScreenDirector&) = delete;
    ScreenDirector& operator=(const ScreenDirector&) = delete;

    // ---- Screen operations ----
    void ClearScreens();
    void GoToMainMenu();
    void StartClassic();
    void StartZen();
    void StartSpeed();
    void StartMindBender();
    void GoToHighScores();
    void GoToTrophyRoom();
    void GoToDance();
    void TrophyRoomOverGame();
    void BackToGameFromTrophies();
    // Clears the screens and runs the new game (continuing the saved one when
    // asked); every Start... operation ends here.
    void BeginGame(GameInterface* newGame);
    // Runs one screen operation now (None does nothing).
    void RunScreenOperation(ScreenOperation operation);

    // Called as every new game is about to be built, its mode and difficulty
    // chosen and nothing of it drawn yet (the application's journal begins here).
    std::function<void()> gameStarting;
    // Called as the running game is about to go away, still whole.
    std::function<void()> gameEnding;
    // Runs the operation as the star transition does at its midpoint, and
    // lets the transition uncover the new screen from there (a replay starts
    // a game the way the menus did).
    void RunOperationUncovering(ScreenOperation operation);

    // ---- Screens ----
    void StartTransition(ScreenOperation operation) override;
    bool InTransition() const override { return transition != nullptr; }
    GameInterface* Game() const override { return game; }
    void ForgetGame(const GameInterface* gone) override;
    Gadget* Dialog() const override { return dialog; }
    void SetDialog(Gadget* value) override { dialog = value; }
    void OpenHelp() override;
    HighScoreList* ActiveList() const override { return activeList; }

    // ---- For the application's hooks ----
    // One step of the running transition; deletes it once it is done.
    void UpdateTransition();
    // Draws the running transition above every gadget.
    void DrawTransition();
    // At the end of the application: drops the transition, gives a game set
    // aside under the trophy room back to the gadgets and kills every screen.
    void Shutdown();
    // Games started since the application began (self-play counts them).
    int GamesStarted() const { return gamesStarted; }

    // One pointer per screen, null when absent. The dialog slot holds the
    // profile or options dialog while it is open.
    GameInterface* game = nullptr;
    Gadget* titleScreen = nullptr;
    Gadget* mainMenu = nullptr;
    Gadget* highScores = nullptr;
    Gadget* trophyRoom = nullptr;
    Gadget* dance = nullptr;
    Gadget* howToPlay = nullptr;
    Gadget* dialog = nullptr;
    // The running screen transition; updated and drawn through the
    // application's hooks, above every gadget, never by a gadget manager.
    Transition* transition = nullptr;
    // The list the running game enters (see GameState::ListFor).
    HighScoreList* activeList = nullptr;

private:
    App& app;
    int gamesStarted = 0;
};

// The running application's director (the screens use it to reach each other).
ScreenDirector& TheDirector();
