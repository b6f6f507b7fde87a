/*
 * Wraps one music module played through the platform player. A jukebox XML file names the module
 * and lists songs, each with a name and a start position. Songs are played by name, either
 * directly or with a fade in, and can be faded out. The fades advance one step per Update, which
 * the audio system calls for every registered module. Loading a module registers it with gAudio,
 * and the destructor unregisters it and releases the handle. Pausing is counted, so nested pauses
 * need as many resumes.
 */
#include "audio/Music.h"

#include "base/ResourceHost.h"

#include "audio/Audio.h"
#include "base/DiagnosticLog.h"
#include "base/ParseXML.h"
#include "Platform.h"
#include "PlatformAudio.h"

#include <cmath>
#include <cstdio>

namespace
{
// Fades add up in floating point; a remainder this small counts as the end.
constexpr float kFadeEnd = 1e-4f;

// Turns the player's load error code into log text; any code not listed gets the general message.
const char* LoadFailureReason(int code)
{
    switch (code)
    {
    case 1:
        return "There is insufficent memory.";
    case 2:
        return "The file could not be opened.";
    case 6:
        return "The file's format is not recognised/supported.";
    case 8:
        return "The music player has not been successfully started.";
    case 21:
        return "Couldn't initialize 3D support.";
    case -1:
        return "Some other mystery problem!";
    default:
        return "The music player reported an unknown problem.";
    }
}

// A song position as the jukebox writes it; text that does not parse gives 0.
int ParsePosition(const std::string& text, int base)
{
    int value = 0;
    // Base 16 reads "1A" as 26; text such as "abc" read in base 10 fails and gives 0.
    if (std::sscanf(text.c_str(), base == 16 ? "%x" : "%d", &value) != 1) return 0;
    return value;
}

float StepFor(float seconds)
{
    // The step is 0.01 divided by the seconds: 2 seconds gives 0.005, so 200 updates go from 0 to
    // 1. Zero or negative seconds give 1.0, which finishes in one update.
    return seconds > 0.0f ? 0.01f / seconds : 1.0f;
}
} // namespace

Music::Music(const Music& other)
{
    // The copy loads its own handle from the same path and copies the song list; fade and pause
    // state start fresh.
    if (!other.source.empty()) LoadModule(other.source);
    songs = other.songs;
}

Music::~Music()
{
    gAudio.RemoveMusic(this);
    // Unregistering first keeps gAudio from reaching this object once its handle is released.
    platform::MusicRelease(handle);
}

void Music::LoadJukebox(const std::string& name)
{
    ParseXML reader;
    reader.Open(name + ".xml");
    // BASE applies only to songs that come after it, and the BASE value itself is always read as
    // decimal.
    int base = 10;
    bool songFileNamed = false;
    for (ParseXMLTag tag = reader.NextTag(); tag.IsValid(); tag = reader.NextTag())
    {
        if (tag.name.EqualsNoCase("BASE"))
        {
            base = ParsePosition(tag.content, 10);
        }
        else if (tag.name.EqualsNoCase("SONGFILE"))
        {
            String path = tag.content;
            // Whitespace around the path inside the tag is removed before loading.
            LoadModule(path.TrimLeft().TrimRight());
            songFileNamed = true;
        }
        else if (tag.name.EqualsNoCase("SONG"))
        {
            ParseXML inner;
            inner.SetText(tag.content);
            String songName, position;
            for (ParseXMLTag field = inner.NextTag(); field.IsValid(); field = inner.NextTag())
            {
                // Field names inside a song must match case exactly, unlike the outer tags.
                if (field.name == "NAME")
                    songName = field.content;
                else if (field.name == "HEX")
                    position = field.content;
            }
            // A song without HEX gets position 0, and one without NAME gets an empty name.
            AddSong(songName, ParsePosition(position, base));
        }
    }
    // Reported only when no SONGFILE tag was found; a named file that fails to load is logged by
    // LoadModule instead.
    if (!songFileNamed)
    {
        String text = String::Format("Song file missing or corrupt from jukebox: %s", name.c_str());
        ReportLoadFailure(text, "Jukebox Load Error");
    }
}

bool Music::LoadModule(const std::string& path)
{
    if (handle)
    {
        // Releasing the previous handle first means reloading does not keep the old module open.
        platform::MusicRelease(handle);
        handle = 0;
    }
    // The path is kept even when loading fails, so a copy of this object tries the same path
    // again.
    source = path;
    handle = platform::MusicLoad(path, true);
    if (!handle)
    {
        gLog.Write("Music Initialization Error: %s", LoadFailureReason(platform::MusicErrorCode()));
        return false;
    }
    gAudio.AddMusic(this);
    return true;
}

void Music::AddSong(const std::string& name, int position)
{
    songs.push_back(Song{name, position});
}

const Music::Song* Music::FindSong(const std::string& name) const
{
    for (const Song& song : songs)
        if (song.name.EqualsNoCase(name)) return &song;
    return nullptr;
}

int Music::SongPosition(const std::string& name) const
{
    const Song* song = FindSong(name);
    // An unknown name gives -1.
    return song ? song->position : -1;
}

void Music::PlayPosition(int position, bool loop)
{
    // Playback always starts at full volume; FadeIn lowers it to 0 afterwards.
    SetVolume(1.0f);
    platform::MusicPlay(handle, position, loop);
}

void Music::PlaySong(const std::string& name, bool loop)
{
    const Song* song = FindSong(name);
    // An unknown name does nothing, and any current song keeps playing.
    if (!song) return;
    // A fade still running from the previous song would otherwise carry over
    // into this one and stop it.
    fadingIn = fadingOut = false;
    PlayPosition(song->position, loop);
}

void Music::FadeIn(const std::string& name, float seconds, bool loop)
{
    fadingOut = false;
    fadingIn = true;
    fadeStep = StepFor(seconds);
    // With an unknown name nothing new starts, but the volume still drops to 0 and the fade-in
    // applies to whatever the handle is playing.
    if (const Song* song = FindSong(name)) PlayPosition(song->position, loop);
    SetVolume(0.0f);
}

void Music::FadeOut(float seconds)
{
    fadingOut = true;
    fadeStep = StepFor(seconds);
    // FadeIn and FadeOut each clear the other, so at most one fade runs at a time.
    fadingIn = false;
}

void Music::Stop()
{
    platform::MusicStop(handle);
}

void Music::SetVolume(float value)
{
    volume = value;
    platform::MusicSetVolume(handle, int(std::lround(value * 100.0f)));
}

void Music::Pause(bool pause)
{
    // A resume when nothing is paused keeps the depth at 0, and the player is resumed again.
    if (pause)
        pauseDepth++;
    else if (pauseDepth > 0)
        pauseDepth--;
    if (pauseDepth > 0)
        platform::MusicPause(handle);
    else
        platform::MusicResume(handle);
}

bool Music::IsPlaying() const
{
    return platform::MusicGetStatus(handle) == platform::MusicStatus::Playing;
}

void Music::Update()
{
    if (fadingIn)
    {
        volume += fadeStep;
        // With a step of 0.25 the volume goes 0.25, 0.5, 0.75, then snaps to exactly 1 and the
        // fade ends.
        if (volume >= 1.0f - kFadeEnd)
        {
            volume = 1.0f;
            fadingIn = false;
        }
        SetVolume(volume);
    }
    if (fadingOut)
    {
        volume -= fadeStep;
        // Near zero the fade ends and the song is stopped, not just muted.
        if (volume <= kFadeEnd)
        {
            volume = 0.0f;
            fadingOut = false;
            Stop();
        }
        SetVolume(volume);
    }
}
