#include "base/FileUtil.h"

#include "base/DiagnosticLog.h"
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
    std::string real = platform::ResolvePath(path);
    struct stat st;
    if (stat(real.c_str(), &st) != 0) return false;
    return chmod(real.c_str(), st.st_mode | S_IRWXU) == 0;
}

bool IsVistaOrLater() { return true; }

void AddMigration(const std::string& name)
{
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
        if (platform::MovePath(source, target)) continue;
        if (platform::IsFolder(source)) CopyTree(source, target);
        else platform::CopyFile(source, target, false);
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
    if (dataFolder.empty()) return;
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
    case 0: return "unknown reason";
    case EROFS: return "the disk or folder is read-only";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file grew larger than allowed";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "a folder is in the file's place";
    case ENOTDIR: return "a file is in the place of a folder";
    case ENOENT: return "the folder does not exist";
    case EIO: return "a disk error";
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
    String text = "Gloob could not save " + file + " (" + reason +
                  ").\n\nYour settings, scores and saved games are not being kept until the folder can be "
                  "written again. The game goes on.";
    // Closing (quit, a stop signal, the display gone) never waits for a box:
    // the player reads it at the next start.
    if (holdNotices || platform::StopRequested()) KeepNoticeForNextStart(text);
    else if (gameShowsNotices) TellPlayer(text);
    else platform::MessageBox(text, "Save Error");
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
    if (dataFolder.empty() || !platform::PathExists(path)) return;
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
