// libFuzzer target for sound loading: WAV, Ogg Vorbis and the decoded-sound
// cache, through the same name lookup the game uses.
//
// Input: one byte that picks the form, then the file's bytes. The sound is
// loaded with a few instances on the silent output and played once. Output:
// nothing; a crash, a sanitizer report or a time-out is the finding.
#include "FuzzSupport.h"
#include "audio/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SilentAudio();
    if (size < 1) return 0;
    static const char* kForms[] = {"Sounds/Fuzz.wav", "Sounds/Fuzz.ogg", "cached/Sounds/Fuzz.cached"};
    const char* form = kForms[data[0] % 3];
    for (const char* other : kForms) platform::RemoveFile(fuzz::Scratch() + other);
    fuzz::AsFile(form, data + 1, size - 1);
    Sound sound;
    if (sound.Load("Sounds\\Fuzz", 2)) sound.Play(1.0f);
    return 0;
}
