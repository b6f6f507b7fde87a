#include "GameOver.h"

#include "Board.h"
#include "Draw.h"
#include "GameInterface.h"
#include "GloobApp.h"
#include "Graphics.h"
#include "HighScoreList.h"
#include "Music.h"

#include <algorithm>

GameOver::GameOver(GameInterface* owner) : game(owner)
{
    debugName = "GameOver";
    SetFullScreen();
    scoreText = ScoreText(game->score);
    if (game->fatState == 1) game->AwardTrophy(7);
    if (game->noHintUsed && game->level > 1) game->AwardTrophy(26);
    if (game->noBadMove && game->level > 1) game->AwardTrophy(20);
    GloobApp* app = TheApp();
    if (app->activeList && app->activeList->Qualifies(game->score))
    {
        qualified = true;
        String name = app->profiles.GetCurrentName();
        app->activeList->Insert(name.empty() ? String("PLAYER") : name.Upper(), game->score);
        app->activeList->Save();
    }
}

GameOver::~GameOver()
{
    if (game && game->gameOver == this) game->GameOverEnded();
}

String GameOver::ScoreText(int score)
{
    String text = String::Format("%d", score);
    if (text.size() > 3) text.insert(text.size() - 3, ",");
    if (text.size() > 7) text.insert(text.size() - 7, ",");
    return text;
}

void GameOver::Update()
{
    GloobApp* app = TheApp();
    if (ticks++ == 0)
    {
        if (Music* music = app->GetMusic())
        {
            music->Stop();
            music->PlaySong("Game Over Theme", false);
        }
        app->PlaySound(app->mode == GameMode::Speed ? "sounds\\gameover2" : "sounds\\gameover");
    }
    veil = std::min(0.66f, veil + 0.025f);
    if (!arrived)
    {
        slideX -= 15;
        if (slideX <= 0)
        {
            slideX = 0;
            arrived = true;
        }
        return;
    }
    if (wait > 0) wait--;
}

void GameOver::OnMouseDown(int, int, int button)
{
    if (!arrived || wait > 0) return;
    // A fresh game of the same mode; the old screen goes with it.
    TheApp()->StartGame();
}

void GameOver::Draw()
{
    GloobApp* app = TheApp();
    gGraphics.SetColor(0, 0, 0, veil);
    gGraphics.FillRect(0, 0, 800, 600);
    gGraphics.ResetColor();
    // Centred on the board.
    float x = 495 + slideX;
    Draw::Centered(app->Tex("Textures\\GameOverCircle"), x, 297);
    Draw::Centered(app->Tex("Textures\\GameOver"), x, 197);
    Font* big = app->GetFont("Fonts\\bauhaus9336");
    const char* label = "Final Score";
    Draw::Text(big, label, x - Draw::TextWidth(big, label) / 2, 267);
    Draw::Text(big, scoreText, x - Draw::TextWidth(big, scoreText) / 2, 312);
    if (qualified) Draw::Centered(app->Tex("Textures\\HighScore"), x, 397);
    if (arrived && wait == 0)
    {
        Font* small = app->GetFont("Fonts\\bauhaus9316");
        const char* hint = "Click to play again";
        Draw::Text(small, hint, x - Draw::TextWidth(small, hint) / 2, 520);
    }
}
