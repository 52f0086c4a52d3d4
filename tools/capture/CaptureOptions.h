// The capture tool's command line: PNG frames, or a video with the music.
#pragma once

#include <string>
#include <vector>

namespace capture {

// The containers a video can be written in, chosen by the file name's ending.
enum class VideoContainer {
    none,  // PNG frames, no video
    mp4,   // .mp4, .m4v: H.264 (libx264) and AAC
    webm,  // .webm: VP9 (libvpx) and Opus
};

struct CaptureOptions {
    int width = 640;
    int height = 480;
    double from = 0.0;         // seconds of scene time, first frame written
    double to = 10.0;          // seconds of scene time: PNG frames up to it inclusive,
                               // a video up to it exclusive
    double step = 1.0 / 60.0;  // PNG frames: seconds per frame, the scene's fixed step
    int every = 1;             // PNG frames: write every n-th frame of the range
    std::string prefix = "frame";  // PNG frames go to <prefix>_00000.png, _00001.png, ...

    // Video: the file, its container, frames per second (the step is 1 / fps), the
    // encoder's constant-rate factor (-1: the codec's default), encoder threads
    // (0: as many as the machine has), and whether to show progress.
    std::string video;
    VideoContainer container = VideoContainer::none;
    int fps = 60;
    int crf = -1;
    int threads = 0;
    int jobs = 0;  // ranges rendered at once in worker processes, 0 for a choice that fits the machine
    bool quiet = false;

    // A video's frames: global frame numbers firstFrame .. firstFrame + frameCount - 1,
    // frame n at scene time n / fps (set by parseCaptureOptions for a video).
    long firstFrame = 0;
    long frameCount = 0;
};

// Defaults of a video where the command line names none: what a video site wants,
// 1920 x 1080 at 60 fps, the first 81 s (one whole turn of the text).
constexpr int kVideoDefaultWidth = 1920;
constexpr int kVideoDefaultHeight = 1080;
constexpr double kVideoDefaultTo = 81.0;
// The default quality of each codec (constant-rate factor) and its allowed range.
constexpr int kX264DefaultCrf = 18;
constexpr int kX264MaxCrf = 51;
constexpr int kVp9DefaultCrf = 31;
constexpr int kVp9MaxCrf = 63;

// Parses the arguments after the program name into *options (left as given for
// anything not named, and untouched on a refusal). False, with *error saying which
// argument and why, on an unknown option, a missing value, a value that is not a
// number or out of range, an option of the other mode (--step with --video, --fps
// without it), an unknown container, or a range that holds no frame.
bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options,
                         std::string* error);

// The help: captureUsage, the memory paragraph (memoryHelp() in ExportPlan.h),
// captureUsageEnd.
extern const char* const captureUsage;
extern const char* const captureUsageEnd;

}  // namespace capture
