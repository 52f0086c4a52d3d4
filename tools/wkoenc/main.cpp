// wkoenc: compresses a PNG picture into a wko stream. The command line is
// EncodeOptions.h, the run and its summary EncodeRun.h.
#include <cstdio>
#include <string>
#include <vector>

#include "EncodeOptions.h"
#include "EncodeRun.h"
#include "StopSignal.h"
#include "ToolMessages.h"

int main(int argc, char** argv) {
    const char* const tool = "wkoenc";
    wkoenc::EncodeOptions options;
    std::string error;
    if (!wkoenc::parseEncodeOptions({argv + 1, argv + argc}, &options, &error))
        return tools::usageError(tool, error);
    if (options.help) {
        std::fputs(wkoenc::kEncodeUsage, stdout);
        std::fputs(tools::kExitCodesHelp, stdout);
        return tools::finishStandardOutput(tool, tools::kExitDone);
    }
    tools::installStopHandler();
    const wkoenc::EncodeRun run = wkoenc::encodeFile(options);
    if (run.failure != wkoenc::EncodeFailure::none) {
        wkoenc::reportFailure(run);
        return wkoenc::exitStatusOf(run);
    }
    wkoenc::printSummary(options, run, stdout);
    return tools::finishStandardOutput(tool, tools::kExitDone);
}
