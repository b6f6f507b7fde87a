// Plays one sound in a loop on demand. Requests are counted: the first Start
// starts the loop, and when the last request ends (Stop back to 0) the loop
// either fades out (end mode 0, one fade step per update) or plays on to the
// end of its current pass (end mode 1). Lives in the application's object
// manager from construction to destruction.
//
// The looper keeps one instance of the sound it was given: that sound must
// stay loaded as long as the looper uses it (a plain Sound, not a SoundDynamic).
#pragma once

#include "base/Object.h"

class Sound;
class SoundInstance;

class AudioLooper final : public Object
{
  public:
    // Joins the application's object manager.
    AudioLooper();
    // Leaves the object manager; the instance belongs to its sound.
    ~AudioLooper() override;

    // Takes the sound's next instance; the request count goes back to 0.
    void SetSound(Sound* sound);
    // One more request; the first starts the instance looping at the looper's volume.
    void Start();
    // One request fewer (never below 0); at 0 the looper starts stopping.
    void Stop();
    // While stopping: one fade step (end mode 0) or a check whether the loop wrapped (end mode 1).
    void Update() override;

    int RequestCount() const { return requestCount; }
    bool IsStopping() const { return stopping; }
    float CurrentVolume() const { return currentVolume; }
    SoundInstance* Instance() const { return instance; }

    // 0: fade out when the last request ends; 1: let the current pass of the loop finish.
    int endMode = 0;
    // Volume lost per update while fading out.
    float fadeStep = 0.05f;
    // Volume the loop plays at.
    float volume = 1.0f;

  private:
    int requestCount = 0;
    int lastPosition = -9999;
    bool stopping = false;
    float currentVolume = 1.0f;
    SoundInstance* instance = nullptr;
};
