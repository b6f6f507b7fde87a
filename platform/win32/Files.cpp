// Files and folders on Windows: the wide-character Win32 calls, UTF-8 paths
// inside the program. Windows file systems already find names regardless of
// letter case; ResolvePath still replaces each existing component by its real
// spelling, so that a path built from a resource name reads back as on Linux.
#include "Platform.h"
#include "Win32Text.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <mutex>
#include <vector>

namespace platform
{
namespace win32
{
void SetErrnoFromLastError()
{
    switch (GetLastError())
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_WRITE_PROTECT: errno = EROFS; break;
    case ERROR_DIR_NOT_EMPTY: errno = ENOTEMPTY; break;
    case ERROR_NOT_SAME_DEVICE: errno = EXDEV; break;
    default: errno = EIO; break;
    }
}
} // namespace win32

namespace
{
using win32::Widen;
using win32::Narrow;
using win32::WidePath;

std::mutex baseMutex;
std::string baseFolder;
std::atomic<long> writeFailureAfter{-1};

DWORD Attributes(const std::string& real) { return GetFileAttributesW(WidePath(real).c_str()); }
bool Exists(const std::string& real) { return Attributes(real) != INVALID_FILE_ATTRIBUTES; }
bool IsDirectoryAt(const std::string& real)
{
    DWORD a = Attributes(real);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The real spelling of `name` inside the real folder `dir`. FindFirstFile takes
// the name without regard to case and reports the stored spelling; wildcard
// characters are no part of any real name.
bool FindCaseInsensitive(const std::string& dir, const std::string& name, std::string& found)
{
    if (name.find_first_of("*?") != std::string::npos) return false;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW(WidePath(dir + name).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    found = Narrow(data.cFileName, wcslen(data.cFileName));
    return true;
}

// "C:/...", "C:" (a drive alone, as callers that make a path's folders one by
// one pass it first), "//server/share/..." and "/..." (the current drive's
// root) are absolute; the number of leading characters that name the root, or 0.
size_t RootLength(const std::string& p)
{
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':')
    {
        if (p.size() == 2) return 2;
        if (p[2] == '/') return 3;
    }
    if (p.size() >= 2 && p[0] == '/' && p[1] == '/')
    {
        // //server/share/
        size_t server = p.find('/', 2);
        if (server == std::string::npos) return p.size();
        size_t share = p.find('/', server + 1);
        return share == std::string::npos ? p.size() : share + 1;
    }
    if (!p.empty() && p[0] == '/') return 1;
    return 0;
}
} // namespace

void SetBaseFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(baseMutex);
    baseFolder = folder;
    for (char& c : baseFolder)
        if (c == '\\') c = '/';
    if (!baseFolder.empty() && baseFolder.back() != '/') baseFolder += '/';
}

const std::string& GetBaseFolder()
{
    std::lock_guard<std::mutex> guard(baseMutex);
    return baseFolder;
}

std::string ExecutableFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    while (true)
    {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return "./";
        if (n < buffer.size())
        {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string path = Narrow(buffer);
    if (path.rfind("\\\\?\\", 0) == 0) path = path.substr(4);
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

namespace
{
// A folder named by an environment variable, with forward slashes and a
// trailing '/'; empty when the variable is not set.
std::string FolderFromVariable(const wchar_t* variable)
{
    wchar_t buffer[32768];
    DWORD n = GetEnvironmentVariableW(variable, buffer, DWORD(std::size(buffer)));
    if (n == 0 || n >= std::size(buffer)) return std::string();
    std::string root = Narrow(buffer, n);
    std::replace(root.begin(), root.end(), '\\', '/');
    if (root.back() != '/') root += '/';
    return root;
}
} // namespace

bool FindUserFolders(const std::string& program, UserFolders& out, std::string& problem)
{
    // Per user: settings and the player's files roam with the account
    // (%APPDATA%), caches and the log stay on this machine (%LOCALAPPDATA%).
    std::string roaming = FolderFromVariable(L"APPDATA");
    std::string local = FolderFromVariable(L"LOCALAPPDATA");
    if (local.empty()) local = roaming;
    if (roaming.empty())
    {
        problem = "cannot tell where to keep your files: APPDATA is not set";
        return false;
    }
    out.settings = out.data = roaming + program + "/";
    out.cache = local + program + "/Cache/";
    out.state = local + program + "/";
    return true;
}

std::string OldUserDataFolder(const std::string& company, const std::string& product)
{
    std::string root = FolderFromVariable(L"APPDATA");
    if (root.empty() || product.empty()) return std::string();
    return root + (company.empty() ? "" : company + "/") + product + "/";
}

std::string ResolvePath(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) return p;

    size_t pos = RootLength(p);
    std::string real = pos > 0 ? p.substr(0, pos) : GetBaseFolder();

    // Walk the components; once one is missing, the rest are taken as given.
    bool missing = false;
    while (pos <= p.size())
    {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty())
        {
            if (part == "." || part == ".." || missing) real += part;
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

bool IsFolder(const std::string& path) { return IsDirectoryAt(ResolvePath(path)); }

bool MakeFolder(const std::string& path)
{
    std::string real = ResolvePath(path);
    if (CreateDirectoryW(WidePath(real).c_str(), nullptr)) return true;
    return IsDirectoryAt(real);
}

bool RemoveFile(const std::string& path)
{
    if (DeleteFileW(WidePath(ResolvePath(path)).c_str())) return true;
    win32::SetErrnoFromLastError();
    return false;
}

bool RemoveEmptyFolder(const std::string& path)
{
    if (RemoveDirectoryW(WidePath(ResolvePath(path)).c_str())) return true;
    win32::SetErrnoFromLastError();
    return false;
}

bool MovePath(const std::string& from, const std::string& to)
{
    std::string src = ResolvePath(from), dst = ResolvePath(to);
    if (Exists(dst)) return false;
    // Without MOVEFILE_REPLACE_EXISTING an existing target is never overwritten;
    // MOVEFILE_COPY_ALLOWED moves plain files across volumes (folders across
    // volumes fail here, and the caller copies their trees file by file).
    if (MoveFileExW(WidePath(src).c_str(), WidePath(dst).c_str(), MOVEFILE_COPY_ALLOWED)) return true;
    win32::SetErrnoFromLastError();
    return false;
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
    if (!real.empty() && real.back() != '/') real += '/';
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW(WidePath((real.empty() ? std::string("./") : real) + "*").c_str(), FindExInfoBasic, &data,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return entries;
    do
    {
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
        entries.push_back({Narrow(data.cFileName, wcslen(data.cFileName)), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return entries;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t mostBytes)
{
    out.clear();
    // Shared for reading, writing and deleting, so that an open reader never
    // stops the game (or another program) from replacing the file.
    HANDLE h = CreateFileW(WidePath(ResolvePath(path)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Only files on disk: a pipe or a device would wait.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        CloseHandle(h);
        return false;
    }
    uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.resize(size_t(std::min<uint64_t>(size, mostBytes)));
    size_t done = 0;
    while (done < out.size())
    {
        DWORD chunk = DWORD(std::min<size_t>(out.size() - done, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(h, out.data() + done, chunk, &n, nullptr) || n == 0) break;
        done += n;
    }
    CloseHandle(h);
    out.resize(done);
    return true;
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePath(ResolvePath(path)).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void SetWriteFailureAfter(long bytes) { writeFailureAfter = bytes; }

bool WriteWholeFileAtomic(const std::string& path, const void* data, size_t size)
{
    // Symbolic links are rare on Windows and need privileges to make; the file
    // at the path itself is replaced.
    std::string real = ResolvePath(path);
    DWORD attributes = Attributes(real);
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        errno = EISDIR;
        return false;
    }
    // A file the player made read only is not replaced.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
    {
        errno = EACCES;
        return false;
    }
    std::string temp = real + ".tmp-" + std::to_string(GetCurrentProcessId());
    std::wstring wideTemp = WidePath(temp);
    HANDLE h = CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        win32::SetErrnoFromLastError();
        return false;
    }

    size_t limit = size;
    long failAfter = writeFailureAfter.load();
    if (failAfter >= 0 && size_t(failAfter) < size) limit = size_t(failAfter);

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < limit)
    {
        DWORD chunk = DWORD(std::min<size_t>(limit - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, bytes + done, chunk, &n, nullptr) || n == 0)
        {
            win32::SetErrnoFromLastError();
            ok = false;
            break;
        }
        done += n;
    }
    if (limit < size)
    {
        ok = false;  // the simulated failure: as if the disk were full
        errno = ENOSPC;
    }
    if (ok && !FlushFileBuffers(h))
    {
        win32::SetErrnoFromLastError();
        ok = false;
    }
    CloseHandle(h);
    // MOVEFILE_WRITE_THROUGH returns once the rename itself is on disk. A
    // virus scanner or an indexer may hold the old file open for a moment
    // without letting it be replaced: a few short retries ride that out.
    bool moved = false;
    std::wstring wideReal = WidePath(real);
    for (int attempt = 0; ok && !moved && attempt < 10; attempt++)
    {
        moved = MoveFileExW(wideTemp.c_str(), wideReal.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!moved)
        {
            DWORD error = GetLastError();
            if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
            Sleep(20);
            SetLastError(error);
        }
    }
    if (!ok || !moved)
    {
        if (ok) win32::SetErrnoFromLastError();
        int error = errno;
        DeleteFileW(wideTemp.c_str());
        errno = error;  // the caller reports why
        return false;
    }
    return true;
}

namespace
{
// Whether a process with this id is still running.
bool ProcessRunning(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // exists, but not ours to look at
    DWORD code = 0;
    bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}
} // namespace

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
        if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        unsigned long long pid = std::stoull(digits);
        // A file of this process at start, or of a process that is gone, is left
        // over from a save that was killed halfway.
        bool stale = pid == GetCurrentProcessId() || pid == 0 || pid > 0xFFFFFFFFull || !ProcessRunning(DWORD(pid));
        if (stale && DeleteFileW(WidePath(path).c_str())) removed++;
    }
    return removed;
}

bool OpenFolderToOwner(const std::string& realPath)
{
    // A folder under the user's profile inherits the profile's permissions:
    // the owner has full access already and nobody else is let in. Only check
    // that it is there.
    return IsDirectoryAt(realPath);
}

namespace
{
// The user's own temporary folder (%TEMP%, under the profile), with forward slashes and a trailing '/'.
std::string UserTemporaryFolder()
{
    wchar_t buffer[MAX_PATH + 2];
    DWORD n = GetTempPathW(DWORD(std::size(buffer)), buffer);
    if (n == 0 || n >= std::size(buffer)) return std::string();
    std::string folder = Narrow(buffer, n);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.back() != '/') folder += '/';
    return folder;
}
} // namespace

std::string MakeScratchFolder(const std::string& stem, std::string& problem)
{
    std::string folder = UserTemporaryFolder();
    if (folder.empty())
    {
        problem = "the temporary folder cannot be found";
        return std::string();
    }
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    uint64_t mix = uint64_t(counter.QuadPart) ^ (uint64_t(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; attempt++)
    {
        std::string name = stem + "-";
        for (int k = 0; k < 6; k++)
        {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            name += kLetters[(mix >> 33) % (sizeof(kLetters) - 1)];
        }
        // CreateDirectoryW fails when the name is taken, so the folder is ours alone.
        if (CreateDirectoryW(WidePath(folder + name).c_str(), nullptr)) return folder + name;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    win32::SetErrnoFromLastError();
    problem = std::strerror(errno);
    return std::string();
}

std::string PrivateTemporaryFile(const std::string& stem, const std::string& extension)
{
    // %TEMP% lies in the user's profile: nobody else writes there.
    std::string folder = UserTemporaryFolder();
    if (folder.empty()) folder = ExecutableFolder();
    return folder + stem + extension;
}

std::string RunningProgram()
{
    std::wstring buffer(MAX_PATH, L'\0');
    while (true)
    {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size())
        {
            buffer.resize(n);
            return Narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
