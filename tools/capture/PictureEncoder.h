// The picture half of a video: RGBA frames as OpenGL reads them back, converted to
// BT.709 4:2:0 (swscale, in slices on threads of its own) and compressed (libx264
// or libvpx-vp9) into packets. One thread at a time; the codec and the converter
// run threads of their own inside FFmpeg.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EncodedPacket.h"
#include "VideoSettings.h"

struct AVCodecParameters;

namespace capture {

class PictureEncoder {
public:
    PictureEncoder();
    ~PictureEncoder();
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;

    // Opens the codec and the converter. False, with *error saying why.
    bool open(const VideoSettings& settings, std::string* error);
    // The next picture: width x height RGBA pixels, bottom row first, 4 * width
    // bytes per row. Packets the codec gives back are appended to *packets, with
    // times in frames (the first frame given has time 0).
    bool encode(const uint8_t* rgba, std::vector<EncodedPacket>* packets, std::string* error);
    // The packets the codec still holds, after the last picture.
    bool flush(std::vector<EncodedPacket>* packets, std::string* error);
    // The stream's description for a muxer (codec, size, colours, set-up bytes);
    // valid after open().
    const AVCodecParameters* parameters() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace capture
