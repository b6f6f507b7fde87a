// libFuzzer target for music: the jukebox definition and module files played
// through our music player on the silent output.
//
// Input: one byte that picks the form, then the file's bytes: a jukebox
// description ("music\jukebox.xml", its song file a small valid module made
// at start) or a module file itself. Songs are started, faded and updated.
// Output: nothing; a crash, a sanitizer report or a time-out is the finding.
#include "FuzzSupport.h"
#include "audio/Music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SilentAudio();
    if (size < 1) return 0;
    Music music;
    if (data[0] & 1)
    {
        fuzz::AsFile("music/jukebox.xml", data + 1, size - 1);
        music.LoadJukebox("music\\jukebox");
    }
    else
    {
        std::string path = fuzz::AsFile("music/fuzz.mod", data + 1, size - 1);
        if (!music.LoadModule(path)) return 0;
        music.AddSong("Fuzz", 0);
    }
    for (int i = 0; i < music.SongCount() && i < 4; i++) music.PlaySong("Fuzz", false);
    music.FadeIn("Fuzz", 0.1f, true);
    for (int i = 0; i < 10; i++) music.Update();
    music.Stop();
    return 0;
}
