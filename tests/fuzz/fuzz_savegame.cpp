// libFuzzer target for saved games.
//
// Input: one byte that picks the mode, then a saved-game record. A game of that
// mode reads the record; an accepted one must play on for a while and, written
// out again, must be accepted again. Output: nothing; a crash, a sanitizer report, a time-out
// or a broken round trip (a trap) is the finding.
#include "FuzzGame.h"
#include "base/IOBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const GameMode kModes[] = {GameMode::Classic, GameMode::Speed, GameMode::Zen, GameMode::Mindbender,
                                      GameMode::Begloobed};
    // A refused record leaves the game as it was, so one game of a mode serves
    // many inputs; a new one is made when the mode changes or the game ended.
    static GameInterface* game = nullptr;
    static GameMode mode = GameMode::Classic;
    GameMode wanted = kModes[data[0] % 5];
    if (!game || fuzz::Game().game != game || wanted != mode)
    {
        game = fuzz::StartGame(wanted);
        mode = wanted;
    }
    if (!game) return 0;
    IOBuffer in;
    in.SetData(data + 1, int(size - 1));
    bool accepted = game->ReadRecord(in);
    if (!accepted) return 0;
    fuzz::Run(60);
    if (accepted && fuzz::Game().game == game)
    {
        IOBuffer out;
        game->WriteRecord(out);
        IOBuffer back;
        back.SetData(out.Data(), out.Size());
        if (!game->ReadRecord(back)) __builtin_trap();
    }
    return 0;
}
