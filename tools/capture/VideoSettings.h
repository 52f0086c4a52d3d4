// What a video is made with: its container and picture, the encoder's quality and
// threads, and the rate of the sound handed to it.
#pragma once

#include "CaptureOptions.h"

namespace capture {

struct VideoSettings {
    VideoContainer container = VideoContainer::mp4;
    int width = 0;   // pixels, even
    int height = 0;  // pixels, even
    int fps = 0;     // frames per second; frame k has the time k / fps
    int crf = -1;    // constant-rate factor, -1 for the codec's default
    int threads = 0; // encoder threads, 0 for one per processor
    int lookahead = -1;    // frames the H.264 encoder looks ahead, -1 for its preset's
    int scaleThreads = 1;  // slice threads of the RGBA to YUV conversion
    int audioRate = 44100;  // the sound given to the encoder: 16-bit stereo at this rate
};

}  // namespace capture
