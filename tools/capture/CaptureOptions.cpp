/*
 * Turns the command line into a checked CaptureOptions for one of two modes, PNG frames or a
 * video, and holds the fixed parts of the help text. Parsing has two stages: a loop reads each
 * value and tests its own range, then the rules that tie options together run once all are known,
 * so --fps may come before --video. Those later checks settle the mode, the container and the
 * video defaults, and turn the time range into frame numbers. The work is done on a copy, which
 * reaches the caller only when everything has passed.
 */
#include "CaptureOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "NumberParse.h"
#include "OffscreenScene.h"

namespace capture {

// The limits and defaults are written out by hand here, while the parser takes them from its own
// calls and from constants, so a change to one of them has to be made in this text too.
const char* const captureUsage =
    "usage: capture [--size WxH] [--from SECONDS] [--to SECONDS] [--step SECONDS]\n"
    "               [--every N] [--out PREFIX]\n"
    "       capture --video FILE [--size WxH] [--fps N] [--from SECONDS] [--to SECONDS]\n"
    "               [--crf N] [--threads N] [--jobs N] [--quiet]\n"
    "\n"
    "Renders the intro's scene offscreen (EGL, Mesa's software renderer)\n"
    "with a fixed time step.\n"
    "\n"
    "PNG frames: writes the frames whose scene time lies in [from, to] as\n"
    "PREFIX_00000.png, ... (every N-th of them, numbered from 0).\n"
    "  --size WxH     frame size in pixels, 1 to 4096 each (default 640x480)\n"
    "  --from, --to   scene time range in seconds, 0 <= from <= to <= 3600\n"
    "                 (default 0 to 10)\n"
    "  --step S       seconds per frame, above 0 and at most 1 (default 1/60: the\n"
    "                 metaballs turn one degree per frame, as on a 60 Hz display)\n"
    "  --every N      write every N-th frame of the range, 1 to 1000 (default 1)\n"
    "  --out PREFIX   path prefix of the files (default \"frame\")\n"
    "\n"
    "Video (--video FILE): the frames of [from, to) at a step of 1/fps together with\n"
    "the music (44100 Hz stereo, sample k * 44100 / fps is the moment of frame k),\n"
    "in one file: FILE.mp4 (or .m4v) holds H.264 and AAC, FILE.webm VP9 and Opus.\n"
    "The video starts at the first frame at or after --from, and so does its sound.\n"
    "  --size WxH     frame size, even numbers from 2 to 4096 (default 1920x1080)\n"
    "  --fps N        frames per second, 1 to 240 (default 60; the metaballs turn\n"
    "                 one degree per frame, so 60 shows them as the intro does)\n"
    "  --from, --to   scene time range in seconds, 0 <= from < to <= 3600\n"
    "                 (default 0 to 81: one whole turn of the text)\n"
    "  --crf N        quality, lower is better: H.264 0 to 51 (default 18),\n"
    "                 VP9 0 to 63 (default 31)\n"
    "  --threads N    encoder threads, 0 to 64 (default 0: x264's 1.5 per processor;\n"
    "                 with several jobs, the processors shared between them)\n"
    "  --jobs N       ranges of the video made at once, each in a process of its\n"
    "                 own, 1 to 64; the ranges are joined without re-encoding and the\n"
    "                 sound is encoded once for the whole length (default: one per\n"
    "                 processor, as many as the memory bound holds; fewer for a\n"
    "                 video shorter than 4 s per job)\n"
    "  --quiet        no progress line on standard error\n"
    "\n";

// After the memory paragraph (ExportPlan.h's memoryHelp()).
const char* const captureUsageEnd =
    "\n"
    "Ctrl+C (SIGINT) or SIGTERM stops after the current frame: the file being\n"
    "written is removed, the target left as it was, and the exit status is 130 for\n"
    "SIGINT, 143 for SIGTERM (128 + the signal's number, as a shell reports it).\n"
    "\n"
    "Every file is written to a temporary file beside it and renamed over the target\n"
    "only when complete; a target that is not a regular file (a FIFO, a device) is\n"
    "written in place and never removed. Bad arguments are found before anything is\n"
    "rendered or written. capture reads no input file, so it never ends with the\n"
    "tools' status 3 (refused input).\n\n";

namespace {

// Splits at the first 'x', so "640x480" gives 640 and 480. The width may already be stored when
// the height is refused; the caller then drops its whole copy, so the half-read size goes nowhere.
bool parseSize(const std::string& text, int* width, int* height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return tools::parseNumber(text.substr(0, x), 1, OffscreenScene::kMaxSide, width) &&
           tools::parseNumber(text.substr(x + 1), 1, OffscreenScene::kMaxSide, height);
}

// The container a video file's name asks for, by its ending (any case).
VideoContainer containerOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.mp4/clip" has no ending of its own.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return VideoContainer::none;
    }
    std::string ending = path.substr(dot + 1);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char for
    // bytes above 127.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == "mp4" || ending == "m4v") return VideoContainer::mp4;
    if (ending == "webm") return VideoContainer::webm;
    return VideoContainer::none;
}

// A name listed here also needs its own branch in parseCaptureOptions and in whatItTakes. The last
// branch of each stands for --threads, so a forgotten one would be read and refused as a thread
// count.
bool takesValue(const std::string& name) {
    return name == "--size" || name == "--from" || name == "--to" || name == "--step" ||
           name == "--every" || name == "--out" || name == "--video" || name == "--fps" ||
           name == "--crf" || name == "--threads" || name == "--jobs";
}

// What each option's value must be, as a refusal says it ("--fps takes 1 to 240,
// not '500'"); the bounds are those parseCaptureOptions reads with.
std::string whatItTakes(const std::string& name) {
    const std::string side = std::to_string(OffscreenScene::kMaxSide);
    if (name == "--size") return "WIDTHxHEIGHT, each 1 to " + side;
    if (name == "--from" || name == "--to") return "0 to 3600 seconds";
    if (name == "--step") return "seconds above 0, at most 1";
    if (name == "--every") return "1 to 1000";
    if (name == "--out") return "a path prefix";
    if (name == "--video") return "a file name ending in .mp4, .m4v or .webm";
    if (name == "--fps") return "1 to 240";
    // The wider of the two codecs' ranges, since the container may not be known yet when --crf is
    // read; the H.264 limit is applied after the loop.
    if (name == "--crf") return "0 to " + std::to_string(kVp9MaxCrf);
    if (name == "--jobs") return "1 to 64";
    return "0 to 64";  // --threads
}

// --size, --from and --to are in neither this list nor videoOnly, because both modes take them.
bool pngOnly(const std::string& name) {
    return name == "--step" || name == "--every" || name == "--out";
}

bool videoOnly(const std::string& name) {
    return name == "--fps" || name == "--crf" || name == "--threads" || name == "--jobs" ||
           name == "--quiet";
}

// The first frame number at or after `seconds` at `fps` frames per second; a time
// within a millionth of a frame of a whole frame counts as that frame (the decimal
// text of a frame's time is rarely exact).
long frameAtOrAfter(double seconds, int fps) {
    // For example, 0.01666667 s at 60 fps is 1.0000002 frames: plain rounding up would give frame
    // 2, and the small subtraction makes it frame 1. A time of 0 still gives frame 0.
    return static_cast<long>(std::ceil(seconds * fps - 1e-6));
}

// %g drops trailing zeros, so a message says "10" where std::to_string would say "10.000000".
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options,
                         std::string* error) {
    CaptureOptions result = *options;
    // The size and end defaults differ between the modes, and the values alone cannot show whether
    // the user typed them: an explicit --size 640x480 must not become 1920x1080 for a video.
    bool sizeGiven = false;
    bool toGiven = false;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--quiet") {
            result.quiet = true;
            names.push_back(name);
            continue;
        }
        if (!takesValue(name)) {
            *error = "unknown argument '" + name + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = name + " needs a value";
            return false;
        }
        names.push_back(name);
        // The next argument is taken as the value whatever it looks like, so "--out --every" sets
        // the prefix to "--every". When an option is repeated, the last value stands.
        const std::string& value = args[++i];
        bool good = true;
        if (name == "--size") {
            good = parseSize(value, &result.width, &result.height);
            sizeGiven = true;
        } else if (name == "--from") {
            good = tools::parseNumber(value, 0.0, 3600.0, &result.from);
        } else if (name == "--to") {
            good = tools::parseNumber(value, 0.0, 3600.0, &result.to);
            toGiven = true;
        } else if (name == "--step") {
            // The range given to parseNumber starts at 0, so 0 itself is refused separately; the
            // frame count check below divides by the step.
            good = tools::parseNumber(value, 0.0, 1.0, &result.step) && result.step > 0;
        } else if (name == "--every") {
            good = tools::parseNumber(value, 1, 1000, &result.every);
        } else if (name == "--out") {
            good = !value.empty();
            result.prefix = value;
        } else if (name == "--video") {
            // An empty name must be refused here, because an empty result.video means PNG mode
            // further down.
            good = !value.empty();
            result.video = value;
        } else if (name == "--fps") {
            good = tools::parseNumber(value, 1, 240, &result.fps);
        } else if (name == "--crf") {
            good = tools::parseNumber(value, 0, kVp9MaxCrf, &result.crf);
        } else if (name == "--jobs") {
            good = tools::parseNumber(value, 1, 64, &result.jobs);
        } else {
            good = tools::parseNumber(value, 0, 64, &result.threads);
        }
        if (!good) {
            *error = tools::refusedValue(name, whatItTakes(name), value);
            return false;
        }
    }
    const bool video = !result.video.empty();
    for (const std::string& name : names) {
        if (video && pngOnly(name)) {
            *error = name + " is for PNG frames, not for --video";
            return false;
        }
        if (!video && videoOnly(name)) {
            *error = name + " needs --video";
            return false;
        }
    }
    if (!video) {
        // Equal times pass, as the PNG range includes both ends and can hold a single frame. The
        // default end counts too: --from 20 without --to is refused against 10.
        if (result.to < result.from) {
            *error = "--to (" + decimal(result.to) + ") must not be before --from (" +
                     decimal(result.from) + ")";
            return false;
        }
        // The frames drawn before and in the range must stay countable in an int.
        if (result.to / result.step > 1e7) {
            *error = "too many frames: raise --step or lower --to";
            return false;
        }
        *options = result;
        return true;
    }

    result.container = containerOf(result.video);
    if (result.container == VideoContainer::none) {
        *error = "unknown container for '" + result.video +
                 "': the name must end in .mp4, .m4v or .webm";
        return false;
    }
    if (!sizeGiven) {
        result.width = kVideoDefaultWidth;
        result.height = kVideoDefaultHeight;
    }
    // A start beyond 81 s moves the end up to the start. The range is then empty, and the frame
    // count check refuses it with both times in the message.
    if (!toGiven) result.to = std::max(kVideoDefaultTo, result.from);
    // 4:2:0 stores one colour sample for each 2 x 2 block of pixels, so both sides must be even.
    // This also rules out a side of 1, which parseSize lets through.
    if (result.width % 2 != 0 || result.height % 2 != 0) {
        *error =
            tools::refusedValue("--size",
                                "even sides for a video (4:2:0 colour), each 2 to " +
                                    std::to_string(OffscreenScene::kMaxSide),
                                std::to_string(result.width) + "x" + std::to_string(result.height));
        return false;
    }
    const int maxCrf = result.container == VideoContainer::mp4 ? kX264MaxCrf : kVp9MaxCrf;
    // A --crf value has already passed the VP9 limit in the loop, so only H.264 can refuse it
    // here, as with 60 for an .mp4. The default of -1 passes.
    if (result.crf > maxCrf) {
        *error = tools::refusedValue("--crf",
                                     "0 to " + std::to_string(maxCrf) + " for H.264 (.mp4, .m4v)",
                                     std::to_string(result.crf));
        return false;
    }
    result.firstFrame = frameAtOrAfter(result.from, result.fps);
    // Rounding both ends the same way leaves the end frame out: 0 to 81 s at 60 fps gives 4860
    // frames, 0 to 4859, and a video starting at 81 s would begin with frame 4860.
    result.frameCount = frameAtOrAfter(result.to, result.fps) - result.firstFrame;
    // Also catches an end before the start, which makes the count negative or 0, and a range that
    // falls between two frames: 0.001 to 0.01 s at 60 fps rounds to frame 1 at both ends.
    if (result.frameCount < 1) {
        *error = "the range from " + decimal(result.from) + " to " + decimal(result.to) +
                 " s holds no frame at " +
                 std::to_string(result.fps) + " fps";
        return false;
    }
    *options = result;
    return true;
}

}  // namespace capture
