// A sound that loads itself on its first play and unloads itself after a long
// idle time (12000 updates without a play, retried while it still sounds).
// While loaded it is an object in the application's object manager, which runs
// its idle countdown; the next play loads it again.
#pragma once

#include "base/Object.h"
#include "audio/Sound.h"

class SoundDynamic final : public Sound, public Object
{
  public:
    SoundDynamic() { debugName = "SoundDynamic"; }
    // Leaves the object manager; the instances go with the Sound.
    ~SoundDynamic() override;

    // Records what to load: a sound name and its extra instance count.
    void SetSource(const std::string& name, int extraInstances);
    // Loads the source when empty (a source that failed to load is not tried
    // again), joins the object manager and restarts the idle countdown.
    void EnsureLoaded() override;
    // One update of the idle countdown; at 0 the sound unloads unless an instance still plays.
    void Update() override;

    const String& Source() const { return source; }
    int IdleCountdown() const { return idleCountdown; }

    // Idle updates before unloading, and the retry (in hundreds of updates) while still playing.
    static constexpr int kIdleUpdates = 12000;
    int idleRetry = 150;

  private:
    String source;
    int extraInstances = 0;
    bool unloadable = false;  // a load with a sound device failed: not tried again
    int idleCountdown = 0;
};
