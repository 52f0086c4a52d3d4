// The video mode in a build without FFmpeg's libraries.
#include <cstdio>

#include "Exports.h"
#include "ToolMessages.h"

namespace capture {

int exportVideo(const CaptureOptions&) {
    return tools::fail(tools::kExitFailed, "capture", "",
                       "--video is not available: this capture was built without FFmpeg's "
                       "libraries (libavformat, libavcodec, libswscale, libswresample)");
}

}  // namespace capture
