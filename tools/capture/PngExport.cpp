#include <cstdio>
#include <string>

#include "Exports.h"
#include "OffscreenScene.h"
#include "PngFrame.h"
#include "StopSignal.h"
#include "ToolMessages.h"
#include "Timer.h"

namespace capture {

namespace {

int stoppedAfter(int signal, int written) {
    std::fprintf(stderr, "capture: stopped by signal %d after %d frames\n", signal, written);
    return tools::stopExitStatus(signal);
}

}  // namespace

int exportPngFrames(const CaptureOptions& options) {
    OffscreenScene scene(options.width, options.height);
    if (!scene.ok()) {
        return tools::fail(tools::kExitFailed, "capture", "", scene.error());
    }

    // Frame n is drawn with the delta the intro's timer would give it: 0 for the
    // first frame, one step for every later one, so it shows scene time n * step.
    // Half a step of slack keeps a range end that is a whole number of steps inside
    // despite rounding.
    const double slack = options.step / 2;
    int inRange = 0;
    int written = 0;
    for (int n = 0; n * options.step <= options.to + slack; ++n) {
        if (const int signal = tools::stopRequested()) return stoppedAfter(signal, written);
        scene.clock().delta = n == 0 ? 0.0f : static_cast<float>(options.step);
        const bool before = n * options.step < options.from - slack;
        const bool wanted = !before && inRange++ % options.every == 0;
        if (!wanted) {
            scene.skipFrame();
            continue;
        }
        scene.drawFrame();
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "_%05d.png", written);
        const std::string path = options.prefix + suffix;
        std::string error;
        if (!writePngFrame(path, options.width, options.height, scene.context().pixels(), &error)) {
            if (const int signal = tools::stopRequested()) return stoppedAfter(signal, written);
            return tools::fail(tools::kExitFailed, "capture", path, error);
        }
        ++written;
    }
    std::printf("capture: %d frames of %dx%d written to %s_*.png\n", written, options.width,
                options.height, options.prefix.c_str());
    return tools::kExitDone;
}

}  // namespace capture
