// The capture tool's command line.
#pragma once

#include <string>
#include <vector>

struct CaptureOptions {
    int width = 640;
    int height = 480;
    double from = 0.0;         // seconds of scene time, first frame written
    double to = 10.0;          // seconds of scene time, last frame written (inclusive)
    double step = 1.0 / 60.0;  // seconds per frame: the scene's fixed time step
    int every = 1;             // write every n-th frame of the range
    std::string prefix = "frame";  // frames go to <prefix>_00000.png, _00001.png, ...
};

// Parses the arguments after the program name into *options (left as given for
// anything not named). False, with *error saying which argument and why, on an
// unknown option, a missing value, a value that is not a number or out of range,
// or a range that holds no frame.
bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options,
                         std::string* error);

extern const char* const captureUsage;
