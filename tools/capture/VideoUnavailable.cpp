// The video mode in a build without FFmpeg's libraries.
#include <cstdio>

#include "ExitStatus.h"
#include "Exports.h"

int exportVideo(const CaptureOptions&) {
    std::fprintf(stderr,
                 "capture: --video is not available: this capture was built without FFmpeg's "
                 "libraries (libavformat, libavcodec, libswscale, libswresample)\n");
    return kExitFailed;
}
