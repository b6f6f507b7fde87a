/*
 * Tracks whether audio is started and active; no device work yet.
 */
#include "Audio.h"

Audio gAudio;

bool Audio::Init()
{
    started = true;
    return true;
}

void Audio::Shutdown() { started = false; }
void Audio::Update() {}
void Audio::SetActive(bool value) { active = value; }
