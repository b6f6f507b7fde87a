/*
 * Runs the full-screen end of a game over the game screen. The constructor takes the owning game's
 * score, renders both glowing lines, deletes the mode's save file, awards trophies and decides
 * once whether the score qualifies for the active high-score list. Update then walks the stages
 * one tick at a time, moving the circle and veil that Draw paints, and hands over to the
 * high-score screen. The destructor tells the game only if it is still the game's current
 * game-over.
 */
#include "modes/GameOver.h"
#include "base/Translation.h"
#include "core/GameState.h"
#include "core/Trophy.h"
#include "core/Resources.h"

#include "core/Screens.h"
#include "board/Board.h"
#include "gui/Button.h"
#include "core/Draw.h"
#include "modes/GameInterface.h"
#include "App.h"
#include "render/Graphics.h"
#include "dialogs/HighScoreDialog.h"
#include "base/HighScoreList.h"
#include "audio/Music.h"
#include "Platform.h"

#include <algorithm>

namespace
{
// The circle sits on the board's centre.
constexpr float kCentreX = 495, kCentreY = 297;
constexpr int kPauseTicks = 150;
constexpr int kBeforeEntryTicks = 200;
constexpr int kBeforeScoresTicks = 400;

GlowText::Style ScoreGlow()
{
    GlowText::Style style;
    style.text = Color(1, 1, 1, 1);
    style.glow = {Color(0.55f, 0.3f, 1, 1), Color(1, 0.35f, 0.75f, 1)};
    style.radius = 6;
    style.strength = 1.7f;
    return style;
}
} // namespace

GameOver::GameOver(GameInterface* owner) : game(owner)
{
    debugName = "GameOver";
    SetFullScreen();
    score = game->score;
    finalLabel.Render("Fonts\\bauhaus9336", Tr("Final Score"), ScoreGlow());
    finalScore.Render("Fonts\\bauhaus9336", ScoreText(score), ScoreGlow());

    // The game cannot be continued any more.
    if (State().mode == GameMode::Classic) platform::RemoveFile(State().profiles.GetProfileFile("SAVEGAME-GLOOBPUZZLE.DAT"));
    if (State().mode == GameMode::Speed) platform::RemoveFile(State().profiles.GetProfileFile("SAVEGAME-SPEEDGLOOB.DAT"));

    if (game->fatState == 1) game->AwardTrophy(Trophy::BigBoy);
    if (game->noHintUsed && game->level > 1) game->AwardTrophy(Trophy::Brainiac);
    if (game->noBadMove && game->level > 1) game->AwardTrophy(Trophy::Flawless);
    // False when no high-score list is active; the answer is fixed here and later decides both the
    // HighScore badge and whether a name is asked for.
    qualifies = TheScreens().ActiveList() && TheScreens().ActiveList()->Qualifies(score);
}

GameOver::~GameOver()
{
    // After Detach, game is null and nothing is called; a game that already points to another
    // game-over is not told either.
    if (game && game->gameOver == this) game->GameOverEnded();
}

String GameOver::ScoreText(int value)
{
    String text = String::Format("%d", value);
    // Commas are counted from the right: 1234567 gives "1234,567" after the first insert and
    // "1,234,567" after the second; 999 stays bare.
    if (text.size() > 3) text.insert(text.size() - 3, ",");
    if (text.size() > 7) text.insert(text.size() - 7, ",");
    return text;
}

bool GameOver::HitTest(float x, float y)
{
    // A point on the game's menu button is reported as a miss, so this full-screen gadget leaves
    // it to the button.
    if (game && game->menuButton && game->menuButton->GetRect().Contains(x, y)) return false;
    return Gadget::HitTest(x, y);
}

void GameOver::OnMouseDown(int, int, int)
{
    // Setting wait to 1 makes the next Update's decrement reach 0, so a click jumps to the
    // high-score screen on the following tick; a wait already at 1 is left alone.
    if (stage == Stage::BeforeScores && wait > 1) wait = 1;
}

void GameOver::GoToHighScores()
{
    stage = Stage::Leaving;
    TheScreens().StartTransition(ScreenOperation::HighScores);
}

void GameOver::Update()
{
    App* app = gApp;
    // Nothing advances during transitions, trophy shows or name entry, so the first counted tick,
    // which starts the music, comes only after those end.
    if (TheScreens().InTransition() || (game && game->trophyInProgress) || stage == Stage::Entry) return;
    if (ticks++ == 0)
    {
        if (Music* music = Res().GetMusic())
        {
            music->Stop();
            music->PlaySong("Game Over Theme", false);
        }
        Res().PlaySound(State().mode == GameMode::Speed ? "sounds\\gameover2" : "sounds\\gameover");
    }
    veilAlpha = std::min(0.66f, veilAlpha + 0.025f);
    switch (stage)
    {
    case Stage::Sliding:
        // From 800 at 15 per update the circle arrives after 54 updates: 53 steps leave 5, and the
        // 54th clamps to 0.
        slideX = std::max(0.0f, slideX - 15);
        if (slideX <= 0)
        {
            stage = Stage::Pause;
            wait = kPauseTicks;
        }
        break;
    case Stage::Pause:
        if (--wait > 0) break;
        if (qualifies)
        {
            stage = Stage::BeforeEntry;
            wait = kBeforeEntryTicks;
        }
        else
        {
            stage = Stage::BeforeScores;
            wait = kBeforeScoresTicks;
        }
        break;
    case Stage::BeforeEntry:
        if (--wait > 0) break;
        stage = Stage::Entry;
        {
            auto* entry = new HighScoreDialog(app, score, TheScreens().ActiveList());
            entry->Run();
        }
        // If the app is quitting, the stage stays Entry, and the early return above stops every
        // later update.
        if (!app->IsQuitting()) GoToHighScores();
        break;
    case Stage::BeforeScores:
        if (--wait <= 0) GoToHighScores();
        break;
    default:
        break;
    }
}

void GameOver::Draw()
{
    gGraphics.PushColor();
    gGraphics.SetColor(0, 0, 0, veilAlpha);
    gGraphics.FillRect(0, 0, 800, 600);
    gGraphics.ResetColor();
    float x = kCentreX + slideX;
    Draw::Centered(Res().Tex("Textures\\GameOverCircle"), x, kCentreY);
    Draw::Centered(Res().Tex("Textures\\GameOver"), x, kCentreY - 100);
    finalLabel.DrawCentered(x, kCentreY - 20);
    finalScore.DrawCentered(x, kCentreY + 30);
    if (qualifies) Draw::Centered(Res().Tex("Textures\\HighScore"), x, kCentreY + 100);
    gGraphics.PopColor();
}
