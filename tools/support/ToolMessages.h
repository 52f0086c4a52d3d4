// What every tool says and how it ends: exit codes, messages in one form, and the
// check of an input file before it is read.
#pragma once

#include <string>

namespace tools {

// The exit status of every tool.
enum ExitCode {
    kExitDone = 0,     // everything asked for was written
    kExitFailed = 1,   // a file or system error: unreadable input, unwritable output, no memory
    kExitUsage = 2,    // the command line is wrong
    kExitRefused = 3,  // the input was read but is refused (not what the tool takes)
};

// The lines each --help ends with, for a tool that reads input files (with the
// refused-input code) or one that only writes (without it).
extern const char kExitCodesHelp[];
extern const char kExitCodesHelpWithoutInput[];

// Prints "tool: path: reason" on standard error, or "tool: reason" when path is
// empty.
void report(const char* tool, const std::string& path, const std::string& reason);

// report(), then returns code: `return fail(...)` ends a tool's main.
int fail(int code, const char* tool, const std::string& path, const std::string& reason);

// Whether path can be opened for reading as a file; false with *reason ("is a
// directory", "No such file or directory", "Permission denied").
bool checkInputFile(const std::string& path, std::string* reason);

}  // namespace tools
