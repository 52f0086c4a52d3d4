// One wkoenc run after its command line: read the PNG, encode it, write the
// stream; then the summary for the user. Each failure is a kind with its own
// exit status, and the report of a failure is separate from finding it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "EncodeOptions.h"
#include "PngFile.h"
#include "WkoEncoder.h"

namespace wkoenc {

enum class EncodeFailure {
    none,
    inputUnreadable,  // the input cannot be opened or read (a file or system error)
    inputRefused,     // read, but not a picture this encoder codes as asked
    outOfMemory,
    outputFailed,     // the stream could not be written; the target is as it was
    stopped,          // Ctrl+C or SIGTERM; nothing was written
};

struct EncodeRun {
    EncodeFailure failure = EncodeFailure::none;
    std::string path;    // the file a failure concerns (empty: none in particular)
    std::string reason;  // why, as the rest of "wkoenc: PATH: ..."
    Picture picture;     // the input as read
    std::vector<uint8_t> stream;
    EncodeReport report;
};

// Reads options.input, encodes it and writes options.output through the safe
// writer. Between its steps, and in the write, it ends early on a stop request.
EncodeRun encodeFile(const EncodeOptions& options);

// The exit status of a run: the tools' codes, 128 + the signal for a stop.
int exitStatusOf(const EncodeRun& run);

// "wkoenc: PATH: reason" on standard error.
void reportFailure(const EncodeRun& run);

// The summary of a written stream: its size and bits per pixel, and the PSNR of
// its decoded picture against the input; with options.verbose first the coding
// of every group. Written to `out`.
void printSummary(const EncodeOptions& options, const EncodeRun& run, std::FILE* out);

}  // namespace wkoenc
