// The Board's effects: what a pop, a fat pop, a broken lock, a blast, a
// bump against the edge and a cascade look and sound like. Nothing here
// changes the grid or the score. The rules in the other Board files call
// these at the moments they happen; a pop's effect also counts the pop for
// the host and sends the gloob's eyes off to the bottle. Their draws from the
// shared generator are part of the seeded order of play.
#include "board/Board.h"
#include "core/Resources.h"

#include "App.h"
#include "board/Gloob.h"
#include "core/Draw.h"
#include "effects/Animators.h"
#include "render/Graphics.h"
#include "base/Random.h"

#include <algorithm>
#include <cmath>

using Draw::CosDeg;
using Draw::SinDeg;

void Board::SparkleLine(float x, float y, float dx, float dy)
{
    if (!host) return;
    Point origin = GetScreenPosition();
    for (int i = 0; i < 4; i++)
    {
        float px = x + dx * 39.0f * float(i) + float(gRandom.Get(20, true));
        float py = y + dy * 39.0f * float(i) + float(gRandom.Get(20, true));
        host->Effects().Add(new Animator_Star(origin.x + px, origin.y + py));
    }
}

// A starburst from the third step of a cascade, rings of stars from the
// fourth and a wider ring from the fifth.
void Board::CascadeEffects(Point g)
{
    if (cascadeStep >= 3)
    {
        auto* burst = new Animator_Starburst(g.x, g.y);
        burst->scale = cascadeStep >= 5 ? 2.0f : cascadeStep >= 4 ? 1.5f : 1.0f;
        host->Effects().Add(burst);
        Res().PlaySound("sounds\\cascadepop", soundVolume);
    }
    if (cascadeStep >= 4)
    {
        auto ring = [&](int count, float radius, int stepDeg) {
            for (int i = 0; i < count; i++)
            {
                float a = float(i * stepDeg);
                auto* s = new Animator_StarSpeeder(g.x + SinDeg(a) * radius, g.y - CosDeg(a) * radius, a);
                s->SetSpeedScale(0.5f);
                s->size = 1;
                s->fade = 0.025f;
                host->Effects().Add(s);
            }
        };
        ring(12, 25, 30);
        if (cascadeStep >= 5) ring(18, 150, 20);
    }
}

void Board::ShowCascadeMark(float x, float y, int step)
{
    if (!host || Mode() == GameMode::Begloobed) return;
    // Step -1 marks a combo, -2 a big group; positive steps the cascade.
    const char* image = step == -1 ? "Textures\\Combo" : step == -2 ? "Textures\\Chaboom" : "Textures\\ScoreUp";
    auto* mark = new Animator_ScoreUp(x, y, Res().Tex(image), step > 0 ? step : 0);
    host->Effects().Add(mark);
}

void Board::PopEffect(Cell cell)
{
    if (!host) return;
    Gloob* g = cells[cell.column][cell.row];
    if (!g) return;
    Point p = CellCentreScreen(cell.column, cell.row);
    if (Mode() == GameMode::Begloobed)
    {
        host->Effects().Add(new Animator_SpriteShrinker(Res().Strip("Textures\\Bonus\\BeGloobs"), std::min(g->color, 7), p.x, p.y));
        return;
    }
    if (g->locked) BreakLock(cell, g);
    host->CountPop();
    LaunchEye(g, p.x, p.y, g->color == kRainbow);
    const Color& base = palette.base[g->color];
    host->Effects().Add(new Animator_Shockwave(p.x, p.y));
    auto* splash = new Animator_SpriteStrip(Res().Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f);
    splash->scale = 0.5f;
    splash->color = base;
    host->Effects().Add(splash);
    for (int i = 0; i < 5; i++)
    {
        Point jitter = gRandom.Jitter(50);
        host->Effects().Add(new Animator_Fuzz(p.x + jitter.x, p.y + jitter.y, base));
    }
    for (int a = 0; a < 360; a += 30)
    {
        Point jitter = gRandom.Jitter(8);
        host->Effects().Add(new Animator_Fuzz(p.x + SinDeg(float(a)) * 65 + jitter.x,
                                             p.y - CosDeg(float(a)) * 65 + jitter.y, base));
    }
    for (int i = 0; i < 2; i++)
    {
        Point jitter = gRandom.Jitter(30);
        host->Effects().Add(new Animator_Star(p.x + jitter.x, p.y + jitter.y));
    }

    // One shriek per group; the voices take turns.
    static int lastShriekId = -1;
    if (lastShriekId != popId)
    {
        lastShriekId = popId;
        Res().PlaySound(String::Format("sounds\\speaks\\popshriek%d", gShriekCounter % 6 + 1), soundVolume);
        gShriekCounter += 1 + gRandom.Get(2);
    }
}

void Board::UnlockEffect(Cell cell)
{
    if (!host) return;
    Point p = CellCentreScreen(cell.column, cell.row);
    static const Color sparks[6] = {Color(1, 0, 0), Color(1, 0.5f, 0), Color(1, 1, 0),
                                    Color(0, 1, 0), Color(0, 0.5f, 1), Color(0.7f, 0, 1)};
    for (int i = 0; i < 12; i++)
    {
        float a = float(i * 30);
        Point v(SinDeg(a) * 3, -CosDeg(a) * 3);
        host->Effects().Add(new Animator_Light(p.x, p.y, v, sparks[i % 6]));
    }
    Res().PlaySound("sounds\\BreakLock", soundVolume, 0.8f + float(gRandom.Get(26)) / 100.0f);
}

void Board::PopFatEffect(Cell cell)
{
    Gloob* g = cells[cell.column][cell.row];
    if (!g || !host) return;
    if (g->locked) BreakLock(cell, g);
    host->CountPop();
    host->CountFatPop();
    AdjustLockSkip(1);
    host->MarkFatPopped();
    Point p = CellCentreScreen(cell.column, cell.row) + Point(40, 40);
    LaunchEye(g, p.x, p.y, false);
    const Color& base = palette.base[g->color];
    auto* wave = new Animator_Shockwave(p.x, p.y);
    wave->scale = 1.5f;
    host->Effects().Add(wave);
    auto* splash = new Animator_SpriteStrip(Res().Strip("Textures\\Gloob-Splode"), p.x, p.y, 0.5f);
    splash->scale = 1.0f;
    splash->color = base;
    host->Effects().Add(splash);
    for (int i = 0; i < 4; i++)
    {
        Point jitter = gRandom.Jitter(60);
        host->Effects().Add(new Animator_Star(p.x + jitter.x, p.y + jitter.y));
    }
    for (int a = 0; a < 360; a += 15)
    {
        Point jitter = gRandom.Jitter(10);
        host->Effects().Add(new Animator_Fuzz(p.x + SinDeg(float(a)) * 110 + jitter.x,
                                             p.y - CosDeg(float(a)) * 110 + jitter.y, base));
    }
}

void Board::BlastEffect(Cell cell, Gloob* gloob)
{
    if (!host || !gloob) return;
    if (gloob->locked) BreakLock(cell, gloob);
    host->CountPop();
    Point p = CellCentreScreen(cell.column, cell.row);
    LaunchEye(gloob, p.x, p.y, gloob->color == kRainbow);
}
