/*
 * Builds the whole song in memory as a Module: ten synthesised instruments, nine patterns and an
 * order list. Drum bars, bass steps and tunes are kept as short text strings, which the pattern
 * functions feed bar by bar to a PatternWriter, one channel each for drums, bass, harmony and
 * melody. Small helpers repeat a call over the four bars of a pattern. Patterns refer to
 * instruments only by number, and the order list refers to patterns only by position, so the enum,
 * the instrument list and the pattern list must stay in step. buildSong ties the parts together
 * and is the only function visible outside.
 */
#include "Song.h"

#include <cmath>

#include "Composer.h"
#include "Synth.h"

namespace genmusic {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Instruments, 1-based as pattern cells name them.
enum InstrumentNumber { kKick = 1, kSnare, kClosedHat, kOpenHat, kBass, kPadMajor, kPadMinor, kLead, kPluck, kBell };

// Channels.
enum Channel { kDrums = 0, kBassLine, kHarmony, kMelody, kChannels };

// A single-cycle loop of 8363 / length Hz at C-4 sounds 1.9 cents flat of C4
// (261.63 Hz) for the lengths used here; finetune 2 (1/128 semitone each) mends it.
constexpr int8_t kCycleFinetune = 2;

// `sustain` is an index into `points`, not a tick; -1 leaves the envelope without a sustain point,
// so it runs through to its last point.
Envelope envelope(std::initializer_list<EnvelopePoint> points, int sustain = -1) {
    Envelope e;
    e.points = points;
    e.sustainPoint = sustain;
    return e;
}

std::vector<Instrument> instruments() {
    // Sized up front to match kBell, the highest number. The references taken below stay valid
    // only because the list never grows afterwards.
    std::vector<Instrument> list(10);

    Instrument& kick = list[kKick - 1];
    kick.name = "kick";
    // The qualified name is needed because the local reference `kick` hides the function. The call
    // also fills in loopStart, so it must come before loopLength is worked out: what follows
    // loopStart is the one 160-sample cycle, 8363 / 160 = 52.3 Hz at C-4.
    kick.sample = genmusic::kick(playbackRate(0), 170.0, 160, 0.045, &kick.loopStart);
    kick.loopLength = static_cast<int>(kick.sample.size()) - kick.loopStart;
    kick.volume = 64;
    // The sample loops without end, so the final 0 is what silences the drum.
    kick.volumeEnvelope = envelope({{0, 64}, {3, 52}, {8, 22}, {13, 0}});

    Instrument& snare = list[kSnare - 1];
    snare.name = "snare";
    snare.relativeNote = 7;
    // The rate must be given for the same relative note as the instrument, or the 185 Hz tone
    // comes out at another pitch. The 220 attack and 300 loop samples must likewise equal
    // loopStart and loopLength below.
    snare.sample = noiseBurst(playbackRate(7), 220, 300, 185.0, 0.55, 0x5eed0001u);
    snare.loopStart = 220;
    snare.loopLength = 300;
    snare.volume = 46;
    snare.panning = 140;
    snare.volumeEnvelope = envelope({{0, 64}, {2, 42}, {6, 18}, {11, 0}});

    Instrument& closedHat = list[kClosedHat - 1];
    closedHat.name = "closed hat";
    closedHat.relativeNote = 24;
    // With no attack samples the entire burst is the loop, so loopStart keeps its default of 0.
    closedHat.sample = noiseBurst(playbackRate(24), 0, 256, 0.0, 1.0, 0x5eed0002u);
    closedHat.loopLength = 256;
    closedHat.volume = 26;
    closedHat.panning = 176;
    closedHat.volumeEnvelope = envelope({{0, 64}, {1, 26}, {3, 0}});

    Instrument& openHat = list[kOpenHat - 1];
    openHat.name = "open hat";
    openHat.relativeNote = 24;
    openHat.sample = noiseBurst(playbackRate(24), 0, 384, 0.0, 0.9, 0x5eed0003u);
    openHat.loopLength = 384;
    openHat.volume = 22;
    openHat.panning = 84;
    openHat.volumeEnvelope = envelope({{0, 56}, {4, 34}, {10, 14}, {16, 0}});

    // A sawtooth with its upper harmonics rolled off: warm, round bass.
    std::vector<double> saw;
    // With 64 samples to the cycle, chordCycle keeps harmonics below 32, so all 24 survive.
    for (int h = 1; h <= 24; ++h) saw.push_back(std::exp(-h / 7.0) / h);
    Instrument& bass = list[kBass - 1];
    bass.name = "bass";
    // An octave up makes up for the longer cycle: 16726 / 64 gives the same 261.3 Hz as 8363 / 32
    // does for the lead.
    bass.relativeNote = 12;
    bass.finetune = kCycleFinetune;
    bass.sample = singleCycle(64, saw, 118.0);
    bass.loopLength = 64;
    bass.volume = 36;
    // The level holds at point 2 (tick 10, value 34) until key off, then falls to silence in two
    // ticks. The fadeout stays 0, so this last leg alone ends the note.
    bass.volumeEnvelope = envelope({{0, 64}, {3, 46}, {10, 34}, {12, 0}}, 2);

    // Pads: each tone a soft saw of five harmonics; tones in just ratios so that
    // the chord is one seamless loop (major 4:5:6:8, minor 10:12:15:20).
    const std::vector<double> soft = {1.0, 0.35, 0.16, 0.07, 0.04};
    const Envelope padEnvelope = envelope({{0, 0}, {8, 48}, {20, 40}, {24, 0}}, 2);
    Instrument& major = list[kPadMajor - 1];
    major.name = "pad major";
    major.finetune = kCycleFinetune;
    // The root runs 4 times in 128 samples, a period of 32, so the chord is pitched like the lead.
    // The minor chord keeps that with 10 periods in 320.
    major.sample = chordCycle(128, {4, 5, 6, 8}, soft, 118.0);
    major.loopLength = 128;
    major.volume = 38;
    major.volumeEnvelope = padEnvelope;
    major.vibratoDepth = 2;
    major.vibratoRate = 9;
    Instrument& minor = list[kPadMinor - 1];
    // Copies everything set so far, so the major pad must be complete by here; only name, sample
    // and loop length differ.
    minor = major;
    minor.name = "pad minor";
    minor.sample = chordCycle(320, {10, 12, 15, 20}, soft, 118.0);
    minor.loopLength = 320;

    // Lead: a pulse of 25 % duty, vibrato fading in after the attack.
    std::vector<double> pulse;
    // A 25 % pulse lacks every fourth harmonic: sin(pi * 4 * 0.25) is 0. Fifteen is the most a
    // 32-sample cycle can carry, since the sixteenth would reach the Nyquist limit and be dropped.
    for (int h = 1; h <= 15; ++h) pulse.push_back(std::sin(kPi * h * 0.25) / h);
    Instrument& lead = list[kLead - 1];
    lead.name = "lead";
    lead.finetune = kCycleFinetune;
    lead.sample = singleCycle(32, pulse, 118.0);
    lead.loopLength = 32;
    lead.volume = 42;
    lead.panning = 104;
    lead.volumeEnvelope = envelope({{0, 64}, {3, 56}, {14, 44}, {18, 0}}, 2);
    lead.vibratoSweep = 48;
    lead.vibratoDepth = 5;
    lead.vibratoRate = 18;

    // Pluck: a square, short.
    std::vector<double> square;
    // Even harmonics are stored as zeros because the position in the list is what gives the
    // harmonic its number.
    for (int h = 1; h <= 15; ++h) square.push_back(h % 2 ? 1.0 / h : 0.0);
    Instrument& pluck = list[kPluck - 1];
    pluck.name = "pluck";
    pluck.finetune = kCycleFinetune;
    pluck.sample = singleCycle(32, square, 118.0);
    pluck.loopLength = 32;
    pluck.volume = 28;
    pluck.panning = 160;
    pluck.volumeEnvelope = envelope({{0, 64}, {2, 40}, {8, 14}, {16, 0}});

    // Bell: fundamental with a strong fourth harmonic, ringing out.
    Instrument& bell = list[kBell - 1];
    bell.name = "bell";
    bell.relativeNote = 12;
    bell.finetune = kCycleFinetune;
    bell.sample = singleCycle(64, {1.0, 0.0, 0.3, 0.55, 0.0, 0.15}, 118.0);
    bell.loopLength = 64;
    bell.volume = 32;
    bell.panning = 112;
    bell.volumeEnvelope = envelope({{0, 64}, {4, 36}, {16, 12}, {36, 0}});

    return list;
}

// The chord progressions, one chord a bar.
const Chord kVerse[4] = {{"A3", true}, {"F3", false}, {"C4", false}, {"G3", false}};
const Chord kChorus[4] = {{"F3", false}, {"G3", false}, {"E3", true}, {"A3", true}};
const Chord kBreak[4] = {{"D4", true}, {"A3", true}, {"F3", false}, {"E3", false}};

// Rows are verse, chorus and break, each holding the roots of the chord table above an octave
// lower. A chord changed there must be changed here too.
const char* kBassRoots[3][4] = {{"A2", "F2", "C3", "G2"}, {"F2", "G2", "E2", "A2"}, {"D3", "A2", "F2", "E2"}};

const char* const kFourOnTheFloor = "K.h.K.h.K.h.K.h.";
const char* const kBackbeat = "K.h.S.h.K.h.S.hh";
const char* const kBackbeatPush = "K.h.S.h.K.hKS.ho";
const char* const kChorusBeat = "K.h.S.hoK.hKS.ho";

const char* const kDrivingBass = "R.R.O.R.R.R.O.R.";
const char* const kBouncingBass = "R.RRO.R.R.RRO.R.";

void padBars(PatternWriter& p, const Chord (&chords)[4]) {
    for (int bar = 0; bar < 4; ++bar) p.pad(kHarmony, bar, kPadMajor, kPadMinor, chords[bar]);
}

// `progression` picks the row of kBassRoots, 0 to 2, and is not checked.
void bassBars(PatternWriter& p, int progression, const char* steps) {
    for (int bar = 0; bar < 4; ++bar) p.bass(kBassLine, bar, kBass, kBassRoots[progression][bar], steps);
}

void melodyBars(PatternWriter& p, int instrument, const char* const (&bars)[4], bool legato) {
    for (int bar = 0; bar < 4; ++bar) p.melody(kMelody, bar, instrument, bars[bar], legato);
}

// 0: the opening, which also follows the turnaround when the song repeats.
Pattern opening() {
    PatternWriter p(4, kChannels);
    for (int bar = 0; bar < 3; ++bar) p.drums(kDrums, bar, kFourOnTheFloor);
    p.drums(kDrums, 3, "K.h.K.h.K.h.S.SS", true);
    bassBars(p, 0, kDrivingBass);
    padBars(p, kVerse);
    // The lengths after the colons add up to 16 in each bar, as in the other tunes: 8 + 2 + 2 + 4.
    const char* const bells[4] = {"r:8 E5:2 A5:2 C6:4", "r:8 F5:2 A5:2 C6:4", "r:8 E5:2 G5:2 C6:4",
                                  "r:8 D5:2 G5:2 B5:4"};
    melodyBars(p, kBell, bells, false);
    return p.pattern;
}

// 1 and 2: the verse, its tune and an answer that climbs into the chorus.
Pattern verse(bool answer) {
    // Both versions share bass, pads and the first three drum bars; `answer` changes only the last
    // drum bar and the tune.
    PatternWriter p(4, kChannels);
    p.drums(kDrums, 0, kBackbeat);
    p.drums(kDrums, 1, kBackbeatPush);
    p.drums(kDrums, 2, kBackbeat);
    p.drums(kDrums, 3, answer ? "K.h.S.h.K.S.SSSS" : "K.h.S.h.K.hKS.SS", answer);
    bassBars(p, 0, kDrivingBass);
    padBars(p, kVerse);
    const char* const tune[4] = {"E5:3 D5:1 C5:2 D5:2 E5:4 A4:4", "A4:3 C5:1 F5:4 E5:2 C5:2 A4:4",
                                 "G4:3 C5:1 E5:4 G5:4 E5:2 D5:2", "D5:6 B4:2 G4:4 B4:2 D5:2"};
    const char* const reply[4] = {"E5:3 D5:1 C5:2 D5:2 E5:2 G5:2 A5:4", "A5:3 G5:1 F5:2 E5:2 F5:4 C5:4",
                                  "E5:3 D5:1 C5:2 D5:2 E5:4 G5:4", "D5:4 B4:4 G5:2 F5:2 E5:2 G5:2"};
    melodyBars(p, kLead, answer ? reply : tune, false);
    return p.pattern;
}

// 3 and 5: the chorus, first over pads, then over plucked arpeggios with a
// higher tune.
Pattern chorus(bool second) {
    PatternWriter p(4, kChannels);
    for (int bar = 0; bar < 3; ++bar) p.drums(kDrums, bar, bar == 1 ? kBackbeatPush : kChorusBeat);
    p.drums(kDrums, 3, second ? "K.h.S.h.K.hKS.SS" : "K.h.S.hoK.h.S.ho", second);
    bassBars(p, 1, kBouncingBass);
    if (second) {
        // The arpeggio uses the harmony channel, which the pads would otherwise fill, so a chorus
        // has one or the other.
        for (int bar = 0; bar < 4; ++bar) p.arpeggio(kHarmony, bar, kPluck, kChorus[bar], "0123453201234532", 1);
    } else {
        padBars(p, kChorus);
    }
    const char* const first[4] = {"A5:6 G5:2 F5:4 E5:2 F5:2", "G5:6 F5:2 E5:4 D5:4", "E5:4 G5:4 B5:6 A5:2",
                                  "A5:10 r:2 E5:2 G5:2"};
    const char* const higher[4] = {"A5:6 G5:2 F5:4 E5:2 F5:2", "G5:6 A5:2 B5:4 D6:4", "E6:4 D6:4 B5:6 G5:2",
                                   "A5:4 C6:4 B5:4 G5:4"};
    melodyBars(p, kLead, second ? higher : first, false);
    return p.pattern;
}

// 4: the breakdown: no kick, bells, a slow tune, a snare roll into the chorus.
Pattern breakdown() {
    PatternWriter p(4, kChannels);
    for (int bar = 0; bar < 3; ++bar) p.drums(kDrums, bar, "..h...h...h...h.");
    p.drums(kDrums, 3, "S.S.S.S.SSSSSSSS", true);
    for (int bar = 0; bar < 4; ++bar) p.bass(kBassLine, bar, kBass, kBassRoots[2][bar], "R.......R.......");
    for (int bar = 0; bar < 4; ++bar) p.arpeggio(kHarmony, bar, kBell, kBreak[bar], "0123432101234321", 1);
    // G#5 and B5 are the third and fifth of the E major chord that closes kBreak.
    const char* const slow[4] = {"F5:8 E5:4 D5:4", "C5:8 E5:8", "A5:8 G5:4 F5:4", "E5:8 G#5:4 B5:4"};
    melodyBars(p, kLead, slow, false);
    return p.pattern;
}

// 6: the turnaround: the verse's chords, the tune an octave up, a fill that
// lands on the opening's first beat.
Pattern turnaround() {
    PatternWriter p(4, kChannels);
    p.drums(kDrums, 0, kBackbeat);
    p.drums(kDrums, 1, kBackbeatPush);
    p.drums(kDrums, 2, kBackbeat);
    p.drums(kDrums, 3, "K.h.S.hkS.S.SSSS", true);
    bassBars(p, 0, kDrivingBass);
    padBars(p, kVerse);
    const char* const tune[4] = {"A5:3 G5:1 E5:2 G5:2 A5:4 E5:4", "F5:3 E5:1 C5:2 A4:2 C5:4 F5:4",
                                 "G5:3 E5:1 C5:2 E5:2 G5:4 C6:4", "B5:4 A5:2 G5:2 D5:8"};
    melodyBars(p, kLead, tune, false);
    return p.pattern;
}

// 7 and 8: spare patterns outside the order list, empty.
Pattern spare() {
    Pattern p;
    p.rows = 64;
    // A new Pattern has no cells, so all 64 x 4 = 256 are added here. As every one is empty,
    // writeXm stores just the pattern's header.
    p.cells.assign(static_cast<size_t>(p.rows * kChannels), Cell{});
    return p;
}

}  // namespace

Module buildSong() {
    Module m;
    m.name = "Chrome Tide";
    m.trackerName = "genmusic";
    m.channels = kChannels;
    m.restart = 0;
    m.linearFrequencies = true;
    // A tick lasts 2.5 / 125 s = 20 ms, so a row takes 60 ms. Envelope points count ticks, not
    // rows: with another speed the kick's 13 ticks would no longer span just over four rows.
    m.speed = 3;
    m.tempo = 125;
    // The position in this list is the pattern's number in `orders`, so inserting one shifts those
    // after it.
    m.patterns = {opening(), verse(false), verse(true), chorus(false), breakdown(), chorus(true), turnaround(),
                  spare(), spare()};
    m.orders = {0, 1, 2, 3, 4, 5, 6};
    m.instruments = instruments();
    return m;
}

}  // namespace genmusic
