#include "base/FileUtil.h"
#include "base/Translation.h"

#include "base/DiagnosticLog.h"
#include "Platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// One folder per kind of file, indexed by FileKind; all four are the same in
// the one-folder layout.
String folders[4];
// Names keep their relative spelling in one folder; in the per-user folders
// the routes below give them their new names.
bool routed = false;
std::vector<std::pair<String, String>> migrations;

String WithSeparator(const std::string& folder, const std::string& name)
{
    String out(folder);
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
    return out + name;
}

String Folder(const std::string& path)
{
    String folder(path);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// Where each relative name goes: a name that is `from` or begins with it (any
// letter case, either separator) lives in the folder of `kind`, with `from`
// replaced by `to`. A `from` ending in '/' covers a folder's files; one naming
// a file also covers its set-aside copies ("config.cfg.damaged"). Names no
// route covers are the player's files, kept as they are.
struct Route
{
    const char* from;
    FileKind kind;
    const char* to;
};
constexpr Route kRoutes[] = {
    {"Profiles/config.cfg", FileKind::Settings, "config.cfg"},
    {"cached/", FileKind::Cache, "converted/"},
    {"HardwareTestResults/", FileKind::Cache, "HardwareTestResults/"},
    {"Logs/", FileKind::State, ""},
    {"CrashReport.txt", FileKind::State, "CrashReport.txt"},
    {"CrashedRun.txt", FileKind::State, "CrashedRun.txt"},
    {"notices.txt", FileKind::State, "notices.txt"},
};

std::string Normal(const std::string& relative)
{
    std::string name = relative;
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

bool SameLetters(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The route that covers a name, and the rest of the name after its `from`
// (nullptr when none does). The bare folder name of a folder route ("cached")
// is covered too, with an empty rest.
const Route* FindRoute(const std::string& name, std::string& rest)
{
    for (const Route& route : kRoutes)
    {
        std::string from = route.from;
        bool folder = from.back() == '/';
        if (folder && SameLetters(name, from.substr(0, from.size() - 1)))
        {
            rest.clear();
            return &route;
        }
        if (name.size() < from.size() || !SameLetters(name.substr(0, from.size()), from)) continue;
        rest = name.substr(from.size());
        if (folder || rest.empty() || rest[0] == '.' || rest[0] == '-') return &route;
    }
    return nullptr;
}

// Files already in the new place: a copy with the same bytes means the move of
// this file was done but for removing the old one.
bool SameContent(const std::string& a, const std::string& b)
{
    std::vector<uint8_t> first, second;
    return platform::ReadWholeFile(a, first) && platform::ReadWholeFile(b, second) && first == second;
}

// Moves the files below `folder` (named `relative` from the old root); returns
// how many stay behind. Folders are walked, never moved whole, because one
// old folder can hold files of several kinds. What there is to log is kept in
// `said` until the walk is over: a line written meanwhile would start a new
// log before the old one has moved to the same place.
int MoveFilesBelow(const String& folder, const std::string& relative, std::vector<std::string>& said)
{
    int left = 0;
    for (const auto& entry : platform::ListFolder(folder))
    {
        String from = WithSeparator(folder, entry.name);
        std::string name = relative + entry.name;
        if (entry.folder)
        {
            int inside = MoveFilesBelow(from, name + "/", said);
            if (inside == 0) platform::RemoveEmptyFolder(from);
            left += inside;
            continue;
        }
        String to = DataPath(name);
        if (platform::PathExists(to))
        {
            if (SameContent(from, to) && platform::RemoveFile(from)) continue;
            said.push_back(Fill(Tr("Kept {1} in the old data folder: {2} is there already"), ShownPath(from),
                                ShownPath(to)));
            left++;
            continue;
        }
        MakeFolders(to);
        // A rename, or an atomic copy and then the old file's removal: a move
        // cut short leaves the old file or a whole new one, never half of one.
        if (!platform::MovePath(from, to))
        {
            int error = errno;
            // TRANSLATORS: {1} and {2} are files, {3} the reason.
            said.push_back(Fill(Tr("Could not move {1} to {2}: {3}"), ShownPath(from), ShownPath(to), ErrorText(error)));
            left++;
        }
    }
    return left;
}
} // namespace

bool UseUserFolders(const std::string& program, std::string& problem)
{
    platform::UserFolders user;
    if (!platform::FindUserFolders(program, user, problem)) return false;
    folders[int(FileKind::Settings)] = Folder(user.settings);
    folders[int(FileKind::Player)] = Folder(user.data);
    folders[int(FileKind::Cache)] = Folder(user.cache);
    folders[int(FileKind::State)] = Folder(user.state);
    routed = true;
    return true;
}

void SetDataFolderPath(const std::string& folder)
{
    for (String& f : folders) f = Folder(folder);
    routed = false;
}

const String& GetDataFolder() { return folders[int(FileKind::Player)]; }

const String& GetDataFolder(FileKind kind) { return folders[int(kind)]; }

std::vector<String> GetDataFolders()
{
    std::vector<String> distinct;
    for (const String& f : folders)
        if (!f.empty() && std::find(distinct.begin(), distinct.end(), f) == distinct.end()) distinct.push_back(f);
    return distinct;
}

FileKind KindOfDataFile(const std::string& relative)
{
    std::string rest;
    const Route* route = FindRoute(Normal(relative), rest);
    return route ? route->kind : FileKind::Player;
}

String DataPath(const std::string& relative)
{
    std::string rest;
    const Route* route = FindRoute(Normal(relative), rest);
    if (!route) return folders[int(FileKind::Player)] + relative;
    const String& folder = folders[int(route->kind)];
    if (!routed) return folder + relative;
    String path = folder + route->to + rest;
    // A folder route's own name without a separator ("cached", "Logs") names
    // the folder itself, also without one.
    bool bare = rest.empty() && !relative.empty() && relative.back() != '/' && relative.back() != '\\';
    if (bare && !path.empty() && path.back() == '/') path.pop_back();
    return path;
}

int MoveOldDataFolder(const std::string& oldFolder)
{
    if (oldFolder.empty() || !platform::IsFolder(oldFolder)) return 0;
    // The old folder is one of the new ones (a one-folder layout): nothing moves.
    String old = Folder(oldFolder);
    for (const String& f : GetDataFolders())
        if (platform::ResolvePath(f) == platform::ResolvePath(old)) return 0;
    std::vector<std::string> said;
    int left = MoveFilesBelow(old, "", said);
    for (const std::string& line : said) gLog.Write("%s", line.c_str());
    if (left == 0) platform::RemoveEmptyFolder(old);
    else gLog.Write("%d file%s stayed in the old data folder %s", left, left == 1 ? "" : "s", ShownPath(old).c_str());
    return left;
}

void MakeFolders(const std::string& path)
{
    size_t first = path.find_first_of("\\/");
    if (first == std::string::npos)
    {
        if (!path.empty()) platform::MakeFolder(path);
        return;
    }
    for (size_t i = 0; i < path.size(); i++)
        if (path[i] == '\\' || path[i] == '/')
            if (i > 0) platform::MakeFolder(path.substr(0, i));
}

bool FileExists(const std::string& path) { return platform::PathExists(path); }

void DeleteFolder(const std::string& path)
{
    String p(path);
    while (p.size() > 1 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    if (p == "." || p == ".." || p.size() <= 1) return;
    if (p.size() == 2 && p[1] == ':') return;  // a drive root such as "C:" or "C:\"
    std::string real = platform::ResolvePath(p);
    if (real == "/" || real.empty()) return;

    for (const auto& entry : platform::ListFolder(p))
    {
        String child = WithSeparator(p, entry.name);
        // unlink removes files and links (also links to folders) without following them.
        if (platform::RemoveFile(child)) continue;
        if (entry.folder) DeleteFolder(child);
    }
    platform::RemoveEmptyFolder(p);
}

bool OpenFolderToEveryone(const std::string& path)
{
    // The data folder is per user here, so "everyone who plays" is the owner:
    // make sure the owner can always read, write and enter it. Widening access
    // to other accounts would expose saved games for no gain.
    return platform::OpenFolderToOwner(platform::ResolvePath(path));
}

bool IsVistaOrLater() { return true; }

void AddMigration(const std::string& name)
{
    if (!IsVistaOrLater() || GetDataFolder().empty()) return;
    String source = WithSeparator(platform::GetBaseFolder(), name);
    if (platform::PathExists(source) && !platform::PathExists(DataPath(name)))
        migrations.emplace_back(source, name);
}

void RunMigrations()
{
    for (const auto& [source, name] : migrations)
    {
        if (!platform::IsFolder(source))
        {
            String target = DataPath(name);
            MakeFolders(target);
            if (!platform::MovePath(source, target)) platform::CopyFile(source, target, false);
            continue;
        }
        // A folder may hold several kinds of file: each goes where DataPath puts it.
        std::string relative = Normal(name);
        if (!relative.empty() && relative.back() != '/') relative += '/';
        std::vector<std::string> said;
        if (MoveFilesBelow(source, relative, said) == 0) platform::RemoveEmptyFolder(source);
        for (const std::string& line : said) gLog.Write("%s", line.c_str());
    }
    migrations.clear();
}

namespace
{
int writeFailures = 0;
std::vector<String> notices;
std::vector<String> noticesSaid;  // every text queued this run, to say each once
bool holdNotices = false;
bool gameShowsNotices = false;
constexpr int kAsideCopies = 5;
const char* const kNoticeFile = "notices.txt";

// Appends one message to the file the next start reads.
void KeepNoticeForNextStart(const String& text)
{
    if (GetDataFolder(FileKind::State).empty()) return;
    std::vector<uint8_t> old;
    String path = DataPath(kNoticeFile);
    if (platform::PathExists(path)) platform::ReadWholeFile(path, old);
    std::string all(old.begin(), old.end());
    for (char c : text)
    {
        if (c == '\n') all += "\\n";
        else if (c != '\r') all += c;
    }
    all += '\n';
    if (!platform::WriteWholeFileAtomic(path, all.data(), all.size()))
        gLog.Write("Could not keep a message for the next start in %s", ShownPath(path).c_str());
}
} // namespace

String ErrorText(int error)
{
    switch (error)
    {
    case 0: return Tr("unknown reason");
    case EROFS: return Tr("the disk or folder is read-only");
    case ENOSPC: return Tr("the disk is full");
#ifdef EDQUOT
    case EDQUOT: return Tr("the disk quota is used up");
#endif
    case EFBIG: return Tr("the file grew larger than allowed");
    case EACCES:
    case EPERM: return Tr("permission denied");
    case EISDIR: return Tr("a folder is in the file's place");
    case ENOTDIR: return Tr("a file is in the place of a folder");
    case ENOENT: return Tr("the folder does not exist");
    case EIO: return Tr("a disk error");
    default: return std::strerror(error);
    }
}

String ShownPath(const std::string& path)
{
    String shown = platform::ResolvePath(path);
    for (char& c : shown)
        if (c == '\\') c = '/';
    return shown;
}

void ReportWriteFailure(const std::string& path, int error)
{
    String reason = ErrorText(error);
    String file = ShownPath(path);
    gLog.Write("Could not write %s: %s", file.c_str(), reason.c_str());
    if (writeFailures++ > 0) return;
    // TRANSLATORS: {1} is a file, {2} the reason.
    String text = Fill(Tr("Gloob could not save {1} ({2}).\n\nYour settings, scores and saved games are not being "
                          "kept until the folder can be written again. The game goes on."),
                       file, reason);
    // Closing (quit, a stop signal, the display gone) never waits for a box:
    // the player reads it at the next start.
    if (holdNotices || platform::StopRequested()) KeepNoticeForNextStart(text);
    else if (gameShowsNotices) TellPlayer(text);
    else platform::MessageBox(text, Tr("Save Error"));
}

int WriteFailureCount() { return writeFailures; }

String AsideName(const std::string& path, int generation)
{
    return generation <= 1 ? String(path + ".damaged") : String(path + ".damaged-" + std::to_string(generation));
}

String SetFileAside(const std::string& path)
{
    // The oldest copy goes, the others move one place down, the file takes the first.
    if (platform::PathExists(AsideName(path, kAsideCopies)))
    {
        if (!platform::RemoveFile(AsideName(path, kAsideCopies))) DeleteFolder(AsideName(path, kAsideCopies));
    }
    for (int g = kAsideCopies - 1; g >= 1; g--)
        if (platform::PathExists(AsideName(path, g))) platform::MovePath(AsideName(path, g), AsideName(path, g + 1));
    String aside = AsideName(path);
    if (!platform::PathExists(aside) && platform::MovePath(path, aside)) return aside;
    // A name that would not move out of the way (a folder nobody may delete):
    // the next free number beyond the kept ones.
    for (int g = kAsideCopies + 1; g < kAsideCopies + 100; g++)
    {
        aside = AsideName(path, g);
        if (!platform::PathExists(aside) && platform::MovePath(path, aside)) return aside;
    }
    gLog.Write("Could not set %s aside: %s", ShownPath(path).c_str(), ErrorText(errno).c_str());
    return String();
}

void TellPlayer(const std::string& text)
{
    for (const String& said : noticesSaid)
        if (said == text) return;
    noticesSaid.emplace_back(text);
    if (holdNotices) KeepNoticeForNextStart(String(text));
    else notices.emplace_back(text);
}

std::vector<String> TakePlayerNotices()
{
    std::vector<String> out;
    out.swap(notices);
    return out;
}

bool HasPlayerNotices() { return !notices.empty(); }

void HoldNoticesForNextStart(bool hold)
{
    holdNotices = hold;
    if (!hold) return;
    for (const String& text : notices) KeepNoticeForNextStart(text);
    notices.clear();
}

bool NoticesHeldForNextStart() { return holdNotices; }

void LoadNoticesFromLastRun()
{
    notices.clear();
    noticesSaid.clear();
    writeFailures = 0;  // the player is told once per run
    String path = DataPath(kNoticeFile);
    if (GetDataFolder(FileKind::State).empty() || !platform::PathExists(path)) return;
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(path, bytes);
    platform::RemoveFile(path);
    std::string text(bytes.begin(), bytes.end());
    // The file holds one message a line; a message's own line breaks are "\n"
    // written as the two characters '\\' and 'n'.
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::string message;
        for (size_t i = 0; i < line.size(); i++)
        {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n')
            {
                message += '\n';
                i++;
            }
            else if (uint8_t(line[i]) >= 32 || line[i] == '\t') message += line[i];
        }
        if (!message.empty()) TellPlayer(message);
        start = end + 1;
    }
}

void SetGameShowsNotices(bool value) { gameShowsNotices = value; }
