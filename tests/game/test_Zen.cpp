// Zen: the flight of a zen from the bottle to its rest in the picture, the
// glow, tubes and charms counted at their boundaries, the level-complete
// sequence that lets a zen go, and the Zen tail of a saved game written,
// read back field by field and refused when damaged.
#include "FlowSupport.h"

#include "board/Animator_EscapingEye.h"
#include "modes/GameInterface_Zen.h"
#include "base/IOBuffer.h"
#include "render/Image.h"
#include "modes/Levelup_Zen.h"
#include "screens/MainMenu.h"
#include "modes/ZenGloob.h"

#include <cmath>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

namespace
{

// Byte offsets in the record of a game without a level-up or a no-moves
// panel: the mode's tail starts where Classic's Board record would.
constexpr int kTailAt = 112;
// A board on which no move makes a group.
const std::vector<std::string> kNoMove = {"323515", "406373", "541701", "175015", "227123", "015440"};

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (size_t i = 0; i < 4; i++) bytes[at + i] = uint8_t(uint32_t(value) >> (8 * i));
}

void PutFloat(std::vector<uint8_t>& bytes, size_t at, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    PutInt(bytes, at, bits);
}

class ZenTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // Eye art of plain opaque white, so a painted zen leaves pixels in the picture.
        Image eyes(320, 80);
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 320; x++) eyes.SetPixel(x, y, 0xFFFFFFFFu);
        std::filesystem::create_directories(data / "Textures");
        ASSERT_TRUE(eyes.SavePNG(data / "Textures/eyes.png"));
        GameInterface_Zen::lastLaunch = 0;
    }

    // A Zen game as the main menu starts it, on a settled board.
    void StartZen(int seed = 1234)
    {
        StartGame(GameMode::Zen, Difficulty::Casual, seed);
        Adopt();
        Settle();
    }

    void Adopt()
    {
        game = app->game;
        board = game->board;
        zen = dynamic_cast<GameInterface_Zen*>(game);
        ASSERT_NE(zen, nullptr);
    }

    // Flies a zen until it is painted; the path it took, screen coordinates.
    std::vector<Point> Fly(ZenGloob* flying, int limit = 3000)
    {
        std::vector<Point> path;
        for (int i = 0; i < limit && !flying->IsKilled(); i++)
        {
            flying->Update();
            path.push_back(Point(flying->x, flying->y));
        }
        return path;
    }

    // Paints `count` zens side by side on the floor and lets every glow,
    // tube and charm that follows run its course.
    void PaintAndSettle(int count)
    {
        for (int i = 0; i < count; i++)
        {
            zen->PaintZen(60.0f + 60.0f * float(i % 10), ZenGloob::kFloorY, 1, i % 2, nullptr);
            ASSERT_TRUE(RunUntil([&] { return Quiet(); }, 3000)) << "zen " << i;
        }
    }

    bool Quiet() const
    {
        return !zen->glowRising && !zen->glowFalling && !zen->tubeFilling && !zen->tubesDraining &&
               !zen->charmFlight.active && !game->backdropFading;
    }

    // Continues the saved Zen game as the main menu does.
    void Continue()
    {
        app->SelectMode(GameMode::Zen, Difficulty::Casual, true);
        app->screens.StartZen();
        Adopt();
    }

    GameInterface_Zen* zen = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// Flight

TEST_F(ZenTest, AThrownZenStaysOnScreenAndComesToRestInsideThePicture)
{
    StartZen();
    // A heap of painted zens under the bottle, where the zens come down.
    const std::vector<GameInterface_Zen::PaintedZen> heap = {
        {60, 570, 1, 1}, {115, 570, 0, 1}, {170, 570, 1, 1}, {88, 545, 1, 1}, {143, 545, 0, 1}};
    for (bool withHeap : {false, true})
        for (const Point& vector : GameInterface_Zen::kLaunchVectors)
            for (float push : {0.0f, 1.0f})
                for (int kind : {0, 1})
                    for (float size : {20.0f, 29.0f})
                    {
                        SCOPED_TRACE(::testing::Message() << "heap " << withHeap << " vector " << vector.x << " push "
                                                          << push << " kind " << kind << " size " << size);
                        zen->paintedZens = withHeap ? heap : std::vector<GameInterface_Zen::PaintedZen>{};
                        zen->picture.Create(GameInterface_Zen::kPictureWidth, GameInterface_Zen::kPictureHeight);
                        zen->paintedCount = 0;
                        const size_t before = zen->paintedZens.size();
                        const float vx = (vector.x + 0.25f * push) * 0.5f, vy = vector.y - push;
                        ZenGloob flying(zen, vx, vy, size, 1, kind);
                        zen->zenInFlight = &flying;
                        const std::vector<Point> path = Fly(&flying);
                        const bool rested = flying.IsKilled();
                        zen->zenInFlight = nullptr;  // the zen lives on this stack, never in the game
                        ASSERT_TRUE(rested) << "never came to rest";
                        for (const Point& p : path)
                        {
                            EXPECT_GE(p.x, 0);
                            EXPECT_LE(p.x, 800);
                            EXPECT_GE(p.y, 0);
                            EXPECT_LT(p.y, 600);
                        }
                        // Painted once, where it rests, and its stamp shows in the picture.
                        ASSERT_EQ(zen->paintedZens.size(), before + 1);
                        const GameInterface_Zen::PaintedZen& painted = zen->paintedZens.back();
                        EXPECT_FLOAT_EQ(painted.x, flying.x);
                        EXPECT_FLOAT_EQ(painted.y, flying.y);
                        EXPECT_EQ(painted.kind, kind);
                        EXPECT_GE(painted.y, float(GameInterface_Zen::kPictureY));
                        int shown = 0;
                        for (int dy = -20; dy <= 20; dy++)
                            for (int dx = -28; dx <= 28; dx++)
                                shown += zen->picture.AlphaAt(int(painted.x) + dx,
                                                              int(painted.y) - GameInterface_Zen::kPictureY + dy) > 0;
                        EXPECT_GT(shown, 0);
                        EXPECT_EQ(zen->zenInFlight, nullptr);
                    }
}

TEST_F(ZenTest, AZenTouchingTheHeapRollsAwayFromItNeverFasterThanItWasThrown)
{
    StartZen();
    struct Case
    {
        const char* what;
        float heapX;         // the painted zen it touches, on the floor
        float startX;        // the falling zen, just above it
        float thrownVx;      // its launch speed
        float expectSpin;    // which way it turns
        bool movesRight;
    };
    const Case cases[] = {
        {"touching a zen on its left, it rolls right", 100, 130, -0.5f, 1.5f, true},
        {"touching a zen on its right, it rolls left", 160, 130, 0.5f, -1.5f, false},
        {"a slow throw limits the roll", 100, 130, 0.05f, 1.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zen->paintedZens = {{c.heapX, ZenGloob::kFloorY, 1, 1}};
        ZenGloob rolling(zen, c.thrownVx, 1, 20, 1, 1);
        rolling.x = c.startX;
        rolling.y = 547;
        rolling.Update();
        ASSERT_FALSE(rolling.IsKilled());
        EXPECT_FLOAT_EQ(rolling.spin, c.expectSpin);
        EXPECT_FLOAT_EQ(rolling.vy, 2);
        EXPECT_LE(std::fabs(rolling.vx), std::fabs(c.thrownVx) + 1e-6f);
        EXPECT_GT(std::fabs(rolling.vx), 0);
        EXPECT_EQ(rolling.vx > 0, c.movesRight);
        const std::vector<Point> path = Fly(&rolling);
        ASSERT_TRUE(rolling.IsKilled());
        for (size_t i = 1; i < path.size(); i++)
            EXPECT_LE(std::fabs(path[i].x - path[i - 1].x), std::fabs(c.thrownVx) + 1e-5f);
        EXPECT_EQ(rolling.x > c.startX, c.movesRight);
        EXPECT_GE(rolling.y, ZenGloob::kFloorY);
    }
}

TEST_F(ZenTest, TheWallsTurnAZenBackAboveTheBottleOnly)
{
    StartZen();
    // The right edge: put back at 799, thrown back, its fall starting over.
    ZenGloob right(zen, 3, -2, 20, 1, 1);
    right.x = 800;
    right.y = 200;
    right.Update();
    EXPECT_FLOAT_EQ(right.x, 799 - 3);
    EXPECT_FLOAT_EQ(right.vx, -3);
    EXPECT_FLOAT_EQ(right.vy, 0.25f);

    // The left edge above the bottle turns it back too.
    ZenGloob left(zen, -3, -2, 20, 1, 1);
    left.x = -1;
    left.y = 200;
    left.Update();
    EXPECT_FLOAT_EQ(left.x, 3);
    EXPECT_FLOAT_EQ(left.vx, 3);

    // Below it, a zen leaving on the left keeps falling and rests on the floor
    // off the screen; it counts, but nothing of it is painted.
    zen->paintedZens.clear();
    zen->picture.Create(GameInterface_Zen::kPictureWidth, GameInterface_Zen::kPictureHeight);
    ZenGloob away(zen, -3, 0, 20, 1, 1);
    away.x = -1;
    away.y = 400;
    Fly(&away);
    ASSERT_TRUE(away.IsKilled());
    EXPECT_LT(away.x, -30);
    EXPECT_GE(away.y, ZenGloob::kFloorY);
    ASSERT_EQ(zen->paintedZens.size(), 1u);
    for (int y = 0; y < GameInterface_Zen::kPictureHeight; y++)
        for (int x = 0; x < 40; x++) ASSERT_EQ(zen->picture.AlphaAt(x, y), 0);
}

// ---------------------------------------------------------------------------
// The bottle and the level-complete sequence

TEST_F(ZenTest, AFullBottleReleasesAZenThatFliesFromTheBottleToThePicture)
{
    StartZen();
    ASSERT_FLOAT_EQ(game->bottleCapacity, 100);
    game->PushUndo();
    game->bottleFill = 99;
    game->AddToBottle(1);
    ZenGloob* first = zen->zenInFlight;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(zen->levelUpZen, nullptr);
    EXPECT_FALSE(game->ShowsDialog());

    // Filling it again while the zen is still on its way: it waits nearly
    // full, and no second zen is thrown.
    game->bottleFill = 99;
    game->AddToBottle(1);
    EXPECT_FLOAT_EQ(game->bottleFill, game->bottleCapacity - 3);
    EXPECT_EQ(zen->zenInFlight, first);

    // The sequence lets it go: the bottle drained and grown by 3, the undo gone.
    ASSERT_TRUE(RunUntil([&] { return zen->zenLayer.Contains(first); }, 3000));
    EXPECT_FLOAT_EQ(game->bottleCapacity, 103);
    EXPECT_TRUE(game->undoStack.empty());
    EXPECT_FALSE(game->noBubbles);
    EXPECT_NEAR(first->x, ZenGloob::kStartX, 10);
    ASSERT_TRUE(RunUntil([&] { return zen->levelUpZen == nullptr && zen->zenInFlight == nullptr; }, 3000));
    EXPECT_EQ(zen->paintedZens.size(), 1u);
    EXPECT_EQ(zen->zensReleased, 1);

    // With the zen at rest, the next full bottle throws a new one.
    game->bottleFill = game->bottleCapacity - 1;
    game->AddToBottle(1);
    EXPECT_NE(zen->zenInFlight, nullptr);
}

TEST_F(ZenTest, TwoZensInARowNeverTakeTheSameLaunchVector)
{
    StartZen();
    auto vectorOf = [](float vx) {
        // Each vector's horizontal speed, with its push, has a range of its own.
        for (int i = 0; i < 3; i++)
        {
            float low = GameInterface_Zen::kLaunchVectors[i].x * 0.5f, high = low + 0.125f;
            if (vx >= low - 1e-5f && vx <= high + 1e-5f) return i;
        }
        return -1;
    };
    int previous = -1;
    for (int launch = 0; launch < 40; launch++)
    {
        game->bottleFill = game->bottleCapacity - 1;
        game->AddToBottle(1);
        ASSERT_NE(zen->zenInFlight, nullptr);
        int used = vectorOf(zen->zenInFlight->vx0);
        ASSERT_NE(used, -1);
        EXPECT_NE(used, previous) << "launch " << launch;
        previous = used;
        // The zen comes to rest at once; the sequence is dropped.
        delete zen->levelUpZen;
        zen->levelUpZen = nullptr;
        delete zen->zenInFlight;
        zen->zenInFlight = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Glow, tubes and charms

TEST_F(ZenTest, EveryFifthZenFillsATubeAndTheGlowAfterFiveFullTubesEarnsACharm)
{
    struct Case
    {
        int zens;
        int tubeIndex;       // tubes standing full
        int charms;
        size_t inPicture;    // zens still in the picture
        int backdropSteps;   // glows so far
    };
    const Case cases[] = {
        {4, 0, 0, 4, 0}, {5, 1, 0, 0, 1}, {25, 5, 0, 0, 5}, {26, 5, 0, 1, 5}, {30, 0, 1, 0, 6}, {31, 0, 1, 1, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.zens << " zens");
        StartZen();
        const int firstBackdrop = game->backdropIndex;
        PaintAndSettle(c.zens);
        EXPECT_EQ(zen->tubeIndex, c.tubeIndex);
        EXPECT_EQ(zen->charmCount, c.charms);
        EXPECT_EQ(zen->paintedZens.size(), c.inPicture);
        EXPECT_EQ(zen->paintedCount, int(c.inPicture));
        EXPECT_EQ(game->backdropIndex, (firstBackdrop + c.backdropSteps) % 9);
        for (int k = 0; k < GameInterface_Zen::kTubeCount; k++)
        {
            const bool full = k < c.tubeIndex;
            EXPECT_FLOAT_EQ(zen->tubes[k].Top(), full ? 0.0f : 600.0f) << "tube " << k;
            EXPECT_FLOAT_EQ(zen->tubes[k].Opacity(), full ? 1.0f : 0.0f) << "tube " << k;
        }
        // A picture that glowed is cleared, pixels and all.
        if (c.inPicture == 0)
        {
            for (int y = 0; y < GameInterface_Zen::kPictureHeight; y += 4)
                for (int x = 0; x < GameInterface_Zen::kPictureWidth; x += 4) ASSERT_EQ(zen->picture.AlphaAt(x, y), 0);
        }
        app.reset();
    }
}

TEST_F(ZenTest, CharmSlotsShowPlainGoldAndRainbowCharmsByTheCountEarned)
{
    // 0 none, 1 plain, 2 gold, 3 rainbow, per slot 0..5.
    const std::pair<int, std::array<int, 6>> cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},  {1, {1, 0, 0, 0, 0, 0}},  {5, {1, 1, 1, 1, 1, 0}},  {6, {1, 1, 1, 1, 1, 1}},
        {7, {2, 1, 1, 1, 1, 1}},  {11, {2, 2, 2, 2, 2, 1}}, {12, {2, 2, 2, 2, 2, 2}}, {13, {3, 2, 2, 2, 2, 2}},
        {17, {3, 3, 3, 3, 3, 2}}, {18, {3, 3, 3, 3, 3, 3}}, {40, {3, 3, 3, 3, 3, 3}},
    };
    for (const auto& [count, tiers] : cases)
        for (int slot = 0; slot < 6; slot++)
            EXPECT_EQ(GameInterface_Zen::CharmTier(slot, count), tiers[size_t(slot)]) << count << " charms, slot " << slot;
}

TEST_F(ZenTest, AnArrivingCharmFliesToTheNextSlotAboveTheBoard)
{
    StartZen();
    zen->charmCount = 7;
    // All five tubes full and the glow comes once more.
    for (int k = 0; k < GameInterface_Zen::kTubeCount; k++)
    {
        zen->tubes[k].corner[0].y = zen->tubes[k].corner[1].y = 0;
        for (Color& c : zen->tubes[k].colour) c.a = 1;
    }
    zen->tubeIndex = 5;
    PaintAndSettle(4);
    zen->PaintZen(400, ZenGloob::kFloorY, 1, 0, nullptr);
    ASSERT_TRUE(RunUntil([&] { return zen->charmFlight.active; }, 2000));
    const Point slot = zen->CharmSlot(7);
    EXPECT_FLOAT_EQ(slot.x, board->rect.x + 40 + 80 * 1);
    EXPECT_FLOAT_EQ(slot.y, board->rect.y - 25);
    EXPECT_EQ(zen->charmFlight.slot, slot);
    // It starts off the screen, below it or left of it.
    const Point start = zen->charmFlight.start;
    EXPECT_TRUE((start.y == 650 && start.x >= 0 && start.x < 800) || (start.x == -100 && start.y >= 300 && start.y < 600));
    // On its way it stays near the curve between its start and its slot.
    const Point now = zen->charmFlight.At();
    EXPECT_LT(std::hypot(now.x - start.x, now.y - start.y), 60);
    EXPECT_EQ(zen->tubeIndex, 0);
    ASSERT_TRUE(RunUntil([&] { return !zen->charmFlight.active; }, 500));
    EXPECT_EQ(zen->charmCount, 8);
    EXPECT_EQ(zen->ZenCounter(), 8);
}

// ---------------------------------------------------------------------------
// Saved games

TEST_F(ZenTest, AZenGameSavedMidPlayComesBackFieldByField)
{
    StartZen();
    zen->paintedZens = {{60, 570, 1, 1}, {120, 566.5f, 0, 1}, {180, 571.25f, 1, 1}};
    for (int x = 40; x < 200; x++) zen->picture.SetPixel(x, 220, 0x80FF2040u + uint32_t(x));
    zen->picture.SetPixel(799, 255, 0xFF00FF00u);
    zen->paintedCount = 3;
    zen->glowRising = true;
    zen->pictureGlow = 0.6f;
    zen->tubeIndex = 2;
    zen->tubeFilling = true;
    for (int k = 0; k < 3; k++)
    {
        const float top = k < 2 ? 0.0f : 312.0f, opacity = k < 2 ? 1.0f : 0.44f;
        zen->tubes[k].corner[0].y = zen->tubes[k].corner[1].y = top;
        for (Color& c : zen->tubes[k].colour) c.a = opacity;
    }
    zen->charmCount = 13;
    game->backdropIndex = (4 + 6 * 13 + 3) % 9;
    game->bottleFill = 42;
    game->bottleCapacity = 139;
    Layout({"012345", "123456", "234567", "345670", "456701", "567012"});
    const auto grid = Grid();
    const Image picture = zen->picture;
    GameInterface_Zen::Tube tubes[GameInterface_Zen::kTubeCount];
    std::copy(zen->tubes, zen->tubes + GameInterface_Zen::kTubeCount, tubes);

    ASSERT_TRUE(game->SaveGame());
    const std::string path = PlayerFile(GameInterface::SaveFileName(GameMode::Zen));
    ASSERT_TRUE(MainMenu::SavedGameUsable(path));
    Continue();

    EXPECT_EQ(Grid(), grid);
    EXPECT_FLOAT_EQ(game->bottleFill, 42);
    EXPECT_FLOAT_EQ(game->bottleCapacity, 139);
    EXPECT_EQ(zen->paintedZens, (std::vector<GameInterface_Zen::PaintedZen>{
                                    {60, 570, 1, 1}, {120, 566.5f, 0, 1}, {180, 571.25f, 1, 1}}));
    ASSERT_EQ(zen->picture.Width(), picture.Width());
    ASSERT_EQ(zen->picture.Height(), picture.Height());
    EXPECT_EQ(std::memcmp(zen->picture.Pixels(), picture.Pixels(), size_t(picture.Width() * picture.Height()) * 4), 0);
    EXPECT_EQ(zen->paintedCount, 3);
    EXPECT_TRUE(zen->glowRising);
    EXPECT_FALSE(zen->glowFalling);
    EXPECT_FLOAT_EQ(zen->pictureGlow, 0.6f);
    for (int k = 0; k < GameInterface_Zen::kTubeCount; k++)
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(zen->tubes[k].colour[i], tubes[k].colour[i]) << "tube " << k << " corner " << i;
            EXPECT_EQ(zen->tubes[k].corner[i], tubes[k].corner[i]) << "tube " << k << " corner " << i;
        }
    EXPECT_EQ(zen->tubeIndex, 2);
    EXPECT_TRUE(zen->tubeFilling);
    EXPECT_FALSE(zen->tubesDraining);
    EXPECT_EQ(zen->charmCount, 13);
    // The backdrop is where 13 charms and the glow of the third tube left it.
    EXPECT_EQ(game->backdropIndex, (4 + 6 * 13 + 3) % 9);

    // Play goes on from there: the glow peaks and the third tube fills.
    ASSERT_TRUE(RunUntil([&] { return zen->tubeIndex == 3; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return !zen->glowFalling; }, 3000));
    EXPECT_TRUE(zen->paintedZens.empty());
}

TEST_F(ZenTest, NothingEarnedIsLostWhenAZenGameIsSavedOnItsWay)
{
    StartZen();
    // A full bottle whose sequence has not let its zen go yet, and a charm
    // still flying to its slot.
    zen->charmCount = 2;
    game->bottleFill = game->bottleCapacity - 1;
    game->AddToBottle(1);
    ASSERT_NE(zen->levelUpZen, nullptr);
    zen->charmFlight.active = true;
    zen->charmFlight.position = 0.5f;
    ASSERT_TRUE(game->SaveGame());
    EXPECT_EQ(zen->zenInFlight, nullptr);

    Continue();
    EXPECT_EQ(zen->paintedZens.size(), 1u);
    EXPECT_EQ(zen->paintedCount, 1);
    EXPECT_EQ(zen->charmCount, 3);
    EXPECT_FLOAT_EQ(game->bottleCapacity, 103);
    EXPECT_LT(game->bottleFill, game->bottleCapacity);
}

TEST_F(ZenTest, EveryCutAndEveryBrokenFieldOfTheZenTailIsRefusedWithoutTouchingTheGame)
{
    StartZen();
    zen->paintedZens = {{60, 570, 1, 1}, {120, 566, 0, 1}};
    for (int x = 10; x < 30; x++) zen->picture.SetPixel(x, 200, 0xFF102030u);
    zen->paintedCount = 2;
    zen->tubeIndex = 1;
    zen->charmCount = 4;
    const std::vector<uint8_t> record = Record();
    ASSERT_TRUE(Accepts(record));

    // Where the tail's fields lie: the zens, the picture, then the rest.
    IOBuffer pictureBytes;
    zen->picture.Serialize(pictureBytes);
    const size_t zensAt = kTailAt + 4, pictureAt = zensAt + 2 * 16;
    const size_t countAt = pictureAt + size_t(pictureBytes.Size()), glowAt = countAt + 6, tubesAt = countAt + 10;
    const size_t indexAt = tubesAt + 5 * 4 * 24, fillingAt = indexAt + 4, drainingAt = indexAt + 5,
                 charmsAt = indexAt + 6, boardAt = indexAt + 10;
    ASSERT_EQ(record[pictureAt + 8], 0);  // the first run is transparent

    const float nan = std::nanf("");
    struct Damage
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const Damage damages[] = {
        {"negative number of zens", [](auto& b) { PutInt(b, kTailAt, -1); }},
        {"more zens than a picture holds", [](auto& b) { PutInt(b, kTailAt, 100000); }},
        {"a zen far off the screen", [&](auto& b) { PutFloat(b, zensAt, 1.0e7f); }},
        {"a zen's height not a number", [&](auto& b) { PutFloat(b, zensAt + 4, nan); }},
        {"a zen of kind 2", [&](auto& b) { PutInt(b, zensAt + 8, 2); }},
        {"a zen of scale 0", [&](auto& b) { PutFloat(b, zensAt + 12, 0); }},
        {"a picture of another width", [&](auto& b) { PutInt(b, pictureAt, 640); }},
        {"a picture of another height", [&](auto& b) { PutInt(b, pictureAt + 4, 300); }},
        {"a run of an unknown kind", [&](auto& b) { PutInt(b, pictureAt + 8, 7); }},
        {"a run past the picture", [&](auto& b) { PutInt(b, pictureAt + 12, 800 * 256 + 1); }},
        {"an empty run", [&](auto& b) { PutInt(b, pictureAt + 12, 0); }},
        {"runs that end early", [&](auto& b) { PutInt(b, countAt - 4, 1); }},
        {"painted count 5", [&](auto& b) { PutInt(b, countAt, 5); }},
        {"glow flag not 0 or 1", [&](auto& b) { b[countAt + 4] = 3; }},
        {"glow rising and falling at once", [&](auto& b) { b[countAt + 4] = b[countAt + 5] = 1; }},
        {"glow past its peak", [&](auto& b) { PutFloat(b, glowAt, 2); }},
        {"glow not a number", [&](auto& b) { PutFloat(b, glowAt, nan); }},
        {"a tube colour over 1", [&](auto& b) { PutFloat(b, tubesAt + 24 * 6, 1.5f); }},
        {"a tube opacity negative", [&](auto& b) { PutFloat(b, tubesAt + 12, -0.1f); }},
        {"a tube corner above the screen", [&](auto& b) { PutFloat(b, tubesAt + 20, -1); }},
        {"a tube corner right of the screen", [&](auto& b) { PutFloat(b, tubesAt + 16, 801); }},
        {"tube index 6", [&](auto& b) { PutInt(b, indexAt, 6); }},
        {"filling a sixth tube", [&](auto& b) {
             PutInt(b, indexAt, 5);
             b[fillingAt] = 1;
         }},
        {"filling and draining at once", [&](auto& b) { b[fillingAt] = b[drainingAt] = 1; }},
        {"draining flag not 0 or 1", [&](auto& b) { b[drainingAt] = 2; }},
        {"negative charms", [&](auto& b) { PutInt(b, charmsAt, -1); }},
    };
    const std::vector<GameInterface_Zen::PaintedZen> painted = zen->paintedZens;
    const Image picture = zen->picture;
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bytes = record;
        damage.apply(bytes);
        EXPECT_FALSE(Accepts(bytes)) << damage.what;
    }
    for (size_t length = kTailAt; length < boardAt; length++)
    {
        std::vector<uint8_t> cut(record.begin(), record.begin() + long(length));
        EXPECT_FALSE(Accepts(cut)) << "cut at " << length;
    }
    // None of it reached the game.
    EXPECT_EQ(zen->paintedZens, painted);
    EXPECT_EQ(std::memcmp(zen->picture.Pixels(), picture.Pixels(), size_t(picture.Width() * picture.Height()) * 4), 0);
    EXPECT_EQ(zen->paintedCount, 2);
    EXPECT_EQ(zen->tubeIndex, 1);
    EXPECT_EQ(zen->charmCount, 4);
}

TEST_F(ZenTest, ABoardWithoutMovesIsShuffledForFreeAndTheGameGoesOn)
{
    StartZen();
    const int scrambles = game->scrambles;
    for (int time = 0; time < 3; time++)
    {
        SCOPED_TRACE(time);
        game->ShowNoMoves();
        ASSERT_TRUE(RunUntil([&] { return board->scrambler != nullptr; }, 50));
        EXPECT_EQ(game->noMoves, nullptr);
        ASSERT_TRUE(RunUntil([&] { return board->scrambler == nullptr && !board->IsFalling(); }, 3000));
        Settle();
        EXPECT_EQ(game->gameOver, nullptr);
        EXPECT_EQ(game->scrambles, scrambles);
        EXPECT_TRUE(board->FindMove(true).Valid());
    }
}

TEST_F(ZenTest, ABoardThatRanOutOfMovesAsTheBottleFilledIsStillShuffled)
{
    StartZen();
    Layout(kNoMove);
    ASSERT_FALSE(board->FindMove(true).Valid());
    // The last eye is on its way to a bottle one short of full: the panel
    // waits for the level that ends elsewhere with a new board.
    game->bottleFill = game->bottleCapacity - 1;
    game->effects.Add(new Animator_EscapingEye(game, 500, 300, nullptr, 1));
    game->ShowNoMoves();
    ASSERT_EQ(game->noMoves, nullptr);
    // Zen keeps its board: the zen comes, and the board is shuffled all the same.
    ASSERT_TRUE(RunUntil([&] { return board->scrambler != nullptr; }, 3000));
    EXPECT_NE(zen->zenInFlight, nullptr);
    ASSERT_TRUE(RunUntil([&] { return board->scrambler == nullptr && !board->IsFalling(); }, 3000));
    Settle();
    EXPECT_TRUE(board->FindMove(true).Valid());
}
