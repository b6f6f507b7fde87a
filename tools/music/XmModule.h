#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The contents of an extended tracker module, ready to be written by XmWriter.

struct XmSample
{
    std::string name;
    std::vector<std::int16_t> data;
    bool loop = false;
    std::uint32_t loopStart = 0;  // in samples
    std::uint32_t loopLength = 0; // in samples
    std::uint8_t volume = 64;     // 0..64
    std::int8_t finetune = 0;     // -128..127, 1/128 semitone
    std::int8_t relativeNote = 0; // semitones from C-4 at 8363 Hz
    std::uint8_t panning = 128;   // 0 left .. 255 right
};

struct XmInstrument
{
    std::string name;
    XmSample sample;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> volumeEnvelope; // (tick, 0..64), at most 12
    int sustainPoint = -1;                                               // index into the envelope, -1 none
    std::uint16_t fadeout = 0;                                           // 0..4095 per tick after key off
    std::uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmCell
{
    std::uint8_t note = 0;       // 1..96, 97 = key off, 0 = none
    std::uint8_t instrument = 0; // 1-based, 0 = none
    std::uint8_t volume = 0;     // volume column byte, 0 = none (0x10..0x50 sets 0..64)
    std::uint8_t effect = 0;     // effect letter code (0x0B = Bxx, 0x0F = Fxx)
    std::uint8_t param = 0;

    bool HasEffect() const { return effect != 0 || param != 0; }
};

struct XmPattern
{
    int rows = 64;
    std::vector<XmCell> cells; // rows x channels, row-major
};

struct XmModule
{
    std::string name;
    int channels = 8;
    int speed = 6;   // ticks per row at the start
    int tempo = 125; // beats per minute at the start
    std::uint16_t restartPosition = 0;
    std::vector<std::uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};
