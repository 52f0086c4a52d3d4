/*
 * Turns 16-bit stereo sound into compressed packets through three stages: the resampler, a FIFO
 * and the codec. The FIFO is needed because callers add any number of samples while the codec
 * wants frames of a fixed size. add() pushes its input through the resampler into the FIFO and
 * encodes the whole frames that are there; finish() empties the stages one after the other. All of
 * them live in State, which open() creates, so open() must succeed before any other call.
 */
#include "SoundEncoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "FfmpegSupport.h"

namespace capture {

namespace {

// The encoder's first (preferred) sample format, planar float when it names
// none. FFmpeg 7.1 (libavcodec 61.13) answers through avcodec_get_supported_config
// and deprecates AVCodec::sample_fmts, which later releases remove; FFmpeg 5.1
// has only the list on the codec.
AVSampleFormat preferredSampleFormat(const AVCodecContext* codec) {
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(61, 13, 100)
    // The list belongs to the library and is not freed here. A null list means that the codec
    // names no restriction, which leads to the planar float default.
    const void* formats = nullptr;
    int count = 0;
    if (avcodec_get_supported_config(codec, nullptr, AV_CODEC_CONFIG_SAMPLE_FORMAT, 0, &formats,
                                     &count) >= 0 &&
        formats && count > 0)
        return static_cast<const AVSampleFormat*>(formats)[0];
    return AV_SAMPLE_FMT_FLTP;
#else
    return codec->codec->sample_fmts ? codec->codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
#endif
}

}  // namespace

struct SoundEncoder::State {
    VideoSettings settings;
    AVCodecContext* codec = nullptr;
    AVCodecParameters* parameters = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    int64_t samplesSent = 0;  // at the codec's rate

    // FFmpeg's free functions used here accept a pointer that is still null, so a State whose
    // opening failed halfway is released the same way.
    ~State() {
        av_frame_free(&sound);
        av_packet_free(&packet);
        if (fifo) av_audio_fifo_free(fifo);
        swr_free(&resampler);
        avcodec_parameters_free(&parameters);
        avcodec_free_context(&codec);
    }

    // AAC at the module's rate; Opus runs at 48000 Hz only.
    bool openCodec(std::string* error) {
        const bool mp4 = settings.container == VideoContainer::mp4;
        codec = ffmpeg::allocateEncoder(mp4 ? "aac" : "libopus", settings.container, error);
        if (!codec) return false;
        codec->sample_rate = mp4 ? settings.audioRate : 48000;
        codec->sample_fmt = preferredSampleFormat(codec);
        av_channel_layout_default(&codec->ch_layout, 2);
        codec->bit_rate = mp4 ? 256000 : 192000;
        // One tick is one sample, which lets drainFifo() use its running sample count as the time
        // stamp.
        codec->time_base = AVRational{1, codec->sample_rate};
        return ffmpeg::openEncoder(codec, nullptr, &parameters, error);
    }

    // 16-bit stereo to the codec's samples and rate, and a FIFO that cuts the
    // result into the codec's frame size.
    bool openConverter(std::string* error) {
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        if (swr_alloc_set_opts2(&resampler, &codec->ch_layout, codec->sample_fmt, codec->sample_rate,
                                &stereo, AV_SAMPLE_FMT_S16, settings.audioRate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            *error = "no sound converter";
            return false;
        }
        // The capacity of one second is only a starting size; av_audio_fifo_write() enlarges the
        // FIFO when more arrives.
        fifo = av_audio_fifo_alloc(codec->sample_fmt, 2, codec->sample_rate);
        sound = av_frame_alloc();
        packet = av_packet_alloc();
        if (!fifo || !sound || !packet) {
            *error = "out of memory";
            return false;
        }
        return true;
    }

    // Hands whole codec frames from the FIFO to the codec; with `all`, also the
    // last, shorter one.
    bool drainFifo(bool all, std::vector<EncodedPacket>* out, std::string* error) {
        // A frame size of 0 means the codec takes any length, so 1024 is used. With 2500 samples
        // waiting and a size of 1024, two frames go out with pts 0 and 1024, and 452 samples stay
        // for the next call; with `all` they follow as a short frame at pts 2048.
        const int size = codec->frame_size > 0 ? codec->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(size, av_audio_fifo_size(fifo));
            // The codec may still hold a reference to the previous buffer, so each frame gets a
            // new one. Unreferencing also resets the fields, which av_frame_get_buffer() needs
            // filled in again.
            av_frame_unref(sound);
            sound->nb_samples = count;
            sound->format = codec->sample_fmt;
            sound->sample_rate = codec->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &codec->ch_layout);
            if (av_frame_get_buffer(sound, 0) < 0) {
                *error = "out of memory";
                return false;
            }
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), count);
            sound->pts = samplesSent;
            samplesSent += count;
            if (!ffmpeg::encodeFrame(codec, sound, packet, out, error)) return false;
        }
        return true;
    }
};

// Defined here, where State is complete, because unique_ptr cannot delete the incomplete type the
// header declares.
SoundEncoder::SoundEncoder() = default;
SoundEncoder::~SoundEncoder() = default;

bool SoundEncoder::open(const VideoSettings& settings, std::string* error) {
    state_ = std::make_unique<State>();
    state_->settings = settings;
    // The converter takes its target format and rate from the codec, so the codec has to be opened
    // first.
    return state_->openCodec(error) && state_->openConverter(error);
}

int SoundEncoder::sampleRate() const { return state_->codec->sample_rate; }
const AVCodecParameters* SoundEncoder::parameters() const { return state_->parameters; }

bool SoundEncoder::add(const int16_t* samples, int frames, std::vector<EncodedPacket>* packets,
                       std::string* error) {
    State& s = *state_;
    // Room for what the resampler may give for `frames` input frames plus its delay.
    const int room = swr_get_out_samples(s.resampler, frames);
    if (room < 0) {
        *error = "the sound converter failed";
        return false;
    }
    uint8_t** converted = nullptr;
    // The extra sample keeps the count above 0: finish() passes no input, so `room` can be 0, and
    // FFmpeg refuses to allocate an empty buffer.
    if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, room + 1, s.codec->sample_fmt, 0) < 0) {
        *error = "out of memory";
        return false;
    }
    const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(samples)};
    // A null input tells the resampler to give out the samples it still holds back.
    const int got = swr_convert(s.resampler, converted, room + 1, samples ? input : nullptr, frames);
    const bool good = got >= 0 && av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(converted), got) == got;
    // The sample block and the array of plane pointers are separate allocations; both are released
    // before the result is checked, so failure leaks neither.
    av_freep(&converted[0]);
    av_freep(&converted);
    if (!good) {
        *error = "the sound converter failed";
        return false;
    }
    return s.drainFifo(false, packets, error);
}

bool SoundEncoder::finish(std::vector<EncodedPacket>* packets, std::string* error) {
    // The order follows the sound: the resampler's rest goes into the FIFO, the FIFO's short
    // remainder into the codec, and the null frame then makes the codec give up what it holds. A
    // codec flushed this way accepts no more input, so add() must not follow.
    return add(nullptr, 0, packets, error) && state_->drainFifo(true, packets, error) &&
           ffmpeg::encodeFrame(state_->codec, nullptr, state_->packet, packets, error);
}

}  // namespace capture
