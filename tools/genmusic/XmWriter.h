// A FastTracker 2 Extended Module (XM, version 1.04) in memory, and its file form.
//
// Only what the generator needs: one sample per instrument, 8-bit samples,
// envelopes, auto-vibrato. Numbers are stored little-endian as the format
// requires; pattern cells are written in the format's packed form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace genmusic {

// Note numbers of a cell: 1 is C-0, 49 is C-4 (which plays a sample with relative
// note 0 and finetune 0 at 8363 Hz), 97 releases the note (key off).
constexpr uint8_t kNoNote = 0;
constexpr uint8_t kKeyOff = 97;

struct Cell {
    uint8_t note = kNoNote;
    uint8_t instrument = 0;  // 1-based; 0 keeps the channel's instrument
    uint8_t volume = 0;      // volume column: 0x10 + 0..64 sets the volume; 0 is empty
    uint8_t effect = 0;      // effect type, 0 with parameter 0 is none
    uint8_t parameter = 0;
    bool empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && parameter == 0; }
};

struct Pattern {
    int rows = 64;            // 1 to 256
    std::vector<Cell> cells;  // rows x channels, row by row
};

struct EnvelopePoint {
    uint16_t tick;   // ticks since the note started
    uint16_t value;  // 0 to 64
};

struct Envelope {
    std::vector<EnvelopePoint> points;  // up to 12, ticks increasing
    int sustainPoint = -1;              // index, or -1 for none
    int loopStart = -1, loopEnd = -1;   // indexes, or -1 for no loop
};

struct Instrument {
    std::string name;                // up to 22 characters
    std::vector<int8_t> sample;      // 8-bit signed PCM
    int loopStart = 0, loopLength = 0;  // in samples; length 0: no loop (forward loop otherwise)
    uint8_t volume = 64;             // 0 to 64
    int8_t finetune = 0;             // 1/128 semitone
    int8_t relativeNote = 0;         // semitones added to every note
    uint8_t panning = 128;           // 0 left, 128 centre, 255 right
    Envelope volumeEnvelope;         // no points: envelope off
    uint16_t fadeout = 0;            // subtracted from 65536 per tick after key off
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct Module {
    std::string name;         // up to 20 characters
    std::string trackerName;  // up to 20 characters
    int channels = 4;
    int restart = 0;
    bool linearFrequencies = true;
    int speed = 6;    // ticks per row
    int tempo = 125;  // BPM
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// The file bytes. A pattern with no notes at all is written with no data, as the
// format allows for empty patterns.
std::vector<uint8_t> writeXm(const Module& module);

}  // namespace genmusic
