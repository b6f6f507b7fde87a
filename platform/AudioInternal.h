// State shared by the audio files of the platform layer: the output stream,
// the sound-buffer voices and the module slots, all behind one mixer lock.
// Only platform/ audio code includes this header.
//
// Locking: every public audio call takes the lock for a few field updates at
// most; allocation, file reading and module parsing happen outside it. The
// mixing thread takes the lock for one block and never allocates.
#pragma once

#include "PlatformAudio.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

struct openmpt_module;

namespace platform::audio
{

// Frames mixed per inner block; the output callback may ask for any count.
constexpr int kBlockFrames = 256;
constexpr int kMaxVoices = 1024;
constexpr int kMaxModules = 32;

// Sample data shared by a buffer and its duplicates.
struct SampleData
{
    std::vector<uint8_t> bytes;
    int sharers = 0;
    bool locked = false;
};

struct Voice
{
    uint32_t handle = 0; // 0: free slot
    SampleData* data = nullptr;
    PcmFormat format;
    uint32_t frames = 0;   // length in whole frames
    uint64_t position = 0; // frames, 32.32 fixed point
    uint64_t step = 0;     // frames per output frame, 32.32 fixed point
    int frequency = kOutputRate;
    int volume = kVolumeFull;
    float gain = 1.0f;
    bool playing = false;
    bool looping = false;
};

struct ModuleSlot
{
    uint32_t handle = 0; // 0: free slot
    openmpt_module* module = nullptr;
    bool loop = false;
    MusicStatus status = MusicStatus::Stopped;
    int volume = 100;
};

struct Mixer
{
    std::mutex lock;

    // Output stream.
    bool outputOpen = false;
    bool nullOutput = false;
    bool nullRequested = false;
    bool outputPaused = true;
    // The device is closed because nothing was heard for a while (see
    // AudioRestIfQuiet); the next sound or module to play opens it again.
    bool resting = false;
    // When the output was last found silent, counted from; false after anything played.
    bool quietCounting = false;
    uint32_t quietSinceMs = 0;

    std::array<Voice, kMaxVoices> voices;
    std::array<ModuleSlot, kMaxModules> modules;
    uint32_t handleSerial = 0;

    // Module player.
    bool musicStarted = false;
    bool musicOnOutput = false;
    int musicGlobalVolume = 100;

    // Scratch blocks of the mixing thread, made once.
    std::array<float, kBlockFrames * 2> mixBlock{};
    std::array<float, kBlockFrames * 2> moduleBlock{};
};

Mixer& TheMixer();

// Makes a fresh handle for slot `index` (lock held).
uint32_t MakeHandle(Mixer& m, int index, int slotBits);

// Mixes `frames` frames into `out` (lock held): voices, then modules, then clipping.
void MixLocked(Mixer& m, int16_t* out, int frames);
// Adds the playing modules' next `frames` frames to the block (lock held).
void MixModulesLocked(Mixer& m, float* block, int frames);
// Whether any voice or module is playing into the output (lock held).
bool AnythingPlayingLocked(const Mixer& m);
// Something was just started (lock held): the quiet spell is over. True when
// the output rests and must be woken by WakeOutput once the lock is free.
bool HeardLocked(Mixer& m);
// Opens the device again after a rest (lock not held); nothing when it does not rest.
void WakeOutput();

} // namespace platform::audio
