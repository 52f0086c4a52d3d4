/*
 * Turns RGBA pictures and 16-bit stereo samples into one MP4 or WebM stream through FFmpeg. open()
 * builds the chain, addFrame() and addAudio() feed it, and finish() drains it and writes the
 * trailer; the calls must come in that order. Pictures pass the scaler on their way to the video
 * encoder, sound passes the resampler and a FIFO that cuts it to the audio encoder's frame size.
 * Both paths end in State::encode(), whose packets the muxer interleaves and sends through
 * writeSink() to the caller's FILE*. State owns the objects open() creates, so a failed step there
 * can simply return.
 */
#include "VideoEncoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

bool videoExportAvailable() { return true; }

namespace {

constexpr int kIoBufferSize = 1 << 16;

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The I/O context's view of the output: the FILE* and the first error it met.
struct Sink {
    FILE* file = nullptr;
    int error = 0;  // errno of the first failed write or seek, 0 for none
};

// The first error sticks: later calls return it without writing, so no bytes land after a gap, and
// writeError() can still name the original cause.
int writeSink(void* opaque, uint8_t* bytes, int count) {
    Sink* sink = static_cast<Sink*>(opaque);
    if (sink->error != 0) return AVERROR(sink->error);
    if (std::fwrite(bytes, 1, static_cast<size_t>(count), sink->file) != static_cast<size_t>(count)) {
        sink->error = errno != 0 ? errno : EIO;
        return AVERROR(sink->error);
    }
    return count;
}

int64_t seekSink(void* opaque, int64_t offset, int whence) {
    Sink* sink = static_cast<Sink*>(opaque);
    // A question about the size, not a move: go to the end, note the offset, and return to where
    // the muxer was writing.
    if (whence & AVSEEK_SIZE) {
        const off_t here = ftello(sink->file);
        if (here < 0 || fseeko(sink->file, 0, SEEK_END) != 0) return AVERROR(errno);
        const off_t size = ftello(sink->file);
        if (size < 0 || fseeko(sink->file, here, SEEK_SET) != 0) return AVERROR(errno);
        return size;
    }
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

// Flushing first makes bytes still in the FILE*'s buffer visible to the separate descriptor. End
// of file must be reported as AVERROR_EOF, since FFmpeg does not take 0 from a read callback as
// the end.
int readBack(void* opaque, uint8_t* bytes, int count) {
    Reader* reader = static_cast<Reader*>(opaque);
    if (std::fflush(reader->file) != 0) return AVERROR(errno);
    const ssize_t got = pread(reader->descriptor, bytes, static_cast<size_t>(count), reader->position);
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    reader->position += got;
    return static_cast<int>(got);
}

// Moves only the stored position, as pread takes its offset from there; the descriptor itself is
// never repositioned. A size query returns the size and leaves the position alone. With SEEK_CUR,
// an offset of -100 at position 400 gives 300.
int64_t seekBack(void* opaque, int64_t offset, int whence) {
    Reader* reader = static_cast<Reader*>(opaque);
    struct stat info;
    if ((whence & AVSEEK_SIZE) || (whence & ~AVSEEK_FORCE) == SEEK_END) {
        if (std::fflush(reader->file) != 0 || fstat(reader->descriptor, &info) != 0) {
            return AVERROR(errno);
        }
        if (whence & AVSEEK_SIZE) return info.st_size;
        reader->position = info.st_size + offset;
        return reader->position;
    }
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) offset += reader->position;
    if (offset < 0) return AVERROR(EINVAL);
    reader->position = offset;
    return offset;
}

// FFmpeg's own error lines in the tools' form, "capture: <component>: <text>";
// its notes and warnings are left out (the tool says what failed itself).
void logInToolForm(void* component, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(component, level, format, arguments, line, sizeof line, &prefix);
    std::string text = line;
    // av_log_format_line2 starts with "[name @ 0x...] "; keep the name only.
    if (!text.empty() && text[0] == '[') {
        // "[libx264 @ 0x1234] bad input" becomes "libx264: bad input". A line without both marks
        // in this order is printed as it is.
        const size_t at = text.find(" @ ");
        const size_t close = text.find("] ");
        if (at != std::string::npos && close != std::string::npos && at < close) {
            text = text.substr(1, at - 1) + ": " + text.substr(close + 2);
        }
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) std::fprintf(stderr, "capture: %s\n", text.c_str());
}

}  // namespace

// The I/O callbacks keep pointers to sink and reader inside this object, so it must stay at one
// address for as long as io and format exist.
struct VideoEncoder::State {
    VideoSettings settings;
    Sink sink;
    Reader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    // Also the next picture's timestamp, since the video time base is one frame.
    int64_t framesSent = 0;
    int64_t samplesSent = 0;  // at the audio encoder's rate
    bool headerWritten = false;

    // Also runs for a chain that open() left half built, so any pointer may still be null here.
    ~State() {
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        if (fifo) av_audio_fifo_free(fifo);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            format->pb = nullptr;  // ours, freed below
            avformat_free_context(format);
        }
        if (io) {
            // Freed through io, not through the pointer first allocated, because FFmpeg may have
            // replaced the buffer meanwhile.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Sends `frame` (nullptr: drain) to `codec` and writes every packet it gives.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
        int status = avcodec_send_frame(codec, frame);
        if (status < 0) {
            *error = std::string("the ") + codec->codec->name + " encoder failed: " + describe(status);
            return false;
        }
        for (;;) {
            status = avcodec_receive_packet(codec, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) {
                *error = std::string("the ") + codec->codec->name + " encoder failed: " + describe(status);
                return false;
            }
            // The encoder counts in its own time base, the muxer in the stream's, which may differ
            // once the header is written. With a stream base of 1/15360, picture 90 at 1/60
            // becomes 23040; both are 1.5 s.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so the same one serves the
            // next round. The muxer may hold packets back to order sound and picture by time.
            status = av_interleaved_write_frame(format, packet);
            if (status < 0) {
                *error = writeError(status);
                return false;
            }
        }
    }

    // Prefers the system's reason, such as a full disk, over FFmpeg's code for the same failure.
    std::string writeError(int status) const {
        return sink.error != 0 ? std::strerror(sink.error) : "cannot be written: " + describe(status);
    }

    // Hands whole encoder frames from the FIFO to the audio encoder; with `all`,
    // also the last, shorter one.
    bool drainFifo(bool all, std::string* error) {
        // A frame size of 0 means the encoder accepts any length, and 1024 is used then. With 2500
        // samples waiting and a size of 1024, two frames go out and 452 samples stay; with `all`,
        // they follow as a third frame. Only the last frame may be short, so `all` belongs at the
        // end of the sound.
        const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(size, av_audio_fifo_size(fifo));
            // The encoder may still hold the previous buffer, so this drops our reference and a
            // new buffer is allocated. It also resets the fields, which is why they are all set
            // again.
            av_frame_unref(sound);
            sound->nb_samples = count;
            sound->format = audio->sample_fmt;
            sound->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(sound, 0) < 0) {
                *error = "out of memory";
                return false;
            }
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), count);
            // Counted in samples, matching the audio time base of 1 / sample_rate: the second
            // 1024-sample frame starts at 1024.
            sound->pts = samplesSent;
            samplesSent += count;
            if (!encode(audio, audioStream, sound, error)) return false;
        }
        return true;
    }
};

VideoEncoder::VideoEncoder() = default;
// Defined after State, because deleting it needs the complete type.
VideoEncoder::~VideoEncoder() = default;

namespace {

// The MP4 muxer's second pass opens the output again for reading, by name; it is
// given the Reader over our own FILE* instead (writing through a name is refused).
int openForReading(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
    auto* reader = static_cast<Reader*>(format->opaque);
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
        // The buffer may be null here, which av_free accepts. Resetting the descriptor lets a
        // later open try again.
        av_free(buffer);
        ::close(reader->descriptor);
        reader->descriptor = -1;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int closeReading(AVFormatContext* format, AVIOContext* io) {
    auto* reader = static_cast<Reader*>(format->opaque);
    if (reader->descriptor >= 0) ::close(reader->descriptor);
    reader->descriptor = -1;
    av_freep(&io->buffer);
    avio_context_free(&io);
    return 0;
}

// Whether the stream can seek (a file or a device; not a FIFO).
bool canSeek(FILE* file) {
    const off_t here = ftello(file);
    return here >= 0 && fseeko(file, here, SEEK_SET) == 0;
}

}  // namespace

bool VideoEncoder::open(FILE* file, const std::string& readBack, const VideoSettings& settings,
                        std::string* error) {
    // Replaces any earlier chain. After a failure the half-built one stays until the next open()
    // or the destructor frees it.
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.settings = settings;
    s.sink.file = file;
    s.reader.file = file;
    s.reader.path = readBack;
    const bool mp4 = settings.container == VideoContainer::mp4;
    const bool seekable = canSeek(file);
    // Moving the index to the front means reading the written data back, so it takes both a
    // seekable file and a path to open it by.
    const bool faststart = seekable && !readBack.empty();
    // This setting is process-wide: it applies to FFmpeg's messages from outside this encoder too.
    av_log_set_callback(logInToolForm);

    if (avformat_alloc_output_context2(&s.format, nullptr, mp4 ? "mp4" : "webm", nullptr) < 0) {
        *error = std::string("FFmpeg has no ") + (mp4 ? "MP4" : "WebM") + " muxer";
        return false;
    }
    // Must come from FFmpeg's allocator, because avformat_free_context frees it.
    s.format->url = av_strdup(readBack.c_str());
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    s.io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &s.sink, nullptr, writeSink,
                                       seekable ? seekSink : nullptr)
                  : nullptr;
    if (!s.io) {
        av_free(buffer);
        *error = "out of memory";
        return false;
    }
    // Tells the muxer whether it may go back and patch earlier bytes; at 0 it has to write
    // strictly forwards.
    s.io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    s.format->pb = s.io;
    s.format->opaque = &s.reader;
    // The muxer's hooks for opening and closing further files, so that its second pass reads
    // through the Reader in opaque.
    s.format->io_open = openForReading;
    s.format->io_close2 = closeReading;

    // Picture: 4:2:0 in BT.709 colours at limited range, as players expect of HD video.
    const char* videoName = mp4 ? "libx264" : "libvpx-vp9";
    const AVCodec* videoCodec = avcodec_find_encoder_by_name(videoName);
    if (!videoCodec) {
        *error = std::string("FFmpeg has no ") + videoName + " encoder";
        return false;
    }
    s.video = avcodec_alloc_context3(videoCodec);
    if (!s.video) {
        *error = "out of memory";
        return false;
    }
    s.video->width = settings.width;
    s.video->height = settings.height;
    // One tick per frame, so a timestamp is simply the frame's number: 90 at 60 fps is 1.5 s.
    s.video->time_base = AVRational{1, settings.fps};
    s.video->framerate = AVRational{settings.fps, 1};
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->gop_size = 2 * settings.fps;  // a key frame every 2 s: quick seeking
    s.video->thread_count = settings.threads;
    s.video->color_range = AVCOL_RANGE_MPEG;
    s.video->colorspace = AVCOL_SPC_BT709;
    s.video->color_primaries = AVCOL_PRI_BT709;
    s.video->color_trc = AVCOL_TRC_BT709;
    // Such containers keep the codec's parameters in their header instead of in the stream. The
    // encoder has to know before avcodec_open2, which produces them.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* videoOptions = nullptr;
    if (mp4) {
        av_dict_set(&videoOptions, "preset", "medium", 0);
        av_dict_set_int(&videoOptions, "crf", settings.crf >= 0 ? settings.crf : kX264DefaultCrf, 0);
    } else {
        // Constant quality (no bit-rate target); "good" quality at speed 4 with
        // row threading: about as fast as x264's medium preset.
        av_dict_set_int(&videoOptions, "crf", settings.crf >= 0 ? settings.crf : kVp9DefaultCrf, 0);
        av_dict_set(&videoOptions, "b", "0", 0);
        av_dict_set(&videoOptions, "deadline", "good", 0);
        av_dict_set(&videoOptions, "cpu-used", "4", 0);
        av_dict_set(&videoOptions, "row-mt", "1", 0);
    }
    int status = avcodec_open2(s.video, videoCodec, &videoOptions);
    // Freed before the status is looked at, so both outcomes release what the encoder left unused.
    av_dict_free(&videoOptions);
    if (status < 0) {
        *error = std::string("the ") + videoName + " encoder cannot be opened: " + describe(status);
        return false;
    }
    s.videoStream = avformat_new_stream(s.format, nullptr);
    if (!s.videoStream) {
        *error = "out of memory";
        return false;
    }
    // Only a wish: avformat_write_header may choose another base, hence the rescaling in encode().
    s.videoStream->time_base = s.video->time_base;
    s.videoStream->avg_frame_rate = s.video->framerate;
    // After avcodec_open2, because only the opened encoder has the header data the stream must
    // carry.
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);

    // Sound: AAC at the module's rate; Opus runs at 48000 Hz only.
    const char* audioName = mp4 ? "aac" : "libopus";
    const AVCodec* audioCodec = avcodec_find_encoder_by_name(audioName);
    if (!audioCodec) {
        *error = std::string("FFmpeg has no ") + audioName + " encoder";
        return false;
    }
    s.audio = avcodec_alloc_context3(audioCodec);
    if (!s.audio) {
        *error = "out of memory";
        return false;
    }
    s.audio->sample_rate = mp4 ? settings.audioRate : 48000;
    // The encoder's first listed format; the resampler and the FIFO are set up from this field, so
    // they follow the choice.
    s.audio->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&s.audio->ch_layout, 2);
    s.audio->bit_rate = mp4 ? 256000 : 192000;
    s.audio->time_base = AVRational{1, s.audio->sample_rate};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    status = avcodec_open2(s.audio, audioCodec, nullptr);
    if (status < 0) {
        *error = std::string("the ") + audioName + " encoder cannot be opened: " + describe(status);
        return false;
    }
    s.audioStream = avformat_new_stream(s.format, nullptr);
    if (!s.audioStream) {
        *error = "out of memory";
        return false;
    }
    s.audioStream->time_base = s.audio->time_base;
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);

    // Converters: RGBA (full range, bottom-up) to the encoder's YUV; 16-bit stereo
    // to the encoder's samples and rate.
    s.scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width,
                              settings.height, AV_PIX_FMT_YUV420P,
                              SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr,
                              nullptr);
    if (!s.scaler) {
        *error = "no colour converter for this size";
        return false;
    }
    // The scaler would otherwise assume BT.601. The 1 and the first 0 are the ranges, full in and
    // limited out, so black goes from 0 to 16 and white from 255 to 235 in luma. The rest is
    // neutral: brightness 0, contrast and saturation 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(s.scaler, sws_getCoefficients(SWS_CS_ITU709), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    // At equal rates this changes only the sample format. From 44100 to 48000 Hz, 441 input
    // samples per channel become 480 on average, and the resampler holds some back between calls.
    if (swr_alloc_set_opts2(&s.resampler, &s.audio->ch_layout, s.audio->sample_fmt,
                            s.audio->sample_rate, &stereo, AV_SAMPLE_FMT_S16, settings.audioRate,
                            0, nullptr) < 0 ||
        swr_init(s.resampler) < 0) {
        *error = "no sound converter";
        return false;
    }
    // One second is only the starting size; the FIFO grows when a write needs more.
    s.fifo = av_audio_fifo_alloc(s.audio->sample_fmt, 2, s.audio->sample_rate);
    s.picture = av_frame_alloc();
    s.sound = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.fifo || !s.picture || !s.sound || !s.packet) {
        *error = "out of memory";
        return false;
    }
    s.picture->format = AV_PIX_FMT_YUV420P;
    s.picture->width = settings.width;
    s.picture->height = settings.height;
    // The format and size above must be set first, as they determine the planes. This one picture
    // is reused for each frame.
    if (av_frame_get_buffer(s.picture, 0) < 0) {
        *error = "out of memory";
        return false;
    }

    AVDictionary* muxOptions = nullptr;
    if (mp4) {
        // A file: index in front (second pass). A pipe: fragments, which need no
        // seeking back. A device: the index at the end.
        if (faststart) {
            av_dict_set(&muxOptions, "movflags", "+faststart", 0);
        } else if (!seekable) {
            av_dict_set(&muxOptions, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
        }
    }
    // Both streams must be complete by now, since their parameters go into the header.
    status = avformat_write_header(s.format, &muxOptions);
    av_dict_free(&muxOptions);
    if (status < 0) {
        *error = s.writeError(status);
        return false;
    }
    s.headerWritten = true;
    return true;
}

bool VideoEncoder::addFrame(const uint8_t* rgba, std::string* error) {
    State& s = *state_;
    // The encoder may still refer to the last picture while it looks ahead. This makes a private
    // copy in that case, so that scaling the new frame does not alter one not yet encoded.
    if (av_frame_make_writable(s.picture) < 0) {
        *error = "out of memory";
        return false;
    }
    // Bottom row first in memory: start at the last row and step backwards.
    const int stride = 4 * s.settings.width;
    // At 1920 x 1080 the stride is 7680 bytes, so the last row starts at byte 8286720 and each
    // step goes back 7680. The multiplication is done in size_t to stay clear of int overflow.
    const uint8_t* rows[1] = {rgba + static_cast<size_t>(stride) * (s.settings.height - 1)};
    const int strides[1] = {-stride};
    sws_scale(s.scaler, rows, strides, 0, s.settings.height, s.picture->data, s.picture->linesize);
    // Counts from 0 for each file, whatever scene time the first picture shows.
    s.picture->pts = s.framesSent++;
    return s.encode(s.video, s.videoStream, s.picture, error);
}

// `frames` counts samples per channel. A null `samples` with 0 frames flushes the resampler, as
// finish() does.
bool VideoEncoder::addAudio(const int16_t* samples, int frames, std::string* error) {
    State& s = *state_;
    // Room for what the resampler may give for `frames` input frames plus its delay.
    const int room = swr_get_out_samples(s.resampler, frames);
    if (room < 0) {
        *error = "the sound converter failed";
        return false;
    }
    uint8_t** converted = nullptr;
    // The extra sample keeps the count above 0 when nothing is expected, because FFmpeg refuses to
    // allocate an empty buffer.
    if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, room + 1, s.audio->sample_fmt, 0) < 0) {
        *error = "out of memory";
        return false;
    }
    const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(samples)};
    const int got = swr_convert(s.resampler, converted, room + 1, samples ? input : nullptr, frames);
    bool good = got >= 0 && av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(converted), got) == got;
    // All channels share one block that starts at converted[0], so two calls free everything: the
    // samples, then the pointer array. This happens before the result is checked, so a failure
    // does not leak them.
    av_freep(&converted[0]);
    av_freep(&converted);
    if (!good) {
        *error = "the sound converter failed";
        return false;
    }
    // Only whole encoder frames leave the FIFO; the remainder waits for the next call or for
    // finish().
    return s.drainFifo(false, error);
}

// To be called once, after the last picture and sound: the encoders are drained here and take
// nothing more.
bool VideoEncoder::finish(std::string* error) {
    State& s = *state_;
    // The resampler's last samples, then the last short encoder frame, then the
    // frames the encoders still hold.
    if (!addAudio(nullptr, 0, error) || !s.drainFifo(true, error)) return false;
    if (!s.encode(s.audio, s.audioStream, nullptr, error)) return false;
    if (!s.encode(s.video, s.videoStream, nullptr, error)) return false;
    // Only after both encoders are empty, because the trailer completes the container and no
    // packet may follow it.
    const int status = av_write_trailer(s.format);
    if (status < 0) {
        *error = s.writeError(status);
        return false;
    }
    // Pushes FFmpeg's buffer into the FILE*. avio_flush returns no status, so a failed write shows
    // up only in sink.error. The FILE* may still buffer data; flushing and closing it is left to
    // its owner.
    avio_flush(s.io);
    if (s.sink.error != 0) {
        *error = std::strerror(s.sink.error);
        return false;
    }
    return true;
}
