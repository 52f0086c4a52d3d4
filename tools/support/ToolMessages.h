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

// When a stop was asked for (StopSignal.h): "tool: path: stopped by signal N",
// and the exit status 128 + N; 0 while none was.
int reportStop(const char* tool, const std::string& path);

// A failed step that was not the command line's fault: report() with the
// reason, then kExitFailed; but when a stop was asked for (StopSignal.h), the
// stop is what ended it: "tool: path: stopped by signal N" and 128 + N.
int failOrStop(const char* tool, const std::string& path, const std::string& reason);

// The exit status of a failure already reported: kExitFailed, or 128 + N when
// a stop by signal N was asked for (and so cut the step short).
int failureStatus();

// A command-line error: "tool: message" and "Try 'tool --help'." on standard
// error (the help itself only on --help), then kExitUsage.
int usageError(const char* tool, const std::string& message);

// The end of a tool's main: flushes standard output and returns status; but a
// run that did its work and then could not print (a pipe whose reader left:
// "Broken pipe") says so and returns kExitFailed.
int finishStandardOutput(const char* tool, int status);

// Whether path can be opened for reading as a file; false with *reason ("is a
// directory", "No such file or directory", "Permission denied").
bool checkInputFile(const std::string& path, std::string* reason);

}  // namespace tools
