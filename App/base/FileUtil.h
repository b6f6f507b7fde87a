// File and folder utilities and the application's folders, where settings,
// profiles, saved games, caches and the log live. Paths use backslashes or
// slashes and are looked up without regard to letter case.
#pragma once

#include "base/String.h"

#include <vector>

// The game names its files by one relative name each, as they lay in the one
// data folder of earlier versions ("Profiles\\config.cfg", "cached\\Sounds\\...",
// "Logs\\gloob.log"). DataPath routes each name by its kind to the folder that
// kind lives in; the table in FileUtil.cpp is the only place that knows which
// name is which kind.
enum class FileKind
{
    Settings,  // the settings file
    Player,    // players, saved games, high scores
    Cache,     // converted pictures and sounds, the hardware test's results
    State,     // the log, crash reports, messages kept for the next start
};

// Uses the player's per-user folders (see platform::FindUserFolders) for the
// program. False, with the reason in `problem`, when they cannot be named; the
// folders are then left as they were.
bool UseUserFolders(const std::string& program, std::string& problem);
// Keeps every kind of file in one folder (tests, tools and "--data"), each
// under its relative name; "" makes data paths relative.
void SetDataFolderPath(const std::string& folder);
// The folder the player's files live in (the one folder of SetDataFolderPath),
// ending in a separator, or empty.
const String& GetDataFolder();
// The folder of one kind of file, ending in a separator, or empty.
const String& GetDataFolder(FileKind kind);
// Each distinct folder in use, once.
std::vector<String> GetDataFolders();
// Which kind a relative name is.
FileKind KindOfDataFile(const std::string& relative);
// The path of a relative name in the folder of its kind. A name that is only a
// folder of its own kind ("cached", "Logs") gives that folder.
String DataPath(const std::string& relative);

// Moves the files of an earlier version's single data folder to where DataPath
// puts them. A move stopped halfway goes on at the next call: a file already
// in its new place with the same content is removed from the old folder, one
// with other content is left in the old folder (and logged), so nothing is
// ever overwritten or lost. Empty folders left behind are removed, the old
// folder too. Returns how many files are still in the old folder (0 when it
// is gone or never was).
int MoveOldDataFolder(const std::string& oldFolder);

// Creates every folder named before a separator; a path without any separator
// names one folder to create. Existing folders are no error.
void MakeFolders(const std::string& path);
bool FileExists(const std::string& path);
// A file of the player's could not be written (read-only or full disk, a folder
// in the file's place): logged every time, and the player is told once per run
// that progress is not being kept. `error` is the errno of the failure (0: unknown).
void ReportWriteFailure(const std::string& path, int error);
// How many failures were reported this run (tests).
int WriteFailureCount();
// The text of an errno for the player: "read-only file system", "disk full",
// "permission denied"..., or "unknown reason" for 0.
String ErrorText(int error);
// One path as the player reads it: the real path, with one kind of separator.
String ShownPath(const std::string& path);

// A damaged or unreadable file of the player's is renamed aside rather than
// deleted or overwritten: "<path>.damaged" holds the newest, older ones move to
// "<path>.damaged-2" ... "-5" and the oldest is dropped, so a second damaged
// file never blocks setting a new one aside. Returns the name the file now has,
// or empty when it could not be moved (logged).
String SetFileAside(const std::string& path);
// The name SetFileAside gives the newest copy (tests).
String AsideName(const std::string& path, int generation = 1);

// Messages for the player about their files (a damaged file was repaired, a
// saved game could not be read, progress could not be saved). The game shows
// them when a screen can; each text is queued once per run.
void TellPlayer(const std::string& text);
// The queued messages, oldest first; the queue is emptied.
std::vector<String> TakePlayerNotices();
bool HasPlayerNotices();
// While set (the game is closing: quit, a stop signal, the display gone) no box
// may open: the messages are written to "notices.txt" in the data folder and
// shown at the next start. Setting it moves the messages not shown yet there too.
void HoldNoticesForNextStart(bool hold);
bool NoticesHeldForNextStart();
// Starts a run's messages: forgets the queue and the failures reported, then queues the messages a
// previous run left for this one and deletes their file.
void LoadNoticesFromLastRun();
// When set, the game shows the queued messages itself; otherwise a write
// failure opens a message box as before.
void SetGameShowsNotices(bool value);
// Deletes a folder with everything in it. Refuses ".", "..", one-character paths,
// drive-like roots ("X:", "X:\") and the file-system root. Links are removed,
// never followed.
void DeleteFolder(const std::string& path);
// Makes sure the player can read and write everything in the folder.
bool OpenFolderToEveryone(const std::string& path);
// Whether the per-user data folder is in use (always, on this platform).
bool IsVistaOrLater();

// Old data beside the program moves into the data folder: records the pair when
// the source exists and the target does not.
void AddMigration(const std::string& name);
// Moves every recorded pair; a failed move falls back to copying file by file,
// never overwriting a file that is already there.
void RunMigrations();
