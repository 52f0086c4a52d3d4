// genmusic: writes the intro's XM module. Usage: genmusic OUTPUT.xm
// The output is the same, byte for byte, on every run.
#include <cstdio>
#include <string>

#include "OutputFile.h"
#include "Song.h"
#include "StopSignal.h"
#include "ToolMessages.h"
#include "XmWriter.h"

namespace {

const char kTool[] = "genmusic";

const char kUsage[] =
    "usage: genmusic OUTPUT.xm\n"
    "\n"
    "Composes the intro's module and writes it as an XM file, the same bytes on\n"
    "every run. OUTPUT is replaced only once it is completely written.\n"
    "\n";

}  // namespace

// Handles help and bad arguments first, then builds the module fully in memory before the output
// file is touched.
int main(int argc, char** argv) {
    // Help counts only as the sole argument; with a second one the count check below rejects the
    // call.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        std::fputs(tools::kExitCodesHelpWithoutInput, stdout);
        return tools::finishStandardOutput(kTool, tools::kExitDone);
    }
    if (argc != 2) return tools::usageError(kTool, "needs one output file");
    // A lone "-" passes this test and is taken as a file name, while "-x" is refused.
    if (argv[1][0] == '-' && argv[1][1] != '\0')
        return tools::usageError(kTool, std::string("unknown option ") + argv[1]);
    tools::installStopHandler();
    const std::vector<uint8_t> bytes = genmusic::writeXm(genmusic::buildSong());
    std::string error;
    if (!tools::writeFile(argv[1], bytes.data(), bytes.size(), error))
        return tools::failOrStop(kTool, argv[1], error);
    std::printf("%s: %zu bytes\n", argv[1], bytes.size());
    // The exit code is whatever finishStandardOutput returns, so the size line has to be printed
    // before it.
    return tools::finishStandardOutput(kTool, tools::kExitDone);
}
