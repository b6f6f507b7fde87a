// What the audio system needs from the machine: one output stream (44100 Hz,
// 16-bit stereo) fed by our own mixer, static PCM sound buffers played on that
// mixer, and a tracker-module player whose output is mixed into the same
// stream. One line of contract per function.
//
// Handles are plain numbers, 0 = none. A handle is not reused until millions
// of others were made, so a stale handle (released buffer, freed module) is
// simply ignored by every call. All calls are safe from any thread; the mixing runs on
// the output's own thread and never waits long for callers.
//
// Without a real device (no driver, or the headless backend) the output does
// not open. For tests and tools, the null output counts as a device but is
// advanced only by AudioMix, which renders the mix into memory.
#pragma once

#include <cstdint>
#include <string>

namespace platform
{

// ---- Output stream ----

constexpr int kOutputRate = 44100; // output frames per second (stereo, 16-bit)

// Makes the next AudioOpenOutput open the in-memory null output instead of a device.
void AudioSetNullOutput(bool enabled);
// Opens the output stream, paused. False when no device can be opened (always, headless without null output).
bool AudioOpenOutput();
// Closes the output stream; buffers and modules stay valid but are no longer heard.
void AudioCloseOutput();
// True while an output stream (device or null) is open.
bool AudioHasOutput();
// True when the open output is the null output.
bool AudioIsNullOutput();
// Pauses (true) or starts (false) the whole output stream; the null output mixes silence while paused.
void AudioPauseOutput(bool paused);
// Quiet time after which AudioRestIfQuiet lets the output's thread sleep.
constexpr uint32_t kOutputQuietMs = 3000;
// Asked now and then with the program's clock (Milliseconds): once nothing has played for kOutputQuietMs,
// closes the device so that its thread sleeps; the next buffer or module to play opens it again before it
// returns, from its first frame. True while the output rests.
bool AudioRestIfQuiet(uint32_t nowMs);
// True while the output rests for lack of anything to play; the null output rests too (AudioMix then renders
// silence and advances nothing).
bool AudioIsResting();
// Renders `frames` frames of the mix (interleaved left/right) and advances every voice and module; null
// output only.
void AudioMix(int16_t* out, int frames);

// ---- Sound buffers ----

// Sample format of a buffer, laid out like the PCM format block of a WAV file.
struct PcmFormat
{
    int formatTag = 1; // 1 = PCM; nothing else is accepted
    int channels = 1;  // 1 or 2
    int sampleRate = kOutputRate;
    int bytesPerSecond = 0; // informative only
    int blockAlign = 2;     // bytes per frame = channels x bits / 8
    int bitsPerSample = 16; // 8 (unsigned) or 16 (signed little-endian)
};

// Volume range in hundredths of a decibel.
constexpr int kVolumeSilent = -10000;
constexpr int kVolumeFull = 0;
// Frequency range of a buffer's playback in Hz.
constexpr int kFrequencyMin = 100;
constexpr int kFrequencyMax = 100000;

// A static buffer of `bytes` bytes (zero-filled) in the format; 0 when the format or size is invalid.
uint32_t SoundBufferCreate(const PcmFormat& format, uint32_t bytes);
// A second buffer sharing the sample data, with its own volume, frequency and position; 0 on failure.
uint32_t SoundBufferDuplicate(uint32_t buffer);
// Stops and releases the buffer; the sample data goes with its last sharer.
void SoundBufferRelease(uint32_t buffer);
// The buffer's format and length in bytes; false for an unknown handle.
bool SoundBufferGetFormat(uint32_t buffer, PcmFormat& format, uint32_t& bytes);
// Gives write access to the whole sample data; sharers are silent until unlocked. False if unknown or already
// locked.
bool SoundBufferLock(uint32_t buffer, void*& data, uint32_t& bytes);
// Ends the write access; false when the buffer was not locked.
bool SoundBufferUnlock(uint32_t buffer);
// Plays from the current position, once (back to position 0 and stopped at the end) or looping.
bool SoundBufferPlay(uint32_t buffer, bool looping);
// Stops; the position stays where it is.
void SoundBufferStop(uint32_t buffer);
bool SoundBufferIsPlaying(uint32_t buffer);
// True when the buffer is playing in the looping mode.
bool SoundBufferIsLooping(uint32_t buffer);
// Current play position in bytes from the start of the data (a whole frame).
uint32_t SoundBufferGetPosition(uint32_t buffer);
// Moves the play position (bytes, rounded down to a frame, clamped to the data).
void SoundBufferSetPosition(uint32_t buffer, uint32_t bytes);
// Volume in hundredths of a decibel, clamped to -10000 ... 0; -10000 is silence.
void SoundBufferSetVolume(uint32_t buffer, int hundredthsDb);
int SoundBufferGetVolume(uint32_t buffer);
// Playback rate in Hz, clamped to 100 ... 100000; the data is resampled to the output rate.
void SoundBufferSetFrequency(uint32_t buffer, int hz);
// Current playback rate in Hz (the data's own rate until set); 0 for an unknown handle.
int SoundBufferGetFrequency(uint32_t buffer);

// ---- Tracker modules ----

// Error codes of the module player, kept by the last failing call.
enum MusicError : int
{
    MusicOk = 0,
    MusicErrorMemory = 1,      // out of memory
    MusicErrorFileOpen = 2,    // the file cannot be read
    MusicErrorDriver = 3,      // no device driver available
    MusicErrorHandle = 5,      // unknown or stale handle
    MusicErrorFormat = 6,      // not a module format the player recognises
    MusicErrorPosition = 7,    // the order position is outside the module
    MusicErrorNotStarted = 8,  // MusicStart has not succeeded
    MusicErrorAlready = 14,    // MusicStart called twice
    MusicErrorDevice = 23,     // the requested output does not exist
    MusicErrorNotPlaying = 24, // pause or resume of a module in the wrong state
    MusicErrorUnknown = -1,
};

enum class MusicStatus
{
    Stopped,
    Playing,
    Paused
};

// Starts the player: on the output stream (`useOutput`, needs AudioHasOutput) or on no device (silent,
// nothing advances).
bool MusicStart(bool useOutput);
// Stops the player and frees every module.
void MusicFree();
bool MusicIsStarted();
// Code of the last failure of a module call (MusicOk after a success).
int MusicErrorCode();
// Loads a module file whole; `loop` is its repeat flag. 0 on failure (see MusicErrorCode).
uint32_t MusicLoad(const std::string& path, bool loop);
// Frees one module.
void MusicRelease(uint32_t module);
// Plays from an order position, row 0, notes reset: with `useLoopFlag` repeating per the load flag, else once
// to the end.
bool MusicPlay(uint32_t module, int position, bool useLoopFlag);
// Stops; a stopped module does not resume.
bool MusicStop(uint32_t module);
// Pauses a playing module; false (MusicErrorNotPlaying) otherwise.
bool MusicPause(uint32_t module);
// Resumes a paused module; false (MusicErrorNotPlaying) otherwise.
bool MusicResume(uint32_t module);
// Channel volume 0 ... 100 (clamped) of one module.
bool MusicSetVolume(uint32_t module, int volume);
// Global music volume 0 ... 100 (clamped), applied on top of every channel volume.
void MusicSetGlobalVolume(int volume);
int MusicGetGlobalVolume();
// Playing, paused, or stopped (also when ended or unknown).
MusicStatus MusicGetStatus(uint32_t module);
// The module's current order position, or -1 for an unknown handle.
int MusicGetPosition(uint32_t module);

} // namespace platform
