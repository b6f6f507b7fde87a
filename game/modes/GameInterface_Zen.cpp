// GameInterface_Zen: creation, the zens' release and flight, the picture, its
// glow, the tubes and the charms.
#include "modes/GameInterface_Zen.h"
#include "core/Resources.h"

#include "effects/Animators.h"
#include "board/Board.h"
#include "core/Draw.h"
#include "App.h"
#include "modes/Levelup_Zen.h"
#include "base/Random.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"
#include "modes/ZenGloob.h"

#include <algorithm>
#include <cmath>

namespace
{
// One colour per tube, left to right. Each tube's alpha is set separately as it fills and drains.
const Color kTubeColours[GameInterface_Zen::kTubeCount] = {
    Color(1, 0, 0), Color(1, 0.5f, 0), Color(1, 1, 0), Color(0, 1, 0), Color(0, 1, 1),
};
// Tube k spans x from 27 + 35k to 62 + 35k, so the five tubes reach x 202; y 600 is the foot,
// where an empty tube sits.
constexpr float kTubeLeft = 27, kTubeWidth = 35, kTubeFoot = 600;
// The glow overshoots 1 and rises to 1.25 before it starts to fall.
constexpr float kGlowPeak = 1.25f;
// A sparkle looks this often for an opaque pixel of the picture.
constexpr int kSparkleTries = 100;

// A zen's box in the picture is 55 x 28 (times its scale) around its position.
constexpr float kPaintedWidth = 55, kPaintedHeight = 28;
// A flying zen's box is 42 x 22 around its position.
constexpr float kFlyingWidth = 42, kFlyingHeight = 22;
} // namespace

// Three launch directions: up and to the left, nearly straight up, and up and to the right. Each
// is about 7 long.
const Point GameInterface_Zen::kLaunchVectors[3] = {
    Point(-1.395576f, -6.859473f), Point(0.488295f, -6.982948f), Point(1.455382f, -6.847034f)};
// Shared by every Zen screen, so two launches in a row never use the same vector.
int GameInterface_Zen::lastLaunch = 0;

GameInterface_Zen::Tube GameInterface_Zen::StartTube(int index)
{
    Tube tube;
    // All four corners start at the foot, so the tube has no height. Corners 0 and 1 form the top
    // edge, which later fills and drains move.
    const float left = kTubeLeft + kTubeWidth * float(index), right = left + kTubeWidth;
    const Point corners[4] = {Point(left, kTubeFoot), Point(right, kTubeFoot), Point(right, kTubeFoot),
                              Point(left, kTubeFoot)};
    for (int i = 0; i < 4; i++)
    {
        tube.corner[i] = corners[i];
        tube.colour[i] = kTubeColours[index];
        tube.colour[i].a = 0;
    }
    tube.ripple = kTubeFoot;
    tube.layer = 0;
    return tube;
}

GameInterface_Zen::GameInterface_Zen()
{
    debugName = "GameInterface_Zen";
    bottleFill = 0;
    bottleCapacity = 100;
    charmCount = 0;
    for (int k = 0; k < kTubeCount; k++) tubes[k] = StartTube(k);
    picture.Create(kPictureWidth, kPictureHeight);
    // A Zen game is always kept when it is left, even before its first move.
    savesOnLeave = true;

    // The zens' eyes are painted into the picture from the eye art itself.
    eyeArt.Load("Textures\\eyes");
    pupilArt.Load("Textures\\pupils");

    // A soft 3 x 3 dot for the sparkles.
    Image dot(3, 3);
    // Alpha is 255 at the centre, 127 on the edges and 63 in the corners; the colour comes from
    // each effect's tint.
    const int alphas[9] = {63, 127, 63, 127, 255, 127, 63, 127, 63};
    // Alpha goes in the top byte over white RGB; i % 3 is the column and i / 3 the row.
    for (int i = 0; i < 9; i++) dot.SetPixel(i % 3, i / 3, (uint32_t(alphas[i]) << 24) | 0xFFFFFFu);
    sparkleSprite = std::make_unique<Sprite>();
    sparkleSprite->LoadImage(dot);
    pictureSprite = std::make_unique<Sprite>();
    glowSprite = std::make_unique<Sprite>();
    // This needs the picture created above and pictureSprite allocated just before.
    RefreshPictureSprite();
}

GameInterface_Zen::~GameInterface_Zen()
{
    // The sparkles draw the interface's dot: they go before it does. The
    // Board's hint arrow is among them, so the Board lets go of it first.
    if (board) board->RemoveHint();
    // The effects, including sparkles that draw sparkleSprite, are deleted here in the body,
    // before the member sprites are destroyed.
    effects.DeleteAll();
    delete levelUpZen;
    levelUpZen = nullptr;
    // A zen that has already joined zenLayer is deleted by zenLayer.DeleteAll, so it is deleted
    // here only if it is not in the layer.
    if (zenInFlight && !zenLayer.Contains(zenInFlight)) delete zenInFlight;
    zenInFlight = nullptr;
    zenLayer.DeleteAll();
}

// ---------------------------------------------------------------------------
// The bottle and the zens

void GameInterface_Zen::LevelComplete()
{
    // While a trophy is showing, nothing happens. While a zen is still flying, the bottle is held
    // 3 short of capacity so completion comes again later. While a level-up sequence is running,
    // no second one starts.
    if (trophyInProgress) return;
    // The last zen still floats: the bottle waits, nearly full, for it.
    if (zenInFlight)
    {
        bottleFill = bottleCapacity - 3;
        return;
    }
    if (levelUpZen) return;
    board->RemoveHint();

    int i = gRandom.Get(3);
    // A repeat of the last vector is bumped to the next one, mod 3: a last launch of 2 and a draw
    // of 2 give 0.
    if (i == lastLaunch) i = (i + 1) % 3;
    const float pushX = gRandom.GetFloat();
    const float pushY = gRandom.GetFloat();
    // The horizontal speed is halved after a push of up to 0.25, and the vertical speed gains up
    // to 1 more upward. For example, vector 0 with a push of 1 gives (-1.395576 + 0.25) * 0.5,
    // about -0.573.
    const float vx = (kLaunchVectors[i].x + 0.25f * pushX) * 0.5f;
    const float vy = kLaunchVectors[i].y - pushY;
    lastLaunch = i;
    Res().PlaySound("Sounds\\Zen");
    allowTrophies = true;
    const float size = float(20 + gRandom.Get(10));
    const int kind = gRandom.Get(2);
    zenInFlight = new ZenGloob(this, vx, vy, size, 1, kind);
    levelUpZen = new Levelup_Zen(this);
}

void GameInterface_Zen::NextZenLevel()
{
    undoStack.clear();
    noBubbles = false;
    // A zen still in flight joins zenLayer and counts as released if its flying value is 1;
    // otherwise it is deleted.
    if (zenInFlight && !zenLayer.Contains(zenInFlight))
    {
        if (zenInFlight->flying == 1)
        {
            zenLayer.Add(zenInFlight);
            zensReleased++;
        }
        else
        {
            delete zenInFlight;
            zenInFlight = nullptr;
        }
    }
    // Each new level adds 3 to the bottle's capacity.
    bottleCapacity += 3;
}

bool GameInterface_Zen::IsSolid(int x, int y) const
{
    // Everything below y 599 or outside x 0..800 counts as solid, as does each painted zen's 55 x
    // 28 box. This box ignores the zen's scale.
    if (y > 599 || x < 0 || x > 800) return true;
    for (const PaintedZen& zen : paintedZens)
        if (std::fabs(float(x) - zen.x) < kPaintedWidth / 2 && std::fabs(float(y) - zen.y) < kPaintedHeight / 2)
            return true;
    return false;
}

bool GameInterface_Zen::FindContact(int x, int y, int kind, Point& contact) const
{
    // This is a box overlap test. Kind 2 flies at 0.75 size; at painted scale 1, a hit needs |dx|
    // < 15.75 + 27.5 = 43.25. The first painted zen hit gives its centre as the contact.
    const float s = kind == 2 ? 0.75f : 1.0f;
    const float halfW = kFlyingWidth * s / 2, halfH = kFlyingHeight * s / 2;
    for (const PaintedZen& zen : paintedZens)
    {
        const float w = kPaintedWidth * zen.scale / 2, h = kPaintedHeight * zen.scale / 2;
        if (std::fabs(float(x) - zen.x) < halfW + w && std::fabs(float(y) - zen.y) < halfH + h)
        {
            contact = Point(zen.x, zen.y);
            return true;
        }
    }
    return false;
}

void GameInterface_Zen::PaintZen(float x, float y, int flying, int kind, const ZenGloob* zen)
{
    // Only a zen whose flying value is 1 is stamped into the picture and added to the hit boxes,
    // but every call counts toward paintedCount.
    if (flying == 1)
    {
        StampZen(x, y, kind, zen);
        paintedZens.push_back({x, y, kind, 1});
        RefreshPictureSprite();
    }
    paintedCount++;
    zensPainted++;
    // The flight slot is cleared when the painted zen is the one in flight, or when no zen is
    // named.
    if (!zen || zen == zenInFlight) zenInFlight = nullptr;
    // On the fifth paint, the picture is copied into glowSprite, the glow starts from 0 and the
    // count restarts.
    if (paintedCount > 4)
    {
        glowSprite->LoadImage(picture);
        Res().PlaySound("sounds\\boilgloobs", 1);
        pictureGlow = 0;
        glowRising = true;
        glowFalling = false;
        paintedCount = 0;
    }
}

// ---------------------------------------------------------------------------
// Update

void GameInterface_Zen::Update()
{
    // The level-complete sequence runs first; it is gone once it has run.
    if (levelUpZen)
    {
        levelUpZen->Update();
        if (levelUpZen->IsFinished())
        {
            delete levelUpZen;
            levelUpZen = nullptr;
        }
    }
    // The base update runs after the level-up sequence and before the checks that read board
    // state. zenLayer, the glow, the tubes and the charms are then advanced once per update.
    GameInterface::Update();
    CheckForStuckBoard();
    zenLayer.Update();
    UpdateGlow();
    UpdateTubes();
    UpdateCharmFlight();
    TwinkleGoldCharms();
}

void GameInterface_Zen::CheckForStuckBoard()
{
    // A board that ran out of moves just as the bottle was about to fill is
    // not shuffled then: elsewhere the full bottle ends the level and brings a
    // new board. Zen keeps its board, so it looks again once play is quiet.
    if (++moveCheckTicks < kMoveCheckInterval) return;
    // The board is looked at only once per kMoveCheckInterval updates.
    moveCheckTicks = 0;
    const bool quiet = !noMoves && !gameOver && !trophyInProgress && !paused && !board->IsFalling() &&
                       !board->IsDragging() && !board->IsSlidingBack() && !board->settleCheckPending &&
                       !board->refillPending && !board->scrambler && !board->AnyCellEmpty();
    // The no-moves panel appears only when the board is quiet and both FindMove and FindGroups
    // come up empty.
    if (quiet && !board->FindMove(true).Valid() && !board->FindGroups(nullptr, true)) ShowNoMoves();
}

void GameInterface_Zen::UpdateGlow()
{
    if (glowRising)
    {
        // Rising at 0.005 per update, the glow takes 250 updates to reach its 1.25 peak. Falling
        // at 0.01 per update, it takes 125 updates to return to 0, and then the picture is
        // cleared.
        pictureGlow += 0.005f;
        if (pictureGlow >= kGlowPeak)
        {
            pictureGlow = kGlowPeak;
            glowRising = false;
            glowFalling = true;
            // A tube still on its way is full now: every glow counts.
            if (tubeFilling)
            {
                Tube& tube = tubes[tubeIndex];
                tube.corner[0].y = tube.corner[1].y = 0;
                for (Color& c : tube.colour) c.a = 1;
                tube.layer = 0.5f;
                tubeFilling = false;
                tubeIndex++;
                tubesFilled++;
            }
            if (tubesDraining)
            {
                for (int k = 0; k < kTubeCount; k++) tubes[k] = StartTube(k);
                tubeIndex = 0;
                tubesDraining = false;
                StartCharmFlight();
            }
            if (tubeIndex >= kTubeCount) tubesDraining = true;
            else tubeFilling = true;
            SetBackdrop(backdropIndex + 1, backdropIndex + 2);
        }
    }
    else if (glowFalling)
    {
        pictureGlow -= 0.01f;
        if (pictureGlow <= 0)
        {
            pictureGlow = 0;
            glowFalling = false;
            ClearPicture();
        }
    }
    // While the glow moves, three sparkles are tried on every update.
    if (glowRising || glowFalling)
        for (int i = 0; i < 3; i++) SparkleInPicture();
}

void GameInterface_Zen::UpdateTubes()
{
    for (int k = 0; k < kTubeCount; k++)
    {
        Tube& tube = tubes[k];
        // Each ripple climbs at 1 + 0.1k pixels per update and wraps back to the foot once it
        // passes its tube's top.
        tube.ripple -= 1.0f + 0.1f * float(k);
        if (tube.ripple < tube.Top()) tube.ripple = kTubeFoot;
    }
    if (tubeFilling && tubeIndex < kTubeCount)
    {
        Tube& tube = tubes[tubeIndex];
        if (tube.Top() > 0)
        {
            // The filling tube's top rises 2 pixels per update, so going from 600 to 0 takes 300
            // updates. Its alpha gains 0.01 per update. Once the top reaches 0, the layer grows to
            // 0.5 over 50 updates, and then the next tube begins.
            const float top = std::max(0.0f, tube.Top() - 2);
            tube.corner[0].y = tube.corner[1].y = top;
            for (Color& c : tube.colour) c.a = std::min(1.0f, c.a + 0.01f);
            for (int i = 0; i < 3; i++)
                Sparkle(tube.corner[0].x + float(gRandom.Get(int(kTubeWidth))), top, kTubeColours[tubeIndex]);
        }
        else
        {
            tube.layer = std::min(0.5f, tube.layer + 0.01f);
            if (tube.layer >= 0.5f)
            {
                tubeFilling = false;
                tubeIndex++;
                tubesFilled++;
            }
        }
    }
    if (tubesDraining)
    {
        bool empty = true;
        for (Tube& tube : tubes)
        {
            // While draining, every tube's top drops 4.5 pixels per update down to the foot and
            // its alpha falls by 0.0225. Once all tubes are at the foot and fully faded, they
            // reset and a charm sets off.
            const float top = std::min(kTubeFoot, tube.Top() + 4.5f);
            tube.corner[0].y = tube.corner[1].y = top;
            for (Color& c : tube.colour) c.a = std::max(0.0f, c.a - 0.0225f);
            tube.layer = 0.5f * tube.Opacity();
            empty = empty && top >= kTubeFoot && tube.Opacity() <= 0;
        }
        if (empty)
        {
            for (int k = 0; k < kTubeCount; k++) tubes[k] = StartTube(k);
            tubeIndex = 0;
            tubesDraining = false;
            StartCharmFlight();
        }
    }
}

// ---------------------------------------------------------------------------
// Charms

Point GameInterface_Zen::CharmSlot(int index) const
{
    // Slots are 80 pixels apart, starting 40 pixels in from the board's left edge and 25 pixels
    // above it. The index wraps modulo kCharmSlots.
    return Point(board->rect.x + 40 + 80 * float(index % kCharmSlots), board->rect.y - 25);
}

// Tier 0 is no charm, 1 plain, 2 gold and 3 rainbow. Below kCharmSlots charms, the first count
// slots are plain. Up to twice kCharmSlots, the first count % kCharmSlots slots are gold and the
// rest plain; with kCharmSlots + 2 charms, slots 0 and 1 are gold. Past that, rainbow fills the
// slots from the left.
int GameInterface_Zen::CharmTier(int slot, int count)
{
    if (slot < 0 || slot >= kCharmSlots || count <= 0) return 0;
    if (count < kCharmSlots) return slot < count ? 1 : 0;
    if (count < 2 * kCharmSlots) return slot < count % kCharmSlots ? 2 : 1;
    // Rainbow charms take the gold places one by one, all six from 18 on.
    return slot < std::min(count - 2 * kCharmSlots, kCharmSlots) ? 3 : 2;
}

Point GameInterface_Zen::CharmFlight::At() const
{
    const float t = position, u = 1 - t;
    // This is a quadratic curve that passes through control: at position 1 it is at start, and at
    // 0 it is at the slot.
    return slot * (u * u) + control * (2 * t * u) + start * (t * t);
}

void GameInterface_Zen::StartCharmFlight()
{
    // A charm still arriving is earned before the next one sets off.
    if (charmFlight.active) charmCount++;
    CharmFlight flight;
    flight.active = true;
    flight.slot = CharmSlot(charmCount);
    const bool fromBelow = gRandom.Get(2) == 0;
    if (fromBelow)
    {
        // The charm starts either below the screen at a random x, or off the left edge at y 300
        // and lower.
        flight.start = Point(float(gRandom.Get(800)), 650);
    }
    else
    {
        flight.start = Point(-100, float(300 + gRandom.Get(300)));
    }
    int bend = gRandom.Get(100, true);
    // The bend is pushed away from zero by 100, and a bend of zero becomes 100, so the curve never
    // runs straight.
    bend = bend > 0 ? bend + 100 : bend < 0 ? bend - 100 : 100;
    const Point middle = (flight.slot + flight.start) * 0.5f;
    // From below, the control point shifts sideways; from the left, it shifts up or down. Either
    // way, the shift is across the general line of flight.
    flight.control = fromBelow ? middle + Point(float(bend), 0) : middle + Point(0, float(bend));
    charmFlight = flight;
}

void GameInterface_Zen::UpdateCharmFlight()
{
    CharmFlight& flight = charmFlight;
    if (!flight.active) return;
    if (!flight.arrived)
    {
        // Dropping 0.02 per update, the flight takes 50 updates from position 1. On arrival it
        // sets off a shockwave and 72 rays: 24 directions 15 degrees apart, at 3 speeds.
        flight.position -= 0.02f;
        if (flight.position > 0) return;
        flight.position = 0;
        flight.arrived = true;
        effects.Add(new Animator_Shockwave(flight.slot.x, flight.slot.y));
        Res().PlaySound("Sounds\\flash");
        for (int direction = 0; direction < 24; direction++)
        {
            const float degrees = 15.0f * float(direction);
            const Point out(Draw::CosDeg(degrees), Draw::SinDeg(degrees));
            for (int speed = 1; speed <= 3; speed++)
            {
                auto* ray = new Animator_Light(flight.slot.x, flight.slot.y, out * (1.5f * float(speed)),
                                               Color(1, 1, 0.85f));
                ray->size = 0.35f;
                effects.Add(ray);
            }
        }
        return;
    }
    flight.flash -= 0.02f;
    flight.opacity = std::max(0.0f, flight.opacity - 0.01f);
    // The charm is counted only after its flash has run out.
    if (flight.flash <= 0)
    {
        charmCount++;
        flight.active = false;
    }
}

void GameInterface_Zen::TwinkleGoldCharms()
{
    // Nothing twinkles until kCharmSlots charms are held. Each gold slot twinkles only on updates
    // where gRandom.Get(10) returns 0.
    if (charmCount < kCharmSlots) return;
    SpriteStrip* gold = Res().Strip("Textures\\zens\\goldcharms");
    for (int slot = 0; slot < kCharmSlots; slot++)
    {
        if (CharmTier(slot, charmCount) != 2 || gRandom.Get(10) != 0) continue;
        Sprite* charm = Draw::FrameCount(gold) > slot ? gold->Frame(slot) : nullptr;
        const int w = Draw::Width(charm), h = Draw::Height(charm);
        if (w <= 0 || h <= 0) continue;
        // Up to 20 random pixels are tried to find one with alpha above 0.5; the first hit gets a
        // twinkle, offset from the frame's centre.
        for (int tries = 0; tries < 20; tries++)
        {
            const int px = gRandom.Get(w), py = gRandom.Get(h);
            if (Draw::AlphaAt(charm, px, py) <= 0.5f) continue;
            const float opacity = 0.25f + 0.5f * gRandom.GetFloat();
            const Point at = CharmSlot(slot) + Point(float(px - w / 2), float(py - h / 2));
            auto* twinkle = new Animator_SpriteFader(sparkleSprite.get(), Color(1, 1, 0.8f), at.x, at.y, Point(0, 0),
                                                     0.02f, -0.02f, 0);
            twinkle->alpha = opacity;
            twinkle->scale = 2.5f;
            effects.Add(twinkle);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Sparkles and the picture's pixels

void GameInterface_Zen::Sparkle(float x, float y, Color colour)
{
    // Each sparkle drifts a little sideways and always upward.
    const Point drift(0.3f * gRandom.GetFloat(true), -0.3f - 0.5f * gRandom.GetFloat());
    auto* sparkle = new Animator_SpriteFader(sparkleSprite.get(), colour, x, y, drift, 0.025f, 0, 0);
    sparkle->scale = 2;
    effects.Add(sparkle);
}

void GameInterface_Zen::SparkleInPicture()
{
    // At most 100 tries are made for an opaque pixel, so a nearly empty picture may get no sparkle
    // on this call.
    for (int tries = 0; tries < kSparkleTries; tries++)
    {
        const int px = gRandom.Get(kPictureWidth), py = gRandom.Get(kPictureHeight);
        if (picture.AlphaAt(px, py) == 0) continue;
        // Picture pixels are moved down by kPictureY into screen space.
        Sparkle(float(px), float(kPictureY + py), Color(1, 1, 0.9f));
        return;
    }
}

void GameInterface_Zen::ClearPicture()
{
    // Clearing the boxes means IsSolid and FindContact stop seeing the old zens as the picture
    // starts over.
    paintedZens.clear();
    picture.Create(kPictureWidth, kPictureHeight);
    RefreshPictureSprite();
}

void GameInterface_Zen::RefreshPictureSprite()
{
    // This has to run after every change to the picture, or the screen keeps showing the old one.
    pictureSprite->LoadImage(picture);
}
