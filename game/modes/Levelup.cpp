/*
 * Plays the level-complete sequence as a full-screen gadget that drives the owning game's bottle,
 * cork and veil fields directly. The constructor closes the board and fixes the bonus. Update
 * advances a phase counter once per update; in phase 7 it runs two DrainSteps per update, which
 * pay the score and move the shown figure, and Milestone flashes that figure at each thousand.
 * Draw paints from the fades and figures Update leaves behind, and the destructor frees the
 * gadget's own effects and tells the game only if it is still its current level-up.
 */
#include "modes/Levelup.h"
#include "core/GameState.h"
#include "core/Trophy.h"
#include "core/Resources.h"

#include "core/Screens.h"
#include "effects/Animators.h"
#include "modes/Animator_FreeEye.h"
#include "board/Board.h"
#include "gui/Button.h"
#include "core/Draw.h"
#include "modes/GameInterface.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Random.h"
#include "base/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBonusPerLevel = 1000;
constexpr int kMaxBonusLevel = 10;
constexpr int kDrainSteps = 450;
constexpr int kFountainEyes = 300;
// The bonus figure stands centred under the "Level bonus" title, in the middle of the circle.
constexpr float kFigureX = 499;
// The rainbow band and its clip.
constexpr float kBandY = 81;
constexpr float kBandClipHeight = 314;

GlowText::Style FigureGlow()
{
    GlowText::Style style;
    style.text = Color(1, 1, 0.85f, 1);
    style.glow = {Color(1, 0.55f, 0.1f, 1)};
    style.radius = 6;
    style.strength = 1.8f;
    return style;
}
} // namespace

String Levelup::BonusText(int bonus) { return FormatNumber(bonus, true); }

int Levelup::BonusTotal(int level, bool expert)
{
    // The level is clamped to 1..10: level 3 gives 3000, level 0 gives 1000, and level 12 in
    // Expert gives 20000.
    return std::clamp(level, 1, kMaxBonusLevel) * kBonusPerLevel * (expert ? 2 : 1);
}

Levelup::Levelup(GameInterface* owner) : game(owner)
{
    debugName = "Levelup";
    SetFullScreen();
    game->board->CancelDrag();
    Res().PlaySound("sounds\\levelup");
    game->board->CloseDoors();
    bonusLevel = std::min(game->level, kMaxBonusLevel);
    // The figure shown is what the drain pays: in Expert every payment is
    // doubled by AddScore, so the shown total is doubled with it.
    bonusTotal = BonusTotal(game->level, State().difficulty == Difficulty::Expert);
}

Levelup::~Levelup()
{
    effects.DeleteAll();
    if (game && game->levelUp == this) game->LevelUpEnded();
}

bool Levelup::HitTest(float x, float y)
{
    if (game && game->menuButton && game->menuButton->GetRect().Contains(x, y)) return false;
    return Gadget::HitTest(x, y);
}

void Levelup::Milestone(int flashTicks)
{
    // The chime's pitch starts at 1, rises by a ninth per milestone and holds at 2 from the tenth
    // on.
    Res().PlaySound("sounds\\bonusting", 1, 1 + float(chimeStep) / 9.0f);
    chimeStep = std::min(9, chimeStep + 1);
    // Snapping to the nearest thousand makes the flashed figure read 2000 rather than, say, 2013.
    bonusShown = std::round(bonusShown / 1000.0f) * 1000.0f;
    milestoneTicks = flashTicks;
    flashFigure.Render("Fonts\\bauhaus9348", BonusText(int(bonusShown)), FigureGlow());
    // Up to three stars land on random lit pixels of the rendered figure; the loop stops early
    // when no pixel is found.
    for (int i = 0; i < 3; i++)
    {
        Point at;
        if (!flashFigure.RandomLetterPixel(gRandom, at)) break;
        effects.Add(new Animator_Star(kFigureX + at.x, 355 + at.y));
    }
}

bool Levelup::DrainStep()
{
    game->bottleFill = std::max(0.0f, game->bottleFill - drainPerTick);
    game->veilAlpha = std::min(0.65f, game->veilAlpha + 0.02f);
    marqueeAlpha = std::min(0.5f, marqueeAlpha + 0.02f);
    // The cork, set to -1 at the burst, doubles away each step: -1, -2, ... -512, then clamps to
    // -600 on the tenth step.
    game->corkOffset = std::max(-600.0f, game->corkOffset * 2);
    // 25 payments of 8 and 200 of 4: the level's bonus exactly, before Expert doubles it.
    if (phaseTicks % 2 == 0 && bonusTotal != 0) game->AddScore(phaseTicks > 400 ? bonusLevel * 8 : bonusLevel * 4);
    // While a flash runs the figure is frozen; afterwards it catches up in one jump, and only one
    // milestone fires even if several thousands were crossed.
    if (milestoneTicks == 0)
    {
        int before = int(bonusShown) / 1000;
        // The figure follows the drained share of the bottle: with a total of 3000 and fill at 40%
        // of capacity it shows 1800. Capacity is floored at 1 to keep the division finite.
        bonusShown = float(bonusTotal) * (1 - game->bottleFill / std::max(1.0f, game->bottleCapacity));
        if (int(bonusShown) / 1000 > before) Milestone(30);
    }
    // After the last of the 450 steps the figure snaps to the exact total and flashes for 100
    // ticks, while phase 8 begins with 150 ticks.
    if (--phaseTicks > 0) return false;
    bonusShown = float(bonusTotal);
    Milestone(100);
    phase = 8;
    phaseTicks = 150;
    return true;
}

void Levelup::Update()
{
    if (!game || TheScreens().InTransition() || game->trophyInProgress) return;
    Board* board = game->board;

    effects.Update();
    if (gRandom.Get(5) == 0)
    {
        float x = float(255 + gRandom.Get(480));
        float y = float(57 + gRandom.Get(480));
        Point drift = gRandom.Jitter(3);
        game->effects.Add(new Animator_Light(x, y, drift, Color(1, 1, 0.8f)));
    }
    marqueeScroll += 20;
    spiralAngle -= 5;
    if (++sparkleTicks >= 5)
    {
        sparkleTicks = 0;
        if (game->veilAlpha > 0)
        {
            float x = float(gRandom.Get(800));
            float y = kBandY + float(gRandom.Get(96));
            effects.Add(new Animator_Star(x, y));
        }
    }
    // Circle and display fade in at 0.02 per update and are fully shown after 50 updates; from
    // phase 4 on, the display fades out again at 0.01 at the end of Update.
    if (phase < 4)
    {
        fadeCircle = std::min(1.0f, fadeCircle + 0.02f);
        fadeDisplay = std::min(1.0f, fadeDisplay + 0.02f);
    }
    if (milestoneTicks > 0) milestoneTicks--;

    switch (phase)
    {
    case 0:  // the last eyes land
        if (game->EyesInFlight() == 0) phase = 1;
        break;
    case 1:  // the cork drops in
        game->corkOffset += 12;
        if (game->corkOffset > -5)
        {
            Res().PlaySound("sounds\\bottled");
            Res().PlaySound("sounds\\plugbottle");
            // Clamping to -5 gives phase 2 a fixed start: at 0.95 per update it takes 45 updates
            // to pass -0.5.
            game->corkOffset = -5;
            game->bottleShake = 5;
            phase = 2;
        }
        break;
    case 2:  // and settles
        game->corkOffset *= 0.95f;
        if (game->corkOffset > -0.5f)
        {
            game->corkOffset = 0;
            phase = 3;
            phaseTicks = 50;
        }
        break;
    case 3:
        if (--phaseTicks <= 0)
        {
            Res().PlaySound("sounds\\shakebottle");
            game->bubbling = true;
            phase = 4;
            phaseTicks = 155;
        }
        break;
    case 4:  // the bottle shakes and sinks
    {
        wobble += 20;
        float swing = 25 * Draw::SinDeg(wobble);
        game->bottleOffsetX = float(gRandom.Get(2, true));
        game->bottleOffsetY = wobble / 25 + swing;
        game->bottleAngle = std::min(361.0f, game->bottleAngle + 2);
        fadeBonus = std::min(1.0f, fadeBonus + 0.01f);
        if (phaseTicks > 0) phaseTicks--;
        // From wobble 0 in steps of 20, only multiples of 180 degrees give |swing| < 5 (25 × sin
        // 20° ≈ 8.5), so after the 155 ticks the phase waits at most 9 more updates for the bottle
        // to pass its centre.
        if (phaseTicks == 0 && std::fabs(swing) < 5)
        {
            fadeBonus = 1;
            game->bottleOffsetX = 0;
            phase = 5;
            phaseTicks = 25;
        }
        break;
    }
    case 5:  // crouches
        game->bottleOffsetY += 0.25f;
        if (--phaseTicks <= 0) phase = 6;
        break;
    case 6:  // jumps, and the eyes burst out
        game->bottleOffsetY -= 25;
        if (game->bottleOffsetY < 0)
        {
            game->bottleOffsetY = -10;
            game->corkOffset = -1;
            Res().PlaySound("sounds\\leveluppop");
            Res().PlaySound("sounds\\releasegloobs");
            for (int i = 0; i < kFountainEyes; i++)
            {
                auto* eye = new Animator_FreeEye(game, 0);
                eye->velocity.y = -20;
                eye->spin = float(gRandom.Get(225));
                eye->x -= 10;
                game->effects.Add(eye);
            }
            phase = 7;
            phaseTicks = kDrainSteps;
            // Spreading the fill over 450 steps empties the bottle just as phaseTicks runs out;
            // the max in DrainStep absorbs rounding.
            drainPerTick = game->bottleFill / float(kDrainSteps);
        }
        break;
    case 7:  // drains and pays, two steps an update
        // A second step is taken only if the first did not end the phase, so the 450 steps take
        // 225 updates and none of them run into phase 8.
        if (!DrainStep()) DrainStep();
        break;
    case 8:  // the bonus fades, the level rises, "Ready"
        game->bubbling = false;
        marqueeAlpha = std::max(0.0f, marqueeAlpha - 0.05f);
        game->veilAlpha = std::max(0.0f, game->veilAlpha - 0.02f);
        // The final flash starts at 100, so the bottle begins settling 10 updates into phase 8,
        // its offset shrinking by 4% per update.
        if (milestoneTicks < 91)
        {
            game->bottleOffsetY *= 0.96f;
            if (std::fabs(game->bottleOffsetY) < 0.05f) game->bottleOffsetY = 0;
        }
        if (milestoneTicks > 0) break;
        fadeBonus = std::max(0.0f, fadeBonus - 0.02f);
        // fadeBonus falls from 1 by 0.02 per update, so the level rises on the 38th update after
        // the flash (0.24 < 0.25). RaisedAt is the same test used to rebuild the flag for a saved
        // game, and levelRaised stops a second raise.
        if (!levelRaised && RaisedAt(phase, fadeBonus))
        {
            Res().PlaySound("sounds\\ready");
            game->level++;
            game->levelFade = 0;
            game->BuildLevelBadge(game->level);
            levelRaised = true;
            // phaseTicks still holds the 150 set by the drain, so "Ready" normally stays up for
            // 125 updates before the board is refilled.
            phaseTicks = std::min(phaseTicks, 125);
        }
        if (!levelRaised) break;
        fadeReady = std::min(1.0f, fadeReady + 0.05f);
        if (--phaseTicks <= 0)
        {
            board->FillWithoutMatches();
            board->ScatterSupers();
            board->OpenDoors();
            game->NextLevel();
            phase = 9;
        }
        break;
    case 9:
        fadeReady = std::max(0.0f, fadeReady - 0.03f);
        fadeCircle = std::max(0.0f, fadeCircle - 0.02f);
        if (fadeCircle <= 0) phase = 10;
        break;
    default:  // 10: the sequence ends
        // The bottle is put back at rest for the next level; Kill and return also skip the display
        // fade at the end of Update.
        game->bottleAngle = 226;
        game->bottleFill = 0;
        game->corkOffset = -600;
        game->bottleOffsetX = game->bottleOffsetY = 0;
        if (game->level > 9) game->AwardTrophy(Trophy::TenLevels);
        game->LevelUpEnded();
        Kill();
        return;
    }
    if (phase >= 4) fadeDisplay = std::max(0.0f, fadeDisplay - 0.01f);
}

void Levelup::Draw()
{
    if (!game || TheScreens().InTransition() || game->trophyInProgress) return;
    gGraphics.PushColor();

    // The circle comes in with the "Level complete" sign while the doors close.
    gGraphics.SetColor(1, 1, 1, fadeCircle);
    Draw::Centered(Res().Tex("Textures\\GameOverCircle"), 499, 300);
    if (phase >= 4)
    {
        gGraphics.SetColor(1, 1, 1, fadeBonus);
        Draw::Centered(Res().Tex("Textures\\LevelupBonus"), 482, 298);
        // The glowing figure stays up through phase 8 until "Ready" fades in past 0.25, about five
        // updates after the level rises; otherwise the plain figure is drawn.
        bool glowing = milestoneTicks > 0 || (phase == 8 && fadeReady < 0.25f);
        if (glowing && !flashFigure.IsEmpty()) flashFigure.DrawCentered(kFigureX, 355);
        else if (int(bonusShown) != 0)
        {
            Font* font = Res().GetFont("Fonts\\bauhaus9348");
            String figure = BonusText(int(bonusShown));
            Draw::Text(font, figure, float(int(kFigureX - Draw::TextWidth(font, figure) / 2)), 320);
        }
    }
    gGraphics.SetColor(1, 1, 1, fadeDisplay);
    Draw::Centered(Res().Tex("Textures\\LevelupDisplay"), 480, 300);
    gGraphics.SetColor(1, 1, 1, fadeReady);
    Draw::Centered(Res().Tex("Textures\\Ready"), 497, 300);

    if (marqueeAlpha > 0)
    {
        gGraphics.PushClip();
        gGraphics.SetClip(0, 0, 800, kBandClipHeight);
        gGraphics.SetColor(1, 1, 1, marqueeAlpha);
        Sprite* band = Res().Tex("Textures\\ReleaseRainbow");
        int bandWidth = std::max(1, Draw::Width(band));
        // Tiles start at minus the scroll modulo the band width, so the band moves left 20 pixels
        // per update and wraps without a seam: with a width of 256 and a scroll of 300, tiling
        // starts at -44. The width is floored at 1 to keep the modulo defined.
        for (float x = -float(marqueeScroll % bandWidth); x < 800; x += float(bandWidth)) Draw::TopLeft(band, x, kBandY);
        gGraphics.PopClip();
        float wave = Draw::SinDeg(float(marqueeScroll) * 0.25f);
        // The soda sign pulses between 0 and marqueeAlpha at 5 degrees per update, a 72-update
        // cycle, at half strength while the game is paused.
        float soda = marqueeAlpha * (0.5f + 0.5f * wave) * (game->IsPaused() ? 0.5f : 1.0f);
        gGraphics.SetColor(1, 1, 1, soda);
        Draw::TopLeft(Res().Tex("Textures\\SodaPop"), 52, 45);
    }
    gGraphics.PopColor();
    effects.Draw();
}
