// The journal of one game: what was true as it began (versions, seeds, mode,
// the player's files and choices) and every input event that reached the
// game, each with the update it arrived in. Played into a fresh start it
// gives the same game again, move for move. The file format is described in
// docs/JOURNAL.md; this class writes and reads it and knows nothing of the
// application.
//
// Every record carries its own length and check, so a file cut anywhere (a
// crash, a kill, a full disk) reads up to its last whole record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Journal final
{
public:
    // The format of the file; a reader refuses other formats.
    static constexpr int kFormat = 1;
    // The rules a journal was played under. A journal replays only under the
    // same rules: raise this whenever a change alters what a seeded game
    // decides from the same input (the moment the stored digests of
    // tests/determinism.cmake change). The program version alone does not matter.
    static constexpr int kRulesVersion = 1;
    // Bounds that keep a damaged or hostile file from asking for much memory.
    static constexpr size_t kMaxRecord = 4u << 20;
    static constexpr size_t kMaxFiles = 64;
    static constexpr size_t kMaxListEntries = 100;

    // A file of the player's that the game reads (a saved game, trophies), by
    // its name in the player's folder.
    struct PlayerFile
    {
        std::string name;
        std::string bytes;
    };
    struct ScoreEntry
    {
        std::string name;
        int score = 0;
    };

    // What a game began with.
    struct Header
    {
        std::string programVersion;
        int rulesVersion = kRulesVersion;
        int mode = 0;        // GameMode
        int difficulty = 0;  // Difficulty
        int64_t launchSeed = -1;
        uint32_t boardSeedStart = 0;
        // The shared generator's whole state (Random::SaveState).
        std::vector<uint32_t> sharedRandom;
        bool showTips = false, colorBlind = false, reducedMotion = false, firstGame = false;
        bool begloobedUnlocked = false, outfitsEnabled = true;
        // The game continued the saved one (which is among the player's files).
        bool resumed = false;
        // The game was built as the star transition covered the screen
        // (from the menus), rather than at once (straight from the command line).
        bool openedByTransition = false;
        std::string playerName;
        // The two high-score lists (Classic, Speed) as they stood.
        std::vector<ScoreEntry> classicScores, speedScores;
        std::vector<PlayerFile> playerFiles;
    };

    // What reached the game.
    enum class Kind : uint8_t
    {
        MouseMove = 'M',
        ButtonDown = 'D',
        ButtonUp = 'U',
        DoubleClick = 'C',
        Wheel = 'W',
        KeyDown = 'K',
        KeyUp = 'R',
        Character = 'T',
        // The window lost the focus, which pauses the game.
        Inactive = 'P',
    };
    struct Event
    {
        // Updates since the game began (0: the update it began in).
        int update = 0;
        Kind kind = Kind::MouseMove;
        // Move and buttons: the point in logical coordinates; buttons: a = 0 left,
        // 1 right, 2 middle. Keys: a = virtual key; characters: a = the code;
        // wheel: a = the turn.
        int a = 0;
        // The point exactly as the game saw it (a scaled window gives fractions).
        float x = 0, y = 0;
    };

    // How the game ended, as the recording saw it: a replay that ends at the
    // same update must see the same.
    struct Ending
    {
        int update = 0;
        // The game closed (back to the menus) rather than the program quitting
        // with it on screen, at the start of `update`.
        bool closed = false;
        int score = 0, level = 0, moves = 0;
        uint64_t stateHash = 0;
    };

    // ---- Writing: each call gives the bytes to append to the file ----
    // The file's start: the signature and the header record.
    static std::string EncodeStart(const Header& header);
    // One event record; `previousUpdate` is the update of the event before
    // (0 for the first), as events store the difference.
    static std::string EncodeEvent(const Event& event, int previousUpdate);
    static std::string EncodeEnding(const Ending& ending, int previousUpdate);

    // ---- Reading ----
    // Reads a whole file. False with a message when it is no journal, is
    // damaged before the end of its header, or was played under other rules.
    // Otherwise every whole record up to the first damaged or missing one is
    // kept; `Complete()` says whether the file reached its ending.
    bool Read(const std::string& bytes, std::string& error);

    Header header;
    std::vector<Event> events;
    // Set when the file holds the ending record.
    bool hasEnding = false;
    Ending ending;
    // Why reading stopped before the end of the file (empty when it did not).
    std::string damage;
    bool Complete() const { return hasEnding; }
    // The update of the last event or of the ending, whichever is later.
    int LastUpdate() const;
};
