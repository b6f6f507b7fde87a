// The in-game screen of Zen, the endless mode: no game over and no level
// number. A board without moves is shuffled for free, and every full bottle
// releases a zen (ZenGloob) that settles into a picture at the bottom of the
// screen. Every fifth zen the picture glows, one of five coloured tubes on the
// left fills and the backdrop changes; the glow after all five tubes are full
// drains them and sends a charm to its slot above the board.
//
// The interface runs its own level-complete sequence (Levelup_Zen), updates
// and draws the zens in flight, and keeps the picture, the tubes and the
// charms in the saved game.
#pragma once

#include "base/Color.h"
#include "modes/GameInterface.h"
#include "render/Image.h"
#include "base/ObjectManager.h"
#include "base/Point.h"

#include <memory>
#include <vector>

class Levelup_Zen;
class Sprite;
class ZenGloob;

class GameInterface_Zen final : public GameInterface
{
public:
    GameInterface_Zen();
    ~GameInterface_Zen() override;

    void Update() override;
    void Draw() override;
    void DrawOverlay() override;
    // The bottle is full: a zen is thrown (or, while one still floats, the
    // bottle waits nearly full for it).
    void LevelComplete() override;
    // The level-complete sequence ran: the zen in flight leaves the bottle
    // and the bottle grows by 3.
    virtual void NextZenLevel();
    // Charms earned decide when rainbow gloobs may appear.
    int ZenCounter() const override { return charmCount; }

    // ---- What a flying zen asks ----
    // Off the screen (below it, left or right of it) or inside a painted zen.
    bool IsSolid(int x, int y) const;
    // The first painted zen whose box overlaps a flying zen's box at (x, y);
    // `contact` is its position.
    bool FindContact(int x, int y, int kind, Point& contact) const;
    // A zen came to rest at (x, y): it is painted into the picture (flying 1),
    // counted, and every fifth one makes the picture glow. `zen` gives its
    // colours and eyes; without it a plain white zen is painted.
    void PaintZen(float x, float y, int flying, int kind, const ZenGloob* zen);

    // ---- Saved games ----
    void WriteModeRecord(IOBuffer& out) const override;
    bool ReadModeRecord(IOBuffer& in) override;
    // The same check without a game: whether the tail reads back whole.
    static bool CheckModeRecord(IOBuffer& in);
    void ModeRecordApplied() override;
    void SettleModeForSave() override;
    void DrawOverBackdrop() override;

    // One zen painted into the picture since it was last cleared.
    struct PaintedZen
    {
        float x, y;
        int kind;
        float scale;
        bool operator==(const PaintedZen&) const = default;
    };
    // One of the five tubes on the left: its colour and quad (top left, top
    // right, bottom right, bottom left), the colour's alpha at each corner
    // being the tube's opacity.
    struct Tube
    {
        Color colour[4];
        Point corner[4];
        float ripple = 600;  // height of the ripple line
        float layer = 0;     // the second layer that fades in once the tube is full
        float Top() const { return corner[0].y; }
        float Opacity() const { return colour[0].a; }
    };
    static constexpr int kTubeCount = 5;
    static constexpr int kCharmSlots = 6;
    // The picture covers the bottom of the screen.
    static constexpr int kPictureY = 344, kPictureWidth = 800, kPictureHeight = 256;
    // Launch vectors of the zens; two in a row never share one.
    static const Point kLaunchVectors[3];
    static int lastLaunch;

    // A tube back at its start: empty, top and bottom at the foot of the screen.
    static Tube StartTube(int index);
    // Where the charm number `index` (0, 1, ...) sits above the board.
    Point CharmSlot(int index) const;
    // Which strip a charm slot shows with `count` charms earned: 0 none,
    // 1 plain, 2 gold, 3 rainbow.
    static int CharmTier(int slot, int count);

    int charmCount = 0;
    ZenGloob* zenInFlight = nullptr;
    Levelup_Zen* levelUpZen = nullptr;
    std::vector<PaintedZen> paintedZens;
    int paintedCount = 0;
    Image picture;
    float pictureGlow = 0;
    bool glowRising = false, glowFalling = false;
    Tube tubes[kTubeCount];
    int tubeIndex = 0;
    bool tubeFilling = false, tubesDraining = false;
    // The newest charm on its way to its slot: its place on the curve runs
    // from 1 (the start) to 0 (the slot); then the arrival flash fades.
    struct CharmFlight
    {
        bool active = false;
        Point start, control, slot;
        float position = 1;
        bool arrived = false;
        float flash = 1;
        float opacity = 1;
        Point At() const;
    } charmFlight;
    // The zens in the air (they join when the bottle lets them go).
    ObjectManager zenLayer;
    // Run tallies (not saved): zens released, zens painted, tubes filled.
    int zensReleased = 0, zensPainted = 0, tubesFilled = 0;

private:
    // Shuffles a board left without moves that nobody shuffled.
    void CheckForStuckBoard();
    void UpdateGlow();
    void UpdateTubes();
    void UpdateCharmFlight();
    void StartCharmFlight();
    void TwinkleGoldCharms();
    // A sparkle at a random opaque pixel of the picture.
    void SparkleInPicture();
    void Sparkle(float x, float y, Color colour);
    void ClearPicture();
    // The picture's image on screen follows its pixels.
    void RefreshPictureSprite();
    // Draws the zen's stamp into the picture, centred at screen (x, y).
    void StampZen(float x, float y, int kind, const ZenGloob* zen);
    void DrawTubes();
    void DrawPicture();
    void DrawCharms();

    static constexpr int kMoveCheckInterval = 50;
    int moveCheckTicks = 0;
    std::unique_ptr<Sprite> pictureSprite, glowSprite, sparkleSprite;
    Image eyeArt, pupilArt;
    // A loaded game's tail, put in place once the whole record checked out.
    struct PendingTail
    {
        std::vector<PaintedZen> paintedZens;
        Image picture;
        int paintedCount = 0;
        bool glowRising = false, glowFalling = false;
        float pictureGlow = 0;
        Tube tubes[kTubeCount];
        int tubeIndex = 0;
        bool tubeFilling = false, tubesDraining = false;
        int charmCount = 0;
    };
    std::unique_ptr<PendingTail> pendingTail;
    // Reads and checks a tail; `out` takes it only when it checked out.
    static bool ReadTail(IOBuffer& in, std::unique_ptr<PendingTail>& out);
};
