// A loaded sound effect: a small set of identical instances sharing one block
// of sample data, so that the sound can overlap with itself; each play takes
// the next instance in turn, cutting off the oldest when all are busy.
//
// Load finds, for a name without extension ("Sounds\\Pop"), the decoded copy
// in the sound cache ("cached\\<name>.cached" in the data folder), else
// <name>.ogg (Ogg Vorbis), else <name>.wav, and writes the cache after a
// decode when the application's cache switch is on. Loading may run on the
// loader thread; playing belongs to the main thread.
#pragma once

#include "audio/SoundInstance.h"
#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sound
{
  public:
    Sound() = default;
    // Deletes the instances, which releases their buffers.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Hook run by every play before anything else; a plain sound is always loaded.
    virtual void EnsureLoaded() {}

    // Loads the sound with 1 + extraInstances instances; without a sound device nothing loads.
    bool Load(const std::string& name, int extraInstances);
    // Whether Load would find something for `name` (its cache, an .ogg or a
    // .wav), without decoding anything.
    static bool Exists(const std::string& name);
    // Next instance at its base frequency, played once at the volume.
    void Play(float volume);
    // Next instance at base frequency x pitch (clamped), played once.
    void Play(float pitch, float volume);
    // Next instance at base frequency x 2^(semitones / 12) (clamped), played once.
    void PlaySemitones(float semitones, float volume);
    // Every instance: frequency = base frequency x factor (clamped).
    void SetPitch(float factor);
    // Stops every instance.
    void StopAll();
    // The next instance in turn, the sound loaded first where it loads on
    // demand (null without instances).
    SoundInstance* NextInstance();

    bool IsLoaded() const { return !instances.empty(); }
    int InstanceCount() const { return int(instances.size()); }
    SoundInstance* Instance(int index) const;
    // True when any instance is playing.
    bool IsAnyPlaying() const;

  protected:
    // Deletes every instance (the sound is empty again).
    void Unload();

  private:
    // Whether a play may go ahead: a sound device and a master volume above 0.
    static bool CanPlay();
    // Reads a cache file; false when it is missing, short or unusable.
    bool LoadCache(const std::string& name, int extraInstances);
    bool LoadOgg(const std::string& path, int extraInstances);
    bool LoadWav(const std::string& path, int extraInstances);
    // Writes the decoded data to the cache file of `loadedPath` (extension removed).
    void WriteCache(const std::string& loadedPath);
    // The buffer becomes the first instance, each extra instance a duplicate sharing its data.
    void MakeInstances(uint32_t buffer, int extraInstances);

    std::vector<std::unique_ptr<SoundInstance>> instances;
    size_t cursor = 0;
};
