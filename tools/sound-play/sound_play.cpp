// sound-play: plays one sound effect or one jukebox song of the game through
// the game's own audio layer (mixer, sound loader, module player).
//
// Input:  sound-play [--folder DIR] [--wav FILE] [--seconds N] NAME
//         sound-play [--folder DIR] [--wav FILE] [--seconds N] --song SONG
//         NAME is a sound resource name without extension ("Sounds\Pop"); SONG a
//         song of the jukebox "music\jukebox". DIR is the program folder the
//         names are relative to (default: the folder of this executable).
// Output: the sound on the default audio device, or with --wav a 44100 Hz 16-bit
//         stereo WAV file of the mix; one line with the length played, in seconds.
// Limits: plays once, at full volume, stopping after N seconds (default 60); a
//         song ends where the module would loop. Without an audio device and
//         without --wav it says so and exits with 1. Settings are written to a
//         scratch data folder that is removed afterwards.
#include "audio/Audio.h"
#include "base/FileUtil.h"
#include "audio/Music.h"
#include "Platform.h"
#include "PlatformAudio.h"
#include "audio/Sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
void Put(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.put(char(value >> (8 * i)));
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& frames)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint32_t dataBytes = uint32_t(frames.size() * 2);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, platform::kOutputRate, 4);
    Put(out, platform::kOutputRate * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (int16_t s : frames)
        Put(out, uint16_t(s), 2);
    return bool(out);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: sound-play [--folder DIR] [--wav FILE] [--seconds N] (NAME | --song SONG)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder = platform::ExecutableFolder(), wav, name, song;
    double seconds = 60;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--folder" && hasValue)
            folder = argv[++i];
        else if (arg == "--wav" && hasValue)
            wav = argv[++i];
        else if (arg == "--seconds" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (arg == "--song" && hasValue)
            song = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            name = arg;
        else
            return Usage();
    }
    if (name.empty() == song.empty()) return Usage();

    std::string scratch = (std::filesystem::temp_directory_path() / "sound-play-XXXXXX").string();
    if (!mkdtemp(scratch.data())) return 1;
    SetDataFolderPath(scratch + "/");
    platform::SetBaseFolder(folder);
    if (!wav.empty())
    {
        platform::UseHeadless();
        platform::AudioSetNullOutput(true);
    }

    int status = 0;
    {
        gAudio.Init();
        gAudio.SetSoundVolume(1.0f, true);
        gAudio.SetMusicVolume(1.0f);
        Sound sound;
        Music music;
        if (!gAudio.HasSoundDevice())
        {
            std::fprintf(stderr, "sound-play: no audio device\n");
            status = 1;
        }
        else if (!song.empty())
        {
            music.LoadJukebox("music\\jukebox");
            if (music.SongPosition(song) < 0)
            {
                std::fprintf(stderr, "sound-play: no song \"%s\" in the jukebox\n", song.c_str());
                status = 1;
            }
            music.PlaySong(song, false);
        }
        else if (sound.Load(name, 0))
        {
            sound.Play(1.0f);
        }
        else
        {
            status = 1;
        }

        auto busy = [&] { return music.IsPlaying() || sound.IsAnyPlaying(); };
        const long limit = long(seconds * platform::kOutputRate);
        long played = 0;
        std::vector<int16_t> mix;
        while (status == 0 && busy() && played < limit)
        {
            if (!wav.empty())
            {
                const int block = 1024;
                mix.resize(mix.size() + block * 2);
                platform::AudioMix(mix.data() + mix.size() - block * 2, block);
                played += block;
            }
            else
            {
                platform::SleepMs(20);
                played += platform::kOutputRate / 50;
            }
        }
        if (status == 0)
        {
            if (!wav.empty() && !WriteWav(wav, mix))
            {
                std::fprintf(stderr, "sound-play: cannot write %s\n", wav.c_str());
                status = 1;
            }
            std::printf("played %.2f s\n", double(played) / platform::kOutputRate);
        }
        music.Stop();
        sound.StopAll();
        gAudio.Shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}
