// scene-shot: draws chosen moments of a game and saves them as PNG files, so
// that a person can look at effects that are hard to catch in play.
//
//   scene-shot OUTPUT_FOLDER [SCENE...]
//
// Input: the generated assets in this program's folder. Output: one
// OUTPUT_FOLDER/<scene>.png per scene (800 x 600, software path, headless).
// Scenes: explosion, chain, fat, rainbow, locks, levelup, nomoves, gameover,
// pause. Without scene names all are drawn. Limits: the scenes are set up
// through the game's own rules on a seeded Classic board; they show the
// effects a few updates after they start.
#include "board/Board.h"
#include "modes/GameInterface.h"
#include "board/Gloob.h"
#include "app/GloobApp.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "Platform.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// The app under test for the current scene; Step and Shoot act on it, and main creates and deletes
// one per scene.
GloobApp* app = nullptr;

// One update is the app's Update followed by its GameUpdate, so effects advance exactly as many
// ticks as requested.
void Step(int updates)
{
    for (int i = 0; i < updates; i++)
    {
        app->Update();
        app->GameUpdate();
    }
}

// Draws one frame with the app locked, captures it before Present, and then presents it. Returns
// false if either the capture or the PNG save fails.
bool Shoot(const std::string& path)
{
    app->Lock(true);
    app->BeginFrame();
    app->Draw();
    app->EndFrame();
    app->Lock(false);
    Image frame;
    bool ok = gGraphics.CaptureFrame(frame) && frame.SavePNG(path);
    gGraphics.Present();
    return ok;
}

// Paints a row of one colour so that popping it is certain.
void PaintRow(Board* b, int row, int color)
{
    // Cells are indexed [column][row], across 6 columns; empty cells are skipped.
    for (int c = 0; c < 6; c++)
        if (Gloob* g = b->cells[c][row]) g->color = color;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: scene-shot OUTPUT_FOLDER [SCENE...]\n");
        return 2;
    }
    // Made absolute before the base folder is changed, so the output location comes from the
    // folder current at launch.
    std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    platform::UseHeadless();
    platform::SetBaseFolder(platform::ExecutableFolder());
    // A scratch data folder, emptied now and removed at the end, so each run starts without saved
    // data from earlier runs.
    std::filesystem::path data = std::filesystem::temp_directory_path() / "gloob-scene-shot";
    std::filesystem::remove_all(data);

    // Each scene gets the running game and its board, changes them through the game's own calls,
    // and then steps time forward. A std::map runs them in name order when none are named.
    const std::map<std::string, std::function<void(GameInterface*, Board*)>> scenes = {
        {"explosion",
         [](GameInterface*, Board* b) {
             b->cells[2][2]->super = true;
             b->explodeQueue.push_back({2, 2});
             b->ResolveExplosions();
             Step(6);
         }},
        {"chain",
         [](GameInterface*, Board* b) {
             b->cells[1][2]->super = true;
             b->cells[2][3]->super = true;
             b->cells[3][4]->super = true;
             // All three are marked super, but only (1,2) is queued before resolving.
             b->explodeQueue.push_back({1, 2});
             b->ResolveExplosions();
             Step(10);
         }},
        {"fat",
         [](GameInterface*, Board* b) {
             b->cells[1][1]->fat = true;
             // The three neighbours right, below and diagonal of (1,1) become parts of one fat
             // gloob. Each offset points back to the head; for {1, 0} the part is cells[2][1] with
             // offsets (-1, 0).
             const int offs[3][2] = {{1, 0}, {0, 1}, {1, 1}};
             for (const auto& o : offs)
             {
                 Gloob* part = b->cells[1 + o[0]][1 + o[1]];
                 part->fatPart = true;
                 part->partOffsetX = float(-o[0]);
                 part->partOffsetY = float(-o[1]);
                 part->color = b->cells[1][1]->color;
             }
             Step(30);
         }},
        {"rainbow",
         [](GameInterface*, Board* b) {
             b->cells[0][5]->color = b->cells[1][5]->color = b->cells[2][5]->color = kRainbow;
             // evaluatingMove is true only around the pop, as it is in the cascade scene.
             b->evaluatingMove = true;
             b->PopGroupAt(0, 5);
             b->evaluatingMove = false;
             b->FinishMove(1);
             Step(12);
         }},
        {"locks",
         [](GameInterface*, Board* b) {
             b->allowedLocks = 4;
             for (int i = 0; i < 3; i++) b->LockRandomGloob(true);
             Step(80);
         }},
        {"levelup",
         [](GameInterface* g, Board*) {
             // The bottle is left one short of full, so this single AddToBottle(1) fills it.
             g->bottleFill = g->bottleCapacity - 1;
             g->AddToBottle(1);
             Step(420);
         }},
        {"nomoves",
         [](GameInterface* g, Board*) {
             g->ShowNoMoves();
             Step(220);
         }},
        {"gameover",
         [](GameInterface* g, Board*) {
             // Scrambles are cleared before ShowNoMoves.
             g->scrambles = 0;
             g->AddScore(123456);
             g->ShowNoMoves();
             Step(500);
         }},
        {"pause",
         [](GameInterface* g, Board*) {
             g->SetPaused(1);
             Step(2);
         }},
        {"cascade",
         [](GameInterface*, Board* b) {
             PaintRow(b, 5, kBlue);
             PaintRow(b, 4, kBlue);
             b->evaluatingMove = true;
             b->PopGroupAt(0, 5);
             b->evaluatingMove = false;
             b->ResolveExplosions();
             b->FinishMove(1);
             b->refillPending = true;
             Step(40);
         }},
    };

    std::vector<std::string> wanted;
    for (int i = 2; i < argc; i++) wanted.push_back(argv[i]);
    // With no names given, every scene in the map is drawn, in name order.
    if (wanted.empty())
        for (const auto& [name, scene] : scenes) wanted.push_back(name);

    int failures = 0;
    for (const std::string& name : wanted)
    {
        auto it = scenes.find(name);
        // An unknown name counts as a failure, and the remaining scenes still run.
        if (it == scenes.end())
        {
            std::fprintf(stderr, "scene-shot: unknown scene %s\n", name.c_str());
            failures++;
            continue;
        }
        LaunchOptions options;
        options.headless = true;
        options.silent = true;
        // A fixed seed gives every scene the same starting board, so the cell coordinates used
        // above find the same layout on each run.
        options.seed = 17;
        options.dataFolder = data.string();
        app = new GloobApp(options);
        app->showTips = false;
        app->Startup();
        app->Load();
        // Set both before Startup and after Load, so tips are off when the game starts whatever
        // those steps do to the flag.
        app->showTips = false;
        app->StartGame();
        // Two updates before the scene changes anything.
        Step(2);
        it->second(app->game, app->game->board);
        std::string path = (out / (name + ".png")).string();
        if (Shoot(path)) std::printf("%s\n", path.c_str());
        else
        {
            std::fprintf(stderr, "scene-shot: could not write %s\n", path.c_str());
            failures++;
        }
        app->Quit();
        delete app;
        // Cleared so that Step and Shoot never reach a deleted app.
        app = nullptr;
    }
    std::filesystem::remove_all(data);
    return failures ? 1 : 0;
}
