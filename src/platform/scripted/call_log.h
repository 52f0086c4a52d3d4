// One ordered record of the calls that test stand-ins see (the recording OpenGL and
// the platform's scripted backend write to it), so that a test can check the order of
// calls across both.
#pragma once

#include <string>
#include <vector>

struct RecordedCall {
    std::string name;          // the entry point, e.g. "glVertex3f" or "SwapBuffers"
    std::vector<double> args;  // numeric arguments, in order (floats widened exactly)
    std::string text;          // string argument, where the call has one
};

namespace callLog {
void record(RecordedCall call);
const std::vector<RecordedCall>& calls();
void clear();
// Names of the recorded calls, in order; handy for sequence assertions.
std::vector<std::string> names();
}  // namespace callLog
