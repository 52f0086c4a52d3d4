/*
 * Turns one encoded picture stream into a flat run of numbers and raw bytes, and back. A writer
 * goes through begin(), add() for each packet and end(); a reader mirrors that with begin() and
 * then next() until it reports the end. Nothing in the data marks where a field starts, so both
 * sides must handle the same fields in the same order. store() and load() fix that order for the
 * description, and sameStream() compares two descriptions through store() as well.
 */
#include "SegmentFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace capture {

namespace {

constexpr char kMagic[8] = {'c', 'a', 'p', 't', 'u', 'r', 'e', '1'};
// A packet of a 4096 x 4096 picture is far below this; more means a damaged record.
constexpr int64_t kMaxBytes = int64_t(1) << 30;

// fclose() closes the descriptor under a stream, so the stream gets a duplicate and the caller's
// own descriptor stays open. If no stream can be made, the duplicate is closed here and the result
// is null.
FILE* streamOn(int descriptor, const char* mode) {
    const int copy = dup(descriptor);
    if (copy < 0) return nullptr;
    FILE* stream = fdopen(copy, mode);
    if (!stream) close(copy);
    return stream;
}

// The description's numbers in the order they are stored.
constexpr int kFields = 16;

// The index of each number is part of the file format. A field added or moved here needs the same
// change in load(), and kFields must match the count, since callers size their arrays by it.
void store(const AVCodecParameters* p, int64_t* v) {
    v[0] = p->codec_type;
    v[1] = p->codec_id;
    v[2] = p->format;
    v[3] = p->width;
    v[4] = p->height;
    v[5] = p->profile;
    v[6] = p->level;
    v[7] = p->color_range;
    v[8] = p->color_primaries;
    v[9] = p->color_trc;
    v[10] = p->color_space;
    v[11] = p->chroma_location;
    v[12] = p->field_order;
    v[13] = p->video_delay;
    v[14] = p->sample_aspect_ratio.num;
    v[15] = p->sample_aspect_ratio.den;
}

void load(const int64_t* v, AVCodecParameters* p) {
    p->codec_type = static_cast<AVMediaType>(v[0]);
    p->codec_id = static_cast<AVCodecID>(v[1]);
    p->format = static_cast<int>(v[2]);
    p->width = static_cast<int>(v[3]);
    p->height = static_cast<int>(v[4]);
    p->profile = static_cast<int>(v[5]);
    p->level = static_cast<int>(v[6]);
    p->color_range = static_cast<AVColorRange>(v[7]);
    p->color_primaries = static_cast<AVColorPrimaries>(v[8]);
    p->color_trc = static_cast<AVColorTransferCharacteristic>(v[9]);
    p->color_space = static_cast<AVColorSpace>(v[10]);
    p->chroma_location = static_cast<AVChromaLocation>(v[11]);
    p->field_order = static_cast<AVFieldOrder>(v[12]);
    p->video_delay = static_cast<int>(v[13]);
    p->sample_aspect_ratio = AVRational{static_cast<int>(v[14]), static_cast<int>(v[15])};
}

}  // namespace

SegmentWriter::SegmentWriter(int descriptor) : stream_(streamOn(descriptor, "wb")) {}

SegmentWriter::~SegmentWriter() {
    if (stream_) std::fclose(stream_);
}

bool SegmentWriter::put(int64_t value) {
    uint8_t bytes[8];
    // Shifting the unsigned value makes the bytes independent of the machine's byte order: 258
    // becomes 2, 1 and six zeros, and -1 becomes eight bytes of 255, which get() turns back into
    // -1.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return std::fwrite(bytes, 1, 8, stream_) == 8;
}

// The result is always false, so callers can return it directly. EIO stands in when errno holds no
// reason.
bool SegmentWriter::failed(std::string* error) {
    *error = std::string("the range's packets cannot be written: ") +
             std::strerror(errno != 0 ? errno : EIO);
    return false;
}

bool SegmentWriter::begin(const AVCodecParameters* parameters, std::string* error) {
    if (!stream_ || std::fwrite(kMagic, 1, sizeof kMagic, stream_) != sizeof kMagic) return failed(error);
    int64_t values[kFields];
    store(parameters, values);
    for (int64_t value : values) {
        if (!put(value)) return failed(error);
    }
    const size_t size = static_cast<size_t>(parameters->extradata_size);
    if (!put(static_cast<int64_t>(size)) ||
        (size > 0 && std::fwrite(parameters->extradata, 1, size, stream_) != size)) {
        return failed(error);
    }
    return true;
}

bool SegmentWriter::add(const EncodedPacket& packet, std::string* error) {
    // A record is five numbers, 40 bytes, followed by the payload. The size comes before the bytes
    // because next() needs it to know how much to read.
    if (!put(packet.pts) || !put(packet.dts) || !put(packet.duration) || !put(packet.key ? 1 : 0) ||
        !put(static_cast<int64_t>(packet.bytes.size())) ||
        std::fwrite(packet.bytes.data(), 1, packet.bytes.size(), stream_) != packet.bytes.size()) {
        return failed(error);
    }
    return true;
}

bool SegmentWriter::end(std::string* error) {
    // The stream buffers its output, so an error such as a full disk may show up only here, and a
    // reader may not see the last packets before this call.
    if (std::fflush(stream_) != 0) return failed(error);
    return true;
}

SegmentReader::SegmentReader(int descriptor) : stream_(streamOn(descriptor, "rb")) {
    // A duplicated descriptor shares its file position with the original, which writing has left
    // behind the data, so reading has to go back to the start.
    if (stream_) std::fseek(stream_, 0, SEEK_SET);
}

SegmentReader::~SegmentReader() {
    if (stream_) std::fclose(stream_);
    avcodec_parameters_free(&parameters_);
}

bool SegmentReader::get(int64_t* value) {
    uint8_t bytes[8];
    if (std::fread(bytes, 1, 8, stream_) != 8) return false;
    uint64_t number = 0;
    for (int i = 0; i < 8; ++i) number |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    *value = static_cast<int64_t>(number);
    return true;
}

// The message is set in advance so that each plain early return reports damage; running out of
// memory replaces it, and success clears it.
bool SegmentReader::begin(std::string* error) {
    *error = "a range's packets are damaged";
    char magic[sizeof kMagic];
    if (!stream_ || std::fread(magic, 1, sizeof magic, stream_) != sizeof magic ||
        std::memcmp(magic, kMagic, sizeof magic) != 0) {
        return false;
    }
    int64_t values[kFields];
    for (int64_t& value : values) {
        if (!get(&value)) return false;
    }
    int64_t size = 0;
    // The count is checked before it sizes an allocation: negative or above 1 MiB is refused.
    if (!get(&size) || size < 0 || size > (1 << 20)) return false;
    parameters_ = avcodec_parameters_alloc();
    if (!parameters_) {
        *error = "out of memory";
        return false;
    }
    load(values, parameters_);
    if (size > 0) {
        // libavcodec requires zeroed padding behind the set-up bytes. The block belongs to
        // parameters_ and is freed with it in the destructor.
        parameters_->extradata =
            static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!parameters_->extradata) {
            *error = "out of memory";
            return false;
        }
        parameters_->extradata_size = static_cast<int>(size);
        if (std::fread(parameters_->extradata, 1, static_cast<size_t>(size), stream_) !=
            static_cast<size_t>(size)) {
            return false;
        }
    }
    error->clear();
    return true;
}

bool SegmentReader::next(EncodedPacket* packet, bool* done, std::string* error) {
    int64_t pts = 0;
    *done = false;
    // Running out of data at a record's first number is the normal end; from the second number on
    // it counts as damage.
    if (!get(&pts)) {
        *done = true;
        return true;
    }
    int64_t key = 0;
    int64_t size = 0;
    if (!get(&packet->dts) || !get(&packet->duration) || !get(&key) || !get(&size) || size < 0 ||
        size > kMaxBytes) {
        *error = "a range's packets are damaged";
        return false;
    }
    packet->pts = pts;
    packet->key = key != 0;
    packet->bytes.resize(static_cast<size_t>(size));
    if (std::fread(packet->bytes.data(), 1, packet->bytes.size(), stream_) != packet->bytes.size()) {
        *error = "a range's packets are damaged";
        return false;
    }
    return true;
}

bool sameStream(const AVCodecParameters* a, const AVCodecParameters* b) {
    int64_t x[kFields];
    int64_t y[kFields];
    store(a, x);
    store(b, y);
    // The arrays hold plain 64-bit integers without padding, so memcmp compares exactly the stored
    // fields. The sizes must match before the set-up bytes are compared, or the longer count could
    // run past the shorter block.
    return std::memcmp(x, y, sizeof x) == 0 && a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata,
                                                  static_cast<size_t>(a->extradata_size)) == 0);
}

}  // namespace capture
