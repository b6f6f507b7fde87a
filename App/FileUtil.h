// File and folder utilities and the application's data folder, where settings,
// profiles, saved games and caches live. Paths use backslashes or slashes and
// are looked up without regard to letter case.
#pragma once

#include "String.h"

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
