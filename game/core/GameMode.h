// The game modes and difficulties. Exactly one mode is set while a game runs;
// the application holds it.
#pragma once

enum class GameMode
{
    Classic,
    Speed,
    Zen,
    Mindbender,
    Begloobed,
};

enum class Difficulty
{
    Casual = 0,
    Expert = 1,
};
