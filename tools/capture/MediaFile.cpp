/*
 * Muxes encoded picture and sound packets into MP4 or WebM through a FILE* that the caller opened
 * and this code does not close. The muxer reaches it through callbacks: writeSink and seekSink for
 * output, readBack and seekBack when it rereads an MP4 to move the index to the front. open()
 * builds the State, adds both streams and writes the header; packets follow, and finish() writes
 * the trailer. The packet calls and finish() use state_ unchecked, so open() must have succeeded
 * before them.
 */
#include "MediaFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "FfmpegSupport.h"

namespace capture {

using ffmpeg::describe;

namespace {

constexpr int kIoBufferSize = 1 << 16;

// The I/O context's view of the output: the FILE* and the first error it met.
struct Sink {
    FILE* file = nullptr;
    int error = 0;  // errno of the first failed write or seek, 0 for none
};

// FFmpeg 7 (libavformat 61) hands the write callback const bytes; 5.1 does not.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const uint8_t*;
#else
using WrittenBytes = uint8_t*;
#endif

int writeSink(void* opaque, WrittenBytes bytes, int count) {
    Sink* sink = static_cast<Sink*>(opaque);
    // After one failed write all later ones are refused with the same code, so no bytes land
    // behind a gap.
    if (sink->error != 0) return AVERROR(sink->error);
    if (std::fwrite(bytes, 1, static_cast<size_t>(count), sink->file) != static_cast<size_t>(count)) {
        // Zero means "no error" in Sink, so a short write that left errno at 0 is recorded as EIO.
        sink->error = errno != 0 ? errno : EIO;
        return AVERROR(sink->error);
    }
    return count;
}

int64_t seekSink(void* opaque, int64_t offset, int whence) {
    Sink* sink = static_cast<Sink*>(opaque);
    // A question about the size, not a move: the position is saved, the end is measured and the
    // position is put back, so the next write continues where it was.
    if (whence & AVSEEK_SIZE) {
        const off_t here = ftello(sink->file);
        if (here < 0 || fseeko(sink->file, 0, SEEK_END) != 0) return AVERROR(errno);
        const off_t size = ftello(sink->file);
        if (size < 0 || fseeko(sink->file, here, SEEK_SET) != 0) return AVERROR(errno);
        return size;
    }
    // AVSEEK_FORCE is FFmpeg's own flag bit; fseeko would reject a whence that still carried it.
    if (fseeko(sink->file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return ftello(sink->file);
}

// A read-only view of the same file for the MP4 muxer's second pass: its own
// descriptor on the file's path, read with pread after flushing the FILE*, so
// that the FILE*'s position and buffer, which the muxer keeps writing through,
// are not disturbed.
struct Reader {
    FILE* file = nullptr;
    std::string path;
    int descriptor = -1;
    int64_t position = 0;
};

int readBack(void* opaque, uint8_t* bytes, int count) {
    Reader* reader = static_cast<Reader*>(opaque);
    // Bytes still in the FILE*'s buffer are invisible to pread on another descriptor until they
    // are flushed.
    if (std::fflush(reader->file) != 0) return AVERROR(errno);
    const ssize_t got = pread(reader->descriptor, bytes, static_cast<size_t>(count), reader->position);
    if (got < 0) return AVERROR(errno);
    // A read callback has to report the end as AVERROR_EOF, not as 0 bytes.
    if (got == 0) return AVERROR_EOF;
    reader->position += got;
    return static_cast<int>(got);
}

int64_t seekBack(void* opaque, int64_t offset, int whence) {
    Reader* reader = static_cast<Reader*>(opaque);
    struct stat info;
    // Both cases need the current length, so the buffer is flushed before fstat. With 1000 bytes
    // written, SEEK_END and offset -100 give position 900.
    if ((whence & AVSEEK_SIZE) || (whence & ~AVSEEK_FORCE) == SEEK_END) {
        if (std::fflush(reader->file) != 0 || fstat(reader->descriptor, &info) != 0) {
            return AVERROR(errno);
        }
        if (whence & AVSEEK_SIZE) return info.st_size;
        reader->position = info.st_size + offset;
        return reader->position;
    }
    // Turns a relative seek into an absolute one: position 5000 and offset -200 become 4800.
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) offset += reader->position;
    if (offset < 0) return AVERROR(EINVAL);
    reader->position = offset;
    return offset;
}

// The MP4 muxer's second pass opens the output again for reading, by name; it is
// given the Reader over our own FILE* instead (writing through a name is refused).
int openForReading(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
    auto* reader = static_cast<Reader*>(format->opaque);
    // There is one Reader with one position, so a second opening is refused while descriptor is 0
    // or more. An empty path means there is nothing to reopen.
    if ((flags & AVIO_FLAG_WRITE) || reader->path.empty() || reader->descriptor >= 0) {
        return AVERROR(EPERM);
    }
    reader->descriptor = ::open(reader->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader->descriptor < 0) return AVERROR(errno);
    reader->position = 0;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    *io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, reader, readBack, nullptr, seekBack)
                 : nullptr;
    if (!*io) {
        av_free(buffer);
        ::close(reader->descriptor);
        // Back to -1, or the next opening would be refused as a second one.
        reader->descriptor = -1;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int closeReading(AVFormatContext* format, AVIOContext* io) {
    auto* reader = static_cast<Reader*>(format->opaque);
    if (reader->descriptor >= 0) ::close(reader->descriptor);
    reader->descriptor = -1;
    // Freed through io because FFmpeg may have replaced the buffer first given to it;
    // avio_context_free leaves the buffer alone.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return 0;
}

// Whether the stream can seek (a file or a device; not a FIFO).
bool canSeek(FILE* file) {
    // Seeking to the current position moves nothing, but fails on a pipe.
    const off_t here = ftello(file);
    return here >= 0 && fseeko(file, here, SEEK_SET) == 0;
}

}  // namespace

// FFmpeg keeps the addresses of sink and reader, so the State must stay where it was allocated
// while format and io exist.
struct MediaFile::State {
    Sink sink;
    Reader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVStream* picture = nullptr;
    AVStream* sound = nullptr;
    AVRational pictureBase{1, 1};
    AVRational soundBase{1, 1};
    AVPacket* packet = nullptr;
    bool seekable = false;

    // Also runs after an open() that failed halfway, so each member may still be null.
    ~State() {
        av_packet_free(&packet);
        if (format) {
            format->pb = nullptr;  // ours, freed below
            avformat_free_context(format);
        }
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // The system's reason, such as a full disk, is preferred to FFmpeg's status, which is used
    // only when no write failed.
    std::string writeError(int status) const {
        return sink.error != 0 ? std::strerror(sink.error) : "cannot be written: " + describe(status);
    }

    bool openMuxer(FILE* file, const std::string& path, VideoContainer container, std::string* error) {
        sink.file = file;
        reader.file = file;
        reader.path = path;
        seekable = canSeek(file);
        if (avformat_alloc_output_context2(&format, nullptr, ffmpeg::muxerName(container),
                                           nullptr) < 0) {
            *error = std::string("FFmpeg has no ") +
                     (container == VideoContainer::mp4 ? "MP4" : "WebM") + " muxer";
            return false;
        }
        format->url = av_strdup(path.c_str());
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &sink, nullptr, writeSink,
                                         seekable ? seekSink : nullptr)
                    : nullptr;
        packet = av_packet_alloc();
        if (!io || !packet) {
            // Without an I/O context nothing owns the buffer yet; otherwise the destructor frees
            // it through io.
            if (!io) av_free(buffer);
            *error = "out of memory";
            return false;
        }
        io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
        format->pb = io;
        format->opaque = &reader;
        // Installed before the header is written, so they are in place when the muxer reopens the
        // file for its second pass.
        format->io_open = openForReading;
        format->io_close2 = closeReading;
        return true;
    }

    AVStream* addStream(const AVCodecParameters* parameters, AVRational base, std::string* error) {
        AVStream* stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, parameters) < 0) {
            *error = "out of memory";
            return nullptr;
        }
        // Only a wish: avformat_write_header may choose another time base, which is why write()
        // rescales every packet.
        stream->time_base = base;
        return stream;
    }

    bool writeHeader(VideoContainer container, std::string* error) {
        AVDictionary* options = nullptr;
        if (container == VideoContainer::mp4) {
            // A file: index in front (second pass). A pipe: fragments, which need no
            // seeking back. A device: the index at the end.
            if (seekable && !reader.path.empty()) {
                av_dict_set(&options, "movflags", "+faststart", 0);
            } else if (!seekable) {
                av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
            }
        }
        const int status = avformat_write_header(format, &options);
        // FFmpeg leaves the entries it did not use in options, so they are freed on success and
        // failure alike.
        av_dict_free(&options);
        if (status < 0) {
            *error = writeError(status);
            return false;
        }
        return true;
    }

    bool write(const EncodedPacket& source, AVStream* stream, AVRational base, std::string* error) {
        // The muxer may hold a packet back to interleave the streams, so the bytes go into a
        // buffer it can take over, not a pointer into source.
        if (av_new_packet(packet, static_cast<int>(source.bytes.size())) < 0) {
            *error = "out of memory";
            return false;
        }
        if (!source.bytes.empty()) std::memcpy(packet->data, source.bytes.data(), source.bytes.size());
        packet->pts = source.pts;
        packet->dts = source.dts;
        packet->duration = source.duration;
        if (source.key) packet->flags |= AV_PKT_FLAG_KEY;
        // From the caller's units to the stream's: pts 3 at 30 fps is 3/30 s, or 100 where the
        // muxer chose 1/1000.
        av_packet_rescale_ts(packet, base, stream->time_base);
        packet->stream_index = stream->index;
        const int status = av_interleaved_write_frame(format, packet);
        av_packet_unref(packet);
        if (status < 0) {
            *error = writeError(status);
            return false;
        }
        return true;
    }
};

MediaFile::MediaFile() = default;
MediaFile::~MediaFile() = default;

bool MediaFile::open(FILE* file, const std::string& readBack, VideoContainer container,
                     const AVCodecParameters* picture, int fps, const AVCodecParameters* sound,
                     int audioRate, std::string* error) {
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.pictureBase = AVRational{1, fps};
    s.soundBase = AVRational{1, audioRate};
    if (!s.openMuxer(file, readBack, container, error)) return false;
    // Both streams must exist before writeHeader, which fixes the set of streams.
    s.picture = s.addStream(picture, s.pictureBase, error);
    if (!s.picture) return false;
    s.picture->avg_frame_rate = AVRational{fps, 1};
    s.sound = s.addStream(sound, s.soundBase, error);
    return s.sound && s.writeHeader(container, error);
}

bool MediaFile::writePicture(const EncodedPacket& packet, std::string* error) {
    return state_->write(packet, state_->picture, state_->pictureBase, error);
}

bool MediaFile::writeSound(const EncodedPacket& packet, std::string* error) {
    return state_->write(packet, state_->sound, state_->soundBase, error);
}

bool MediaFile::finish(std::string* error) {
    State& s = *state_;
    const int status = av_write_trailer(s.format);
    if (status < 0) {
        *error = s.writeError(status);
        return false;
    }
    // avio_flush returns nothing, so a failure while the last bytes go out shows only in
    // sink.error, checked next.
    avio_flush(s.io);
    if (s.sink.error != 0) {
        *error = std::strerror(s.sink.error);
        return false;
    }
    return true;
}

}  // namespace capture
