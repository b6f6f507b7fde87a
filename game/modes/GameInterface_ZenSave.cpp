// GameInterface_Zen: the Zen tail of a saved game. The picture's zens and
// pixels, its glow, the five tubes and the charms follow the interface's own
// fields. Reading checks every field before any of it is used; the tail is put
// in place only after the whole record checked out.
#include "modes/GameInterface_Zen.h"

#include "base/FieldReader.h"
#include "base/IOBuffer.h"
#include "modes/Levelup_Zen.h"
#include "render/Sprite.h"
#include "modes/ZenGloob.h"

#include <algorithm>

namespace
{
// Five zens, and the few that may land while the picture glows; a saved
// picture holding more than this was not written by the game.
constexpr int kMostPaintedZens = 200;
// Painted zens lie on the screen or just beside it.
constexpr float kMostOffScreen = 1000;
constexpr int kMostCharms = 1000000;
// A run of the picture's pixels: transparent, visible, or the end.
constexpr int kClearRun = 0, kPixelRun = 1, kEndOfRuns = 2;
// Zen starts on the fifth of the nine backdrops; a charm takes six glows.
constexpr int kFirstBackdrop = 4, kBackdrops = 9, kCharmGlows = 6;
} // namespace

void GameInterface_Zen::WriteModeRecord(IOBuffer& out) const
{
    out.WriteInt(int32_t(paintedZens.size()));
    for (const PaintedZen& zen : paintedZens)
    {
        out.WriteFloat(zen.x);
        out.WriteFloat(zen.y);
        out.WriteInt(zen.kind);
        out.WriteFloat(zen.scale);
    }
    picture.Serialize(out);
    out.WriteInt(paintedCount);
    out.WriteBool(glowRising);
    out.WriteBool(glowFalling);
    out.WriteFloat(pictureGlow);
    for (const Tube& tube : tubes)
        for (int i = 0; i < 4; i++)
        {
            out.WriteFloat(tube.colour[i].r);
            out.WriteFloat(tube.colour[i].g);
            out.WriteFloat(tube.colour[i].b);
            out.WriteFloat(tube.colour[i].a);
            out.WriteFloat(tube.corner[i].x);
            out.WriteFloat(tube.corner[i].y);
        }
    out.WriteInt(tubeIndex);
    out.WriteBool(tubeFilling);
    out.WriteBool(tubesDraining);
    // A charm still on its way is the player's already.
    out.WriteInt(charmCount + (charmFlight.active ? 1 : 0));
}

namespace
{
// The picture as the image record writes it, accepted only whole: the
// picture's own size (or the empty form), runs that fill it exactly, and the
// closing mark.
bool ReadPicture(FieldReader& f, Image& picture, int width, int height)
{
    const int w = f.Int(-1, width), h = f.Int(-1, height);
    if (!f.Good()) return false;
    picture.Create(width, height);
    if (w == -1 && h == -1) return true;
    if (w != width || h != height) return false;
    const int total = width * height;
    int filled = 0;
    uint32_t* pixels = picture.Pixels();
    for (;;)
    {
        const int kind = f.Int(kClearRun, kEndOfRuns);
        if (!f.Good()) return false;
        if (kind == kEndOfRuns) return filled == total;
        const int run = f.Int(1, total - filled);
        if (!f.Good()) return false;
        if (kind == kPixelRun)
        {
            if (!f.Have(run * 4)) return false;
            f.in.ReadBytes(pixels + filled, run * 4);
        }
        filled += run;
    }
}
} // namespace

bool GameInterface_Zen::ReadModeRecord(IOBuffer& in) { return ReadTail(in, pendingTail); }

bool GameInterface_Zen::CheckModeRecord(IOBuffer& in)
{
    std::unique_ptr<PendingTail> tail;
    return ReadTail(in, tail);
}

bool GameInterface_Zen::ReadTail(IOBuffer& in, std::unique_ptr<PendingTail>& out)
{
    FieldReader f(in);
    auto tail = std::make_unique<PendingTail>();

    const int count = f.Int(0, kMostPaintedZens);
    if (!f.Good()) return false;
    for (int i = 0; i < count; i++)
    {
        PaintedZen zen{};
        zen.x = f.Float(-kMostOffScreen, 800 + kMostOffScreen);
        zen.y = f.Float(-kMostOffScreen, 600 + kMostOffScreen);
        zen.kind = f.Int(0, 1);
        zen.scale = f.Float(0.01f, 10);
        if (!f.Good()) return false;
        tail->paintedZens.push_back(zen);
    }
    if (!ReadPicture(f, tail->picture, kPictureWidth, kPictureHeight)) return false;
    tail->paintedCount = f.Int(0, 4);
    tail->glowRising = f.Flag();
    tail->glowFalling = f.Flag();
    tail->pictureGlow = f.Float(0, 1.25f);
    if (!f.Good() || (tail->glowRising && tail->glowFalling)) return false;
    for (int k = 0; k < kTubeCount; k++)
    {
        Tube& tube = tail->tubes[k];
        for (int i = 0; i < 4; i++)
        {
            tube.colour[i].r = f.Float(0, 1);
            tube.colour[i].g = f.Float(0, 1);
            tube.colour[i].b = f.Float(0, 1);
            tube.colour[i].a = f.Float(0, 1);
            tube.corner[i].x = f.Float(0, 800);
            tube.corner[i].y = f.Float(0, 600);
        }
    }
    tail->tubeIndex = f.Int(0, kTubeCount);
    tail->tubeFilling = f.Flag();
    tail->tubesDraining = f.Flag();
    tail->charmCount = f.Int(0, kMostCharms);
    if (!f.Good()) return false;
    // Filling and draining at once, or filling a sixth tube, is no state the game reaches.
    if (tail->tubeFilling && (tail->tubesDraining || tail->tubeIndex >= kTubeCount)) return false;
    out = std::move(tail);
    return true;
}

void GameInterface_Zen::ModeRecordApplied()
{
    if (!pendingTail) return;
    PendingTail& tail = *pendingTail;
    paintedZens = tail.paintedZens;
    picture = tail.picture;
    paintedCount = tail.paintedCount;
    glowRising = tail.glowRising;
    glowFalling = tail.glowFalling;
    pictureGlow = tail.pictureGlow;
    tubeIndex = tail.tubeIndex;
    tubeFilling = tail.tubeFilling;
    tubesDraining = tail.tubesDraining;
    charmCount = tail.charmCount;
    for (int k = 0; k < kTubeCount; k++)
    {
        tubes[k] = tail.tubes[k];
        tubes[k].ripple = 600;
        // The second layer of a full tube is half its opacity; a tube still
        // filling starts its second layer again.
        tubes[k].layer = k < tubeIndex ? 0.5f * tubes[k].Opacity() : 0;
    }
    pendingTail.reset();
    // The backdrop is not in the record: it moved on once per glow, and the
    // glows are told by the charms and tubes.
    const int glows = kCharmGlows * charmCount + tubeIndex + (tubeFilling || tubesDraining ? 1 : 0);
    backdropIndex = backdropFadeFrom = backdropFadeTo = (kFirstBackdrop + glows % kBackdrops) % kBackdrops;
    backdropFading = false;
    RefreshPictureSprite();
    glowSprite->LoadImage(picture);
}

void GameInterface_Zen::SettleModeForSave()
{
    // A zen the bottle has earned is never lost: a sequence still running lets
    // it go at once (its bottle drained as the sequence would), and the zens
    // in the air fall to rest and are painted.
    if (levelUpZen)
    {
        if (zenInFlight && !zenLayer.Contains(zenInFlight))
        {
            bottleFill = 0;
            NextZenLevel();
        }
        delete levelUpZen;
        levelUpZen = nullptr;
        noBubbles = false;
    }
    // Every zen comes down within a few hundred steps; the bound only guards.
    for (int step = 0; step < 20000 && zenLayer.Count() > 0; step++) zenLayer.Update();
    zenLayer.DeleteAll();
    zenInFlight = nullptr;
    // A charm on its way is the player's.
    if (charmFlight.active)
    {
        charmFlight.active = false;
        charmCount++;
    }
}
