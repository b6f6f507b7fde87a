// libFuzzer target for the game's tuning data ("data\gamedata.cfg").
//
// Input: the bytes of the tuning file. A Classic or Speed game (the first byte
// picks) starts on it and plays: the board settles, levels are forced complete
// so the next level's values are read. Output: nothing; a crash, a sanitizer
// report (a division by zero from a zero fill, say) or a time-out is the finding.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    fuzz::Game();
    fuzz::AsFile("data/gamedata.cfg", data + 1, size - 1);
    GameInterface* game = fuzz::StartGame(data[0] % 2 ? GameMode::Speed : GameMode::Classic);
    for (int level = 0; game && level < 3 && fuzz::Game().game == game; level++)
    {
        game->AddToBottle(1000000.0f);
        fuzz::Run(200);
    }
    return 0;
}
