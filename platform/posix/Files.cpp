// Files and folders, with the case-insensitive lookup the game's resource names need.
#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform
{
namespace
{
std::mutex baseMutex;
std::string baseFolder;
std::atomic<long> writeFailureAfter{-1};

bool Exists(const std::string& real)
{
    struct stat st;
    return lstat(real.c_str(), &st) == 0;
}

std::string Lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

// The names of a folder by their lower-case spelling (the first in folder
// order where several differ only in case), as read at one modification time.
struct Listing
{
    timespec modified{};
    std::unordered_map<std::string, std::string> names;
};

// Folders already read, so that looking for a file that is not there (the
// optional companions and cache files of every picture) costs a stat of the
// folder instead of reading the whole folder again. A listing holds while the
// folder's modification time is unchanged. One read less than two seconds after
// the folder changed is not kept: a file system with coarse timestamps may not
// show a further change made within the same tick.
std::mutex listingMutex;
std::unordered_map<std::string, Listing> listings;
constexpr size_t kMostListings = 256;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Finds the spelling of `name` inside the real folder `dir`, ignoring letter case.
// An exact match wins; otherwise the first case-insensitive match in folder order.
bool FindCaseInsensitive(const std::string& dir, const std::string& name, std::string& found)
{
    if (Exists(dir + name))
    {
        found = name;
        return true;
    }
    const std::string folder = dir.empty() ? "." : dir;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const std::string wanted = Lower(name);
    {
        std::lock_guard<std::mutex> guard(listingMutex);
        auto it = listings.find(folder);
        if (it != listings.end() && SameTime(it->second.modified, st.st_mtim))
        {
            auto entry = it->second.names.find(wanted);
            if (entry == it->second.names.end()) return false;
            found = entry->second;
            return true;
        }
    }
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    Listing listing;
    listing.modified = st.st_mtim;
    while (dirent* e = readdir(d)) listing.names.emplace(Lower(e->d_name), e->d_name);
    closedir(d);
    auto hit = listing.names.find(wanted);
    bool ok = hit != listing.names.end();
    if (ok) found = hit->second;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec >= 2)
    {
        std::lock_guard<std::mutex> guard(listingMutex);
        if (listings.size() >= kMostListings) listings.clear();
        listings[folder] = std::move(listing);
    }
    return ok;
}
} // namespace

void SetBaseFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(baseMutex);
    baseFolder = folder;
    if (!baseFolder.empty() && baseFolder.back() != '/') baseFolder += '/';
}

const std::string& GetBaseFolder()
{
    std::lock_guard<std::mutex> guard(baseMutex);
    return baseFolder;
}

std::string ExecutableFolder()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return "./";
    buffer[n] = 0;
    std::string path(buffer);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

namespace
{
// An XDG base folder: the variable when it holds an absolute path, else HOME
// and the default below it; empty when neither gives one.
std::string BaseFolder(const char* variable, const char* belowHome)
{
    std::string root;
    if (const char* value = getenv(variable); value && value[0] == '/') root = value;
    else if (const char* home = getenv("HOME"); home && home[0] == '/') root = std::string(home) + "/" + belowHome;
    else return root;
    if (root.back() != '/') root += '/';
    return root;
}
} // namespace

bool FindUserFolders(const std::string& program, UserFolders& out, std::string& problem)
{
    struct Kind
    {
        const char* variable;
        const char* belowHome;
        std::string UserFolders::*folder;
    } kinds[] = {
        {"XDG_CONFIG_HOME", ".config", &UserFolders::settings},
        {"XDG_DATA_HOME", ".local/share", &UserFolders::data},
        {"XDG_CACHE_HOME", ".cache", &UserFolders::cache},
        {"XDG_STATE_HOME", ".local/state", &UserFolders::state},
    };
    for (const Kind& kind : kinds)
    {
        std::string root = BaseFolder(kind.variable, kind.belowHome);
        if (root.empty())
        {
            problem = std::string("cannot tell where to keep your files: neither HOME nor ") + kind.variable +
                      " names a folder (an absolute path)";
            return false;
        }
        out.*kind.folder = root + program + "/";
    }
    return true;
}

std::string OldUserDataFolder(const std::string& company, const std::string& product)
{
    std::string root = BaseFolder("XDG_DATA_HOME", ".local/share");
    if (root.empty() || product.empty()) return std::string();
    return root + (company.empty() ? "" : company + "/") + product + "/";
}

std::string ResolvePath(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty()) return p;

    std::string real;
    size_t pos = 0;
    if (p[0] == '/')
    {
        real = "/";
        pos = 1;
    }
    else
    {
        real = GetBaseFolder();
    }

    // Walk the components; once one is missing, the rest are taken as given.
    bool missing = false;
    while (pos <= p.size())
    {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty())
        {
            if (part == "." || part == ".." || missing)
            {
                real += part;
            }
            else
            {
                std::string found;
                if (FindCaseInsensitive(real, part, found)) real += found;
                else
                {
                    real += part;
                    missing = true;
                }
            }
            if (slash != std::string::npos) real += '/';
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return real;
}

bool PathExists(const std::string& path) { return Exists(ResolvePath(path)); }

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path)
{
    std::string real = ResolvePath(path);
    if (mkdir(real.c_str(), 0755) == 0) return true;
    struct stat st;
    return stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) { return unlink(ResolvePath(path).c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return rmdir(ResolvePath(path).c_str()) == 0; }

bool MovePath(const std::string& from, const std::string& to)
{
    std::string src = ResolvePath(from), dst = ResolvePath(to);
    if (Exists(dst)) return false;
    if (rename(src.c_str(), dst.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    // Across file systems only plain files can be moved here; the caller falls
    // back to copying trees file by file.
    if (!CopyFile(from, to, false)) return false;
    return unlink(src.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, bool overwrite)
{
    std::vector<uint8_t> data;
    if (!ReadWholeFile(from, data)) return false;
    if (!overwrite && PathExists(to)) return false;
    return WriteWholeFileAtomic(to, data.data(), data.size());
}

std::vector<FolderEntry> ListFolder(const std::string& path)
{
    std::vector<FolderEntry> entries;
    std::string real = ResolvePath(path);
    DIR* d = opendir(real.empty() ? "." : real.c_str());
    if (!d) return entries;
    if (!real.empty() && real.back() != '/') real += '/';
    while (dirent* e = readdir(d))
    {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        bool folder = stat((real + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({e->d_name, folder});
    }
    closedir(d);
    return entries;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t mostBytes)
{
    out.clear();
    std::string real = ResolvePath(path);
    // Opened without waiting: a FIFO or a device would otherwise block the open.
    int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return false;
    }
    out.resize(std::min(size_t(st.st_size), mostBytes));
    size_t done = 0;
    while (done < out.size())
    {
        ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    out.resize(done);
    return true;
}

long long FileSize(const std::string& path)
{
    struct stat st;
    if (stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

void SetWriteFailureAfter(long bytes) { writeFailureAfter = bytes; }

namespace
{
// Where a write to this path really lands: a symbolic link is followed to its
// target (also a dangling one), so replacing the file keeps the link.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 16; hops++)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[4096];
        ssize_t n = readlink(path.c_str(), target, sizeof(target) - 1);
        if (n <= 0) return path;
        target[n] = 0;
        if (target[0] == '/') path = target;
        else
        {
            size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
    }
    return path;
}
} // namespace

bool WriteWholeFileAtomic(const std::string& path, const void* data, size_t size)
{
    std::string real = FollowLinks(ResolvePath(path));
    // A file that exists keeps its permission bits; one the player made read
    // only, or something that is not a file (a folder), is not replaced.
    struct stat st;
    bool exists = stat(real.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
    {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (exists && access(real.c_str(), W_OK) != 0) return false;  // errno says why: EROFS, EACCES...
    if (exists && !(st.st_mode & 0222))
    {
        errno = EACCES;
        return false;
    }
    std::string temp = real + ".tmp-" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (exists) fchmod(fd, st.st_mode & 07777);

    size_t limit = size;
    long failAfter = writeFailureAfter.load();
    if (failAfter >= 0 && size_t(failAfter) < size) limit = size_t(failAfter);

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < limit)
    {
        ssize_t n = write(fd, bytes + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    if (limit < size)
    {
        ok = false;  // the simulated failure: as if the disk were full
        errno = ENOSPC;
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok || rename(temp.c_str(), real.c_str()) != 0)
    {
        int error = errno;
        unlink(temp.c_str());
        errno = error;  // the caller reports why
        return false;
    }
    // Make the rename itself durable.
    size_t slash = real.rfind('/');
    std::string dir = slash == std::string::npos ? "." : real.substr(0, slash + 1);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0)
    {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

int RemoveStaleTemporaryFiles(const std::string& folder, int depth)
{
    int removed = 0;
    std::string real = ResolvePath(folder);
    for (const FolderEntry& entry : ListFolder(folder))
    {
        std::string path = real + (real.empty() || real.back() == '/' ? "" : "/") + entry.name;
        if (entry.folder)
        {
            if (depth > 0) removed += RemoveStaleTemporaryFiles(path, depth - 1);
            continue;
        }
        // "<name>.tmp-<pid>", as WriteWholeFileAtomic names its temporary files.
        size_t mark = entry.name.rfind(".tmp-");
        if (mark == std::string::npos || mark + 5 >= entry.name.size()) continue;
        std::string digits = entry.name.substr(mark + 5);
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = pid_t(std::stol(digits));
        // A file of this process at start, or of a process that is gone, is left
        // over from a save that was killed halfway.
        bool stale = pid == getpid() || pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH);
        if (stale && unlink(path.c_str()) == 0) removed++;
    }
    return removed;
}

bool OpenFolderToOwner(const std::string& realPath)
{
    struct stat st;
    if (stat(realPath.c_str(), &st) != 0) return false;
    return chmod(realPath.c_str(), st.st_mode | S_IRWXU) == 0;
}

std::string MakeScratchFolder(const std::string& stem, std::string& problem)
{
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
    {
        problem = error.message();
        return std::string();
    }
    std::string pattern = (temporary / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
    {
        problem = std::strerror(errno);
        return std::string();
    }
    return pattern;
}

std::string PrivateTemporaryFile(const std::string& stem, const std::string& extension)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && runtime[0] == '/' ? runtime : "/tmp";
    if (folder.back() != '/') folder += '/';
    // /tmp is shared by every account: the user id keeps the names apart.
    if (folder == "/tmp/") return folder + stem + "-" + std::to_string(getuid()) + extension;
    return folder + stem + extension;
}

std::string RunningProgram() { return "/proc/self/exe"; }

} // namespace platform
