// A video file with one picture and one sound stream, encoded and muxed by FFmpeg's
// libraries: H.264 (libx264) and AAC in MP4, or VP9 (libvpx) and Opus in WebM.
//
// Everything goes to a FILE* the caller opened (the safe writer's temporary file,
// or a FIFO or device written in place), through an I/O context of our own:
// writes and seeks on the FILE*. For a file, the MP4 muxer's second pass (moving
// the index to the front, for playback while downloading) reads the bytes back
// from the same file by its path. A target that cannot seek gets a fragmented MP4.
// Main thread only; the encoders run threads of their own inside FFmpeg.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CaptureOptions.h"

struct VideoSettings {
    VideoContainer container = VideoContainer::mp4;
    int width = 0;   // pixels, even
    int height = 0;  // pixels, even
    int fps = 0;     // frames per second; frame k has the time k / fps
    int crf = -1;    // constant-rate factor, -1 for the codec's default
    int threads = 0; // encoder threads, 0 for one per processor
    int audioRate = 44100;  // the sound given to addAudio: 16-bit stereo at this rate
};

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Sets up both encoders and writes the file's header to `file`, which must
    // stay open until finish(). `readBack` is the path of the file the stream
    // writes (the temporary file), for the MP4 index's second pass; empty for a
    // target written in place (a FIFO or a device): no second pass then, and a
    // fragmented MP4 when the stream cannot seek. False, with *error saying why.
    bool open(FILE* file, const std::string& readBack, const VideoSettings& settings,
              std::string* error);
    // The next picture: width x height RGBA pixels, bottom row first (as OpenGL
    // reads them back), 4 * width bytes per row.
    bool addFrame(const uint8_t* rgba, std::string* error);
    // The next `frames` sample frames of sound, interleaved left and right.
    bool addAudio(const int16_t* samples, int frames, std::string* error);
    // Drains both encoders and writes the file's end (and, for MP4, moves its
    // index to the front). The FILE* is left open for the caller to close.
    bool finish(std::string* error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// True when the tool was built with the FFmpeg libraries.
bool videoExportAvailable();
