// The one audio system of the program (gAudio): starts the sound device and
// the music player, keeps the master volumes for sound effects and music in
// the global settings ("Audio::SoundVolume", "Audio::MusicVolume"), pauses
// everything while the application is inactive and frees everything at
// shutdown. Every live SoundInstance and every loaded Music registers here.
//
// Without a sound device (no driver, headless runs) sounds load nothing and
// play nothing; the music player still starts, silently.
#pragma once

#include "base/SettingsStore.h"

#include <memory>
#include <mutex>
#include <vector>

class Music;

class SoundInstance;

class Audio
{
  public:
    Audio() = default;
    virtual ~Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The settings the volumes are kept in (the application's); null: a store
    // of the audio's own, bound to the data folder's settings file on first use.
    void UseSettings(SettingsStore* store) { settings = store; }
    // Starts the sound device and the music player, then LoadVolumes.
    void Init();
    // Once per Init: frees the music player and its modules, closes the device.
    // Writes nothing: the volumes are saved with everything else (StoreVolumes).
    void Shutdown();
    // Reads (and completes, writing the defaults at once) both volume settings and applies them.
    void LoadVolumes();
    // Puts both volumes into the settings, only after LoadVolumes ran; writes nothing.
    void StoreVolumes();
    // StoreVolumes, then writes the settings file.
    void SaveVolumes();
    // Stores the master sound volume 0..1; with `apply`, every instance's device volume follows it.
    void SetSoundVolume(float volume, bool apply);
    // Stores the master music volume 0..1 and gives it to the music player.
    void SetMusicVolume(float volume);
    // Disabled sound makes every device volume silent.
    void SetSoundEnabled(bool enabled);
    // Deactivation pauses every music object and sound instance; activation resumes them (pauses nest).
    void SetActive(bool active);
    // Stops every sound instance.
    void StopAllSounds();
    // Once per update: every registered music object runs its fade step.
    void Update();
    // Asked by the main loop now and then, also while it waits: once nothing
    // has played for a few seconds the output device closes so that its
    // thread sleeps; the next sound or song opens it again.
    void RestIfQuiet();
    // Device volume in hundredths of a decibel for a volume 0..1: logarithmic, -10000 for silence.
    int VolumeToDecibels(float volume) const;

    // True while a sound device is open (sounds load and play only then).
    bool HasSoundDevice() const { return soundDevice; }
    bool IsMusicStarted() const { return musicStarted; }
    float SoundVolume() const { return soundVolume; }
    float MusicVolume() const { return musicVolume; }
    bool IsSoundEnabled() const { return soundEnabled; }
    bool VolumesLoaded() const { return volumesLoaded; }

    // Registration, done by the constructors and destructors of the registered classes.
    void AddInstance(SoundInstance* instance);
    void RemoveInstance(SoundInstance* instance);
    void AddMusic(Music* music);
    void RemoveMusic(Music* music);
    int InstanceCount();
    int MusicCount() const { return int(musics.size()); }

  private:
    SettingsStore& Settings();

    SettingsStore* settings = nullptr;
    std::unique_ptr<SettingsStore> ownSettings;
    bool soundDevice = false;
    bool musicStarted = false;
    float soundVolume = 1.0f;
    float musicVolume = 0.75f;
    bool soundEnabled = true;
    bool volumesLoaded = false;
    bool shutDown = false;
    std::vector<Music*> musics;
    // Sounds load on the loader thread while the main thread plays: the
    // instance list has a lock of its own.
    std::recursive_mutex instancesLock;
    std::vector<SoundInstance*> instances;
};

extern Audio gAudio;
