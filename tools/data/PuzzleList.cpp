/*
 * Turns a puzzle text into the game's 48-character puzzle lines. Build reads level and puzzle
 * headers and their six-letter rows into Picture records, then for each picture Cells encodes the
 * letters, the slide count comes from the header or DefaultSlides, and a seed is checked or
 * searched so that a PuzzleBoard scrambled with it differs from the picture in at least
 * RequiredMismatches cells. Malformed input throws std::runtime_error naming the origin and line.
 */
#include "PuzzleList.h"

#include "PuzzleBoard.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr int kLevels = 20;
constexpr int kPerLevel = 5;
// A letter's position here is its colour index, so 'r' is 0 and 't' is 7.
const std::string kColours = "rgboypwt"; // colour index order of the game

struct Picture
{
    std::string name;
    int level = 0;
    // -1 in slides or seed means the header gave none.
    int slides = -1;
    int seed = -1;
    std::vector<std::string> rows;
    // origin:line of the header, used in error messages.
    std::string where;
};

std::string Cells(const Picture& picture)
{
    std::string cells;
    int upper = 0, top = -1, left = -1, fatColour = -1;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
        {
            const char letter = picture.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const std::size_t colour =
                kColours.find(static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
            if (colour == std::string::npos)
                throw std::runtime_error(picture.where + ": '" + std::string(1, letter) +
                                         "' is not a colour letter");
            if (std::isupper(static_cast<unsigned char>(letter)))
            {
                // Row-major scanning meets a block's top-left first; later upper-case cells must
                // lie in the 2x2 from there and share its colour, and the count of four checked
                // afterwards rules out gaps.
                if (upper++ == 0)
                {
                    top = r;
                    left = c;
                    fatColour = static_cast<int>(colour);
                }
                else if (r - top > 1 || c - left > 1 || c < left || static_cast<int>(colour) != fatColour)
                    throw std::runtime_error(picture.where +
                                             ": upper-case cells must form one 2x2 block of one colour");
                cells += static_cast<char>('I' + colour);
            }
            else
                cells += static_cast<char>('0' + colour);
        }
    if (upper != 0 && upper != 4)
        throw std::runtime_error(picture.where + ": a fat gloob needs exactly four upper-case cells");
    if (upper == 4)
    {
        if (left > 4 || top > 4) throw std::runtime_error(picture.where + ": fat gloob outside the board");
        // The top-left cell is recoded from 'I'-based to 'A'-based, which PuzzleBoard reads as the
        // block's origin.
        cells[static_cast<std::size_t>(top * 6 + left)] = static_cast<char>('A' + fatColour);
    }
    return cells;
}
} // namespace

int PuzzleList::DefaultSlides(int level, int index)
{
    // The base climbs from 2 at level 1 to 30 at level 20; level 10 gives 2 + lround(13.26) = 15,
    // and its fourth and fifth pictures get 16.
    const int base = 2 + static_cast<int>(std::lround((level - 1) * 28.0 / 19.0));
    return base + (index >= 3 ? 1 : 0);
}

int PuzzleList::RequiredMismatches(int level)
{
    // Level 1 needs 5 differing cells, level 10 and later 14.
    return std::min(4 + level, 14);
}

std::vector<std::string> PuzzleList::Build(const std::string& text, const std::string& origin)
{
    std::vector<Picture> pictures;
    std::istringstream in(text);
    std::string line;
    int number = 0, level = 0;
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = origin + ":" + std::to_string(number);
        const std::size_t hash = line.find('#');
        // '#' starts a comment; lines left blank are skipped by the next check.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "level")
        {
            int next = 0;
            if (!(words >> next) || next != level + 1)
                throw std::runtime_error(where + ": levels must count up from 1");
            level = next;
        }
        else if (first == "puzzle")
        {
            if (level == 0) throw std::runtime_error(where + ": puzzle before the first level");
            // A new header closes the previous picture, so its six rows are checked here, and
            // again after the loop for the last one.
            if (!pictures.empty() && pictures.back().rows.size() != 6)
                throw std::runtime_error(pictures.back().where + ": a picture needs six rows");
            Picture picture;
            picture.level = level;
            picture.where = where;
            if (!(words >> picture.name)) throw std::runtime_error(where + ": puzzle without a name");
            std::string option;
            while (words >> option)
            {
                // A prefix test; std::stoi throws std::invalid_argument, not runtime_error, on a
                // value that is no number.
                if (option.rfind("slides=", 0) == 0)
                    picture.slides = std::stoi(option.substr(7));
                else if (option.rfind("seed=", 0) == 0)
                    picture.seed = std::stoi(option.substr(5));
                else
                    throw std::runtime_error(where + ": unknown option " + option);
            }
            pictures.push_back(picture);
        }
        else
        {
            if (pictures.empty() || pictures.back().rows.size() == 6)
                throw std::runtime_error(where + ": row outside a picture");
            // Words are joined, so "r g b o y p" and "rgboyp" both make one row.
            std::string row = first, more;
            while (words >> more)
                row += more;
            if (row.size() != 6) throw std::runtime_error(where + ": a row holds six cells");
            pictures.back().rows.push_back(row);
        }
    }
    if (!pictures.empty() && pictures.back().rows.size() != 6)
        throw std::runtime_error(pictures.back().where + ": a picture needs six rows");
    if (pictures.size() != kLevels * kPerLevel)
        throw std::runtime_error(origin + ": expected 100 pictures, found " +
                                 std::to_string(pictures.size()));

    std::vector<std::string> lines;
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        const Picture& picture = pictures[i];
        const int index = static_cast<int>(i % kPerLevel);
        // Levels counting up still allow uneven sizes; this puts picture i in level i / 5 + 1.
        if (picture.level != static_cast<int>(i / kPerLevel) + 1)
            throw std::runtime_error(picture.where + ": each level holds exactly five pictures");
        const std::string cells = Cells(picture);
        const int slides = picture.slides >= 0 ? picture.slides : DefaultSlides(picture.level, index);
        if (slides < 1 || slides > 99) throw std::runtime_error(picture.where + ": slides must be 1..99");

        const PuzzleBoard target(cells);
        int seed = picture.seed;
        const int need = RequiredMismatches(picture.level);
        // A fresh board each call, since Scramble changes it.
        auto scrambledEnough = [&](int s)
        {
            PuzzleBoard board(cells);
            return board.Scramble(s, slides) && board.Mismatches(target) >= need;
        };
        if (seed >= 0)
        {
            if (seed > 998) throw std::runtime_error(picture.where + ": seed must be 0..998");
            if (!scrambledEnough(seed))
                throw std::runtime_error(picture.where + ": seed " + std::to_string(seed) +
                                         " leaves the picture too tidy");
        }
        else
        {
            // A fixed start per puzzle, then the first seed that shuffles the picture well.
            const int start = static_cast<int>((i * 379 + 123) % 999);
            // start = (i * 379 + 123) % 999: picture 0 begins at 123, picture 1 at 502, and the
            // walk visits each of the 999 seeds once.
            for (int step = 0; step < 999 && seed < 0; ++step)
                if (scrambledEnough((start + step) % 999)) seed = (start + step) % 999;
            if (seed < 0) throw std::runtime_error(picture.where + ": no seed shuffles this picture enough");
        }

        char head[16];
        // Seed 5 with 12 slides gives "005 12 ", 7 characters; the six six-cell rows joined by
        // single spaces add 41, making 48.
        std::snprintf(head, sizeof head, "%03d %02d ", seed, slides);
        std::string result = head;
        for (int r = 0; r < 6; ++r)
            result += cells.substr(static_cast<std::size_t>(r * 6), 6) + (r < 5 ? " " : "");
        if (result.size() != 48) throw std::runtime_error(picture.where + ": line is not 48 characters");
        lines.push_back(result);
    }
    return lines;
}
