// Writing music into XM patterns by bars and beats instead of rows.
//
// The module runs at speed 3 and tempo 125: a row lasts 60 ms, so eight rows are
// one beat at 125 beats per minute and 32 rows one bar of 4/4. Positions and
// lengths below are in sixteenth notes (two rows) unless a step string has 32
// characters, which means thirty-second notes (one row each).
#pragma once

#include <string>

#include "XmWriter.h"

namespace genmusic {

constexpr int kRowsPerSixteenth = 2;
constexpr int kRowsPerBar = 32;

// Note number of a name such as "A4", "C#5" or "A-2" (the dash is optional):
// C-4 is 49. Returns 0 for a name that is not a note.
int note(const std::string& name);

// A chord as the harmony instruments play it: the root note and whether it is minor.
struct Chord {
    const char* root;  // e.g. "A3"
    bool minor;
};

class PatternWriter {
public:
    PatternWriter(int bars, int channels);

    // Sets a cell (replacing what is there).
    void set(int row, int channel, const Cell& cell);

    // A melody from `startBar`: space-separated items "NOTE:LENGTH" or "r:LENGTH"
    // (a rest, which releases the sounding note), LENGTH in sixteenths.
    // "NOTE:LENGTH:VOLUME" sets the volume 0..64. Notes are played legato when
    // `legato` (the next note replaces the sounding one), otherwise each note is
    // released half a sixteenth before its end. Returns the next free sixteenth.
    int melody(int channel, int startBar, int instrument, const std::string& items, bool legato);

    // One bar of drums from a step string of 16 (or 32) characters:
    // K kick, k soft kick, S snare, s ghost snare, h closed hat, H accented hat,
    // o open hat, '.' nothing. A roll is successive S characters; `rising` makes
    // the volume of the bar's snares grow from soft to full.
    void drums(int channel, int bar, const std::string& steps, bool rising = false);

    // One bar of bass: 16 steps over the chord root, 'R' root, 'O' octave up,
    // 'F' fifth up, '.' continue, '-' release.
    void bass(int channel, int bar, int instrument, const char* root, const std::string& steps);

    // A held chord for a bar on a harmony instrument (minor or major sample),
    // released shortly before the next bar.
    void pad(int channel, int bar, int majorInstrument, int minorInstrument, const Chord& chord);

    // A bar of broken-chord sixteenths: `shape` holds indexes into the chord's tones
    // (0 root, 1 third, 2 fifth, 3 octave, 4 tenth, 5 twelfth), one per sixteenth;
    // `octaveShift` moves the chord's root by octaves. Notes play at the
    // instrument's own volume.
    void arpeggio(int channel, int bar, int instrument, const Chord& chord, const std::string& shape,
                  int octaveShift);

    Pattern pattern;

private:
    int channels;
};

}  // namespace genmusic
