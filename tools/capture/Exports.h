// The capture tool's two kinds of output, each returning the program's exit status
// (tools::ExitCode, or 128 + the signal after a stop request) with its messages on
// standard error. The options are parsed and checked already.
#pragma once

#include <string>

#include "CaptureOptions.h"

namespace capture {

// PNG frames: PREFIX_00000.png, ... for the frames of [from, to].
int exportPngFrames(const CaptureOptions& options);
// One video file with the music (VideoExport.cpp; without FFmpeg's libraries, a
// message that the mode is not available).
int exportVideo(const CaptureOptions& options);
// Says on standard error that the video `path` was stopped by `signal` and
// nothing was written; returns the stop's exit status.
int reportVideoStopped(const std::string& path, int signal);

}  // namespace capture
