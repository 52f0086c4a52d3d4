// capture: renders the intro's scene offscreen with a fixed time step and writes a
// range of its frames as PNG files (screenshots and previews of the intro). See
// captureUsage in CaptureOptions.cpp.
#include <cstdio>
#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "OffscreenScene.h"
#include "Timer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(captureUsage, stdout);
        return 0;
    }
    CaptureOptions options;
    std::string error;
    if (!parseCaptureOptions(args, &options, &error)) {
        std::fprintf(stderr, "capture: %s\n\n%s", error.c_str(), captureUsage);
        return 1;
    }

    OffscreenScene scene(options.width, options.height);
    if (!scene.ok()) {
        std::fprintf(stderr, "capture: %s\n", scene.error().c_str());
        return 2;
    }

    // Frame n is drawn with the delta the intro's timer would give it: 0 for the
    // first frame, one step for every later one, so it shows scene time n * step.
    // Half a step of slack keeps a range end that is a whole number of steps inside
    // despite rounding.
    const double slack = options.step / 2;
    int inRange = 0;
    int written = 0;
    for (int n = 0; n * options.step <= options.to + slack; ++n) {
        scene.clock().delta = n == 0 ? 0.0f : static_cast<float>(options.step);
        scene.drawFrame();
        if (n * options.step < options.from - slack) continue;
        if (inRange++ % options.every != 0) continue;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "_%05d.png", written);
        if (!scene.context().writePng(options.prefix + suffix)) return 2;
        ++written;
    }
    std::printf("capture: %d frames of %dx%d written to %s_*.png\n", written, options.width,
                options.height, options.prefix.c_str());
    return 0;
}
