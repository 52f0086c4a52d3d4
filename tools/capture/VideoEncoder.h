// A whole video in one thread: pictures and sound encoded as they come and muxed
// into one file (PictureEncoder, SoundEncoder and MediaFile in turn). The export
// benchmark measures the encoding with it; the tool itself runs the same parts
// on threads of their own (FramePipeline, SoundTrack).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "MediaFile.h"
#include "PictureEncoder.h"
#include "SoundEncoder.h"
#include "VideoSettings.h"

namespace capture {

class VideoEncoder {
public:
    // Opens both encoders and writes the file's header to `file` (see MediaFile).
    bool open(FILE* file, const std::string& readBack, const VideoSettings& settings,
              std::string* error);
    // The next picture: width x height RGBA pixels, bottom row first.
    bool addFrame(const uint8_t* rgba, std::string* error);
    // The next `frames` sample frames of sound, interleaved left and right.
    bool addAudio(const int16_t* samples, int frames, std::string* error);
    // Drains both encoders and writes the file's end.
    bool finish(std::string* error);

private:
    bool writePictures(std::string* error);
    bool writeSounds(std::string* error);

    PictureEncoder picture_;
    SoundEncoder sound_;
    MediaFile file_;
    std::vector<EncodedPacket> packets_;
};

}  // namespace capture
