// capture: renders the intro's scene offscreen with a fixed time step and writes a
// range of its frames as PNG files (screenshots and previews of the intro) or as
// one video with the music. See captureUsage in CaptureOptions.cpp.
#include <cstdio>
#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "ExportPlan.h"
#include "Exports.h"
#include "StopSignal.h"
#include "ToolMessages.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(capture::captureUsage, stdout);
        std::fputs(capture::memoryHelp().c_str(), stdout);
        std::fputs(capture::captureUsageEnd, stdout);
        std::fputs(tools::kExitCodesHelpWithoutInput, stdout);
        return tools::finishStandardOutput("capture", tools::kExitDone);
    }
    capture::CaptureOptions options;
    std::string error;
    if (!capture::parseCaptureOptions(args, &options, &error))
        return tools::usageError("capture", error);
    tools::installStopHandler();
    const bool pictures = options.container == capture::VideoContainer::none;
    const int status = pictures ? capture::exportPngFrames(options) : capture::exportVideo(options);
    return tools::finishStandardOutput("capture", status);
}
