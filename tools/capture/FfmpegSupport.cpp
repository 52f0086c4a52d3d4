/*
 * Wraps the FFmpeg calls that encoders and muxer have in common, turning status codes into false
 * or nullptr plus a text in *error. An encoder goes through allocateEncoder, the caller's own
 * settings and openEncoder, then encodeFrame for each frame and once more with nullptr to drain
 * it. Packets leave as EncodedPacket copies, so nothing handed on refers to FFmpeg's buffers. The
 * codec context and the parameters stay the caller's to free, also after openEncoder has failed.
 */
#include "FfmpegSupport.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace capture::ffmpeg {

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

const char* muxerName(VideoContainer container) {
    return container == VideoContainer::mp4 ? "mp4" : "webm";
}

bool wantsGlobalHeader(VideoContainer container) {
    const AVOutputFormat* format = av_guess_format(muxerName(container), nullptr, nullptr);
    return format && (format->flags & AVFMT_GLOBALHEADER);
}

namespace {

void logInToolForm(void* component, int level, const char* format, va_list arguments) {
    // FFmpeg's levels rise with verbosity, so a larger number is a less serious message.
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(component, level, format, arguments, line, sizeof line, &prefix);
    std::string text = line;
    // av_log_format_line2 starts with "[name @ 0x...] "; keep the name only.
    if (!text.empty() && text[0] == '[') {
        // For "[mp4 @ 0x55d0] bad size", at is 4 and close is 13, which gives "mp4: bad size". A
        // line without both marks in that order is printed as it came.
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

void useToolLogLines() { av_log_set_callback(logInToolForm); }

AVCodecContext* allocateEncoder(const char* name, VideoContainer container, std::string* error) {
    const AVCodec* found = avcodec_find_encoder_by_name(name);
    if (!found) {
        *error = std::string("FFmpeg has no ") + name + " encoder";
        return nullptr;
    }
    AVCodecContext* codec = avcodec_alloc_context3(found);
    if (!codec) {
        *error = "out of memory";
        return nullptr;
    }
    // Must be set before avcodec_open2, since the encoder decides at opening whether its set-up
    // goes into extradata.
    if (wantsGlobalHeader(container)) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return codec;
}

bool openEncoder(AVCodecContext* codec, AVDictionary** options, AVCodecParameters** parameters,
                 std::string* error) {
    const int status = avcodec_open2(codec, codec->codec, options);
    if (status < 0) {
        *error = std::string("the ") + codec->codec->name + " encoder cannot be opened: " + describe(status);
        return false;
    }
    *parameters = avcodec_parameters_alloc();
    // Read only after opening, when the context holds the final values and the extradata.
    if (!*parameters || avcodec_parameters_from_context(*parameters, codec) < 0) {
        *error = "out of memory";
        return false;
    }
    return true;
}

bool encodeFrame(AVCodecContext* codec, const AVFrame* frame, AVPacket* packet,
                 std::vector<EncodedPacket>* out, std::string* error) {
    int status = avcodec_send_frame(codec, frame);
    // A second end is no error: the codec is drained already.
    if (status < 0 && !(frame == nullptr && status == AVERROR_EOF)) {
        *error = std::string("the ") + codec->codec->name + " encoder failed: " + describe(status);
        return false;
    }
    // One frame may give no packet or several. EAGAIN means the encoder wants more input, EOF that
    // it is drained; both are normal ends. Emptying it here each time keeps the next send from
    // being refused for a full output.
    for (;;) {
        status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) {
            *error = std::string("the ") + codec->codec->name + " encoder failed: " + describe(status);
            return false;
        }
        EncodedPacket copy;
        copy.bytes.assign(packet->data, packet->data + packet->size);
        copy.pts = packet->pts;
        copy.dts = packet->dts;
        copy.duration = packet->duration;
        copy.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        out->push_back(std::move(copy));
        av_packet_unref(packet);
    }
}

}  // namespace capture::ffmpeg
