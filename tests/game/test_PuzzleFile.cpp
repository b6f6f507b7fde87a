// The real puzzle file and fonts of the asset kit: every one of the hundred
// puzzles is shuffled, solved back through real drags and seen solved; every
// line of the credits fits the credits window.
#include "base/Translation.h"
#include "PuzzleSupport.h"

#include "dialogs/CreditsDialog.h"
#include "render/Font.h"
#include "modes/TrophyAward.h"

#include <algorithm>

#include <cstdlib>

namespace
{

std::string ProgramFolder()
{
    const char* program = std::getenv("GLOOB_PROGRAM_DIR");
    return program ? program : "";
}

}  // namespace

TEST_F(PuzzleTest, EveryPuzzleOfTheGameIsShuffledAndCanBeSolvedBack)
{
    const std::string text = ReadFileText(ProgramFolder() + "/data/mindbenders.txt");
    ASSERT_FALSE(text.empty()) << "no puzzle file in " << ProgramFolder();
    StartPuzzles(text);
    // Trophies for finishing levels 1 to 10 and all twenty come on the way:
    // each award is clicked away, and the trophy room shown after it is left.
    std::vector<int> awarded;
    Respond([&] {
        for (int i = app->gadgets.Count() - 1; i >= 0; i--)
            if (auto* award = dynamic_cast<TrophyAward*>(app->gadgets.GetGadget(i)))
            {
                if (awarded.empty() || awarded.back() != award->Trophy()) awarded.push_back(award->Trophy());
                if (award->WaitingForClick()) QueueClick(400, 300);
                return;
            }
        if (app->screens.trophyRoom && !app->screens.InTransition()) app->screens.StartTransition(ScreenOperation::BackToGame);
    });
    auto backInGame = [&] {
        return RunUntil([&] { return app->gadgets.Contains(game) && !app->screens.trophyRoom && !app->screens.InTransition(); });
    };
    for (int n = 0; n < Puzzles::kPuzzles; n++)
    {
        SCOPED_TRACE("puzzle " + std::to_string(n + 1));
        int level = n / 5 + 1, button = n % 5;
        Puzzles::Puzzle puzzle;
        ASSERT_TRUE(Puzzles::ParsePuzzleLine(screen->lines[size_t(n)], puzzle));
        if (game->level != level)
        {
            screen->maxUnlocked = std::max(screen->maxUnlocked, level);
            screen->SetMindbenderLevel(level);
        }
        screen->SelectPuzzle(button, false);
        ASSERT_FALSE(puzzleBoard->solved);
        EXPECT_GT(Mismatches(), 0) << "the shuffle left the picture as it was";
        std::string why;
        ASSERT_TRUE(SolveByDrags(&why)) << why;
        EXPECT_EQ(Mismatches(), 0);
        EXPECT_TRUE(puzzleBoard->solved);
        EXPECT_TRUE(screen->IsSolvedAt(level, button));
        // Play goes on until any award and the trophy room are out of the way.
        Step(3);
        ASSERT_TRUE(backInGame());
        EXPECT_EQ(Mismatches(), 0) << "the finished picture changed after a trophy";
    }
    EXPECT_NE(std::find(awarded.begin(), awarded.end(), 22), awarded.end());
    EXPECT_NE(std::find(awarded.begin(), awarded.end(), 24), awarded.end());
    for (int level = 1; level <= Puzzles::kLevels; level++) EXPECT_EQ(screen->SolvedCount(level), 5);
    EXPECT_EQ(screen->maxUnlocked, Puzzles::kLevels + 1);
}

TEST_F(PuzzleTest, EveryCreditLineFitsTheCreditsWindow)
{
    // Only the fonts are needed: they are read from the program folder.
    Font heading, body;
    ASSERT_TRUE(heading.Load(ProgramFolder() + "/Fonts/bauhaus9316"));
    ASSERT_TRUE(body.Load(ProgramFolder() + "/Fonts/bauhaus9312"));
    // In every language the game speaks, as the credits draw them.
    for (const Translation::Language& language : Translation::Shipped())
    {
        SCOPED_TRACE(language.code);
        std::string error;
        ASSERT_TRUE(Translation::Use(language.code, ProgramFolder() + "/locale", error)) << error;
        for (const std::string& line : CreditsDialog::CreditLines())
        {
            if (line.size() < 2 || line[0] == '{') continue;
            Font& font = line[0] == '.' ? heading : body;
            const std::string shown = Tr(line.substr(1).c_str());
            EXPECT_LE(font.TextWidth(shown), 346) << shown;
            EXPECT_EQ(font.MissingGlyphs(shown), std::u32string()) << shown;
        }
        // Three team names to a row, 58 pixels either side of the centre: the
        // middle name fits between the other two, the outer ones inside the window.
        const auto& names = CreditsDialog::TeamNames();
        for (size_t i = 0; i + 1 < names.size(); i++)
        {
            const std::string shown = Tr(names[i].c_str());
            int width = body.TextWidth(shown);
            if (i % 3 == 1) EXPECT_LE(width, 2 * 58 - 8) << shown;
            else EXPECT_LE(width, 346 / 2 - 58) << shown;
        }
    }
    std::string ignored;
    Translation::Use("en", "", ignored);
}
