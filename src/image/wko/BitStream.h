// A stream of bits over a block of memory or a file, most significant bit of each
// byte first.
//
// Reading never fails: every bit beyond the end of the data, or beyond the bit
// length the stream was opened with, reads as 0. Writing appends bits in exactly
// the order readBits consumes them (0x80 down to 0x01 within a byte, bytes in
// increasing order) and counts them in bitsLeft, which closeBitStream returns.
//
// The stream is a plain record from malloc, handled by the free functions below.
// It owns its record, its file and its buffer, except that a memory read stream
// reads the caller's memory in place and does not own it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

struct BitStream {
    FILE* file;          // open file of a file stream; nullptr for a memory stream
    uint8_t* buffer;     // bytes being read or written
    int32_t bytePos;     // index in buffer of the byte holding the next bit
    int32_t bitMask;     // mask of the next bit in that byte: 0x80 down to 0x01
    int32_t capacity;    // size of buffer in bytes
    int32_t validBytes;  // bytes at the start of buffer that hold data to read
    int32_t bitsLeft;    // read: bits that may still be read (decremented for every
                         // bit requested, also past the end); write: bits written
    char mode;           // 'R' reading, 'W' writing
    bool writeFailed;    // a file write stream could not write all its bytes (sticky)
};

// Opens a stream. The second character of modeText chooses the medium ('m' or 'M':
// memory, anything else: a file, opened with fopen(source, modeText)); the first
// chooses the direction ('r'/'R' or 'w'/'W'). lengthInBits is the number of bits in
// the source, or 0 when not given.
//   Memory read:  source is the caller's memory, which must stay valid until close;
//                 needs a source and lengthInBits > 0.
//   Memory write: source is unused; the buffer starts at lengthInBits/8 rounded up
//                 bytes (1024 when 0), zeroed, and grows as bits are written.
//   File read:    source is a path; reads in chunks of lengthInBits/8 rounded up
//                 bytes (1024 when 0); at most lengthInBits bits (2^30 when 0).
//   File write:   source is a path; the buffer is written out when full and on
//                 flush or close.
// Returns nullptr when the stream cannot be opened (or its buffer not allocated).
BitStream* openBitStream(const void* source, const char* modeText, int32_t lengthInBits);

// Value of the next n bits, the first bit read ending up most significant. For n
// from 1 to 31 the value is never negative; with n = 32 the first bit is the sign
// bit, and with a larger n only the last 32 bits read remain. n <= 0, no stream or
// a write stream: returns 0 and changes nothing.
int32_t readBits(BitStream* stream, int32_t n);

// Appends the low n bits of value (1 <= n <= 32), most significant first, and adds
// n to bitsLeft. A memory stream grows its buffer as needed; a file stream writes
// its buffer out whenever it is full. Returns false (writing nothing) when there is
// no stream, it is not a write stream, n is outside 1..32, the count of bits would
// pass INT32_MAX, or the buffer cannot grow or be written.
bool writeBits(BitStream* stream, uint32_t value, int32_t n);

// File write stream only: writes the filled part of the buffer (a partly filled
// last byte included, its unused low bits 0) to the file and starts an empty
// buffer. Does nothing for no stream or a memory stream. Bits written after a
// flush in the middle of a byte start a new byte.
void flushBitStream(BitStream* stream);

// Releases the stream and returns the count of bits written for a write stream
// (0 otherwise). A file write stream is flushed first; when any of its bytes could
// not be written (or the file not closed cleanly) the result is -1.
// handOver, when given:
//   memory write stream: receives the buffer, which then belongs to the caller
//     (release it with free); its first (result + 7) / 8 bytes hold the bits.
//   memory read stream: if *handOver is the caller's memory the stream reads, the
//     caller hands that memory over: it is released with free and *handOver is set
//     to nullptr. Otherwise the caller's memory is left alone.
int32_t closeBitStream(BitStream* stream, void** handOver);

// A reader for inner loops over a read stream, bit for bit equal to readBits: the
// same values, and once finish() has run (or the reader is destroyed) the same
// stream state (bytePos, bitMask, validBytes, bitsLeft, the file's chunks) as the
// same requests made through readBits. It keeps the position in registers instead
// of the record and reads a whole field at once when the field lies inside the
// data. While a reader is active, the stream must not be used otherwise.
class BitReader {
public:
    explicit BitReader(BitStream* stream);
    ~BitReader() { finish(); }
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    // The next bit, 0 or 1.
    int32_t bit() {
        if (index_ < end_) {
            const int32_t b = (buffer_[index_ >> 3] >> (7 - (index_ & 7))) & 1;
            index_++;
            return b;
        }
        return slowBit();
    }

    // The next n bits as readBits(stream, n) gives them, as an unsigned pattern.
    uint32_t bits(int32_t n) {
        if (n <= 0) return 0;
        if (n <= 32 && end_ - index_ >= n) {
            const int64_t first = index_ >> 3;
            if ((first + 8) * 8 <= chunkBits_) {
                // Eight whole bytes of the chunk from the field's first on: one
                // load, the field's bits at the top after the shift.
                uint64_t word;
                std::memcpy(&word, buffer_ + first, sizeof word);
                word = __builtin_bswap64(word) << (index_ & 7);
                index_ += n;
                return static_cast<uint32_t>(word >> (64 - n));
            }
            const int64_t last = (index_ + n - 1) >> 3;
            uint64_t gathered = 0;
            for (int64_t i = first; i <= last; ++i) gathered = (gathered << 8) | buffer_[i];
            const int32_t spare = static_cast<int32_t>((last + 1) * 8 - (index_ + n));
            index_ += n;
            return static_cast<uint32_t>((gathered >> spare) & ((uint64_t(1) << n) - 1));
        }
        uint32_t value = 0;
        for (int32_t i = 0; i < n; ++i) value = (value << 1) | static_cast<uint32_t>(bit());
        return value;
    }

    // Writes the position and counters back into the stream.
    void finish();

private:
    int32_t slowBit();
    void nextChunk();
    int64_t requested() const { return consumedBefore_ + (index_ - chunkStart_) + zeros_; }

    BitStream* stream_;
    const uint8_t* buffer_;
    int64_t index_;           // bit index in buffer_ of the next data bit
    int64_t end_;             // data ends here: the chunk's end or the bit budget's
    int64_t chunkBits_;       // validBytes * 8
    int64_t chunkStart_;      // index_ when the current chunk was entered
    int64_t consumedBefore_;  // data bits taken from earlier chunks
    int64_t zeros_;           // bits requested past the data, read as 0
    int32_t startLeft_;       // bitsLeft when the reader began
    bool finished_;
};

// Internal to BitReader: refills a read stream whose buffer has been consumed.
void refillBitStream(BitStream* stream);
