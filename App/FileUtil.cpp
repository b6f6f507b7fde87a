/*
 * Keeps the data folder path in file-local state and builds data paths from it. Around that sit
 * folder creation, guarded recursive deletion, owner permission repair, write-failure reporting
 * and a queue of migrations from the program folder into the data folder. AddMigration only
 * records pairs once a data folder is set. RunMigrations later moves every pair and empties the
 * queue. Copying and deletion recurse through platform::ListFolder entries.
 */
#include "FileUtil.h"

#include "DiagnosticLog.h"
#include "Platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
String dataFolder;
std::vector<std::pair<String, String>> migrations;

// Joins with a backslash unless the folder is empty or already ends in either separator; e.g. "a/"
// + "b" gives "a/b", and "a" + "b" gives "a\b".
String WithSeparator(const std::string& folder, const std::string& name)
{
    String out(folder);
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
    return out + name;
}

void CopyTree(const String& source, const String& target)
{
    platform::MakeFolder(target);
    for (const auto& entry : platform::ListFolder(source))
    {
        String from = WithSeparator(source, entry.name), to = WithSeparator(target, entry.name);
        if (entry.folder) CopyTree(from, to);
        else platform::CopyFile(from, to, false);
    }
}
} // namespace

void SetDataFolder(const std::string& product, const std::string& company)
{
    dataFolder = platform::UserDataFolder(company, product);
}

void SetDataFolderPath(const std::string& folder)
{
    dataFolder = folder;
    // Appends '/' so DataPath can concatenate directly; an empty folder stays empty, which makes
    // data paths relative.
    if (!dataFolder.empty() && dataFolder.back() != '/' && dataFolder.back() != '\\') dataFolder += '/';
}

const String& GetDataFolder() { return dataFolder; }

String DataPath(const std::string& relative) { return dataFolder + relative; }

void MakeFolders(const std::string& path)
{
    size_t first = path.find_first_of("\\/");
    if (first == std::string::npos)
    {
        if (!path.empty()) platform::MakeFolder(path);
        return;
    }
    // Only prefixes that end before a separator are created, so "a/b/c" creates "a" and "a/b" but
    // not "c"; the i > 0 test skips a leading separator.
    for (size_t i = 0; i < path.size(); i++)
        if (path[i] == '\\' || path[i] == '/')
            if (i > 0) platform::MakeFolder(path.substr(0, i));
}

bool FileExists(const std::string& path) { return platform::PathExists(path); }

void DeleteFolder(const std::string& path)
{
    String p(path);
    while (p.size() > 1 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    // Trailing separators are stripped first, so "C:\" becomes "C:" and is refused below. A lone
    // "/" keeps its single character and is refused here.
    if (p == "." || p == ".." || p.size() <= 1) return;
    if (p.size() == 2 && p[1] == ':') return;  // a drive root such as "C:" or "C:\"
    std::string real = platform::ResolvePath(p);
    // The resolved path is checked too, refusing "/" or an empty result.
    if (real == "/" || real.empty()) return;

    for (const auto& entry : platform::ListFolder(p))
    {
        String child = WithSeparator(p, entry.name);
        // unlink removes files and links (also links to folders) without following them.
        if (platform::RemoveFile(child)) continue;
        if (entry.folder) DeleteFolder(child);
    }
    // Removed last, after the loop has deleted the children.
    platform::RemoveEmptyFolder(p);
}

bool OpenFolderToEveryone(const std::string& path)
{
    // The data folder is per user here, so "everyone who plays" is the owner:
    // make sure the owner can always read, write and enter it. Widening access
    // to other accounts would expose saved games for no gain.
    std::string real = platform::ResolvePath(path);
    struct stat st;
    if (stat(real.c_str(), &st) != 0) return false;
    return chmod(real.c_str(), st.st_mode | S_IRWXU) == 0;
}

bool IsVistaOrLater() { return true; }

void AddMigration(const std::string& name)
{
    // Skipped while no data folder is set, since the target would otherwise be relative to the
    // working folder.
    if (!IsVistaOrLater() || dataFolder.empty()) return;
    String source = WithSeparator(platform::GetBaseFolder(), name);
    String target = dataFolder + name;
    if (platform::PathExists(source) && !platform::PathExists(target)) migrations.emplace_back(source, target);
}

void RunMigrations()
{
    for (const auto& [source, target] : migrations)
    {
        MakeFolders(target);
        // A failed move falls back to copying, which leaves the source in place.
        if (platform::MovePath(source, target)) continue;
        if (platform::IsFolder(source)) CopyTree(source, target);
        else platform::CopyFile(source, target, false);
    }
    migrations.clear();
}

namespace
{
int writeFailures = 0;
}

void ReportWriteFailure(const std::string& path, int error)
{
    std::string reason = error ? std::strerror(error) : "unknown reason";
    gLog.Write("Could not write %s: %s", path.c_str(), reason.c_str());
    // Post-increment: the first failure sees 0 and shows the message box, while every later one is
    // only logged.
    if (writeFailures++ > 0) return;
    platform::MessageBox("Gloob could not save to " + platform::ResolvePath(path) + " (" + reason +
                             ").\n\nYour settings, scores and saved games are not being kept until the folder can be "
                             "written again. The game goes on.",
                         "Save Error");
}

int WriteFailureCount() { return writeFailures; }
