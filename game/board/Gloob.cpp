/*
 * A single coloured board piece and its per-tick life. The constructor draws its random looks, and
 * Update runs once per tick. Update counts down to sleep, spins the eyes, regrows fur, steps the
 * current expression through AdvanceExpression, fades glows and shake, and shrinks a dropping
 * lock. Unless the gloob is locked and settled, it also squashes after movement, wobbles, blinks
 * and follows the mouse. Poke, Oggle, the sneezes and the Fat* calls each start a timed expression
 * that AdvanceExpression later ends. Draw paints the gloob once at each entry of drawPositions,
 * and parts of a fat gloob skip both Update and Draw.
 */
#include "board/Gloob.h"
#include "core/Resources.h"

#include "effects/Animators.h"
#include "board/Animator_BoomHalo.h"
#include "board/Board.h"
#include "core/Draw.h"
#include "core/IdleClock.h"
#include "App.h"
#include "render/Graphics.h"
#include "base/Random.h"
#include "render/Sprite.h"

#include <algorithm>
#include <cmath>

// The number of colours that the constructor and Recolor pick from.
int gGloobColorCount = 8;

namespace
{
float SinDeg(float degrees) { return std::sin(degrees * 3.1415925f / 180.0f); }

// Eye centres per eye style (left, right) and how far the pupils reach.
const Gloob::EyeLayout kEyes[4] = {
    {34, 60, 53, 62, 4, 5},
    {33, 62, 53, 63, 5, 4},
    {34, 63, 52, 62, 4, 4},
    {35, 62, 54, 62, 5, 4},
};
} // namespace

// Masking with 3 keeps any style index within the four layouts.
const Gloob::EyeLayout& Gloob::Eyes(int eyeStyle) { return kEyes[eyeStyle & 3]; }

Gloob::Gloob(Board* owner, int colorIndex) : board(owner)
{
    debugName = "Gloob";
    // The order of the draws matters: saved seeds replay the same gloobs.
    pupilStyle = gRandom.Get(6);
    lookAngle = float(gRandom.Get(360));
    // colorIndex -1 takes the colour from the board's own generator; every other draw here uses
    // gRandom.
    color = colorIndex == -1 ? board->random.Get(gGloobColorCount) : colorIndex;
    wobblePhase = float(gRandom.Get(11));
    wobbleDirection = gRandom.Get(2) ? 1.0f : -1.0f;
    static const float speeds[3] = {0.2f, 0.22f, 0.18f};
    // Each speed is divided by 1.75, so 0.2 becomes about 0.114 wobble-phase units per tick.
    wobbleSpeed = speeds[gRandom.Get(3)] / 1.75f;
    shownPhase = wobblePhase;
    eyeStyle = gRandom.Get(4);
    eyeOffsetY = float(gRandom.Get(3));
    // Only when the board allows outfits, and then with a 1 in 10000 chance.
    if (board->OutfitsOn() && gRandom.Get(10000) == 0) GiveOutfit();
    // Between 30000 and 89999 ticks of being awake before the gloob sleeps; Wake restarts this
    // count.
    sleepTicks = 30000 + gRandom.Get(60000);
}

Gloob::~Gloob()
{
    if (board) board->ForgetGloob(this);
}

void Gloob::Wake()
{
    sleepTicks = 30000 + gRandom.Get(60000);
    // A blink is stopped only when no expression is running, since expressions time their own
    // blinks.
    if (!expressing) blinking = false;
}

void Gloob::Blink(int ticks)
{
    blinking = true;
    blinkTicks = ticks;
}

void Gloob::ResetLooks(bool keepFat)
{
    locked = false;
    super = false;
    naked = false;
    nakedFade = 0;
    staring = false;
    scale = 1;
    if (!keepFat)
    {
        fat = false;
        fatPart = false;
        partOffsetX = partOffsetY = 0;
    }
    Blink(25);
    Wake();
}

void Gloob::Lock()
{
    locked = true;
    // Update multiplies scale by 0.92 each tick, so a lock starting at 60 takes about 50 ticks to
    // settle at 1. At that point it raises the board's settleCheckPending.
    scale = 60;
    Wake();
}

void Gloob::Recolor(Random& generator) { color = generator.Get(gGloobColorCount); }

void Gloob::SpinEyes()
{
    // The sound plays only when the eyes are not already spinning. Update turns the eyes by
    // min(10, spinTicks / 8) degrees per tick, so they stay at 10 degrees until spinTicks falls
    // below 80 and then slow down.
    if (spinTicks == 0) Res().PlaySound("sounds\\speaks\\dizzy");
    spinTicks = 125;
}

void Gloob::Stare()
{
    staring = true;
    Blink(25);
    Wake();
}

void Gloob::Unstare()
{
    staring = false;
    Blink(25);
    Wake();
}

void Gloob::GiveOutfit()
{
    // Picks one of twelve glasses; hasOutfit stays false when the texture cannot be found.
    outfit = Res().Tex(String::Format("textures\\bonus\\outfits\\glasses%d", 1 + gRandom.Get(12)));
    hasOutfit = outfit != nullptr;
}

bool Gloob::StartExpression(int kind)
{
    expressing = true;
    // Restarts the tick count, so the next Update runs tick 0 of the new expression.
    expressionTicks = 0;
    expression = kind;
    return true;
}

bool Gloob::Poke()
{
    Wake();
    // Each of these entry points wakes the gloob first. It then refuses, returning false, while an
    // expression is already running or the board is in Begloobed mode.
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    Blink(30);
    Res().PlaySound("sounds\\speaks\\pokegloob");
    shake = 1;
    return true;
}

bool Gloob::Oggle()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    StartExpression(0);
    Res().PlaySound("sounds\\speaks\\oggleoggle");
    shake = 1;
    return true;
}

bool Gloob::Cough()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    return StartExpression(1);
}

bool Gloob::SmallSneeze()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    StartExpression(2);
    // The 10-pixel drop is shrunk back each tick by AdvanceExpression until the sneeze fires.
    expressionOffset = Point(0, 10);
    sneezing = true;
    Res().PlaySound("sounds\\speaks\\smallsneeze");
    return true;
}

bool Gloob::HugeSneeze()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    StartExpression(3);
    expressionOffset = Point(0, 10);
    sneezing = true;
    Res().PlaySound("sounds\\speaks\\hugesneeze");
    return true;
}

bool Gloob::FatPoke()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    Res().PlaySound("sounds\\speaks\\pokegloob", 1, 0.75f);
    shake = 1;
    StartExpression(4);
    Blink(30);
    return true;
}

bool Gloob::FatDizzy()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    Res().PlaySound("sounds\\speaks\\hurk");
    shake = 1;
    StartExpression(5);
    expressionWobble = 0;
    dizzy = true;
    Blink(80);
    return true;
}

bool Gloob::FatHurk()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    Res().PlaySound("sounds\\speaks\\hurk");
    shake = 1;
    StartExpression(6);
    expressionWobble = 0;
    dizzy = true;
    Blink(80);
    return true;
}

bool Gloob::FatRelief()
{
    Wake();
    if (expressing || board->Mode() == GameMode::Begloobed) return false;
    Res().PlaySound("sounds\\speaks\\sweetrelief");
    shake = 1;
    StartExpression(7);
    relieved = true;
    int column, row;
    if (FindCell(column, row) && board->host)
    {
        Point origin = board->GetScreenPosition();
        // Cells are 80 pixels wide, so adding 80 puts the effects at the centre of the 2x2 block
        // whose top-left cell this gloob holds.
        float cx = origin.x + 80.0f * float(column) + 80, cy = origin.y + 80.0f * float(row) + 80;
        ObjectManager& fx = board->host->Effects();
        // Ten stars 36 degrees apart, then a ring of 36 fuzz puffs at radius 90.
        for (int i = 0; i < 10; i++) fx.Add(new Animator_StarSpeeder(cx, cy, float(i * 36)));
        fx.Add(new Animator_BombShockwave(cx, cy));
        const Color& base = board->palette.base[color];
        for (int a = 0; a < 360; a += 10)
        {
            Point v(std::sin(float(a) * 3.1415925f / 180.0f), -std::cos(float(a) * 3.1415925f / 180.0f));
            fx.Add(new Animator_Fuzz(cx + v.x * 90, cy + v.y * 90, base));
        }
    }
    return true;
}

bool Gloob::FindCell(int& column, int& row) const
{
    // A linear scan of the board; column and row hold meaningful values only when it returns true.
    for (column = 0; column < 6; column++)
        for (row = 0; row < 6; row++)
            if (board->cells[column][row] == this) return true;
    return false;
}

void Gloob::AdvanceExpression()
{
    // t is the tick count before this call's increment, so tick 0 runs on the first Update after
    // StartExpression.
    int t = expressionTicks;
    // end clears only the shared flags; dizzy and relieved are cleared by their own cases.
    auto end = [this] {
        expressing = false;
        wincing = false;
        sneezing = false;
    };
    switch (expression)
    {
    case 0:  // oggle
        wincing = true;
        // The offset swings 3 pixels up and down with a period of 24 ticks (360 / 15).
        expressionOffset.y = 3 * SinDeg(15.0f * float(t));
        if (t >= 60)
        {
            end();
            expressionOffset = Point();
        }
        break;
    case 1:  // cough
        if (t == 0 || t == 40)
        {
            Res().PlaySound("sounds\\speaks\\cough");
            shake = 1;
        }
        // The gloob winces except during ticks 20-40, between the two coughs at ticks 0 and 40.
        wincing = t < 20 || t >= 41;
        if (t >= 60) end();
        break;
    case 2:  // small sneeze
        // The 10-pixel offset decays to about 3.9 pixels (10 x 0.97^31) before snapping back at
        // tick 31.
        if (t < 31) expressionOffset.y *= 0.97f;
        if (t == 31) shake = 1;
        if (t >= 31)
        {
            expressionOffset = Point();
            sneezing = false;
            wincing = true;
        }
        if (t >= 60) end();
        break;
    case 3:  // huge sneeze
        // Decays over 111 ticks to about 3.3 pixels (10 x 0.99^111), with three blinks on the way.
        if (t < 111) expressionOffset.y *= 0.99f;
        if (t == 50 || t == 70 || t == 90) Blink(10);
        if (t == 111)
        {
            naked = true;
            // nakedFade 4 loses 0.005 per Update, so the fur stays hidden for 600 ticks and fades
            // back in over the following 200.
            nakedFade = 4;
            int column, row;
            if (FindCell(column, row) && board->host)
            {
                Point origin = board->GetScreenPosition();
                float cx = origin.x + 80.0f * float(column) + 40, cy = origin.y + 80.0f * float(row) + 40;
                ObjectManager& fx = board->host->Effects();
                const Color& base = board->palette.base[color];
                for (int i = 0; i < 25; i++)
                {
                    Point jitter = gRandom.Jitter(50);
                    fx.Add(new Animator_Fuzz(cx + jitter.x, cy + jitter.y, base));
                }
                // A ring of 180 jittered fuzz puffs at radius 75, one every 2 degrees, centred on
                // the cell.
                for (int a = 0; a < 360; a += 2)
                {
                    float rad = float(a) * 3.1415925f / 180.0f;
                    Point jitter = gRandom.Jitter(40);
                    fx.Add(new Animator_Fuzz(cx + std::sin(rad) * 75 + jitter.x,
                                             cy - std::cos(rad) * 75 + jitter.y, base));
                }
                auto* splash = new Animator_SpriteStrip(Res().Strip("Textures\\Gloob-Splode"), cx, cy, 0.5f);
                splash->scale = 0.5f;
                splash->color = base;
                fx.Add(splash);
            }
        }
        if (t >= 111)
        {
            // The board shakes for ticks 111-119.
            if (t < 120) board->Shake(20);
            expressionOffset = Point();
            sneezing = false;
            if (t == 111) shake = 1;
            wincing = true;
        }
        if (t >= 150) end();
        break;
    case 4:  // fat poke
        if (t == 50)
        {
            Res().PlaySound("sounds\\speaks\\pokegloob", 1, 0.75f);
            shake = 1;
            Blink(25);
            end();
        }
        break;
    case 5:  // fat dizzy
        // The wobble is capped at 1 and reaches it after about 4 ticks. At tick 90 sin(180
        // degrees) brings it back to zero, and that is where the case ends.
        expressionWobble = std::min(1.0f, 4 * SinDeg(2.0f * float(t)));
        if (t >= 90)
        {
            end();
            dizzy = false;
        }
        break;
    case 6:  // fat hurk
        // The absolute value keeps the wobble positive over one 103-tick half period (180 / 1.75);
        // a second hurk comes at tick 90 and the expression ends at 180.
        expressionWobble = std::min(1.0f, std::fabs(4 * SinDeg(1.75f * float(t))));
        if (t == 90)
        {
            Res().PlaySound("sounds\\speaks\\hurk");
            shake = 2;
            Blink(70);
        }
        if (t >= 180)
        {
            end();
            dizzy = false;
        }
        break;
    case 7:  // relief
        if (t >= 110)
        {
            end();
            relieved = false;
        }
        break;
    // An unknown kind ends on its first tick.
    default: end(); break;
    }
    expressionTicks++;
}

void Gloob::Update()
{
    // A part of a fat gloob has no state of its own to advance; its owner carries it.
    if (fatPart) return;

    // 1. Sleep.
    if (!locked)
    {
        int before = sleepTicks;
        if (sleepTicks > 0) sleepTicks--;
        // Crossing 201 ticks before sleep triggers a blink and sets sleepCount to -200. Sleeping
        // ticks then count up from there, so Zs appear at 49, 149 and 249 in each cycle, which
        // restarts once the count passes 1000.
        if (before > 201 && sleepTicks <= 201)
        {
            Blink(25);
            sleepCount = -200;
        }
        if (sleepTicks == 0)
        {
            sleepCount++;
            // sleepZPosition is set by DrawEyes during the drowsy window, so Zs appear only after
            // the eyes have been drawn on the board.
            if (sleepZPosition.x > 0 && sleepZPosition.y > 0 &&
                (sleepCount == 49 || sleepCount == 149 || sleepCount == 249) && board->Mode() != GameMode::Begloobed &&
                board->host)
            {
                Point origin = board->GetScreenPosition();
                // Gloobs with an even Id place their Zs 40 pixels further right.
                float zx = origin.x + sleepZPosition.x + 20 + (Id() % 2 == 0 ? 40.0f : 0.0f);
                float zy = origin.y + sleepZPosition.y + 40;
                board->host->Effects().Add(
                    new Animator_SleepyZ(Res().Tex("Textures\\sleepyz"), zx, zy, sleepCount == 149 ? 1.0f : 0.75f, -0.2f));
            }
            if (sleepCount > 1000) sleepCount = 0;
        }
    }

    // 2. Eye spin.
    if (spinTicks > 0)
    {
        spinTicks--;
        lookAngle += std::min(10.0f, float(spinTicks) / 8.0f);
    }

    // 3. Fur grows back.
    if (naked)
    {
        // From 4, as set by a huge sneeze, this takes 800 ticks to reach 0.
        nakedFade -= 0.005f;
        if (nakedFade <= 0)
        {
            nakedFade = 0;
            naked = false;
        }
    }

    // 4. Expressions.
    if (expressing) AdvanceExpression();

    // 5. Glows and shake fade.
    previewGlow = std::max(0.0f, previewGlow - 0.01f);
    // A full glow of 1 lasts 100 ticks; a shake of 1 lasts 50.
    strongGlow = std::max(0.0f, strongGlow - 0.01f);
    shake = std::max(0.0f, shake - 0.02f);

    // 6. Super halo.
    if (super)
    {
        // Spawns a halo each time the counter runs out, then waits 40 ticks for the next.
        haloTicks--;
        if (haloTicks < 1)
        {
            board->effects.Add(new Animator_BoomHalo(this));
            haloTicks = 40;
        }
    }

    // 7. The lock drops in.
    if (scale != 1)
    {
        scale *= 0.92f;
        if (scale < 1)
        {
            scale = 1;
            board->settleCheckPending = true;
        }
    }

    // 8. A locked gloob mostly stands still; now and then its lock glints.
    if (locked && scale < 10 && board->doorsPosition > 100)
    {
        // On a 1 in 25 chance per tick, a random pixel of the lock image is tried; a glint appears
        // only if that pixel is mostly opaque. It is placed at the first draw position whose
        // centre lies inside the 480x480 board.
        if (scale == 1 && gLookRandom.Get(25) == 0)
        {
            Sprite* lockImage = Res().Tex("Textures\\Lock");
            int w = lockImage ? lockImage->Width() : 0, h = lockImage ? lockImage->Height() : 0;
            if (w > 0 && h > 0)
            {
                int px = gLookRandom.Get(w), py = gLookRandom.Get(h);
                if (Draw::AlphaAt(lockImage, px, py) > 0.5f)
                {
                    for (const Point& p : drawPositions)
                    {
                        float cx = p.x + 40, cy = p.y + 40;
                        if (cx > 0 && cx < 480 && cy > 0 && cy < 480 && board->host)
                        {
                            Point origin = board->GetScreenPosition();
                            auto* glint = new Animator_Light(origin.x + cx - float(w) / 2 + float(px),
                                                             origin.y + cy - float(h) / 2 + float(py), Point(), Color(1, 1, 1));
                            glint->size /= 3;
                            board->host->Effects().Add(glint);
                            break;
                        }
                    }
                }
            }
        }
        return;
    }

    // 9. Squash from motion, following the first draw position.
    if (!drawPositions.empty())
    {
        float x = drawPositions[0].x, y = drawPositions[0].y;
        auto push = [this](float& grow, float& reset, float d) {
            reset = 0;
            // Movement grows the squash toward that direction by a fifth of the distance, capped
            // at 9, and clears the opposite squash: a 20-pixel move up adds 4 to squashUp.
            grow = std::min(9.0f, grow + d / 5.0f);
            Wake();
        };
        auto decay = [this](float& s) {
            if (s != 0)
            {
                // A squash shrinks by 7% per tick. Once below 1 it snaps to 0 and restarts the
                // wobble from phase 0.
                s *= 0.93f;
                if (s < 1)
                {
                    s = 0;
                    wobblePhase = shownPhase = 0;
                }
            }
        };
        if (y < lastY) push(squashUp, squashDown, lastY - y);
        else decay(squashUp);
        if (y > lastY) push(squashDown, squashUp, y - lastY);
        else decay(squashDown);
        if (x < lastX) push(squashLeft, squashRight, lastX - x);
        else decay(squashLeft);
        if (x > lastX) push(squashRight, squashLeft, x - lastX);
        else decay(squashRight);
        lastX = x;
        lastY = y;
    }

    // 10. Wobble, slower while asleep.
    float step = wobbleSpeed * wobbleDirection;
    // A sleeping gloob wobbles at a quarter of its speed.
    if (sleepTicks == 0) step *= 0.25f;
    wobblePhase += step;
    if (wobblePhase >= 20) wobblePhase -= 20;
    // The phase wraps within 0-20 going forward. Going backward, it stops at 0 and turns forward
    // for good.
    if (wobblePhase < 0)
    {
        wobblePhase = 0;
        wobbleDirection = 1;
    }
    // The drawn phase is refreshed only on slow idle steps, so frames change at that slower rate.
    if (IdleClock::IsStep(IdleClock::kSlowStep)) shownPhase = wobblePhase;

    // 11. Blink.
    if (blinking)
    {
        blinkTicks--;
        if (blinkTicks < 1) blinking = false;
    }

    // 12. Random blink and glance.
    if (!expressing && !super)
    {
        // A glowing gloob blinks and glances far more often: 1 in 100 per tick instead of 1 in
        // 3500.
        int chance = previewGlow != 0 ? 100 : 3500;
        if (gRandom.Get(chance) == 0)
        {
            Blink(10);
            lookAngle = float(gRandom.Get(360));
        }
    }

    // 12b. While hovered the eyes follow the mouse, and keep looking that way
    // after it leaves.
    if (board->hovered == this && spinTicks == 0 && !drawPositions.empty())
    {
        const Point& p = drawPositions.front();
        float ey = p.y + (fat ? 71.0f : 1.0f);
        if (!locked) ey -= 10 * previewGlow;
        // The angle is stored in lookAngle, so the gaze stays put after the mouse leaves. The
        // 44/71 offsets match where DrawAt puts a fat gloob's eyes.
        lookAngle = HoverLookAngle(p.x + (fat ? 44.0f : 0.0f), ey);
    }

    // 13. No squash right after creation.
    if (squashFreezeTicks > 0)
    {
        // All squash is zeroed while the freeze lasts.
        squashDown = squashLeft = squashRight = squashUp = 0;
        squashFreezeTicks--;
    }
}

void Gloob::Draw()
{
    if (fatPart) return;
    // The gloob is painted once for every entry in drawPositions.
    for (const Point& p : drawPositions) DrawAt(p.x, p.y);
}

void Gloob::DrawAt(float x, float y)
{
    float shakeX = 0, shakeY = 0;
    bool paused = board->host && board->host->IsPaused();
    // The shake is added to the global graphics offset and taken off again at the end of DrawAt,
    // so it moves only this gloob's sprites.
    if (shake != 0 && !locked && !paused)
    {
        shakeX = gLookRandom.GetFloat(true) * 3 * shake;
        shakeY = gLookRandom.GetFloat(true) * 3 * shake;
        gGraphics.offsetX += shakeX;
        gGraphics.offsetY += shakeY;
    }

    const Color& base = board->palette.base[color];
    const Color& highlight = board->palette.highlight[color];
    const Color& fatHighlight = board->palette.fatHighlight[color];

    if (board->Mode() == GameMode::Begloobed)
    {
        gGraphics.ResetColor();
        // In Begloobed mode one strip frame per colour stands in for the whole body, with colours
        // above 7 clamped to frame 7.
        Draw::Centered(Res().Strip("Textures\\Bonus\\BeGloobs"), std::min(color, 7), x + 40, y + 40);
    }
    else
    {
        float fade = naked ? nakedFade : 0;
        bool drawFur = !(naked && nakedFade >= 1);
        // A thin gloob without fur shows a bare body. Its eyes are drawn here only while the fur
        // is fully hidden; otherwise the fur branch below draws them.
        if (naked && !fat)
        {
            gGraphics.SetColor(base, 1);
            Draw::Centered(Res().Tex("Textures\\nakedgloob"), x + 40, y + 47);
            if (!drawFur) DrawEyes(x, y + 1, false);
        }
        if (drawFur)
        {
            // The fur fades back in as nakedFade drops from 1 to 0.
            float alpha = 1 - std::min(fade, 1.0f);
            if (fat)
            {
                // Fat frames: 0-9 for the wobble, then five frames each for squash down, left,
                // right and up. Squash is at most 9, so squashDown 6.3 gives frame 13.
                int frame = int(shownPhase / 2);
                if (squashDown) frame = 10 + int(squashDown / 2);
                else if (squashLeft) frame = 15 + int(squashLeft / 2);
                else if (squashRight) frame = 20 + int(squashRight / 2);
                else if (squashUp) frame = 25 + int(squashUp / 2);
                gGraphics.SetColor(base, alpha);
                Draw::Centered(Res().Strip("Textures\\GloobHuge-Base"), frame, x + 80, y + 81);
                gGraphics.SetColor(fatHighlight, alpha);
                Draw::Centered(Res().Strip("Textures\\GloobHuge-Hilite"), frame, x + 80, y + 81);
                DrawEyes(x + 44, y + 71, true);
            }
            else
            {
                // Thin frames: 0-19 for the wobble, then ten frames each for squash down, left,
                // right and up. squashDown 6.3 gives frame 26; only the first non-zero squash in
                // this order is shown.
                int frame = int(shownPhase);
                if (squashDown) frame = 20 + int(squashDown);
                else if (squashLeft) frame = 30 + int(squashLeft);
                else if (squashRight) frame = 40 + int(squashRight);
                else if (squashUp) frame = 50 + int(squashUp);
                if (color == kRainbow)
                {
                    gGraphics.SetColor(Color(1, 1, 1), alpha);
                    // Rainbow gloobs use their own strip under a white tint instead of base and
                    // highlight layers.
                    Draw::Centered(Res().Strip("textures\\rainbowgloob"), frame, x + 40, y + 41);
                }
                else
                {
                    gGraphics.SetColor(base, alpha);
                    Draw::Centered(Res().Strip("Textures\\Gloob-Base"), frame, x + 40, y + 41);
                    gGraphics.SetColor(highlight, alpha);
                    Draw::Centered(Res().Strip("Textures\\Gloob-Hilite"), frame, x + 40, y + 41);
                }
                DrawEyes(x, y + 1, false);
                if (hasOutfit && outfit)
                {
                    gGraphics.ResetColor();
                    Draw::Centered(outfit, x + 40, y + 58);
                }
            }
        }
    }

    if (shakeX != 0 || shakeY != 0)
    {
        gGraphics.offsetX -= shakeX;
        gGraphics.offsetY -= shakeY;
    }
    gGraphics.ResetColor();
}

float Gloob::HoverLookAngle(float ex, float ey) const
{
    if (!gApp) return lookAngle;
    const Point origin = board->GetScreenPosition();
    const float dx = gApp->router.MousePosition().x - (origin.x + ex + 40);
    const float dy = gApp->router.MousePosition().y - (origin.y + ey + 40);
    // Screen y grows downward, so 0 degrees points straight up and a mouse 10 pixels to the right
    // gives atan2(10, 0) = 90. A mouse exactly at the eye centre keeps the current angle.
    return dx != 0 || dy != 0 ? std::atan2(dx, -dy) * 180.0f / 3.1415925f : lookAngle;
}

void Gloob::DrawEyes(float ex, float ey, bool isFat)
{
    // Fat gloobs bob twice as far, and dizziness adds an extra wobble on top.
    float bob = SinDeg(shownPhase * 8.1825f) * (isFat ? 2.0f : 1.0f);
    if (dizzy) bob += expressionWobble * 4 * SinDeg(float(expressionTicks) * 12.0f);
    // A glowing gloob lifts its eyes by up to 10 pixels.
    if (!locked) ey -= 10 * previewGlow;

    gGraphics.ResetColor();
    if (board->ColorBlind() && color != kWhite && color != kRainbow)
    {
        // Teal shares symbol 6; white and rainbow get no symbol.
        int symbol = color == kTeal ? 6 : color;
        Draw::Centered(Res().Strip("Textures\\ColorblindSymbols"), symbol, ex + 41 + eyeOffsetX, ey + 25 + eyeOffsetY + bob);
    }
    if (relieved)
    {
        Draw::Centered(Res().Tex("Textures\\Beauty"), ex + 30 + eyeOffsetX, ey + 25 + eyeOffsetY + bob);
        // Relieved, wincing and staring faces each replace the normal eyes and return early.
        return;
    }
    if (isFat && expressing)
    {
        gGraphics.SetColor(board->palette.fatHighlight[color], 1);
        Draw::Centered(Res().Tex("Textures\\GloobCheeks"), ex + 44, ey + 68 + bob);
        Draw::Centered(Res().Tex("Textures\\RosyCheeks"), ex + 44, ey + 72 + bob);
        gGraphics.ResetColor();
    }
    if (wincing)
    {
        Draw::Centered(Res().Tex("textures\\wince"), ex + 40 + eyeOffsetX + expressionOffset.x,
                       ey + 60 + eyeOffsetY + bob + expressionOffset.y);
        return;
    }

    const EyeLayout& layout = Eyes(eyeStyle);
    float ox = ex - 2 + eyeOffsetX + expressionOffset.x, oy = ey - 4 + eyeOffsetY + bob + expressionOffset.y;
    // The eye strip frames are cell-sized layers: drawing one at the cell centre
    // puts both whites at their centres.
    if (staring)
    {
        Draw::Centered(Res().Tex("Textures\\angryeyes"), ox + 40, oy + 40);
        return;
    }
    Draw::Centered(Res().Strip("Textures\\eyes"), eyeStyle, ox + 40, oy + 40);

    // Blinking or sleeping eyes are covered by lids in the body colour, with no pupils.
    bool asleep = sleepTicks == 0;
    if (blinking || asleep)
    {
        gGraphics.SetColor(board->palette.base[color], 1);
        Draw::Centered(Res().Tex("Textures\\sleepyeyes"), ox + 40, oy + 40);
        gGraphics.ResetColor();
        return;
    }

    // Eyes follow the mouse while this gloob is hovered. Drawing only looks:
    // the direction is kept once an update (Update), never by a frame.
    const float angle = board->hovered == this && spinTicks == 0 ? HoverLookAngle(ex, ey) : lookAngle;
    // Glow pulls the pupils back toward the centre; at full glow they do not move at all.
    float reach = 1 - previewGlow;
    // The look vector is (sin a, -cos a): 0 degrees points up and 90 points right, matching
    // HoverLookAngle.
    Point look(SinDeg(angle), -SinDeg(angle + 90));
    float px = look.x * layout.reachX * reach, py = look.y * layout.reachY * reach;
    Draw::Centered(Res().Strip("Textures\\pupils"), pupilStyle, ox + layout.lx + px, oy + layout.ly + py);
    Draw::Centered(Res().Strip("Textures\\pupils"), pupilStyle, ox + layout.rx + px, oy + layout.ry + py);

    // Drowsy: during the last 200 ticks before sleep the lids hang over the eyes,
    // coming down by up to 5 pixels until they close.
    if (sleepTicks < 200 && !locked)
    {
        // The lids stay 5 pixels up until sleepTicks falls below 100, then sink linearly: 50 ticks
        // left gives 2.5.
        float raised = std::min(1.0f, 2.0f * float(sleepTicks) / 200.0f) * 5;
        gGraphics.SetColor(board->palette.base[color], 1);
        Draw::Centered(Res().Tex("Textures\\sleepyeyes"), ox + 40, oy + 40 - raised);
        gGraphics.ResetColor();
        // Remembers where the eyes were drawn, but only inside the 480x480 board, for Update's
        // sleepy Zs.
        if (ex > 0 && ey > 0 && ex < 480 && ey < 480) sleepZPosition = Point(ex, ey);
    }
}

void Gloob::DrawLockOverlay()
{
    if (!locked) return;
    Sprite* lockImage = Res().Tex("Textures\\Lock");
    for (const Point& p : drawPositions)
    {
        float cx = p.x + 40, cy = p.y + 40;
        if (fat)
        {
            // A fat gloob's lock sits at the centre of its 2x2 block.
            cx += 40;
            cy += 40;
        }
        if (!(cx > 0 && cx < 480 && cy > 0 && cy < 480)) continue;
        // While the lock is still dropping it is drawn scaled and gets no glint.
        if (scale != 1)
        {
            Draw::Centered(lockImage, cx, cy, scale);
            continue;
        }
        Draw::Centered(lockImage, cx, cy);
        if (!gGraphics.IsSafeMode())
        {
            // The glint swings back and forth by up to 360 degrees around 90, taking 2880 idle
            // updates per cycle (360 / 0.125).
            float angle = 360.0f * SinDeg(0.125f * float(gApp->IdleUpdates())) + 90;
            gGraphics.PushColor();
            gGraphics.SetAlpha(0.5f);
            gGraphics.SetAdditive(true);
            Sprite* glint = Res().Tex("Textures\\LockGlint");
            // Two glints face each other, 180 degrees apart, drawn additively at half alpha
            // between PushColor and PopColor.
            for (float turn : {0.0f, 180.0f})
            {
                // The glint pivots about a point (-5, -30) from the lock's centre.
                float rad = (angle + turn) * 3.1415925f / 180.0f;
                float gx = cx - 5 * std::cos(rad) + 30 * std::sin(rad);
                float gy = cy - 5 * std::sin(rad) - 30 * std::cos(rad);
                Draw::Centered(glint, gx, gy, 1, angle + turn);
            }
            gGraphics.SetAdditive(false);
            gGraphics.PopColor();
        }
        gGraphics.ResetColor();
    }
}
