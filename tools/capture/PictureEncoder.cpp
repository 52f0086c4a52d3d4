/*
 * Converts bottom-up RGBA pictures to limited-range BT.709 4:2:0 and compresses them with x264 or
 * VP9. open() prepares the codec, the converter and the reusable frames, and must succeed before
 * the other methods, which use that state unchecked. encode() wraps the caller's pixels, converts
 * them into a picture of its own and hands that to the codec, which may return packets later than
 * the pictures they belong to; flush() collects the rest.
 */
#include "PictureEncoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "FfmpegSupport.h"

namespace capture {

using ffmpeg::describe;

namespace {

void keepBuffer(void*, uint8_t*) {}  // the RGBA pixels belong to the caller

}  // namespace

struct PictureEncoder::State {
    VideoSettings settings;
    AVCodecContext* codec = nullptr;
    AVCodecParameters* parameters = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* rgba = nullptr;     // the caller's pixels, wrapped
    AVFrame* picture = nullptr;  // the converted picture handed to the codec
    AVPacket* packet = nullptr;
    int64_t framesSent = 0;

    // Also runs on a state that open() left half built: these FFmpeg calls accept null pointers.
    ~State() {
        av_frame_free(&rgba);
        av_frame_free(&picture);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_parameters_free(&parameters);
        avcodec_free_context(&codec);
    }

    // The codec with the tool's settings: 4:2:0 in BT.709 colours at limited
    // range, as players expect of HD video; a key frame every 2 s.
    bool openCodec(std::string* error) {
        const bool mp4 = settings.container == VideoContainer::mp4;
        codec = ffmpeg::allocateEncoder(mp4 ? "libx264" : "libvpx-vp9", settings.container, error);
        if (!codec) return false;
        codec->width = settings.width;
        codec->height = settings.height;
        // One tick is one frame, so picture n is shown at n / fps seconds.
        codec->time_base = AVRational{1, settings.fps};
        codec->framerate = AVRational{settings.fps, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->gop_size = 2 * settings.fps;  // quick seeking
        codec->thread_count = settings.threads;
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_BT709;
        AVDictionary* options = nullptr;
        if (mp4) {
            av_dict_set(&options, "preset", "medium", 0);
            av_dict_set_int(&options, "crf", settings.crf >= 0 ? settings.crf : kX264DefaultCrf, 0);
            // A negative lookahead leaves the codec's default; 0 is a setting of its own and is
            // passed on.
            if (settings.lookahead >= 0) av_dict_set_int(&options, "rc-lookahead", settings.lookahead, 0);
        } else {
            // Constant quality (no bit-rate target); "good" quality at speed 4 with
            // row threading: about as fast as x264's medium preset.
            av_dict_set_int(&options, "crf", settings.crf >= 0 ? settings.crf : kVp9DefaultCrf, 0);
            av_dict_set(&options, "b", "0", 0);
            av_dict_set(&options, "deadline", "good", 0);
            av_dict_set(&options, "cpu-used", "4", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            if (settings.lookahead >= 0) av_dict_set_int(&options, "lag-in-frames", settings.lookahead, 0);
        }
        const bool opened = ffmpeg::openEncoder(codec, &options, &parameters, error);
        av_dict_free(&options);
        return opened;
    }

    // RGBA (full range, bottom-up) to the codec's YUV, cut into slices that
    // threads of the converter's own work on; the result is the same as in one
    // slice.
    bool openConverter(std::string* error) {
        scaler = sws_alloc_context();
        if (!scaler) {
            *error = "out of memory";
            return false;
        }
        av_opt_set_int(scaler, "srcw", settings.width, 0);
        av_opt_set_int(scaler, "srch", settings.height, 0);
        av_opt_set_int(scaler, "src_format", AV_PIX_FMT_RGBA, 0);
        av_opt_set_int(scaler, "dstw", settings.width, 0);
        av_opt_set_int(scaler, "dsth", settings.height, 0);
        av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, 0);
        // The options must be in place before sws_init_context(), which sets up the threads and
        // tables from them.
        av_opt_set_int(scaler, "threads", settings.scaleThreads, 0);
        if (sws_init_context(scaler, nullptr, nullptr) < 0) {
            *error = "no colour converter for this size";
            return false;
        }
        // swscale would otherwise assume BT.601. The 1 marks the RGBA as full range and the first
        // 0 the YUV as limited; the last three values are neutral brightness, contrast and
        // saturation, with 1 << 16 as 1.0.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_ITU709), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    bool allocateFrames(std::string* error) {
        rgba = av_frame_alloc();
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (!rgba || !picture || !packet) {
            *error = "out of memory";
            return false;
        }
        rgba->format = AV_PIX_FMT_RGBA;
        rgba->width = settings.width;
        rgba->height = settings.height;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = settings.width;
        picture->height = settings.height;
        // Only picture gets pixel memory, as rgba borrows the caller's in encode(). Format and
        // size come first because the buffer's size follows from them.
        if (av_frame_get_buffer(picture, 0) < 0) {
            *error = "out of memory";
            return false;
        }
        return true;
    }
};

PictureEncoder::PictureEncoder() = default;
PictureEncoder::~PictureEncoder() = default;

bool PictureEncoder::open(const VideoSettings& settings, std::string* error) {
    state_ = std::make_unique<State>();
    state_->settings = settings;
    return state_->openCodec(error) && state_->openConverter(error) && state_->allocateFrames(error);
}

const AVCodecParameters* PictureEncoder::parameters() const { return state_->parameters; }

bool PictureEncoder::encode(const uint8_t* rgba, std::vector<EncodedPacket>* packets,
                            std::string* error) {
    State& s = *state_;
    // The codec may still hold the previous picture for its lookahead. The frame then gets a new
    // buffer here, so that the conversion does not overwrite a queued picture.
    if (av_frame_make_writable(s.picture) < 0) {
        *error = "out of memory";
        return false;
    }
    // Bottom row first in memory: start at the last row and step backwards.
    const int stride = 4 * s.settings.width;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(s.settings.height);
    // Unreferencing resets the frame's fields, so format and size are set again for each picture.
    av_frame_unref(s.rgba);
    s.rgba->format = AV_PIX_FMT_RGBA;
    s.rgba->width = s.settings.width;
    s.rgba->height = s.settings.height;
    // swscale takes references to its frames, and a frame without a buffer would be copied for
    // that. This buffer only wraps the pixels: it is read-only and its free callback does nothing.
    s.rgba->buf[0] = av_buffer_create(const_cast<uint8_t*>(rgba), size, keepBuffer, nullptr,
                                      AV_BUFFER_FLAG_READONLY);
    if (!s.rgba->buf[0]) {
        *error = "out of memory";
        return false;
    }
    // For 1920 x 1080 the stride is 7680 and the size 8294400, so the first row read starts at
    // byte 8286720 and each next one lies 7680 bytes lower.
    s.rgba->data[0] = const_cast<uint8_t*>(rgba) + size - stride;
    s.rgba->linesize[0] = -stride;
    const int converted = sws_scale_frame(s.scaler, s.picture, s.rgba);
    // Dropped before the result is checked, so that the frame keeps no pointer to the caller's
    // pixels on failure either.
    av_frame_unref(s.rgba);
    if (converted < 0) {
        *error = "the colour converter failed: " + describe(converted);
        return false;
    }
    // Counted only after a successful conversion, so the times handed to the codec have no gaps.
    s.picture->pts = s.framesSent++;
    return ffmpeg::encodeFrame(s.codec, s.picture, s.packet, packets, error);
}

bool PictureEncoder::flush(std::vector<EncodedPacket>* packets, std::string* error) {
    // A null frame is FFmpeg's mark for the end of the stream; no encode() may follow it.
    return ffmpeg::encodeFrame(state_->codec, nullptr, state_->packet, packets, error);
}

}  // namespace capture
