// The container of a video: one picture and one sound stream muxed by FFmpeg (MP4
// or WebM) into a FILE* the caller opened (the safe writer's temporary file, or a
// FIFO or device written in place), through an I/O context of our own: writes and
// seeks on the FILE*. For a file, the MP4 muxer's second pass (moving the index to
// the front, for playback while downloading) reads the bytes back from the same
// file by its path. A target that cannot seek gets a fragmented MP4.
//
// Packets are written in the order given; the muxer interleaves them by time.
// One thread at a time.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "EncodedPacket.h"
#include "VideoSettings.h"

struct AVCodecParameters;

namespace capture {

class MediaFile {
public:
    MediaFile();
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Adds the two streams as described (the picture's times in frames at fps,
    // the sound's in samples at audioRate) and writes the header to `file`, which
    // must stay open until finish(). `readBack` is the path of the file the stream
    // writes, for the MP4 index's second pass; empty for a target written in place.
    bool open(FILE* file, const std::string& readBack, VideoContainer container,
              const AVCodecParameters* picture, int fps, const AVCodecParameters* sound,
              int audioRate, std::string* error);
    bool writePicture(const EncodedPacket& packet, std::string* error);
    bool writeSound(const EncodedPacket& packet, std::string* error);
    // Writes the file's end (and, for MP4, moves its index to the front). The
    // FILE* is left open for the caller to close.
    bool finish(std::string* error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace capture
