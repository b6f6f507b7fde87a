#include "modes/Levelup_Zen.h"
#include "core/Resources.h"

#include "effects/Animators.h"
#include "core/Draw.h"
#include "modes/GameInterface_Zen.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Random.h"
#include "modes/ZenGloob.h"

#include <algorithm>
#include <cmath>

namespace
{
// Where the eye pairs pop up inside the bottle: scale, x, y.
struct EyeSpot
{
    float scale, x, y;
};
constexpr EyeSpot kEyeSpots[Levelup_Zen::kEyePairs] = {
    {1.0f, 93, 457}, {1.0f, 138, 480}, {0.75f, 143, 427}, {0.8f, 68, 482}, {0.5f, 166, 461},
    {0.5f, 139, 449}, {0.75f, 80, 433}, {0.6f, 108, 407}, {0.3f, 112, 433}, {0.4f, 121, 391},
};
constexpr int kEyeInterval = 5;
// The longest wait for the eyes and bubbles before the sequence goes on.
constexpr int kMostWait = 400;
// The zen comes out of the bottle's mouth; the burst is centred a little lower.
constexpr float kSqueezerX = 114;
constexpr float kMouthY = 316;
constexpr float kSqueezeMost = 15, kSqueezeDone = 12;
// The sparks are small lights, so the ring reads as sparks and not as a haze.
constexpr float kSparkSize = 0.4f;
// Colours of the sparks around a rainbow zen.
const Color kRainbowSparks[5] = {Color(1, 0.3f, 0.3f), Color(1, 0.8f, 0.2f), Color(0.3f, 1, 0.3f),
                                 Color(0.3f, 0.6f, 1), Color(0.9f, 0.4f, 1)};
} // namespace

Levelup_Zen::Levelup_Zen(GameInterface_Zen* owner) : game(owner), app(gApp)
{
    // Without a zen there is nothing to release.
    if (!game || !game->zenInFlight) finished = true;
}

Levelup_Zen::~Levelup_Zen() { effects.DeleteAll(); }

void Levelup_Zen::PopEyePair()
{
    const EyeSpot& spot = kEyeSpots[count];
    EyePair pair{};
    pair.scale = spot.scale;
    pair.x = spot.x;
    pair.y = spot.y;
    pair.eyeStyle = gRandom.Get(4);
    pair.tilt = 3 * gRandom.GetFloat();
    pair.lookAngle = float(gRandom.Get(360));
    pair.pupilStyle = gRandom.Get(6);
    pair.bob = float(gRandom.Get(360));
    eyePairs.push_back(pair);
    Res().PlaySound("Sounds\\popeyes");
    count++;
}

void Levelup_Zen::Burst()
{
    game->NextZenLevel();
    Res().PlaySound("Sounds\\popeyes");
    for (int i = 0; i < 7; i++)
    {
        float degrees = 90 + 30 * float(i);
        auto* star = new Animator_Star(kSqueezerX + 45 * Draw::CosDeg(degrees), kMouthY - 45 * Draw::SinDeg(degrees));
        star->spin = degrees;
        game->effects.Add(star);
    }
    const ZenGloob* zen = game->zenInFlight;
    for (int i = 0; i < 36; i++)
    {
        float degrees = 10.0f * float(i);
        float radius = 75 + float(gRandom.Get(15));
        Color colour = zen && zen->kind == 1 ? zen->highlightColour : kRainbowSparks[gRandom.Get(5)];
        Point out(Draw::CosDeg(degrees), Draw::SinDeg(degrees));
        auto* spark = new Animator_Light(kSqueezerX + radius * out.x, kMouthY + radius * out.y, out * 1.5f, colour);
        spark->size = kSparkSize;
        game->effects.Add(spark);
    }
    burstDone = true;
}

void Levelup_Zen::Update()
{
    if (finished) return;
    // The burst was shown: the sequence is over.
    if (burstDone)
    {
        finished = true;
        return;
    }
    effects.Update();
    for (EyePair& pair : eyePairs)
    {
        pair.bob += 1;
        pair.opacity = phase < 5 ? std::min(1.0f, pair.opacity + 0.1f) : std::max(0.0f, pair.opacity - 0.05f);
    }

    switch (phase)
    {
    case 0:
        // The bubbles hurry away (three times as fast) before anything starts.
        game->noBubbles = true;
        game->bubbles.Update();
        game->bubbles.Update();
        // Steady play keeps eyes in the air all the time; the zen waits for
        // them only so long, or it would never come.
        if ((game->EyesInFlight() == 0 && game->bubbles.Count() == 0) || ++phaseTicks >= kMostWait) phase = 1;
        break;
    case 1:
        count = 0;
        phaseTicks = 0;
        phase = 2;
        break;
    case 2:
        if (count < kEyePairs)
        {
            if (phaseTicks % kEyeInterval == 0) PopEyePair();
            phaseTicks++;
        }
        else if (++phaseTicks >= kEyePairs * kEyeInterval)
        {
            phase = 3;
            phaseTicks = 60;
        }
        break;
    case 3:
        if (--phaseTicks <= 0)
        {
            phase = 4;
            phaseTicks = 25;
        }
        break;
    case 4:
        if (--phaseTicks <= 0)
        {
            drainPerTick = game->bottleFill / 50;
            phase = 5;
        }
        break;
    case 5:
        game->bottleFill = std::max(0.0f, game->bottleFill - drainPerTick);
        if (!squeezing)
        {
            Res().PlaySound("Sounds\\squeezeout");
            squeezing = true;
        }
        squeeze = std::min(kSqueezeMost, squeeze + squeezeRate);
        if (squeeze > kSqueezeDone) phase = 6;
        break;
    case 6:
    case 7: phase++; break;
    case 8:
        squeezing = false;
        phase = 9;
        break;
    case 9: Burst(); break;
    default: break;
    }
}

void Levelup_Zen::Draw()
{
    if (finished || !app) return;
    gGraphics.PushColor();
    for (const EyePair& pair : eyePairs)
    {
        if (pair.opacity <= 0) continue;
        const ZenGloob::EyeLayout& eyes = ZenGloob::Eyes(pair.eyeStyle);
        const float cx = pair.x, cy = pair.y - 15 + 2 * Draw::SinDeg(pair.bob);
        gGraphics.SetColor(1, 1, 1, pair.opacity);
        Draw::Centered(Res().Strip("Textures\\eyes"), pair.eyeStyle, cx, cy, pair.scale, pair.tilt);
        Point look(Draw::SinDeg(pair.lookAngle), -Draw::CosDeg(pair.lookAngle));
        for (int side = 0; side < 2; side++)
        {
            float ex = (side == 0 ? eyes.lx : eyes.rx) - 40 + look.x * eyes.reachX;
            float ey = (side == 0 ? eyes.ly : eyes.ry) - 40 + look.y * eyes.reachY;
            float c = Draw::CosDeg(pair.tilt), s = Draw::SinDeg(pair.tilt);
            float px = cx + (ex * c - ey * s) * pair.scale, py = cy + (ex * s + ey * c) * pair.scale;
            Draw::Centered(Res().Strip("Textures\\pupils"), pair.pupilStyle, px, py, pair.scale, pair.tilt);
        }
    }

    // The zen swells out of the bottle's mouth in its own colours.
    const ZenGloob* zen = game->zenInFlight;
    if (squeezing && zen)
    {
        const float grown = squeeze / kSqueezeDone;
        const float y = kMouthY - 26 * grown;
        const float wide = 0.35f + 0.45f * grown, tall = 0.25f + 0.55f * grown;
        gGraphics.ResetColor();
        if (zen->kind == 0)
        {
            Draw::Stretched(Res().Tex("Textures\\zens\\Squeezer-Rainbow"), kSqueezerX, y, wide, tall, 0);
        }
        else
        {
            gGraphics.SetColor(zen->baseColour);
            Draw::Stretched(Res().Tex("Textures\\zens\\Squeezer-Color"), kSqueezerX, y, wide, tall, 0);
            gGraphics.SetColor(zen->highlightColour);
            Draw::Stretched(Res().Tex("Textures\\zens\\Squeezer-Hilite"), kSqueezerX, y, wide, tall, 0);
        }
    }
    gGraphics.PopColor();
    effects.Draw();
}
