/*
 * Runs the single audio system. Init opens the output device, starts the music player (with a
 * fallback and a message box on failure) and then reads the volumes. Shutdown frees everything
 * once. Volumes live in a settings store: the application's if one was given, else a private one
 * read from the data folder. The master sound volume reaches sounds by re-applying each registered
 * instance's own volume. The instance list is guarded by a recursive mutex because other threads
 * register instances. The music list has no lock. Update drives the music fades once per frame.
 */
#include "audio/Audio.h"
#include "base/Translation.h"

#include "base/FileUtil.h"
#include "audio/Music.h"
#include "Platform.h"
#include "PlatformAudio.h"
#include "base/SettingsStore.h"
#include "audio/SoundInstance.h"
#include "base/String.h"

#include <algorithm>
#include <cmath>

Audio gAudio;

namespace
{
// Turns the player's start error code into a translated message; any code not listed gets the
// general unknown-problem text.
const char* StartFailureReason(int code)
{
    switch (code)
    {
    case 1:
        return Tr("There is not enough memory.");
    case 3:
        return Tr("There is no available device driver... the device may already be in use.");
    case 6:
        return Tr("The specified format is not supported by the device.");
    case 14:
        return Tr("The music player has already been initialized.");
    case 21:
        return Tr("The device has no 3D support.");
    case 23:
        return Tr("The device number specified is invalid.");
    case -1:
        return Tr("Some other mystery problem!");
    default:
        return Tr("The music player reported an unknown problem.");
    }
}

// Volumes come from a text file the player can edit: anything outside 0..1
// (or not a number at all) is brought back into range.
float ClampVolume(float volume)
{
    // Written as a negated comparison so that NaN also becomes 0: -0.2 gives 0 and 1.5 gives 1.
    if (!(volume >= 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}
} // namespace

void Audio::Init()
{
    // Cleared so that Shutdown works again after a new Init.
    shutDown = false;

    // The sound device: the output stream at 44100 Hz, 16-bit stereo. Its
    // absence is no error; every sound operation then does nothing.
    soundDevice = platform::AudioOpenOutput();

    // The music player: on the output stream, else on no device at all.
    musicStarted = platform::MusicStart(true);
    // If the player cannot start on the output stream, a second attempt runs without a device.
    if (!musicStarted) musicStarted = platform::MusicStart(false);
    if (!musicStarted)
    {
        platform::MessageBox(
            Fill(Tr("The music interface could not initialize because:\n\n[{1}]\n\nMusic will not play during "
                    "the game."),
                 StartFailureReason(platform::MusicErrorCode())),
            Tr("Music Interface Error"));
    }

    // The stream starts out paused and is resumed only once it exists.
    if (soundDevice) platform::AudioPauseOutput(false);
    LoadVolumes();
}

void Audio::Shutdown()
{
    // A second call does nothing until Init runs again.
    if (shutDown) return;
    shutDown = true;
    // Every loaded module's handle is released before the player itself is freed.
    for (Music* music : musics)
        platform::MusicRelease(music->Handle());
    platform::MusicFree();
    musicStarted = false;
    platform::AudioCloseOutput();
    soundDevice = false;
}

SettingsStore& Audio::Settings()
{
    // The application's store wins; otherwise the private store is created on first use and its
    // file is read only once.
    if (settings) return *settings;
    if (!ownSettings) ownSettings = std::make_unique<SettingsStore>();
    if (!ownSettings->IsLoaded()) ownSettings->Load(DataPath(kSettingsFile));
    return *ownSettings;
}

void Audio::LoadVolumes()
{
    // Without the application's settings, the data folder's file is read afresh.
    if (!settings) ownSettings.reset();
    SettingsStore& store = Settings();
    // Missing keys get defaults of 1.0 for sound and 0.75 for music, and Save writes them at once.
    if (!store.Has("Audio::SoundVolume")) store.SetFloat("Audio::SoundVolume", 1.0f);
    if (!store.Has("Audio::MusicVolume")) store.SetFloat("Audio::MusicVolume", 0.75f);
    float sound = store.GetFloat("Audio::SoundVolume");
    float music = store.GetFloat("Audio::MusicVolume");
    store.Save();
    SetSoundVolume(sound, true);
    SetMusicVolume(music);
    // Until this is set, StoreVolumes and SaveVolumes do nothing, so the member defaults can never
    // overwrite saved values before they have been read.
    volumesLoaded = true;
}

void Audio::StoreVolumes()
{
    if (!volumesLoaded) return;
    SettingsStore& store = Settings();
    store.SetFloat("Audio::SoundVolume", soundVolume);
    store.SetFloat("Audio::MusicVolume", musicVolume);
}

void Audio::SaveVolumes()
{
    if (!volumesLoaded) return;
    StoreVolumes();
    Settings().Save();
}

void Audio::SetSoundVolume(float volume, bool apply)
{
    soundVolume = ClampVolume(volume);
    if (!apply) return;
    // Each instance keeps its own volume; the device volume is that times the new master.
    std::lock_guard<std::recursive_mutex> guard(instancesLock);
    for (SoundInstance* instance : instances)
        instance->SetVolume(instance->Volume());
}

void Audio::SetMusicVolume(float volume)
{
    musicVolume = ClampVolume(volume);
    platform::MusicSetGlobalVolume(int(std::lround(musicVolume * 100.0f)));
}

void Audio::SetSoundEnabled(bool enabled)
{
    soundEnabled = enabled;
    // Re-applying the current master pushes the enabled or disabled state to every instance right
    // away.
    SetSoundVolume(soundVolume, true);
}

void Audio::SetActive(bool active)
{
    // Each call adds or removes one pause level, so being deactivated twice needs two activations.
    for (Music* music : musics)
        music->Pause(!active);
    std::lock_guard<std::recursive_mutex> guard(instancesLock);
    for (SoundInstance* instance : instances)
        instance->Pause(!active);
}

void Audio::StopAllSounds()
{
    std::lock_guard<std::recursive_mutex> guard(instancesLock);
    for (SoundInstance* instance : instances)
        instance->Stop();
}

void Audio::RestIfQuiet()
{
    // The current time is passed so the platform can judge how long output has been silent.
    if (soundDevice) platform::AudioRestIfQuiet(platform::Milliseconds());
}

void Audio::Update()
{
    for (Music* music : musics)
        music->Update();
}

int Audio::VolumeToDecibels(float volume) const
{
    // Disabled sound is silent whatever volume is asked for.
    if (!soundEnabled) return platform::kVolumeSilent;
    double v = std::clamp(double(volume), 0.0, 1.0);
    // At 1.0 this gives log10(10)-1 = 0. At 0.5 it gives (log10(5.5)-1)*2333, about -605. At 0 it
    // gives -2333.
    int d = int(std::trunc((std::log10(9.0 * v + 1.0) - 1.0) * 2333.0));
    // The bottom of the range, which volume 0 reaches, is replaced by the platform's silent value.
    return d > -2333 ? d : platform::kVolumeSilent;
}

void Audio::AddInstance(SoundInstance* instance)
{
    std::lock_guard<std::recursive_mutex> guard(instancesLock);
    instances.push_back(instance);
}

void Audio::RemoveInstance(SoundInstance* instance)
{
    std::lock_guard<std::recursive_mutex> guard(instancesLock);
    // Removes every copy of the pointer; an unregistered pointer changes nothing.
    instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
}

int Audio::InstanceCount()
{
    std::lock_guard<std::recursive_mutex> guard(instancesLock);
    return int(instances.size());
}

void Audio::AddMusic(Music* music)
{
    // A module that is loaded again stays registered only once.
    if (std::find(musics.begin(), musics.end(), music) == musics.end()) musics.push_back(music);
}

void Audio::RemoveMusic(Music* music)
{
    musics.erase(std::remove(musics.begin(), musics.end(), music), musics.end());
}
