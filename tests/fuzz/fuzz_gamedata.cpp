// libFuzzer target for the game's tuning data ("data\gamedata.cfg").
//
// Input: the first byte picks the mode (Classic, Speed, Zen, the puzzles or the
// bonus mode) and the difficulty (Casual or Expert, for the modes that have
// one); the rest is the tuning file. The game starts on it and plays: the board
// settles, levels are forced complete so the next level's values are read.
// Output: nothing; a crash, a sanitizer report (a division by zero from a zero
// fill, an overflow from an extreme level offset) or a time-out is the finding.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const GameMode modes[] = {GameMode::Classic, GameMode::Speed, GameMode::Zen, GameMode::Mindbender,
                              GameMode::Begloobed};
    const GameMode mode = modes[data[0] % 5];
    const Difficulty difficulty = (data[0] / 5) % 2 ? Difficulty::Expert : Difficulty::Casual;
    fuzz::Game();
    fuzz::AsFile("data/gamedata.cfg", data + 1, size - 1);
    GameInterface* game = fuzz::StartGame(mode, difficulty);
    for (int level = 0; game && level < 3 && fuzz::Game().game == game; level++)
    {
        game->AddToBottle(1000000.0f);
        fuzz::Run(200);
    }
    return 0;
}
