// Checks the generated data files in the forms the game's readers need: CR LF
// line ends, every tuning key present and sensible, 100 well-formed puzzle lines,
// and XML the game's small reader can read.
#include "kit_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace
{
// Splits at CR LF; fails the test on a bare LF or a missing final CR LF.
std::vector<std::string> CrLfLines(const std::string& text)
{
    // Each line is cut at the next CR LF and the scan resumes two bytes past it; an empty text
    // yields no lines and no failure here, so a missing file shows up only through Data's own
    // failure and the line-count checks.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t cr = text.find("\r\n", start);
        if (cr == std::string::npos)
        {
            // Text after the last CR LF is reported once and left out of the result.
            ADD_FAILURE() << "last line does not end in CR LF";
            break;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 2;
    }
    // A lone CR or LF inside a piece means the line ends are mixed; each such line is reported but
    // still returned.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF in: " << line;
    return lines;
}

// Resolves the resource name without regard to case; a missing or ambiguous match fails the
// current test and gives an empty string, which CrLfLines turns into zero lines.
std::string Data(const std::string& resource)
{
    const auto path = kit::Find(resource, "");
    EXPECT_TRUE(path.has_value()) << resource;
    return path ? kit::ReadFile(*path) : std::string();
}
} // namespace

TEST(KitData, TuningFileHoldsEveryKeyWithSensibleGrowingValues)
{
    // Keys are stored lower-cased, so lookups match whatever case the file uses, and the same key
    // written in two cases counts as a duplicate.
    std::map<std::string, std::string> entries;
    const std::vector<std::string> lines = CrLfLines(Data("data\\gamedata.cfg"));
    // 52 lines are two global keys plus five keys for each of the ten levels (2 + 5 x 10).
    EXPECT_EQ(lines.size(), 52u);
    for (const std::string& line : lines)
    {
        const std::size_t eq = line.find('=');
        // The split is at the first '=', so a value may itself hold '='; a line with none stops
        // the test.
        ASSERT_NE(eq, std::string::npos) << line;
        EXPECT_EQ(line.find(' '), std::string::npos) << "the reader trims nothing: " << line;
        // emplace reports false when the lower-cased key is already present.
        EXPECT_TRUE(entries.emplace(kit::Lower(line.substr(0, eq)), line.substr(eq + 1)).second) << line;
    }
    // A missing key gives -1, which also fails the range checks that follow; a value such as "12x"
    // or an empty one is reported because end must move and land on the terminator, though the
    // parsed number is still returned.
    auto integer = [&](const std::string& key)
    {
        const auto it = entries.find(kit::Lower(key));
        EXPECT_NE(it, entries.end()) << key;
        if (it == entries.end()) return -1L;
        char* end = nullptr;
        const long value = std::strtol(it->second.c_str(), &end, 10);
        EXPECT_TRUE(end != it->second.c_str() && *end == 0) << key << "=" << it->second;
        return value;
    };
    // Unlike integer, trailing characters go unchecked; a non-number parses as 0 and so fails the
    // increment > 0 check.
    auto real = [&](const std::string& key)
    {
        const auto it = entries.find(kit::Lower(key));
        EXPECT_NE(it, entries.end()) << key;
        return it == entries.end() ? -1.0 : std::strtod(it->second.c_str(), nullptr);
    };
    EXPECT_GE(integer("ScrambleCount"), 0);
    EXPECT_GE(integer("ClassicGloob::ExpertStartsAtLevel"), 1);
    // previous holds the four integers of level n - 1 and starts at zero, so level 1 only has to
    // be non-negative against it.
    long previous[4] = {0, 0, 0, 0};
    double previousIncrement = 0;
    for (int n = 1; n <= 10; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::string suffix = "_" + std::to_string(n);
        const long values[4] = {
            integer("ClassicGloob::BottleFill" + suffix), integer("ClassicGloob::ChanceToLock" + suffix),
            integer("ClassicGloob::AllowedLocks" + suffix), integer("SpeedGloob::BottleFill" + suffix)};
        // BottleFill must exceed 28, twice the reach of the random spread, so 29 is the smallest
        // accepted value.
        EXPECT_GT(values[0], 14 * 2) << "the random part of -14..14 must not dominate";
        EXPECT_TRUE(values[1] >= 0 && values[1] <= 100);
        EXPECT_TRUE(values[2] >= 0 && values[2] <= 36);
        EXPECT_GT(values[3], 0);
        const double increment = real("SpeedGloob::SpeedIncrement" + suffix);
        EXPECT_GT(increment, 0.0);
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(values[k], previous[k]) << "values must grow with the level";
        EXPECT_GE(increment, previousIncrement);
        // Copied only after the comparisons, so level n + 1 is compared against level n.
        std::copy(std::begin(values), std::end(values), previous);
        previousIncrement = increment;
    }
}

TEST(KitData, PuzzleFileHoldsHundredWellFormedLines)
{
    const std::vector<std::string> lines = CrLfLines(Data("data\\mindbenders.txt"));
    // The 100 lines are read as 20 levels of 5 puzzles; ASSERT because the indexing below needs
    // all of them.
    ASSERT_EQ(lines.size(), 100u);
    double previousLevelSlides = 0;
    for (int level = 0; level < 20; ++level)
    {
        double slidesSum = 0;
        for (int i = 0; i < 5; ++i)
        {
            const std::string& line = lines[static_cast<std::size_t>(level * 5 + i)];
            SCOPED_TRACE("line " + std::to_string(level * 5 + i) + ": " + line);
            // Number in 0..2, space, slides in 4..5, space, then six rows of six cells each
            // followed by a space except the last: 7 + 6 x 7 - 1 = 48.
            ASSERT_EQ(line.size(), 48u);
            for (int c : {0, 1, 2, 4, 5})
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[c])));
            // The three-digit number may be at most 998.
            EXPECT_LE(std::atoi(line.substr(0, 3).c_str()), 998);
            const int slides = std::atoi(line.substr(4, 2).c_str());
            EXPECT_GE(slides, 1) << "no slides leaves the picture unshuffled";
            slidesSum += slides;
            for (int c : {3, 6, 13, 20, 27, 34, 41})
                EXPECT_EQ(line[static_cast<std::size_t>(c)], ' ');
            char grid[6][6];
            int fats = 0, fatRow = -1, fatColumn = -1;
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c)
                {
                    // Row r starts at 7 + 7r, so row 2, column 3 is character 24.
                    const char cell = line[static_cast<std::size_t>(7 + r * 7 + c)];
                    grid[r][c] = cell;
                    // 'A'..'H' mark a fat gloob's top-left cell and 'I'..'P' its other three
                    // cells.
                    EXPECT_TRUE((cell >= '0' && cell <= '7') || (cell >= 'A' && cell <= 'P'))
                        << "cell " << cell;
                    // Only the last fat cell's place is kept; more than one already fails below.
                    if (cell >= 'A' && cell <= 'H')
                    {
                        ++fats;
                        fatRow = r;
                        fatColumn = c;
                    }
                }
            EXPECT_LE(fats, 1) << "at most one fat gloob";
            int parts = 0;
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c)
                    parts += grid[r][c] >= 'I' && grid[r][c] <= 'P';
            if (fats == 1)
            {
                // The 2 x 2 block needs a row and a column to its right and below, so the top-left
                // cell sits at most at index 4.
                EXPECT_LE(fatRow, 4);
                EXPECT_LE(fatColumn, 4);
                // Keeps the +1 indexes inside the grid even after the checks above have failed.
                if (fatRow <= 4 && fatColumn <= 4)
                {
                    // The part letter has the same offset from 'I' as the top-left from 'A', e.g.
                    // 'C' gives 'K'.
                    const char part = static_cast<char>(grid[fatRow][fatColumn] - 'A' + 'I');
                    EXPECT_EQ(grid[fatRow][fatColumn + 1], part);
                    EXPECT_EQ(grid[fatRow + 1][fatColumn], part);
                    EXPECT_EQ(grid[fatRow + 1][fatColumn + 1], part);
                }
                // Counting parts over the whole grid also catches stray part cells away from the
                // block.
                EXPECT_EQ(parts, 3);
            }
            else
                EXPECT_EQ(parts, 0) << "fat-gloob parts without their top-left cell";
        }
        // Compares the mean over the level's five puzzles; the level in the message counts from 1.
        EXPECT_GE(slidesSum / 5, previousLevelSlides)
            << "slides must grow with the level (level " << level + 1 << ")";
        previousLevelSlides = slidesSum / 5;
    }
    // After the loop this holds level 20's mean.
    EXPECT_GE(previousLevelSlides, 20.0) << "the last level must shuffle hard";
}

TEST(KitData, XmlFilesStayInsideWhatTheGameReaderHandles)
{
    const std::string devices = Data("data\\devices.xml");
    const std::string partner = Data("properties\\partner.xml");
    for (const std::string* text : {&devices, &partner})
    {
        // No XML declaration or processing instruction.
        EXPECT_EQ(text->find("<?"), std::string::npos);
        // No comment, DOCTYPE or CDATA section.
        EXPECT_EQ(text->find("<!"), std::string::npos);
        // No self-closing element.
        EXPECT_EQ(text->find("/>"), std::string::npos);
        // Only printable ASCII plus CR and LF; a tab fails.
        for (unsigned char c : *text)
            EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127));
    }
    // rfind with position 0 tests that the text starts with the string, so even leading whitespace
    // fails.
    EXPECT_EQ(devices.rfind("<CARD name=\"", 0), 0u) << "a card's first attribute names it";
    EXPECT_NE(devices.find("</CARD>"), std::string::npos);
    EXPECT_EQ(partner.rfind("<Properties>", 0), 0u) << "properties stand at the top level";
    EXPECT_NE(partner.find("id=\"DontUpdate\""), std::string::npos);
}
