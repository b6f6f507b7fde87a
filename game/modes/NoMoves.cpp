#include "NoMoves.h"

#include "Board.h"
#include "Button.h"
#include "Draw.h"
#include "GameInterface.h"
#include "GameOver.h"
#include "Gloob.h"
#include "GloobApp.h"
#include "Graphics.h"

#include <algorithm>

NoMoves::NoMoves(GameInterface* owner) : game(owner)
{
    debugName = "NoMoves";
    SetFullScreen();
    clickThrough = false;
    outOfScrambles = game->scrambles < 1;
    targetY = 300 - 100 + 25 + (outOfScrambles ? 90 : 0);
    Board* board = game->board;
    for (int i = 0; i < board->pieces.Count(); i++)
    {
        auto* g = static_cast<Gloob*>(board->pieces.Get(i));
        board->previewList.push_back(g);
        g->shake = 1.25f;
    }
    TheApp()->PlaySound("sounds\\GloobledDoom");
    if (!outOfScrambles)
    {
        GloobApp* app = TheApp();
        scrambleButton = new Button();
        scrambleButton->SetRect(0, 0, 200, 60);
        scrambleButton->Setup(this, app->Strip("Textures\\scrambulator_button"), 400, -500, app->Sfx("sounds\\click"),
                              app->Sfx("sounds\\hilite"));
        scrambleButton->rect.x = 400 - scrambleButton->rect.width / 2;
    }
}

NoMoves::~NoMoves()
{
    if (scrambleButton)
    {
        RemoveChild(scrambleButton);
        delete scrambleButton;
    }
    if (game && game->noMoves == this) game->NoMovesEnded();
}

void NoMoves::Notify(void* sender)
{
    if (sender == scrambleButton && phase == 3)
    {
        phase = 4;
        ticks = 0;
    }
}

void NoMoves::Update()
{
    GloobApp* app = TheApp();
    ticks++;
    switch (phase)
    {
    case 0:
        if (ticks >= delay)
        {
            app->PlaySound("sounds\\NoMoreMoves");
            phase = 1;
        }
        break;
    case 1:  // the panel drops in
        panelY += (targetY - panelY) * 0.08f + 1;
        if (panelY >= targetY)
        {
            panelY = targetY;
            phase = outOfScrambles ? 2 : 3;
            ticks = 0;
        }
        break;
    case 2:  // no scramble left: the game ends
        if (ticks >= gameOverDelay)
        {
            auto* over = new GameOver(game);
            game->SetGameOver(over);
            app->gadgets.Add(over);
            phase = 8;
        }
        break;
    case 3:  // waiting for the scramble button
        break;
    case 4:
        if (ticks == 35)
        {
            game->scrambles--;
            app->PlaySound("sounds\\SwitchClick");
        }
        if (ticks >= 120) phase = 7;
        break;
    case 7:  // the panel leaves and the board shuffles
        panelY -= 15;
        if (panelY < -300)
        {
            game->board->previewList.clear();
            game->board->StartScramble();
            Kill();
        }
        break;
    default:  // fades while the game-over screen takes over
        alpha -= 0.02f;
        if (alpha <= 0) Kill();
        break;
    }
    if (scrambleButton) scrambleButton->rect.y = panelY + 90;
}

void NoMoves::Draw()
{
    GloobApp* app = TheApp();
    gGraphics.SetAlpha(std::max(0.0f, alpha));
    // The panel is centred on (400, panelY); the scramble count sits in its round
    // well, 82 and 52 pixels from the panel's corner.
    Sprite* panel = app->Tex("Textures\\scrambulatordot");
    float left = 400 - float(Draw::Width(panel)) / 2, top = panelY - float(Draw::Height(panel)) / 2;
    Draw::TopLeft(panel, left, top);
    Draw::TopLeft(app->Strip("Textures\\scrambulator_font"), std::clamp(game->scrambles + 1, 0, 10), left + 82, top + 52);
    if (scrambleButton)
    {
        float by = scrambleButton->rect.y + scrambleButton->rect.height / 2;
        Draw::Centered(app->Tex("Textures\\scrambulatorbuttonbg"), 400, by);
        Draw::Centered(app->Tex("Textures\\scrambulator_arrow"), 400 - 120, by);
        Draw::Centered(app->Tex("Textures\\scrambulator_arrow"), 400 + 120, by, 1, 180);
    }
    gGraphics.ResetColor();
}
