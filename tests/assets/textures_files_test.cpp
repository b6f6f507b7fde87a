// The generated texture files against the manifest: every name present once
// whatever its letter case, decodable 8-bit PNGs of the listed size, whole
// frames, and the sizes that the game's screen layout depends on.

#include "textures_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>
#include <set>

using namespace texture_test;

// Checks the manifest table itself. The count is exact, so lines that Manifest skips for missing
// fields also make this fail.
TEST(TextureManifest, ListsEveryTextureOnceWithWholeFrames)
{
    const auto& entries = Manifest();
    ASSERT_EQ(entries.size(), 235u) << "cannot read " << GLOOB_TEXTURE_MANIFEST << " or it lost entries";
    std::set<std::string> keys;
    int optional = 0;
    for (const Entry& e : entries)
    {
        // Keys ignore case and slash direction, so "Textures\\Star" and "textures\\star" count as
        // the same entry.
        EXPECT_TRUE(keys.insert(Key(e.name)).second) << e.name << " is listed twice";
        EXPECT_EQ(e.width % e.frames, 0) << e.name;
        optional += e.optional;
    }
    // Exactly one entry may be absent from the tree, and it must be the custom cursors.
    EXPECT_EQ(optional, 1);
    EXPECT_TRUE(Find("Textures\\customcursors") && Find("Textures\\customcursors")->optional);
}

TEST(TextureFiles, EveryNameExistsExactlyOnceIgnoringCase)
{
    // ImageFiles gathers .png, .gif and .jpg files under one key, so a menu.png next to a
    // menu.gif, or two spellings differing in case, give a count of 2.
    const auto& files = ImageFiles();
    for (const Entry& e : Manifest())
    {
        auto it = files.find(Key(e.name));
        const size_t count = it == files.end() ? 0 : it->second.size();
        // An optional texture may be absent (0) or present once; every other texture must be
        // present exactly once.
        if (e.optional)
            EXPECT_LE(count, 1u) << e.name;
        else
            EXPECT_EQ(count, 1u) << e.name << " must be written exactly once";
    }
}

TEST(TextureFiles, NoTwoPathsDifferOnlyInLetterCase)
{
    std::set<std::string> seen;
    // TreeEntries holds folders as well as files, so two folders differing only in case fail here
    // too. The check for an empty tree keeps the loop from passing with nothing to check.
    const auto& tree = TreeEntries();
    ASSERT_FALSE(tree.empty()) << "no texture tree below " << ProgramDir();
    for (const std::string& rel : tree)
        EXPECT_TRUE(seen.insert(Lower(rel)).second) << rel << " clashes with another path on a case-blind system";
}

TEST(TextureFiles, EveryImageIsAnEightBitPngOfTheListedSize)
{
    for (const Entry& e : Manifest())
    {
        // An optional texture that was not written is skipped instead of failing to load.
        if (e.optional && !ImageFiles().count(Key(e.name)))
            continue;
        SCOPED_TRACE(e.name);
        const Image img = LoadTexture(e.name);
        ASSERT_TRUE(img.ok);
        // bitDepth and colorType describe the stored file, read before LoadPng's transforms, so a
        // palette or grey PNG fails here even though it decodes to RGBA.
        EXPECT_EQ(img.bitDepth, 8);
        EXPECT_TRUE(img.colorType == PNG_COLOR_TYPE_RGB_ALPHA || img.colorType == PNG_COLOR_TYPE_RGB);
        EXPECT_FALSE(img.hasTime) << "a time stamp makes two builds differ";
        EXPECT_EQ(img.width, e.width);
        EXPECT_EQ(img.height, e.height);
        EXPECT_EQ(img.width % e.frames, 0);
        // Each frame, and the strip's height, must stay within 1024 pixels.
        EXPECT_LE(img.width / e.frames, 1024);
        EXPECT_LE(img.height, 1024);
    }
}

TEST(TextureFiles, NothingButManifestTexturesInTheTree)
{
    // Every indexed key, whatever its extension, must name a manifest entry. Find ignores case, so
    // the lower-case index key matches.
    for (const auto& [key, paths] : ImageFiles())
        EXPECT_NE(Find(key), nullptr) << paths.front() << " is not in the manifest";
}

// A language's pictures stand in for manifest textures, at the listed size,
// and only pictures with words have them.
TEST(TextureFiles, LanguagePicturesStandInForListedTexturesOfTheirSize)
{
    // Keys here are the English texture paths, so Find maps each language picture to the entry it
    // stands in for.
    const auto& pictures = LanguageImageFiles();
    EXPECT_FALSE(pictures.empty()) << "no picture was painted for a language";
    for (const auto& [key, paths] : pictures)
    {
        const Entry* e = Find(key);
        ASSERT_NE(e, nullptr) << paths.front() << " stands for no texture of the manifest";
        // Textures of the gloobs and faces kits must have no language versions.
        EXPECT_NE(e->kit, "gloobs") << paths.front();
        EXPECT_NE(e->kit, "faces") << paths.front();
        for (const std::string& path : paths)
        {
            SCOPED_TRACE(path);
            // Loaded by path, because LoadTexture looks only at the English files.
            const Image img = LoadPng((std::filesystem::path(ProgramDir()) / path).string());
            ASSERT_TRUE(img.ok);
            EXPECT_EQ(img.width, e->width);
            EXPECT_EQ(img.height, e->height);
        }
    }
}

// Sizes the game's layout fixes (hit areas, screen positions, frame layouts),
// kept here apart from the manifest so that a wrong edit there is caught.
struct FixedSize
{
    const char* name;
    int frames;
    // Checked as frameWidth * frames against the entry's full strip width.
    int frameWidth;  // 0: not fixed
    int height;      // 0: not fixed
    int maxHeight;   // 0: no limit
};

// Pins the manifest's sizes to the game's layout; the size test above pins the files to the
// manifest, so together they fix the images' sizes.
TEST(TextureFiles, LayoutSizesMatchTheGame)
{
    const FixedSize fixed[] = {
        {"Textures\\border", 1, 532, 536, 0},
        {"Textures\\Gloob-Base", 60, 80, 80, 0},
        {"Textures\\Gloob-Hilite", 60, 80, 80, 0},
        {"textures\\rainbowgloob", 60, 80, 80, 0},
        {"Textures\\GloobHuge-Base", 30, 160, 160, 0},
        {"Textures\\GloobHuge-Hilite", 30, 160, 160, 0},
        {"Textures\\eyes", 4, 80, 80, 0},
        {"Textures\\pupils", 6, 0, 0, 0},
        {"Textures\\ColorblindSymbols", 7, 0, 0, 0},
        {"Textures\\levelfont_color", 10, 0, 0, 45},
        {"Textures\\levelfont_outline", 10, 0, 0, 45},
        {"Textures\\MainMenuButton", 3, 113, 49, 0},
        {"Textures\\HintButton", 3, 80, 80, 0},
        {"Textures\\YesButton", 3, 68, 74, 0},
        {"Textures\\NoButton", 3, 68, 72, 0},
        {"Textures\\OKButton", 3, 70, 74, 0},
        {"Textures\\Profiles_Accept", 3, 108, 41, 0},
        {"Textures\\Profiles_Delete", 3, 108, 41, 0},
        {"Textures\\Profiles_Cancel", 3, 108, 41, 0},
        {"Textures\\Profiles_New", 3, 108, 41, 0},
        {"Textures\\Options_Update", 3, 108, 41, 0},
        {"Textures\\Options_Help", 3, 108, 41, 0},
        {"Textures\\Options_Credits", 3, 108, 41, 0},
        {"Textures\\Options_Done", 3, 213, 41, 0},
        {"Textures\\GM_ReturnToGame", 3, 267, 60, 0},
        {"Textures\\GM_Options", 3, 267, 60, 0},
        {"Textures\\GM_MainMenu", 3, 267, 60, 0},
        {"Textures\\QuitButton", 3, 117, 0, 0},
        {"Textures\\OptionsButton", 3, 117, 0, 0},
        {"Textures\\TrophyRoomButton", 3, 81, 0, 88},
        {"Textures\\HighScoresButton", 3, 81, 0, 88},
        {"Textures\\GameButton", 3, 200, 0, 176},
        {"Textures\\bonus\\secretbutton", 3, 62, 0, 63},
        {"Textures\\CasualButton", 3, 106, 106, 0},
        {"Textures\\ExpertButton", 3, 106, 106, 0},
        {"Textures\\mindbendermini", 3, 40, 40, 0},
        {"Textures\\mindbendermini_select", 1, 40, 40, 0},
        {"Textures\\ScrollUp", 3, 40, 30, 0},
        {"Textures\\ScrollDown", 3, 40, 30, 0},
        {"Textures\\OptionCheckbox", 2, 28, 28, 0},
        {"Textures\\ChangeProfile", 1, 130, 42, 0},
        {"Textures\\LevelupDoors", 2, 496, 254, 0},
        {"Textures\\Title_Gloob", 1, 658, 262, 0},
        {"Textures\\GloobOutline", 1, 658, 262, 0},
        {"Textures\\TitleScreen_Play", 1, 186, 96, 0},
        {"Textures\\customcursors", 5, 64, 64, 0},
        {"Textures\\cursors", 2, 64, 64, 0},
        {"Textures\\Title", 1, 800, 600, 0},
        {"Textures\\MainMenuBackground", 1, 800, 600, 0},
        {"Textures\\HighScoreScreenBottom", 1, 800, 600, 0},
        {"Textures\\HighScoreScreenTop", 1, 800, 600, 0},
        {"Textures\\TrophyRoomBG", 1, 800, 600, 0},
        {"Textures\\howtoplaybg", 1, 800, 600, 0},
        {"Textures\\demoborder", 1, 800, 600, 0},
        {"Textures\\Backdrops\\bkg1", 1, 800, 600, 0},
        {"Textures\\Backdrops\\bkg9", 1, 800, 600, 0},
        {"Textures\\trophies\\trophy-strip", 26, 0, 0, 0},
        {"Textures\\zens\\charms", 6, 0, 0, 0},
        {"Textures\\bonus\\BeGloobs", 8, 80, 80, 0},
        {"Textures\\MiniGloobs", 8, 18, 18, 0},
    };
    for (const FixedSize& f : fixed)
    {
        SCOPED_TRACE(f.name);
        const Entry* e = Find(f.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->frames, f.frames);
        // Fields left at 0 are not checked.
        if (f.frameWidth)
        {
            // For example, MainMenuButton must be 3 * 113 = 339 pixels wide in total.
            EXPECT_EQ(e->width, f.frameWidth * f.frames);
        }
        if (f.height)
        {
            EXPECT_EQ(e->height, f.height);
        }
        if (f.maxHeight)
        {
            // A height bound only: GameButton may be at most 176 pixels high.
            EXPECT_LE(e->height, f.maxHeight);
        }
    }
    // The two transition stars are drawn with one size.
    const Entry* s1 = Find("Textures\\TransitionStar1");
    // The two stars must match each other's size, though neither size is fixed here.
    const Entry* s2 = Find("Textures\\TransitionStar2");
    ASSERT_TRUE(s1 && s2);
    EXPECT_EQ(s1->width, s2->width);
    EXPECT_EQ(s1->height, s2->height);
}
