// The sound half of a video: 16-bit stereo converted to the codec's samples and
// rate (swresample) and compressed (AAC at the input's rate, or Opus at 48000 Hz)
// into packets. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EncodedPacket.h"
#include "VideoSettings.h"

struct AVCodecParameters;

namespace capture {

class SoundEncoder {
public:
    SoundEncoder();
    ~SoundEncoder();
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;

    // Opens the codec for settings.container, fed at settings.audioRate.
    bool open(const VideoSettings& settings, std::string* error);
    // The next `frames` sample frames, interleaved left and right; the packets the
    // codec gives are appended to *packets, times in samples at sampleRate().
    bool add(const int16_t* samples, int frames, std::vector<EncodedPacket>* packets,
             std::string* error);
    // The converter's last samples, the last short codec frame and what the codec
    // still holds.
    bool finish(std::vector<EncodedPacket>* packets, std::string* error);

    // The codec's rate (its time base is 1 / this) and the stream's description
    // for a muxer; valid after open().
    int sampleRate() const;
    const AVCodecParameters* parameters() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace capture
