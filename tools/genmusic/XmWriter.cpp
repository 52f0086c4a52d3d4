#include "XmWriter.h"

namespace genmusic {
namespace {

class Bytes {
public:
    void u8(unsigned value) { data.push_back(static_cast<uint8_t>(value)); }
    void u16(unsigned value) {
        u8(value & 0xff);
        u8((value >> 8) & 0xff);
    }
    void u32(uint32_t value) {
        u16(value & 0xffff);
        u16(value >> 16);
    }
    // Fixed-width text, cut or padded with `pad`.
    void text(const std::string& s, size_t width, char pad = '\0') {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : static_cast<uint8_t>(pad));
    }
    void zeros(size_t count) { data.insert(data.end(), count, 0); }
    void append(const std::vector<uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
    std::vector<uint8_t> data;
};

// Packed cell: a flag byte (bit 7 set; bits 0-4 say which of note, instrument,
// volume, effect, parameter follow), then those bytes.
void packCell(Bytes& out, const Cell& cell) {
    unsigned flags = 0x80;
    if (cell.note) flags |= 0x01;
    if (cell.instrument) flags |= 0x02;
    if (cell.volume) flags |= 0x04;
    if (cell.effect) flags |= 0x08;
    if (cell.parameter) flags |= 0x10;
    if (flags == 0x9f) {
        // All five present: the unpacked form is one byte shorter.
        out.u8(cell.note);
        out.u8(cell.instrument);
        out.u8(cell.volume);
        out.u8(cell.effect);
        out.u8(cell.parameter);
        return;
    }
    out.u8(flags);
    if (cell.note) out.u8(cell.note);
    if (cell.instrument) out.u8(cell.instrument);
    if (cell.volume) out.u8(cell.volume);
    if (cell.effect) out.u8(cell.effect);
    if (cell.parameter) out.u8(cell.parameter);
}

void writePattern(Bytes& out, const Pattern& pattern) {
    Bytes packed;
    bool anything = false;
    for (const Cell& cell : pattern.cells) anything = anything || !cell.empty();
    if (anything) {
        for (const Cell& cell : pattern.cells) packCell(packed, cell);
    }
    out.u32(9);  // pattern header length
    out.u8(0);   // packing type
    out.u16(static_cast<unsigned>(pattern.rows));
    out.u16(static_cast<unsigned>(packed.data.size()));
    out.append(packed.data);
}

void writeEnvelope(Bytes& out, const Envelope& envelope) {
    for (size_t i = 0; i < 12; ++i) {
        if (i < envelope.points.size()) {
            out.u16(envelope.points[i].tick);
            out.u16(envelope.points[i].value);
        } else {
            out.u32(0);
        }
    }
}

unsigned envelopeFlags(const Envelope& envelope) {
    if (envelope.points.empty()) return 0;
    unsigned flags = 1;
    if (envelope.sustainPoint >= 0) flags |= 2;
    if (envelope.loopStart >= 0) flags |= 4;
    return flags;
}

unsigned indexOrZero(int index) { return index >= 0 ? static_cast<unsigned>(index) : 0u; }

void writeInstrument(Bytes& out, const Instrument& in) {
    // The instrument header as FastTracker 2 saves it: 263 bytes.
    out.u32(263);
    out.text(in.name, 22);
    out.u8(0);   // type
    out.u16(1);  // one sample
    out.u32(40);  // sample header size
    out.zeros(96);  // every note plays sample 0
    writeEnvelope(out, in.volumeEnvelope);
    writeEnvelope(out, Envelope{});  // no panning envelope
    out.u8(static_cast<unsigned>(in.volumeEnvelope.points.size()));
    out.u8(0);
    out.u8(indexOrZero(in.volumeEnvelope.sustainPoint));
    out.u8(indexOrZero(in.volumeEnvelope.loopStart));
    out.u8(indexOrZero(in.volumeEnvelope.loopEnd));
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(envelopeFlags(in.volumeEnvelope));
    out.u8(0);
    out.u8(in.vibratoType);
    out.u8(in.vibratoSweep);
    out.u8(in.vibratoDepth);
    out.u8(in.vibratoRate);
    out.u16(in.fadeout);
    out.zeros(22);  // reserved

    // Sample header.
    out.u32(static_cast<uint32_t>(in.sample.size()));
    out.u32(static_cast<uint32_t>(in.loopLength ? in.loopStart : 0));
    out.u32(static_cast<uint32_t>(in.loopLength));
    out.u8(in.volume);
    out.u8(static_cast<uint8_t>(in.finetune));
    out.u8(in.loopLength ? 1 : 0);  // forward loop, 8-bit
    out.u8(in.panning);
    out.u8(static_cast<uint8_t>(in.relativeNote));
    out.u8(0);  // reserved (delta-coded, not ADPCM)
    out.text(in.name, 22);

    // Sample data as differences from the previous sample, wrapping in 8 bits.
    int8_t previous = 0;
    for (int8_t value : in.sample) {
        out.u8(static_cast<uint8_t>(value - previous));
        previous = value;
    }
}

}  // namespace

std::vector<uint8_t> writeXm(const Module& module) {
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(module.name, 20);
    out.u8(0x1a);
    out.text(module.trackerName, 20, ' ');
    out.u16(0x0104);
    out.u32(276);  // header size from here: 20 bytes of fields and the order table
    out.u16(static_cast<unsigned>(module.orders.size()));
    out.u16(static_cast<unsigned>(module.restart));
    out.u16(static_cast<unsigned>(module.channels));
    out.u16(static_cast<unsigned>(module.patterns.size()));
    out.u16(static_cast<unsigned>(module.instruments.size()));
    out.u16(module.linearFrequencies ? 1 : 0);
    out.u16(static_cast<unsigned>(module.speed));
    out.u16(static_cast<unsigned>(module.tempo));
    for (size_t i = 0; i < 256; ++i) out.u8(i < module.orders.size() ? module.orders[i] : 0);
    for (const Pattern& pattern : module.patterns) writePattern(out, pattern);
    for (const Instrument& instrument : module.instruments) writeInstrument(out, instrument);
    return out.data;
}

}  // namespace genmusic
