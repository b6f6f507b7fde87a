// The one audio system of the program. This first version keeps the life cycle
// the application drives (start, per-update step, pause on deactivation, stop);
// the sound device, effects and music build on it.
#pragma once

class Audio
{
public:
    virtual ~Audio() = default;

    // Starts the sound device and the music player.
    bool Init();
    // Once: frees everything.
    void Shutdown();
    // Once per update.
    void Update();
    // Pauses everything on deactivation, resumes on activation.
    void SetActive(bool active);

    bool IsStarted() const { return started; }
    bool IsActive() const { return active; }

private:
    bool started = false;
    bool active = true;
};

extern Audio gAudio;
