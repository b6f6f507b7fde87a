// Benchmarks of the game, headless on the software path. Prints figures;
// never fails a build.
//
//   game_bench [PROGRAM_FOLDER]
//
// 1. A Classic game during a long cascade with the board full of effects:
//    mean milliseconds per update and per drawn frame (target: update + draw
//    under 2 ms per tick on one core).
// 2. The move search on a full board without any move (the worst case, every
//    line and rotation is tried): microseconds per search (target: under 20).
//
// 3. Recording the game's journal: one input event added every update (more
//    than play ever makes) and the recorder's end-of-update step, against the
//    busy update of 1. (target: under 1 % of it).
//
// The program folder holds the generated assets; by default the folder of
// this executable.
#include "board/Board.h"
#include "base/FileUtil.h"
#include "modes/GameInterface.h"
#include "board/Gloob.h"
#include "app/GloobApp.h"
#include "app/JournalRecorder.h"
#include "render/Graphics.h"
#include "Platform.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Every gloob the same colour but a checkerboard of two: nothing stands, and
// making a whole column one colour pops it at once.
void PopColumns(Board* board)
{
    for (int c = 0; c < 6; c += 2)
        for (int r = 0; r < 6; r++)
            if (Gloob* g = board->cells[c][r]) g->color = c % 8;
    board->evaluatingMove = true;
    for (int c = 0; c < 6; c += 2) board->PopGroupAt(c, 0);
    board->evaluatingMove = false;
    board->ResolveExplosions();
    board->FinishMove(3);
    board->refillPending = true;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : platform::ExecutableFolder();
    platform::UseHeadless();
    platform::SetBaseFolder(folder);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "gloob-bench-data";
    std::filesystem::remove_all(data);
    SetDataFolderPath(data.string());

    LaunchOptions options;
    options.headless = true;
    options.silent = true;
    options.seed = 11;
    options.dataFolder = data.string();
    auto* app = new GloobApp(options);
    app->Startup();
    auto loadStart = Clock::now();
    app->Load();
    double loadMs = Ms(Clock::now() - loadStart);
    app->StartGame();
    Board* board = app->game->board;
    app->Update();

    // Warm up, then measure updates and frames separately.
    const int ticks = 2000;
    Clock::duration updateTime{}, drawTime{};
    int maxEffects = 0;
    for (int t = -200; t < ticks; t++)
    {
        if (t % 45 == 0 && !board->IsFalling() && !board->AnyCellEmpty()) PopColumns(board);
        auto a = Clock::now();
        app->Update();
        app->GameUpdate();
        auto b = Clock::now();
        app->Lock(true);
        app->BeginFrame();
        app->Draw();
        app->EndFrame();
        app->Lock(false);
        gGraphics.Present();
        auto c = Clock::now();
        if (t >= 0)
        {
            updateTime += b - a;
            drawTime += c - b;
        }
        maxEffects = std::max(maxEffects, app->game->effects.Count() + board->effects.Count());
    }
    double updateMs = Ms(updateTime) / ticks, drawMs = Ms(drawTime) / ticks;
    std::printf("resource load (all textures, fonts): %.1f ms\n", loadMs);
    std::printf("cascade scene: up to %d live effects\n", maxEffects);
    std::printf("update: %.3f ms per tick\n", updateMs);
    std::printf("draw (software path, %dx%d): %.3f ms per frame\n", gGraphics.ScreenWidth(), gGraphics.ScreenHeight(),
                drawMs);
    std::printf("update + draw: %.3f ms per tick (target under 2 ms)\n", updateMs + drawMs);

    // Move search on a board without any move.
    const char* noMove[6] = {"323515", "406373", "541701", "175015", "227123", "015440"};
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++)
            if (Gloob* g = board->cells[c][r])
            {
                g->ResetLooks(false);
                g->color = noMove[r][c] - '0';
            }
    const int searches = 20000;
    auto s0 = Clock::now();
    int found = 0;
    for (int i = 0; i < searches; i++) found += board->FindMove(true).Valid();
    double findUs = Ms(Clock::now() - s0) * 1000.0 / searches;
    auto s1 = Clock::now();
    for (int i = 0; i < searches; i++) found += board->HasAnyMove();
    double anyUs = Ms(Clock::now() - s1) * 1000.0 / searches;
    std::printf("move search, full board without a move: FindMove %.2f us, HasAnyMove %.2f us per search "
                "(target under 20 us)%s\n",
                findUs, anyUs, found ? " [unexpected move found]" : "");

    // The journal's cost per update: encode one event, then the end-of-update step.
    {
        JournalRecorder recorder;
        Journal::Header header;
        header.sharedRandom.assign(57, 0);
        const std::string path = (data / "bench.journal").string();
        recorder.Begin(header, {path});
        const int updates = 200000;
        auto r0 = Clock::now();
        for (int u = 0; u < updates; u++)
        {
            recorder.Add({u, Journal::Kind::MouseMove, 0, float(100 + u % 600), float(50 + u % 500)});
            recorder.Flush();
        }
        double recordUs = Ms(Clock::now() - r0) * 1000.0 / updates;
        recorder.Close();
        std::printf("journal recording: %.3f us per update with an event in each (%.3f %% of the busy update; "
                    "target under 1 %%), %lld bytes for %d events\n",
                    recordUs, recordUs / 10.0 / updateMs, static_cast<long long>(std::filesystem::file_size(path)),
                    updates);
    }

    app->Quit();
    delete app;
    std::filesystem::remove_all(data);
    return 0;
}
