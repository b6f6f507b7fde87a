#include "Levelup.h"

#include "Animators.h"
#include "Board.h"
#include "Draw.h"
#include "GameInterface.h"
#include "GloobApp.h"
#include "Graphics.h"
#include "TextFormat.h"

#include <algorithm>

Levelup::Levelup(GameInterface* owner) : game(owner)
{
    debugName = "Levelup";
    SetFullScreen();
    clickThrough = true;
    game->board->CancelDrag();
    TheApp()->PlaySound("sounds\\levelup");
    game->board->CloseDoors();
    int perLevel = 1000;
    bonusLevel = std::min(game->level, 10);
    bonusTotal = std::min(bonusLevel * perLevel, 10000);
}

Levelup::~Levelup()
{
    if (game && game->levelUp == this) game->LevelUpEnded();
}

void Levelup::Update()
{
    GloobApp* app = TheApp();
    ticks++;
    spiralAngle -= 5;
    if (phase < 5) fade = std::min(1.0f, fade + 0.02f);
    if (gRandom.Get(5) == 0)
        game->effects.Add(new Animator_Light(float(255 + gRandom.Get(480)), float(57 + gRandom.Get(480)),
                                             Point(float(gRandom.Get(3, true)), float(gRandom.Get(3, true))),
                                             Color(1, 1, 0.8f)));
    switch (phase)
    {
    case 0:  // wait for the last eyes to land
        if (game->EyesInFlight() == 0) phase = 1;
        break;
    case 1:  // the cork drops in
        game->corkOffset += 12;
        if (game->corkOffset > -5)
        {
            app->PlaySound("sounds\\bottled");
            app->PlaySound("sounds\\plugbottle");
            game->corkOffset = -5;
            game->bottleShake = 5;
            phase = 2;
            ticks = 0;
        }
        break;
    case 2:  // the bottle boils
        if (ticks == 50)
        {
            app->PlaySound("sounds\\shakebottle");
            game->bubbling = true;
        }
        if (ticks > 50) game->bottleOffsetX = float(gRandom.Get(2, true));
        if (ticks >= 150)
        {
            game->bottleOffsetX = 0;
            app->PlaySound("sounds\\leveluppop");
            app->PlaySound("sounds\\releasegloobs");
            for (int i = 0; i < 60; i++) game->effects.Add(new Animator_FreeEye(game, 0));
            drainPerTick = game->bottleFill / 300;
            phase = 3;
            ticks = 0;
        }
        break;
    case 3:  // drain and pay the bonus
    {
        game->bottleFill = std::max(0.0f, game->bottleFill - drainPerTick);
        game->veilAlpha = std::min(0.65f, game->veilAlpha + 0.02f);
        game->corkOffset = std::max(-600.0f, game->corkOffset * 2);
        int due = bonusTotal * ticks / 300;
        if (due > bonusPaid)
        {
            game->AddScore(due - bonusPaid);
            if (due / 1000 != bonusPaid / 1000) app->PlaySound("sounds\\bonusting", 1, 1 + float(due / 1000) / 9.0f);
            bonusPaid = due;
        }
        if (ticks >= 300)
        {
            game->bottleFill = 0;
            game->bubbling = false;
            phase = 4;
            ticks = 0;
        }
        break;
    }
    case 4:  // the bonus fades, "Ready" and the next level
        game->veilAlpha = std::max(0.0f, game->veilAlpha - 0.02f);
        if (ticks > 30) bonusFade = std::max(0.0f, bonusFade - 0.02f);
        if (!raised && bonusFade < 0.25f)
        {
            app->PlaySound("sounds\\ready");
            game->level++;
            game->levelFade = 0;
            raised = true;
        }
        if (raised) readyFade = std::min(1.0f, readyFade + 0.05f);
        if (ticks >= 125 && raised)
        {
            game->board->FillWithoutMatches();
            game->board->ScatterSupers();
            game->board->OpenDoors();
            game->NextLevel();
            phase = 5;
            ticks = 0;
        }
        break;
    default:  // fade out
        readyFade -= 0.03f;
        fade -= 0.02f;
        if (fade <= 0)
        {
            game->bottleAngle = 226;
            game->bottleFill = 0;
            game->corkOffset = -600;
            if (game->level > 9) game->AwardTrophy(12);
            game->LevelUpEnded();
            Kill();
        }
        break;
    }
}

void Levelup::Draw()
{
    GloobApp* app = TheApp();
    gGraphics.SetAlpha(std::max(0.0f, fade));
    Draw::Centered(app->Tex("Textures\\GameOverCircle"), 499, 300);
    if (phase >= 3 && bonusFade > 0)
    {
        gGraphics.SetAlpha(std::max(0.0f, fade) * bonusFade);
        Draw::Centered(app->Tex("Textures\\LevelupBonus"), 482, 298);
        String figure = FormatNumber(bonusPaid, true);
        Font* font = app->GetFont("Fonts\\bauhaus9348");
        Draw::Text(font, figure, 520 - Draw::TextWidth(font, figure) / 2, 320);
    }
    if (readyFade > 0)
    {
        gGraphics.SetAlpha(std::min(1.0f, readyFade));
        Draw::Centered(app->Tex("Textures\\Ready"), 497, 300);
    }
    gGraphics.ResetColor();
}
