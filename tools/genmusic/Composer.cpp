/*
 * Turns short text notations for melody, drums, bass and chords into cells of one pattern grid.
 * Each part converts its bar and step into a row and stores cells through set, which aborts
 * outside the grid, so a mistyped score stops the program instead of giving a damaged pattern.
 * Where parts share a channel and row the later call wins, so the order of calls matters.
 */
#include "Composer.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace genmusic {
namespace {

// Maps 0..64 to 0x10..0x50, the set-volume range of XM's volume column. A cell's plain 0 therefore
// means no volume given, not silence.
uint8_t volumeColumn(int volume) { return static_cast<uint8_t>(0x10 + volume); }

// Drops empty parts, so repeated spaces between melody items do no harm.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

}  // namespace

// Octaves start at C, which is why A and B carry the highest semitones. "C#5" gives 1 + 5 * 12 + 1
// = 62.
int note(const std::string& name) {
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == '-') {
        ++i;
    }
    // Exactly one octave digit, 0 to 7, must remain; anything after it makes the name invalid.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '7') return 0;
    return 1 + (name[i] - '0') * 12 + semitone;
}

PatternWriter::PatternWriter(int bars, int channelCount) : channels(channelCount) {
    pattern.rows = bars * kRowsPerBar;
    pattern.cells.assign(static_cast<size_t>(pattern.rows * channels), Cell{});
}

void PatternWriter::set(int row, int channel, const Cell& cell) {
    if (row < 0 || row >= pattern.rows || channel < 0 || channel >= channels) std::abort();
    pattern.cells[static_cast<size_t>(row * channels + channel)] = cell;
}

// Positions count from the pattern's start, not from startBar. With startBar 1, "A4:4" is set at
// row 32, released at row 39 when not legato, and 20 is returned.
int PatternWriter::melody(int channel, int startBar, int instrument, const std::string& items, bool legato) {
    int position = startBar * 16;
    for (const std::string& item : split(items, ' ')) {
        const std::vector<std::string> fields = split(item, ':');
        if (fields.size() < 2) std::abort();
        const int length = std::atoi(fields[1].c_str());
        const int row = position * kRowsPerSixteenth;
        if (fields[0] == "r") {
            set(row, channel, Cell{kKeyOff, 0, 0, 0, 0});
        } else {
            const int n = note(fields[0]);
            if (n == 0 || length <= 0) std::abort();
            Cell cell{static_cast<uint8_t>(n), static_cast<uint8_t>(instrument), 0, 0, 0};
            if (fields.size() > 2) cell.volume = volumeColumn(std::atoi(fields[2].c_str()));
            set(row, channel, cell);
            if (!legato) {
                const int release = row + length * kRowsPerSixteenth - 1;
                // A note may last beyond the pattern's end; its release is then left out rather
                // than aborting in set.
                if (release < pattern.rows) set(release, channel, Cell{kKeyOff, 0, 0, 0, 0});
            }
        }
        position += length;
    }
    return position;
}

void PatternWriter::drums(int channel, int bar, const std::string& steps, bool rising) {
    enum { kKick = 1, kSnare = 2, kClosedHat = 3, kOpenHat = 4 };
    // 16 steps give two rows each, 32 steps one.
    const int rowsPerStep = kRowsPerBar / static_cast<int>(steps.size());
    int snares = 0, snareIndex = 0;
    // The snares are counted beforehand so that a rising roll ends at exactly 64: four of them get
    // 28, 40, 52 and 64.
    for (char c : steps) snares += (c == 'S' || c == 's');
    for (size_t i = 0; i < steps.size(); ++i) {
        Cell cell;
        switch (steps[i]) {
            case 'K': cell = {static_cast<uint8_t>(note("C4")), kKick, 0, 0, 0}; break;
            case 'k': cell = {static_cast<uint8_t>(note("C4")), kKick, volumeColumn(40), 0, 0}; break;
            case 'S': cell = {static_cast<uint8_t>(note("C4")), kSnare, 0, 0, 0}; break;
            case 's': cell = {static_cast<uint8_t>(note("C4")), kSnare, volumeColumn(20), 0, 0}; break;
            case 'h': cell = {static_cast<uint8_t>(note("C4")), kClosedHat, 0, 0, 0}; break;
            case 'H': cell = {static_cast<uint8_t>(note("C#4")), kClosedHat, volumeColumn(56), 0, 0}; break;
            case 'o': cell = {static_cast<uint8_t>(note("C4")), kOpenHat, 0, 0, 0}; break;
            // Leaves the row as it is, so a dot doesn't erase a cell set earlier.
            case '.': continue;
            default: std::abort();
        }
        if (rising && cell.instrument == kSnare) {
            cell.volume = volumeColumn(16 + 48 * (snareIndex + 1) / snares);
            ++snareIndex;
        }
        set(bar * kRowsPerBar + static_cast<int>(i) * rowsPerStep, channel, cell);
    }
}

void PatternWriter::bass(int channel, int bar, int instrument, const char* root, const std::string& steps) {
    if (steps.size() != 16) std::abort();
    const int base = note(root);
    for (size_t i = 0; i < steps.size(); ++i) {
        int n = 0;
        switch (steps[i]) {
            case 'R': n = base; break;
            case 'O': n = base + 12; break;
            case 'F': n = base + 7; break;
            case '-': n = kKeyOff; break;
            case '.': continue;
            default: std::abort();
        }
        // A release carries no instrument, only the key-off.
        Cell cell{static_cast<uint8_t>(n), static_cast<uint8_t>(n == kKeyOff ? 0 : instrument), 0, 0, 0};
        set(bar * kRowsPerBar + static_cast<int>(i) * kRowsPerSixteenth, channel, cell);
    }
}

void PatternWriter::pad(int channel, int bar, int majorInstrument, int minorInstrument, const Chord& chord) {
    // The chord quality lies in the chosen instrument; the note written is the root either way.
    const int instrument = chord.minor ? minorInstrument : majorInstrument;
    set(bar * kRowsPerBar, channel,
        Cell{static_cast<uint8_t>(note(chord.root)), static_cast<uint8_t>(instrument), 0, 0, 0});
    set(bar * kRowsPerBar + kRowsPerBar - 2, channel, Cell{kKeyOff, 0, 0, 0, 0});
}

void PatternWriter::arpeggio(int channel, int bar, int instrument, const Chord& chord, const std::string& shape,
                             int octaveShift) {
    const int root = note(chord.root) + 12 * octaveShift;
    const int third = chord.minor ? 3 : 4;
    // Semitones above the root. For A3 minor the root is 46, so index 4 gives 46 + 15 = 61.
    const int tones[6] = {0, third, 7, 12, 12 + third, 19};
    // A shorter shape leaves the rest of the bar untouched, and characters past the sixteenth are
    // ignored, whereas bass insists on 16.
    for (size_t i = 0; i < shape.size() && i < 16; ++i) {
        if (shape[i] == '.') continue;
        const int index = shape[i] - '0';
        if (index < 0 || index > 5) std::abort();
        Cell cell{static_cast<uint8_t>(root + tones[index]), static_cast<uint8_t>(instrument), 0, 0, 0};
        set(bar * kRowsPerBar + static_cast<int>(i) * kRowsPerSixteenth, channel, cell);
    }
}

}  // namespace genmusic
