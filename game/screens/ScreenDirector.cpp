#include "screens/ScreenDirector.h"

#include "base/Check.h"
#include "base/FileUtil.h"
#include "core/Resources.h"
#include "dialogs/OKDialog.h"
#include "core/GameState.h"

#include "App.h"
#include "dialogs/NewProfileDialog.h"
#include "modes/GameInterface.h"
#include "modes/GameInterface_Mindbender.h"
#include "modes/GameInterface_Zen.h"
#include "screens/Dance.h"
#include "screens/HighScores.h"
#include "screens/HowToPlay.h"
#include "screens/MainMenu.h"
#include "screens/TransitionStar.h"
#include "screens/TrophyRoom.h"

namespace
{
ScreenDirector* runningDirector = nullptr;
} // namespace

ScreenDirector& TheDirector()
{
    GLOOB_CHECK(runningDirector != nullptr);
    return *runningDirector;
}

ScreenDirector::ScreenDirector(App& owner) : app(owner) { runningDirector = this; }

ScreenDirector::~ScreenDirector()
{
    if (&TheScreens() == this) BindScreens(nullptr);
    if (runningDirector == this) runningDirector = nullptr;
}

void ScreenDirector::ClearScreens()
{
    for (Gadget** screen : {&howToPlay, &titleScreen, &dialog, &highScores, &mainMenu, &trophyRoom, &dance})
    {
        if (*screen) (*screen)->Kill();
        *screen = nullptr;
    }
    if (game)
    {
        if (gameEnding) gameEnding();
        game->Kill();
        game = nullptr;
    }
    activeList = nullptr;
}

void ScreenDirector::GoToMainMenu()
{
    ClearScreens();
    auto* menu = new MainMenu(&app);
    mainMenu = menu;
    app.gadgets.Add(menu);
    if (State().profiles.GetCount() == 0)
    {
        // Nobody has played yet: the menu asks for a first name over itself.
        auto* ask = new NewProfileDialog(&app);
        app.gadgets.Add(ask);
    }
}

void ScreenDirector::StartClassic()
{
    if (gameStarting) gameStarting();
    BeginGame(new GameInterface());
}

void ScreenDirector::StartZen()
{
    State().mode = GameMode::Zen;
    if (gameStarting) gameStarting();
    BeginGame(new GameInterface_Zen());
}

void ScreenDirector::StartSpeed()
{
    State().mode = GameMode::Speed;
    StartClassic();
}

void ScreenDirector::StartMindBender()
{
    State().mode = GameMode::Mindbender;
    if (gameStarting) gameStarting();
    BeginGame(new GameInterface_Mindbender());
}

void ScreenDirector::BeginGame(GameInterface* newGame)
{
    ClearScreens();
    game = newGame;
    app.gadgets.Add(game);
    // Continuing: the saved game is read into the new one (a file that does
    // not check out is deleted and the game starts fresh).
    if (State().resume)
    {
        State().resume = false;
        game->LoadGame();
    }
    activeList = State().ListFor(State().mode);
    gamesStarted++;
}

void ScreenDirector::GoToHighScores()
{
    ClearScreens();
    auto* screen = new HighScores(&app);
    highScores = screen;
    app.gadgets.Add(screen);
}

void ScreenDirector::GoToTrophyRoom()
{
    ClearScreens();
    auto* room = new TrophyRoom(&app, false, 0);
    trophyRoom = room;
    app.gadgets.Add(room);
}

void ScreenDirector::GoToDance()
{
    ClearScreens();
    auto* screen = new Dance(&app);
    dance = screen;
    app.gadgets.Add(screen);
}

void ScreenDirector::TrophyRoomOverGame()
{
    if (!game) return;
    // The game waits outside the gadgets (no updates, no drawing) until the
    // player goes back to it; the room shows the trophy it just awarded.
    app.gadgets.Remove(game);
    if (trophyRoom) trophyRoom->Kill();
    auto* room = new TrophyRoom(&app, true, game->lastTrophy);
    trophyRoom = room;
    app.gadgets.Add(room);
}

void ScreenDirector::BackToGameFromTrophies()
{
    if (trophyRoom)
    {
        trophyRoom->Kill();
        trophyRoom = nullptr;
    }
    if (game && !app.gadgets.Contains(game)) app.gadgets.Add(game);
    if (game)
    {
        game->SetPaused(0);
        game->TakeKeyboardFocus();
    }
}

void ScreenDirector::RunScreenOperation(ScreenOperation operation)
{
    switch (operation)
    {
    case ScreenOperation::StartClassic: StartClassic(); break;
    case ScreenOperation::StartZen: StartZen(); break;
    case ScreenOperation::StartSpeed: StartSpeed(); break;
    case ScreenOperation::StartPuzzles: StartMindBender(); break;
    case ScreenOperation::MainMenu: GoToMainMenu(); break;
    case ScreenOperation::HighScores: GoToHighScores(); break;
    case ScreenOperation::TrophyRoom: GoToTrophyRoom(); break;
    case ScreenOperation::TrophyRoomOverGame: TrophyRoomOverGame(); break;
    case ScreenOperation::BackToGame: BackToGameFromTrophies(); break;
    case ScreenOperation::Dance: GoToDance(); break;
    case ScreenOperation::None: break;
    }
}

void ScreenDirector::RunOperationUncovering(ScreenOperation operation)
{
    if (transition) return;
    auto* star = new TransitionStar(&app, ScreenOperation::None);
    star->SkipToUncovering();
    transition = star;
    RunScreenOperation(operation);
}

void ScreenDirector::StartTransition(ScreenOperation operation)
{
    // One screen change at a time: a second request while one runs is dropped
    // (a double click must not build two screens).
    if (transition) return;
    transition = new TransitionStar(&app, operation);
}

void ScreenDirector::ForgetGame(const GameInterface* gone)
{
    if (game == gone) game = nullptr;
}

void ScreenDirector::OpenHelp()
{
    HowToPlay::OpenFromOptions(&app);
}

void ScreenDirector::UpdateTransition()
{
    if (!transition) return;
    transition->Update();
    if (transition && transition->IsKilled())
    {
        delete transition;
        transition = nullptr;
    }
}

void ScreenDirector::DrawTransition()
{
    if (transition) transition->Draw();
}

void ScreenDirector::Shutdown()
{
    delete transition;
    transition = nullptr;
    // A game set aside under the trophy room goes back to the manager, which
    // deletes it with the other killed screens.
    if (game && !app.gadgets.Contains(game)) app.gadgets.Add(game);
    ClearScreens();
}

void ScreenDirector::ShowPlayerNotices(bool wait)
{
    if (!HasPlayerNotices() || app.IsQuitting()) return;
    // Without waiting: over the main menu only, when nothing else is open on it.
    if (!wait && (!mainMenu || InTransition() || app.gadgets.IsExclusive())) return;
    if (!wait && (app.gadgets.Count() == 0 || app.gadgets.GetGadget(app.gadgets.Count() - 1) != mainMenu)) return;
    String text;
    for (const String& notice : TakePlayerNotices()) text += (text.empty() ? "" : "\n\n") + notice;
    auto* message = new OKDialog(&app, true);
    message->picture = Res().Tex("Textures\\Oops");
    message->SetText(text);
    if (wait) message->Run();
    else message->Show();
}
