// The screens' layout against the generated art: headings inside their
// plates, the enlarged dialog panel inside the window, the puzzle mode's side
// panel clear of the board frame, and the trophies of the trophy room apart
// from each other and the room's edges, each on the shelf its background
// paints. The pictures are read from the program folder's kit.
#include "TestSupport.h"

#include "core/Trophies.h"
#include "dialogs/DialogLook.h"
#include "modes/GameInterface_Mindbender.h"
#include "render/Image.h"
#include "screens/MainMenu.h"
#include "screens/TrophyRoom.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A picture of the kit by its file name below Textures/.
Image Picture(const std::string& name)
{
    const char* program = std::getenv("GLOOB_PROGRAM_DIR");
    Image image;
    if (program) image.LoadFile(std::string(program) + "/Textures/" + name + ".png");
    return image;
}

// The box of the pixels at least a quarter opaque inside a region of the picture.
struct Ink
{
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    bool Empty() const { return right < left; }
};

Ink InkOf(const Image& image, int x0, int y0, int w, int h)
{
    Ink ink;
    ink.left = x0 + w;
    ink.top = y0 + h;
    ink.right = ink.bottom = -1;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            if (image.AlphaAt(x, y) >= 64)
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

struct Box
{
    float left, top, right, bottom;
    bool Overlaps(const Box& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The red and blue of a picture's pixel, 0..255.
int Red(uint32_t p)
{
    return int((p >> 16) & 0xFF);
}
int Blue(uint32_t p)
{
    return int(p & 0xFF);
}
} // namespace

class ScreenLayoutTest : public HeadlessTest
{
  protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        if (!std::getenv("GLOOB_PROGRAM_DIR")) GTEST_SKIP() << "no program folder with the kit";
    }
};

// "WELCOME!" and "WELCOME BACK!" over the main menu's welcome plate stay
// inside the plate's gold trim, whose rounded corners come in at their height.
TEST_F(ScreenLayoutTest, TheWelcomeHeadingsFitTheirPlate)
{
    for (const char* name : {"mainmenuwelcome", "mainmenuwelcomeback"})
    {
        SCOPED_TRACE(name);
        Image heading = Picture(name);
        ASSERT_FALSE(heading.IsEmpty());
        Ink ink = InkOf(heading, 0, 0, heading.Width(), heading.Height());
        ASSERT_FALSE(ink.Empty());
        const float left = MainMenu::kWelcomeX - float(heading.Width()) / 2;
        EXPECT_GE(left + float(ink.left), MainMenu::kHeadingRoomLeft);
        EXPECT_LE(left + float(ink.right), MainMenu::kHeadingRoomRight);
    }
}

// The options and the credits draw the dialog panel enlarged: its top, with
// the fur of the gloobs peeking over it, keeps a margin below the window's
// top, and its bottom stays inside the window.
TEST_F(ScreenLayoutTest, TheEnlargedPanelAndItsGloobsShowWhole)
{
    Image panel = Picture("DialogBox");
    ASSERT_FALSE(panel.IsEmpty());
    ASSERT_EQ(float(panel.Height()), DialogLook::PanelHeight(nullptr))
        << "the panel's height without its art";
    Ink ink = InkOf(panel, 0, 0, panel.Width(), panel.Height());
    constexpr float kScale = 1.25f;
    const float height = float(panel.Height());
    const float centre = 30 + height / 2 + DialogLook::EnlargedPanelLift(nullptr, kScale);
    const float top = centre + (float(ink.top) - height / 2) * kScale;
    const float bottom = centre + (float(ink.bottom + 1) - height / 2) * kScale;
    EXPECT_GE(top, 8.0f);
    EXPECT_LE(bottom, 600.0f);
}

// The puzzle mode's side panel, its buttons, the line under them and the
// word over a solved puzzle lie inside the window and left of the board frame.
TEST_F(ScreenLayoutTest, ThePuzzlePanelStaysClearOfTheBoardFrame)
{
    using Mode = GameInterface_Mindbender;
    constexpr float kBoardX = 255;
    const float frameLeft = kBoardX - Mode::kFrameWidth;
    EXPECT_LT(Mode::kPanelRight, frameLeft);

    Image panel = Picture("mindbendergadget");
    ASSERT_FALSE(panel.IsEmpty());
    Ink ink = InkOf(panel, 0, 0, panel.Width(), panel.Height());
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(float(ink.right), Mode::kPanelRight) << "the panel's picture runs under the frame";

    Image matched = Picture("matched");
    ASSERT_FALSE(matched.IsEmpty());
    Ink word = InkOf(matched, 0, 0, matched.Width(), matched.Height());
    const float largest = Mode::kMatchedScale * (1 + Mode::kMatchedPulse);
    const float half = float(matched.Width()) / 2;
    EXPECT_GE(Mode::kPanelCentreX + (float(word.left) - half) * largest, 0.0f);
    EXPECT_LE(Mode::kPanelCentreX + (float(word.right + 1) - half) * largest, frameLeft - 4);
}

// The trophies at their places, drawn at the room's scale (and grown while
// pointed at), overlap neither each other nor the room's edges; each stands
// on the shelf that the room's background paints under it.
TEST_F(ScreenLayoutTest, TrophiesStandApartOnTheirShelves)
{
    Image strip = Picture("trophies/trophy-strip");
    Image room = Picture("TrophyRoomBG");
    ASSERT_FALSE(strip.IsEmpty());
    ASSERT_FALSE(room.IsEmpty());
    const int frame = TrophyRoom::kFrameSize;
    ASSERT_EQ(strip.Width(), frame * Trophies::kCount);
    const float scale = TrophyRoom::kShelfScale * TrophyRoom::kHoverScale;
    std::vector<Box> boxes;
    for (int n = 1; n <= Trophies::kCount; n++)
    {
        SCOPED_TRACE(testing::Message() << "trophy " << n);
        Ink ink = InkOf(strip, (n - 1) * frame, 0, frame, frame);
        ASSERT_FALSE(ink.Empty());
        const Point centre = TrophyRoom::PlaceCentre(n);
        const float half = frame / 2.0f;
        Box box{centre.x + (float(ink.left - (n - 1) * frame) - half) * scale,
                centre.y + (float(ink.top) - half) * scale,
                centre.x + (float(ink.right + 1 - (n - 1) * frame) - half) * scale,
                centre.y + (float(ink.bottom + 1) - half) * scale};
        EXPECT_GE(box.left, 0.0f);
        EXPECT_LE(box.right, 800.0f);
        // Below the sign at the top and above the wainscot with the caption.
        EXPECT_GE(box.top, 40.0f);
        EXPECT_LE(box.bottom, 516.0f);
        boxes.push_back(box);
        // The shelf: wood (red well over blue) just under the trophy's foot,
        // where the wall around it is plum (blue over red).
        const int footX = int(centre.x), shelfY = int(centre.y + half * TrophyRoom::kShelfScale) + 2;
        const uint32_t shelf = room.PixelAt(footX, shelfY);
        EXPECT_GT(Red(shelf), Blue(shelf) + 40) << "no shelf under the trophy at " << footX << ", " << shelfY;
    }
    for (size_t a = 0; a < boxes.size(); a++)
        for (size_t b = a + 1; b < boxes.size(); b++)
            EXPECT_FALSE(boxes[a].Overlaps(boxes[b]))
                << "trophies " << a + 1 << " and " << b + 1 << " overlap";
}
