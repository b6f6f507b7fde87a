// Helpers for the puzzle-mode suites: a headless puzzle game on a puzzle file
// of the test's choosing, and a solver that undoes a puzzle's shuffle with
// real drags on the real board.
#pragma once

#include "FlowSupport.h"

#include "board/Board_Mindbender.h"
#include "modes/GameInterface_Mindbender.h"

#include <string>
#include <vector>

class PuzzleTest : public FlowTest
{
protected:
    using Puzzles = GameInterface_Mindbender;

    // A puzzle line: seed, slides and six rows of six cells.
    static std::string Line(int seed, int slides, const std::vector<std::string>& rows)
    {
        char head[8];
        std::snprintf(head, sizeof head, "%03d %02d", seed, slides);
        std::string line = head;
        for (const std::string& row : rows) line += " " + row;
        return line;
    }

    // A file of 100 good puzzles: a Latin square of six colours (every row and
    // every column differs from its neighbours, so every slide shows), with a
    // white fat gloob on every fifth.
    static std::string PlainFile()
    {
        std::string text;
        for (int n = 0; n < Puzzles::kPuzzles; n++)
        {
            std::vector<std::string> rows = {"012345", "123450", "234501", "345012", "450123", "501234"};
            if (n % 5 == 4)
            {
                rows[1][1] = 'G';
                rows[1][2] = rows[2][1] = rows[2][2] = 'O';
            }
            text += Line(100 + n, 3 + n % 7, rows) + "\r\n";
        }
        return text;
    }

    // Starts the application and a new puzzle game reading `fileText` as the
    // puzzle file (no file at all when `writeFile` is false).
    void StartPuzzles(const std::string& fileText, bool writeFile = true)
    {
        if (writeFile) WriteFileText(data / "data/mindbenders.txt", fileText);
        LaunchOptions options;
        options.mode = GameMode::Mindbender;
        options.headless = true;
        options.silent = true;
        options.seed = 99;
        options.dataFolder = data.path;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
        app->showTips = false;
        app->SelectMode(GameMode::Mindbender, Difficulty::Casual, false);
        app->screens.StartMindBender();
        Adopt();
        Step();
    }

    // Takes the application's current game as the one under test.
    void Adopt()
    {
        game = app->game;
        screen = dynamic_cast<GameInterface_Mindbender*>(game);
        board = game ? game->board : nullptr;
        puzzleBoard = dynamic_cast<Board_Mindbender*>(board);
    }

    // Continues the saved puzzle game as the main menu does.
    void ContinuePuzzles()
    {
        app->SelectMode(GameMode::Mindbender, Difficulty::Casual, true);
        app->screens.StartMindBender();
        Adopt();
    }

    // Cells whose colour differs from the picture.
    int Mismatches() const
    {
        int count = 0;
        for (int c = 0; c < 6; c++)
            for (int r = 0; r < 6; r++)
                if (!puzzleBoard->cells[c][r] || puzzleBoard->cells[c][r]->color != puzzleBoard->target[c][r]) count++;
        return count;
    }

    // Drags one line by `cells` (positive: right or down) with the mouse,
    // grabbing it at the end that keeps the pointer on the board.
    void DragLine(bool row, int line, int cells)
    {
        int grab = cells > 0 ? 0 : 5;
        float along = 80.0f * float(grab) + 40, across = 80.0f * float(line) + 40, to = along + 80.0f * float(cells);
        if (row) Drag(along, across, to, across, 12);
        else Drag(across, along, across, to, 12);
        Step(2);
    }

    // Undoes the last shuffle step by step, newest first, each step one drag
    // that stays within the fat gloob's limits. Stops as soon as the board
    // reports the picture finished. False when a step could not be dragged.
    bool SolveByDrags(std::string* why = nullptr)
    {
        const auto steps = puzzleBoard->scrambleSteps;
        for (auto it = steps.rbegin(); it != steps.rend() && !puzzleBoard->solved; ++it)
        {
            bool row = it->axis == 0;
            int n = it->shifts % 6;
            if (n == 0) continue;
            int least, most;
            puzzleBoard->LineLimits(row, it->line, least, most);
            int cells = n <= most ? n : n - 6;
            if (cells < least || cells > most)
            {
                if (why) *why = "a step cannot be undone within the fat gloob's limits";
                return false;
            }
            DragLine(row, it->line, cells);
        }
        return true;
    }

    GameInterface_Mindbender* screen = nullptr;
    Board_Mindbender* puzzleBoard = nullptr;
};
