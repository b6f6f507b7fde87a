// Shared set-up of the fuzz targets: a private scratch folder that stands in
// for the program and data folders, the diagnostic log silenced, and a way to
// hand the input to a reader as the file it normally reads.
#pragma once

#include "audio/Audio.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "Platform.h"
#include "PlatformAudio.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz
{
// The scratch folder, made once per process (on the RAM disk when there is one).
inline const std::string& Scratch()
{
    static const std::string folder = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string path = base + "/gloob-fuzz-" + std::to_string(getpid()) + "/";
        platform::MakeFolder(path);
        platform::UseHeadless();
        platform::SetBaseFolder(path);
        SetDataFolderPath(path);
        gLog.SetQuiet(true);
        // Remove the folder when the fuzzer exits.
        static std::string remove = path;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(remove, ignored);
        });
        return path;
    }();
    return folder;
}

// Starts the audio system on the silent output (sounds load and play, nothing is heard).
inline void SilentAudio()
{
    static bool started = [] {
        Scratch();
        platform::AudioSetNullOutput(true);
        gAudio.Init();
        return true;
    }();
    (void)started;
}

// Writes the input to a file of the scratch folder and returns its path.
inline std::string AsFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = Scratch() + name;
    MakeFolders(path);
    platform::WriteWholeFileAtomic(path, data, size);
    return path;
}
} // namespace fuzz
