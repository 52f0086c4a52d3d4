// The wkoenc command line: the picture to read, the stream to write and how to
// code it.
#pragma once

#include <string>
#include <vector>

#include "WkoEncoder.h"

namespace wkoenc {

struct EncodeOptions {
    EncoderSettings settings;  // --bytes, --quality, --groups, --rgb; --lossless folded in
    bool lossless = false;     // decodes to the input's very pixels (refuses 16-bit input)
    bool verbose = false;      // list the coding of every group
    bool help = false;         // --help came before any error: show the help, do nothing else
    std::string input;         // the PNG picture
    std::string output;        // the wko stream
};

// Parses the arguments after the program name into *options (untouched on a
// refusal). False, with *error the message for the user ("--quality takes 0 to
// 100, not '101'"), on an unknown option, a missing or bad value, more or fewer
// than two file names, or more than one of --bytes, --quality and --lossless.
// Arguments are read in order, and --help ends the reading with success.
bool parseEncodeOptions(const std::vector<std::string>& args, EncodeOptions* options,
                        std::string* error);

// The text of --help, before the tools' exit codes.
extern const char kEncodeUsage[];

}  // namespace wkoenc
