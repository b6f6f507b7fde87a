// A headless game for the rule tests: the application with no window, no
// sound and no art loaded (sprites draw nothing), a Classic game on a seeded
// board, and helpers to lay out boards by hand.
#pragma once

#include "board/Board.h"
#include "modes/GameInterface.h"
#include "board/Gloob.h"
#include "app/GloobApp.h"
#include "base/Registry.h"
#include "TestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class GameFixture : public HeadlessTest
{
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        WriteTuning();
    }
    void TearDown() override
    {
        app.reset();
        gGloobColorCount = 8;
        HeadlessTest::TearDown();
    }

    // Tuning data the game reads from its program folder.
    void WriteTuning(int expertStartsAt = 4)
    {
        std::string text = "ScrambleCount=3\r\n";
        text += "ClassicGloob::ExpertStartsAtLevel=" + std::to_string(expertStartsAt) + "\r\n";
        for (int n = 1; n <= 10; n++)
        {
            text += "ClassicGloob::BottleFill_" + std::to_string(n) + "=" + std::to_string(80 + 20 * n) + "\r\n";
            text += "ClassicGloob::ChanceToLock_" + std::to_string(n) + "=" + std::to_string(n * 3) + "\r\n";
            text += "ClassicGloob::AllowedLocks_" + std::to_string(n) + "=" + std::to_string(n / 3) + "\r\n";
            text += "SpeedGloob::BottleFill_" + std::to_string(n) + "=" + std::to_string(60 + 20 * n) + "\r\n";
            text += "SpeedGloob::SpeedIncrement_" + std::to_string(n) + "=0.00" + std::to_string(n + 10) + "00\r\n";
        }
        WriteFileText(data / "data/gamedata.cfg", text);
    }

    // Starts the application and a game of the mode; the board is settled.
    // With `selfPlay`, the game plays itself as `--selfplay` does.
    void StartGame(GameMode mode = GameMode::Classic, Difficulty difficulty = Difficulty::Casual, int seed = 1234,
                   bool tips = false, bool selfPlay = false)
    {
        LaunchOptions options;
        options.mode = mode;
        options.difficulty = difficulty;
        options.headless = true;
        options.silent = true;
        options.seed = seed;
        options.selfPlay = selfPlay;
        options.directPlay = selfPlay;
        options.dataFolder = data.path;
        app = std::make_unique<GloobApp>(options);
        app->Startup();
        app->showTips = tips;
        app->StartGame();
        game = app->game;
        board = game->board;
        Step();  // the full refill settles the new board
    }

    // Runs whole application updates (input, gadgets, objects).
    void Step(int updates = 1)
    {
        for (int i = 0; i < updates; i++)
        {
            app->Update();
            app->GameUpdate();
        }
    }

    // Runs until nothing falls, no cascade is pending and the move check ran.
    void Settle(int limit = 3000)
    {
        for (int i = 0; i < limit; i++)
        {
            if (!board->IsFalling() && !board->refillPending && !board->settleCheckPending && !board->IsSlidingBack() &&
                !board->AnyCellEmpty())
                return;
            Step();
        }
    }

    // Lays the grid out by hand, one string per row (top first), one character
    // per cell: '0'-'7' colours, 'R' rainbow, 'A'-'H' the top-left cell of a fat
    // gloob of colour 0-7 (its other three cells must be written '.'). Every
    // other look is cleared.
    void Layout(const std::vector<std::string>& rows)
    {
        for (int r = 0; r < 6; r++)
            for (int c = 0; c < 6; c++)
            {
                Gloob* g = board->cells[c][r];
                if (!g)
                {
                    g = new Gloob(board, 0);
                    board->pieces.Add(g);
                    board->cells[c][r] = g;
                }
                g->ResetLooks(false);
                g->blinking = false;
            }
        for (int r = 0; r < 6; r++)
            for (int c = 0; c < 6; c++)
            {
                char ch = rows[size_t(r)][size_t(c)];
                Gloob* g = board->cells[c][r];
                if (ch >= '0' && ch <= '7') g->color = ch - '0';
                else if (ch == 'R') g->color = kRainbow;
                else if (ch >= 'A' && ch <= 'H')
                {
                    g->color = ch - 'A';
                    g->fat = true;
                    const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
                    for (const auto& o : offs)
                    {
                        Gloob* part = board->cells[c + o[0]][r + o[1]];
                        part->fatPart = true;
                        part->partOffsetX = float(-o[0]);
                        part->partOffsetY = float(-o[1]);
                        part->color = g->color;
                    }
                }
            }
        board->hintLine = MoveLine();
        board->RemoveHint();
    }

    // The grid as the Layout strings.
    std::vector<std::string> Grid() const
    {
        std::vector<std::string> rows(6, std::string(6, ' '));
        for (int r = 0; r < 6; r++)
            for (int c = 0; c < 6; c++)
            {
                Gloob* g = board->cells[c][r];
                char ch = '?';
                if (!g) ch = ' ';
                else if (g->fatPart) ch = '.';
                else if (g->fat) ch = char('A' + g->color);
                else if (g->color == kRainbow) ch = 'R';
                else ch = char('0' + g->color);
                rows[size_t(r)][size_t(c)] = ch;
            }
        return rows;
    }

    // A drag with the real mouse path, in board pixels: press, move in steps, release.
    void Drag(float fromX, float fromY, float toX, float toY, int steps = 8)
    {
        Point o = board->GetScreenPosition();
        app->MouseMove(int(o.x + fromX), int(o.y + fromY));
        app->MouseDown(int(o.x + fromX), int(o.y + fromY), -1);
        for (int i = 1; i <= steps; i++)
        {
            float t = float(i) / float(steps);
            app->MouseDrag(int(std::lround(o.x + fromX + (toX - fromX) * t)), int(std::lround(o.y + fromY + (toY - fromY) * t)));
        }
        app->MouseUp(int(o.x + toX), int(o.y + toY), -1);
    }

    std::unique_ptr<GloobApp> app;
    GameInterface* game = nullptr;
    Board* board = nullptr;
};
