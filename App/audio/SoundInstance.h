// One playable copy of a sound: a device buffer (owned) with its own volume,
// frequency and play position. Several instances of one Sound share the sample
// data, so a sound can overlap with itself. Every instance registers with
// gAudio for the master volume, pausing and stopping.
#pragma once

#include <cstdint>

class SoundInstance
{
  public:
    // Takes ownership of the buffer, reads its base frequency and registers with gAudio.
    explicit SoundInstance(uint32_t buffer);
    // Unregisters and releases the buffer.
    virtual ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Stops, sets the volume and plays once from the start.
    void Play(float volume);
    // Sets the volume and plays looping from the current position.
    void PlayLooping(float volume);
    // Sets the volume and plays once from the current position to the end.
    void PlayToEnd(float volume);
    void Stop();
    // Stores the volume 0..1 and gives the device that times the master sound volume.
    void SetVolume(float volume);
    // Frequency = base frequency x factor, clamped to 100..100000 Hz.
    void SetPitch(float factor);
    // Frequency in Hz, clamped to 100..100000.
    void SetFrequency(int hz);
    // Back to the base frequency.
    void ResetFrequency();
    bool IsPlaying() const;
    // Current play position in bytes.
    int Position() const;
    // Pausing raises the pause depth, resuming lowers it; playback stops at depth 1 and resumes, where it
    // was, at 0.
    void Pause(bool pause);

    float Volume() const { return volume; }
    int BaseFrequency() const { return baseFrequency; }
    int Frequency() const;
    int PauseDepth() const { return pauseDepth; }
    bool IsLooping() const { return looping; }
    uint32_t Buffer() const { return buffer; }

  private:
    uint32_t buffer = 0;
    float volume = 1.0f;
    int savedPosition = 0;
    bool savedWasPlaying = false;
    bool looping = false;
    int baseFrequency = 44100;
    int pauseDepth = 0;
};
