#include "BitStream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const int32_t defaultCapacity = 1024;
const int32_t fileDefaultBits = 0x40000000;  // 2^30: a file stream without a bit length

bool isMemoryMode(const char* modeText) {
    return modeText[0] != '\0' && (modeText[1] == 'm' || modeText[1] == 'M');
}

char upperDirection(const char* modeText) {
    char c = modeText[0];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Writes the first count bytes of the buffer of a file write stream.
bool writeOut(BitStream* stream, int32_t count) {
    size_t written = std::fwrite(stream->buffer, 1, static_cast<size_t>(count), stream->file);
    stream->bytePos = 0;
    stream->bitMask = 0x80;
    stream->validBytes = stream->capacity;
    std::memset(stream->buffer, 0, static_cast<size_t>(stream->capacity));
    if (written != static_cast<size_t>(count)) stream->writeFailed = true;
    return !stream->writeFailed;
}

// Makes room for the byte at bytePos of a write stream: a memory buffer doubles, a
// file buffer is written out.
bool makeRoom(BitStream* stream) {
    if (stream->bytePos < stream->capacity) return true;
    if (stream->file) return writeOut(stream, stream->bytePos);
    if (stream->capacity > INT32_MAX / 2) return false;
    int32_t grown = stream->capacity * 2;
    void* bigger = std::realloc(stream->buffer, static_cast<size_t>(grown));
    if (!bigger) return false;
    stream->buffer = static_cast<uint8_t*>(bigger);
    std::memset(stream->buffer + stream->capacity, 0, static_cast<size_t>(grown - stream->capacity));
    stream->capacity = grown;
    stream->validBytes = grown;
    return true;
}

}  // namespace

// Once the last valid byte is consumed, both bytePos and validBytes restart at 0; a
// file stream then reads its next chunk, a memory stream yields only zero bits.
void refillBitStream(BitStream* stream) {
    stream->bytePos = 0;
    stream->validBytes = 0;
    if (stream->file) {
        stream->validBytes = static_cast<int32_t>(
            std::fread(stream->buffer, 1, static_cast<size_t>(stream->capacity), stream->file));
    }
}

BitStream* openBitStream(const void* source, const char* modeText, int32_t lengthInBits) {
    if (!modeText || lengthInBits < 0) return nullptr;
    int32_t lengthInBytes = lengthInBits / 8 + (lengthInBits % 8 != 0 ? 1 : 0);
    char direction = upperDirection(modeText);

    BitStream* stream = static_cast<BitStream*>(std::malloc(sizeof(BitStream)));
    if (!stream) return nullptr;
    stream->file = nullptr;
    stream->buffer = nullptr;
    stream->bytePos = 0;
    stream->bitMask = 0x80;
    stream->bitsLeft = 0;
    stream->mode = direction;
    stream->writeFailed = false;

    if (isMemoryMode(modeText)) {
        if (direction == 'R' && source && lengthInBits > 0) {
            stream->buffer = static_cast<uint8_t*>(const_cast<void*>(source));
            stream->capacity = stream->validBytes = lengthInBytes;
            stream->bitsLeft = lengthInBits;
            return stream;
        }
        if (direction != 'W') {
            std::free(stream);
            return nullptr;
        }
        stream->capacity = stream->validBytes = lengthInBytes > 0 ? lengthInBytes : defaultCapacity;
        stream->buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stream->capacity), 1));
        if (!stream->buffer) {
            std::free(stream);
            return nullptr;
        }
        return stream;
    }

    if (!source || (direction != 'R' && direction != 'W')) {
        std::free(stream);
        return nullptr;
    }
    stream->file = std::fopen(static_cast<const char*>(source), modeText);
    if (!stream->file) {
        std::free(stream);
        return nullptr;
    }
    stream->capacity = stream->validBytes = lengthInBytes > 0 ? lengthInBytes : defaultCapacity;
    stream->buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stream->capacity), 1));
    if (!stream->buffer) {
        std::fclose(stream->file);
        std::free(stream);
        return nullptr;
    }
    if (direction == 'R') {
        refillBitStream(stream);
        stream->bitsLeft = lengthInBits > 0 ? lengthInBits : fileDefaultBits;
    }
    return stream;
}

int32_t readBits(BitStream* stream, int32_t n) {
    if (n <= 0 || !stream || stream->mode != 'R') return 0;
    BitReader reader(stream);
    // Built unsigned so that bits shifted past bit 31 simply fall off.
    return static_cast<int32_t>(reader.bits(n));
}

// The reader sees the stream as the data bits of the current chunk from the
// position on, cut off where the bit budget (bitsLeft) runs out, then zeros. Each
// bit requested counts against the budget whether it is data or not. When the
// chunk's last bit has been taken the stream refills, as readBits does at once
// (the reader does it when it next needs a bit, or in finish: nothing can observe
// the difference meanwhile).
BitReader::BitReader(BitStream* stream)
    : stream_(stream), buffer_(stream->buffer), consumedBefore_(0), zeros_(0),
      startLeft_(stream->bitsLeft), finished_(false) {
    int32_t offset = 0;
    for (int32_t mask = 0x80; mask > stream->bitMask && mask > 1; mask >>= 1) offset++;
    index_ = int64_t(stream->bytePos) * 8 + offset;
    chunkStart_ = index_;
    chunkBits_ = int64_t(stream->validBytes) * 8;
    const int64_t budget = startLeft_ > 0 ? startLeft_ : 0;
    end_ = index_ + budget < chunkBits_ ? index_ + budget : chunkBits_;
    if (end_ < index_) end_ = index_;
}

void BitReader::nextChunk() {
    consumedBefore_ += index_ - chunkStart_;
    refillBitStream(stream_);
    buffer_ = stream_->buffer;
    index_ = 0;
    chunkStart_ = 0;
    chunkBits_ = int64_t(stream_->validBytes) * 8;
    const int64_t budget = int64_t(startLeft_) - requested();
    end_ = budget <= 0 ? 0 : (budget < chunkBits_ ? budget : chunkBits_);
}

int32_t BitReader::slowBit() {
    if (chunkBits_ > 0 && index_ >= chunkBits_) {
        nextChunk();
        if (index_ < end_) return bit();
    }
    zeros_++;
    return 0;
}

void BitReader::finish() {
    if (finished_) return;
    finished_ = true;
    if (chunkBits_ > 0 && index_ >= chunkBits_) nextChunk();
    stream_->bytePos = static_cast<int32_t>(index_ >> 3);
    stream_->bitMask = 0x80 >> (index_ & 7);
    const int64_t left = int64_t(startLeft_) - requested();
    stream_->bitsLeft = left < INT32_MIN ? INT32_MIN : static_cast<int32_t>(left);
}

bool writeBits(BitStream* stream, uint32_t value, int32_t n) {
    if (!stream || stream->mode != 'W' || n < 1 || n > 32) return false;
    if (stream->bitsLeft > INT32_MAX - n) return false;
    for (int32_t i = n - 1; i >= 0; --i) {
        if (!makeRoom(stream)) return false;
        if ((value >> i) & 1u) stream->buffer[stream->bytePos] |= static_cast<uint8_t>(stream->bitMask);
        stream->bitMask >>= 1;
        if (stream->bitMask == 0) {
            stream->bitMask = 0x80;
            stream->bytePos++;
        }
        stream->bitsLeft++;
    }
    return true;
}

void flushBitStream(BitStream* stream) {
    if (!stream || !stream->file) return;
    int32_t count = stream->bytePos + ((stream->bitMask != 0x80 && stream->bitMask != 0) ? 1 : 0);
    if (count > 0) writeOut(stream, count);
}

int32_t closeBitStream(BitStream* stream, void** handOver) {
    if (!stream) return 0;
    int32_t result = 0;
    if (stream->file) {
        if (stream->mode == 'W') {
            result = stream->bitsLeft;
            flushBitStream(stream);
        }
        std::free(stream->buffer);
        if (std::fclose(stream->file) != 0) stream->writeFailed = true;
        if (stream->mode == 'W' && stream->writeFailed) result = -1;
    } else if (stream->mode == 'W') {
        result = stream->bitsLeft;
        if (handOver) {
            *handOver = stream->buffer;
        } else {
            std::free(stream->buffer);
        }
    } else if (handOver && *handOver == stream->buffer) {
        std::free(stream->buffer);
        *handOver = nullptr;
    }
    std::free(stream);
    return result;
}
