/*
 * Computes the run's state digests by walking the application, its game and that game's board in a
 * fixed order and folding each value into a StateHasher. StateHash and GameStateHash both feed in
 * the mode, the difficulty and the shared generator, then call AddGame. AddGame adds the counters
 * of the game's mode, found by dynamic_cast, and ends with AddBoard. StateHash also folds in the
 * run's counters and play statistics. Because FNV-1a depends on the order of its bytes, reordering
 * or inserting any Add changes every digest, so digests taken before such a change no longer
 * compare.
 */
#include "app/StateHash.h"

#include "board/Board.h"
#include "board/Board_Mindbender.h"
#include "modes/GameInterface.h"
#include "modes/GameInterface_Mindbender.h"
#include "modes/GameInterface_Zen.h"
#include "board/Gloob.h"
#include "app/GloobApp.h"
#include "base/Random.h"

#include <bit>
#include <cstdio>

// Feeds the eight bytes low byte first, each XORed in and then multiplied by the FNV prime. An int
// widened through uint32_t, such as -1, arrives as FF FF FF FF 00 00 00 00.
void StateHasher::Add(uint64_t v)
{
    for (int b = 0; b < 8; b++)
    {
        value ^= (v >> (8 * b)) & 0xFF;
        value *= 1099511628211ull;
    }
}

// Hashes the float's 32 raw bits, zero-extended, so 0.0f and -0.0f give different digests.
void StateHasher::Add(float v) { Add(uint64_t(std::bit_cast<uint32_t>(v))); }

namespace
{
void AddBoard(StateHasher& h, const Board& board)
{
    h.Add(board.random.Fingerprint());
    for (int c = 0; c < 6; c++)
        for (int r = 0; r < 6; r++)
        {
            const Gloob* g = board.cells[c][r];
            // The presence flag keeps an empty cell apart from a gloob whose fields all hash as
            // zero.
            h.Add(g != nullptr);
            if (!g) continue;
            h.Add(g->color);
            h.Add(g->eyeStyle);
            h.Add(g->pupilStyle);
            h.Add(g->fat);
            h.Add(g->fatPart);
            h.Add(g->locked);
            h.Add(g->super);
        }
    for (int i = 0; i < 6; i++)
    {
        h.Add(board.columnOffset[i]);
        h.Add(board.rowOffset[i]);
    }
    h.Add(board.cascadeStep);
    h.Add(board.movesMade);
    h.Add(board.lockChance);
    h.Add(board.allowedLocks);
    h.Add(board.lockSkip);
    h.Add(board.lockSkipChance);
    h.Add(board.carriedSupers);
    h.Add(board.fatAllowed);
    if (auto* puzzle = dynamic_cast<const Board_Mindbender*>(&board)) h.Add(puzzle->solved);
}

void AddGame(StateHasher& h, const GameInterface& game)
{
    h.Add(game.score);
    h.Add(game.level);
    h.Add(game.scrambles);
    h.Add(game.bottleFill);
    h.Add(game.bottleCapacity);
    h.Add(game.speedBar);
    h.Add(game.totalPopped);
    h.Add(game.totalPoppedFatties);
    h.Add(game.totalPoppedSupers);
    h.Add(game.comboCount);
    h.Add(game.poppedThisGame);
    h.Add(game.warningFreeLevels);
    h.Add(game.lockFreeLevels);
    h.Add(game.ZenCounter());
    for (bool owned : game.trophiesOwned) h.Add(owned);
    // The count before the entries keeps lists of different lengths from running into what
    // follows.
    h.Add(int(game.pendingTrophies.size()));
    for (int trophy : game.pendingTrophies) h.Add(trophy);
    if (auto* zen = dynamic_cast<const GameInterface_Zen*>(&game))
    {
        h.Add(zen->zensReleased);
        h.Add(zen->zensPainted);
        h.Add(zen->tubesFilled);
    }
    if (auto* puzzles = dynamic_cast<const GameInterface_Mindbender*>(&game))
    {
        h.Add(puzzles->currentButton);
        h.Add(puzzles->maxReached);
        for (int level = 1; level <= GameInterface_Mindbender::kLevels; level++) h.Add(puzzles->SolvedCount(level));
    }
    if (game.board) AddBoard(h, *game.board);
}
} // namespace

uint64_t StateHash(const GloobApp& app)
{
    StateHasher h;
    h.Add(int(app.mode));
    h.Add(int(app.difficulty));
    h.Add(app.GamesStarted());
    h.Add(app.GameUpdates());
    const PlayStats& s = app.stats;
    for (int figure : {s.moves, s.pops, s.supers, s.fats, s.rainbows, s.locks, s.cascades, s.noMoves}) h.Add(figure);
    h.Add(gRandom.Fingerprint());
    h.Add(app.game != nullptr);
    if (app.game) AddGame(h, *app.game);
    return h.Value();
}

uint64_t GameStateHash(const GloobApp& app)
{
    StateHasher h;
    h.Add(int(app.mode));
    h.Add(int(app.difficulty));
    h.Add(gRandom.Fingerprint());
    h.Add(app.game != nullptr);
    if (app.game) AddGame(h, *app.game);
    return h.Value();
}

std::string StateHashText(uint64_t hash)
{
    char text[17];
    // Zero-padded to sixteen digits, so a hash of 0xAB prints as 00000000000000ab.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
