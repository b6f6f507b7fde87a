// The game's music: one tracker module holding several songs, each a start
// position in the module's order list. A jukebox description names the module
// and its songs:
//
//     <BASE>10</BASE>
//     <SONGFILE>music\gloob.xm</SONGFILE>
//     <SONG><NAME>Loading Theme</NAME><HEX>0</HEX></SONG>
//
// BASE (10 or 16, 10 until set) is the number base of the HEX positions that
// follow. Screens start songs by name, at full volume or fading in, and fade
// the music out; gAudio runs the fades once per update and pauses the music
// while the application is inactive.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

class Music
{
  public:
    Music() = default;
    // Loads the same module file again (a handle of its own) and copies the song list.
    Music(const Music& other);
    Music& operator=(const Music&) = delete;
    // Leaves gAudio's music list and frees the module.
    virtual ~Music();

    // Reads "<name>.xml"; a description without SONGFILE shows "Jukebox Load Error".
    void LoadJukebox(const std::string& name);
    // Loads a module file (looping); on failure logs "Music Initialization Error: <reason>".
    bool LoadModule(const std::string& path);
    // Appends a song.
    void AddSong(const std::string& name, int position);
    // Plays the first song of that name (any case) at full volume, once or looping; unknown names do nothing.
    void PlaySong(const std::string& name, bool loop);
    // Plays the song from volume 0, rising to 1 over `seconds`.
    void FadeIn(const std::string& name, float seconds, bool loop);
    // Lowers the volume to 0 over `seconds`, then stops.
    void FadeOut(float seconds);
    void Stop();
    // Volume 0..1 of this module (under the master music volume).
    void SetVolume(float volume);
    // Pauses nest: as many resumes as pauses.
    void Pause(bool pause);
    bool IsPlaying() const;
    // One fade step; gAudio calls it once per update.
    void Update();

    // The position of the first song of that name (any case), or -1.
    int SongPosition(const std::string& name) const;
    int SongCount() const { return int(songs.size()); }
    float Volume() const { return volume; }
    bool IsFadingIn() const { return fadingIn; }
    bool IsFadingOut() const { return fadingOut; }
    float FadeStep() const { return fadeStep; }
    int PauseDepth() const { return pauseDepth; }
    uint32_t Handle() const { return handle; }
    const String& Source() const { return source; }

  private:
    struct Song
    {
        String name;
        int position = 0;
    };
    const Song* FindSong(const std::string& name) const;
    // Full volume, then the module plays from the position.
    void PlayPosition(int position, bool loop);

    String source;
    float volume = 1.0f;
    bool fadingIn = false;
    bool fadingOut = false;
    float fadeStep = 0.0f;
    int pauseDepth = 0;
    uint32_t handle = 0;
    std::vector<Song> songs;
};
