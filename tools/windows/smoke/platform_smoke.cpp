// Runs the Windows platform files against the contracts of platform/Platform.h:
// UTF-8 names through the wide calls, the lookup that ignores letter case, the
// atomic write and its simulated failure, stale temporary files, the clock, the
// single-instance mutex and the system's name. Prints one line per check and
// ends with status 1 when any failed.
#include "Platform.h"
#include "PlatformNet.h"
#include "Win32Text.h"

#include <winsock2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Counts failed checks; main ends with status 1 when this is not zero.
int failures = 0;

// A failure never stops the run, so every later check still executes and the total decides the
// exit status.
void Check(bool ok, const char* what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) failures++;
}

std::string ReadText(const std::string& path)
{
    std::vector<uint8_t> data;
    // An unreadable file yields a marker string, so a comparison with the expected content fails
    // instead of matching an empty file.
    if (!platform::ReadWholeFile(path, data)) return "<unreadable>";
    return std::string(data.begin(), data.end());
}

bool Listed(const std::string& folder, const std::string& name, bool isFolder)
{
    // Both the exact name and the folder flag must match, so a file and a folder with the same
    // name are told apart.
    for (const auto& entry : platform::ListFolder(folder))
        if (entry.name == name && entry.folder == isFolder) return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // The manifest makes the narrow strings of the C library and of the command line UTF-8.
    Check(GetACP() == CP_UTF8, "the manifest's UTF-8 code page is in force");
    std::string arguments;
    for (int i = 1; i < argc; i++) arguments += argv[i];
    // This check runs only when arguments were given. They are joined with no separator before the
    // comparison.
    if (argc > 1) Check(arguments == "\xC3\xA9t\xC3\xA9", "a UTF-8 argument arrives as UTF-8");

    // A scratch folder of its own under the system's temporary folder.
    wchar_t temp[MAX_PATH + 1];
    // The returned length counts wide characters and is passed to Narrow as the size. The
    // temporary path ends in a separator, so the scratch name can be appended once backslashes are
    // turned into slashes.
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::string scratch = platform::win32::Narrow(temp, n);
    for (char& c : scratch)
        if (c == '\\') c = '/';
    // The process id in the name keeps two concurrent runs from sharing a scratch folder.
    scratch += "gloob-smoke-" + std::to_string(GetCurrentProcessId()) + "/";
    Check(platform::MakeFolder(scratch), "MakeFolder makes the scratch folder");
    // From here on, every relative path resolves against the scratch folder.
    platform::SetBaseFolder(scratch);

    // UTF-8 names: an accented folder and a file with characters outside Latin-1.
    const std::string folder = "Sauvegardes \xC3\xA9t\xC3\xA9";           // "Sauvegardes été"
    const std::string file = folder + "/\xCE\xA9mega \xE2\x98\x85.txt";  // "Ωmega ★.txt"
    Check(platform::MakeFolder(folder), "MakeFolder with a UTF-8 name");
    Check(platform::IsFolder(folder), "IsFolder sees it");
    Check(platform::WriteWholeFileAtomic(file, "first", 5), "WriteWholeFileAtomic to a UTF-8 path");
    Check(ReadText(file) == "first", "ReadWholeFile reads it back");
    Check(platform::FileSize(file) == 5, "FileSize");
    Check(Listed(folder, "\xCE\xA9mega \xE2\x98\x85.txt", false), "ListFolder gives the UTF-8 name back");
    Check(Listed(".", folder, true), "ListFolder marks folders");

    // Letter case: another spelling finds the file and resolves to the real one.
    Check(platform::WriteWholeFileAtomic("Textures.DAT", "abc", 3), "write Textures.DAT");
    Check(ReadText("textures.dat") == "abc", "another spelling reads the same file");
    Check(platform::ResolvePath("TEXTURES.dat") == scratch + "Textures.DAT", "ResolvePath gives the stored spelling");
    Check(platform::ResolvePath("missing\\Sub/File.txt") == scratch + "missing/Sub/File.txt",
          "ResolvePath keeps missing components and turns backslashes into slashes");
    Check(!platform::PathExists("Text*.DAT"), "a wildcard is no name");

    // The atomic write keeps the old content when the write fails halfway.
    platform::SetWriteFailureAfter(2);
    Check(!platform::WriteWholeFileAtomic(file, "second", 6), "a failing write reports failure");
    platform::SetWriteFailureAfter(-1);
    Check(ReadText(file) == "first", "the old content survives a failed write");
    // The temporary name checked is the target's name followed by .tmp- and this process's id.
    Check(!Listed(folder, "\xCE\xA9mega \xE2\x98\x85.txt.tmp-" + std::to_string(GetCurrentProcessId()), false),
          "no temporary file is left behind");
    Check(platform::WriteWholeFileAtomic(file, "second", 6) && ReadText(file) == "second", "a write replaces the file");

    // A read-only file is not replaced; a folder is not a file.
    Check(platform::WriteWholeFileAtomic("locked.txt", "keep", 4), "write locked.txt");
    SetFileAttributesW(platform::win32::WidePath(scratch + "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    Check(!platform::WriteWholeFileAtomic("locked.txt", "lost", 4) && ReadText("locked.txt") == "keep",
          "a read-only file is left alone");
    // Clearing the read-only attribute lets the later CopyFile with overwrite and the final
    // RemoveFile act on locked.txt.
    SetFileAttributesW(platform::win32::WidePath(scratch + "locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    std::vector<uint8_t> data;
    Check(!platform::ReadWholeFile(folder, data), "ReadWholeFile refuses a folder");
    Check(platform::FileSize(folder) == -1, "FileSize of a folder is -1");

    // Moving never overwrites; copying does only when asked.
    Check(platform::MovePath("textures.dat", "moved.dat"), "MovePath");
    Check(!platform::MovePath("moved.dat", "locked.txt"), "MovePath does not overwrite");
    Check(platform::CopyFile("moved.dat", "locked.txt", true) && ReadText("locked.txt") == "abc", "CopyFile with overwrite");
    Check(!platform::CopyFile("moved.dat", "locked.txt", false), "CopyFile without overwrite refuses");

    // Temporary files of gone processes (and of this one) go; others stay.
    platform::WriteWholeFileAtomic("save.dat.tmp-" + std::to_string(GetCurrentProcessId()), "x", 1);
    platform::WriteWholeFileAtomic("save.dat.tmp-4000000000", "x", 1);
    platform::WriteWholeFileAtomic("save.dat.tmpfile", "x", 1);
    // Two files have a name ending in .tmp- and digits, this process's and the other numbered one,
    // and both are expected to go. save.dat.tmpfile has no dash and digits and must stay.
    Check(platform::RemoveStaleTemporaryFiles(".") == 2, "RemoveStaleTemporaryFiles removes the two stale files");
    Check(platform::PathExists("save.dat.tmpfile"), "and leaves other names alone");

    // Folders go only when empty.
    Check(!platform::RemoveEmptyFolder(folder), "a folder with files is not removed");
    Check(platform::RemoveFile(file) && platform::RemoveEmptyFolder(folder), "an emptied folder is removed");

    // The data folder and the program's folder.
    platform::UserFolders user;
    std::string problem;
    // The name passed in is expected to become the data folder's last component, as the check
    // below asserts.
    Check(platform::FindUserFolders("gloob", user, problem), "FindUserFolders names the player's folders");
    std::string data_folder = user.data;
    std::printf("     data folder: %s\n     program folder: %s\n", data_folder.c_str(), platform::ExecutableFolder().c_str());
    const std::string ending = "/gloob/";
    // The size test comes first so that the comparison's start position lies inside the string.
    Check(data_folder.size() > ending.size() && data_folder.compare(data_folder.size() - ending.size(), ending.size(), ending) == 0,
          "the data folder ends in /gloob/");
    std::string exe = argc > 0 ? argv[0] : "";
    Check(!platform::ExecutableFolder().empty() && platform::ExecutableFolder().back() == '/', "ExecutableFolder ends in '/'");

    // The clock: monotonic, and a sleep never wakes early.
    uint64_t before = platform::Microseconds();
    platform::SleepMs(20);
    uint64_t slept = platform::Microseconds() - before;
    std::printf("     SleepMs(20) took %llu us\n", static_cast<unsigned long long>(slept));
    // Only a lower bound is checked, because the scheduler may oversleep but the call must not
    // return early.
    Check(slept >= 20000, "SleepMs does not wake early");
    before = platform::Microseconds();
    platform::SleepMicroseconds(1500);
    slept = platform::Microseconds() - before;
    std::printf("     SleepMicroseconds(1500) took %llu us\n", static_cast<unsigned long long>(slept));
    Check(slept >= 1500, "SleepMicroseconds does not wake early");
    // Each side makes two separate clock reads, so a millisecond tick may fall between them. A
    // difference of one is allowed for that.
    Check(platform::Milliseconds() == uint32_t(platform::Microseconds() / 1000) ||
              platform::Milliseconds() == uint32_t(platform::Microseconds() / 1000) + 1,
          "Milliseconds and Microseconds share one clock");
    int hour = -1, minute = -1, month = 0, day = 0, year = 0;
    platform::LocalTime(hour, minute, month, day, year);
    Check(hour >= 0 && hour < 24 && month >= 1 && month <= 12 && year >= 2020, "LocalTime");
    // Two pairs of calls are compared, so one pair that happens to land on the same value does not
    // fail the check.
    Check(platform::TimeSeed() != platform::TimeSeed() || platform::TimeSeed() != platform::TimeSeed(), "TimeSeed varies");

    // The headless clock is virtual.
    platform::UseHeadless();
    uint32_t virtualBefore = platform::Milliseconds();
    platform::SleepMs(1000);
    // Under the virtual clock the millisecond count must move by exactly the 1000 that were slept,
    // with no real time added.
    Check(platform::Milliseconds() == virtualBefore + 1000, "headless SleepMs advances the virtual clock");

    // Single instance: the named mutex marks this copy.
    Check(platform::AcquireInstanceLock("GloobSmoke"), "AcquireInstanceLock");
    // The mutex is opened by its system name to see it from outside the platform layer. The
    // expected name is the lock's name with Mutex appended.
    HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, L"GloobSmokeMutex");
    Check(other != nullptr, "the mutex GloobSmokeMutex exists while held");
    if (other) CloseHandle(other);
    platform::ReleaseInstanceLock();
    other = OpenMutexW(SYNCHRONIZE, FALSE, L"GloobSmokeMutex");
    // Opening a named mutex fails once its last handle is closed, so nullptr shows that the lock
    // released its handle.
    Check(other == nullptr, "and is gone after ReleaseInstanceLock");
    if (other) CloseHandle(other);
    Check(platform::NotifyRunningInstance("GloobSmoke"), "NotifyRunningInstance posts its message");

    // Sockets: a lookup, and a connection to a listener on the loopback address.
    int lookup = platform::NetStartLookup("localhost");
    uint32_t address = 0;
    platform::NetLookup state = platform::NetLookup::Pending;
    // Polls every 10 ms for at most 500 rounds, about five seconds, until the lookup leaves
    // Pending.
    for (int i = 0; i < 500 && state == platform::NetLookup::Pending; i++)
    {
        state = platform::NetPollLookup(lookup, address);
        Sleep(10);
    }
    // The result is compared with htonl(INADDR_LOOPBACK), so the lookup is expected to return the
    // address in network byte order.
    Check(state == platform::NetLookup::Found && address == htonl(INADDR_LOOPBACK), "NetStartLookup finds localhost");
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int localLength = sizeof(local);
    // local was zero-initialised, so bind picks a free port. getsockname then writes that port
    // back into local for the connects below.
    bool listening = bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 && listen(listener, 1) == 0 &&
                     getsockname(listener, reinterpret_cast<sockaddr*>(&local), &localLength) == 0;
    Check(listening, "a loopback listener");
    // The address is passed in network order and the port in host order, as the ntohs conversion
    // shows.
    int client = platform::NetConnect(htonl(INADDR_LOOPBACK), ntohs(local.sin_port));
    int connected = 0;
    for (int i = 0; i < 500 && connected == 0; i++)
    {
        // The loop treats 0 as still pending. The checks expect 1 for a connection and -1 for a
        // refusal.
        connected = platform::NetConnectState(client);
        Sleep(10);
    }
    Check(client >= 0 && connected == 1, "NetConnect and NetConnectState reach the listener");
    SOCKET peer = accept(listener, nullptr, nullptr);
    char buffer[16] = {};
    // Nothing has been sent yet, so a receive that would block must report -2 rather than 0, which
    // stands for a closed peer.
    Check(platform::NetReceive(client, buffer, sizeof(buffer)) == -2, "NetReceive with nothing there is -2");
    Check(platform::NetSend(client, "ping", 4) == 4, "NetSend");
    Check(recv(peer, buffer, sizeof(buffer), 0) == 4 && std::memcmp(buffer, "ping", 4) == 0, "the peer receives it");
    send(peer, "pong", 4, 0);
    closesocket(peer);
    long got = -2;
    // The reply may not have arrived yet, so -2 is retried. The next loop waits in the same way
    // for the close to show as 0.
    for (int i = 0; i < 500 && got == -2; i++)
    {
        got = platform::NetReceive(client, buffer, sizeof(buffer));
        if (got == -2) Sleep(10);
    }
    Check(got == 4 && std::memcmp(buffer, "pong", 4) == 0, "NetReceive");
    got = -2;
    for (int i = 0; i < 500 && got == -2; i++)
    {
        got = platform::NetReceive(client, buffer, sizeof(buffer));
        if (got == -2) Sleep(10);
    }
    Check(got == 0, "NetReceive is 0 once the peer closed");
    platform::NetClose(client);
    closesocket(listener);
    int refused = platform::NetConnect(htonl(INADDR_LOOPBACK), ntohs(local.sin_port));
    connected = 0;
    for (int i = 0; i < 500 && connected == 0; i++)
    {
        connected = platform::NetConnectState(refused);
        Sleep(10);
    }
    Check(connected == -1, "a refused connect reads as -1");
    platform::NetClose(refused);

    std::printf("     system: %s\n", platform::OperatingSystemName().c_str());
    Check(platform::OperatingSystemName().rfind("Windows ", 0) == 0, "OperatingSystemName");
    Check(!platform::OpenURL("notepad.exe"), "OpenURL refuses what is no web address");

    // Removes the files left by earlier steps, then clears the base folder so the scratch folder
    // is removed by its absolute path.
    platform::RemoveFile("moved.dat");
    platform::RemoveFile("locked.txt");
    platform::RemoveFile("save.dat.tmpfile");
    platform::SetBaseFolder("");
    RemoveDirectoryW(platform::win32::WidePath(scratch).c_str());

    // Only the failure branch's format string has a %d, so the extra count argument goes unused on
    // success.
    std::printf(failures == 0 ? "PASS platform_smoke\n" : "FAIL platform_smoke: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
