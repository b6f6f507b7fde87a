// File and folder utilities and the application's data folder, where settings,
// profiles, saved games and caches live. Paths use backslashes or slashes and
// are looked up without regard to letter case.
#pragma once

#include "base/String.h"

#include <vector>

// Sets the data folder to the per-user folder of the product:
// $XDG_DATA_HOME/<company>/<product>/ (default ~/.local/share/...).
void SetDataFolder(const std::string& product, const std::string& company);
// Overrides the data folder (tests and tools); "" makes data paths relative.
void SetDataFolderPath(const std::string& folder);
// The data folder, ending in a separator, or empty.
const String& GetDataFolder();
// GetDataFolder() + relative path.
String DataPath(const std::string& relative);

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
