// libFuzzer target for the puzzle file ("data\mindbenders.txt").
//
// Input: the bytes of the puzzle file. A puzzle game starts on it, and the
// puzzles of a few levels are each selected (laid out and shuffled) and
// played for a moment. Output: nothing; a crash, a sanitizer report or a
// time-out (a shuffle that never ends, say) is the finding.
#include "FuzzGame.h"
#include "modes/GameInterface_Mindbender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Game();
    fuzz::AsFile("data/mindbenders.txt", data, size);
    auto* game = dynamic_cast<GameInterface_Mindbender*>(fuzz::StartGame(GameMode::Mindbender));
    if (!game) return 0;
    for (int level : {1, 2, 20})
    {
        game->SetMindbenderLevel(level);
        for (int button = 0; button < GameInterface_Mindbender::kButtons; button++)
        {
            game->SelectPuzzle(button, false);
            fuzz::Run(2);
        }
    }
    return 0;
}
