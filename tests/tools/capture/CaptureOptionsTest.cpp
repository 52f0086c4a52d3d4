// The capture tool's command line: accepted forms and what each refusal says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureOptions.h"

namespace capture {
namespace {

// Three options are given and the rest are left out, so one parse shows both halves: the given
// values land in their fields and the others hold the PNG defaults. The argument list starts at
// the first option, without the program's name.
TEST(CaptureOptions, ValuesAreTakenAndTheRestKeepTheirDefaults) {
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"--size", "1024x768", "--from", "2.5", "--every", "3"},
                                    &options, &error))
        << error;
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    EXPECT_DOUBLE_EQ(options.from, 2.5);
    // No --to was given, so this is the end of a PNG range; with --video the default end is 81 s
    // instead, so the default depends on the mode.
    EXPECT_DOUBLE_EQ(options.to, 10.0);
    EXPECT_DOUBLE_EQ(options.step, 1.0 / 60.0);
    EXPECT_EQ(options.every, 3);
    EXPECT_EQ(options.prefix, "frame");
}

TEST(CaptureOptions, RefusalsNameTheArgumentAndLeaveTheOptionsAlone) {
    struct Case {
        std::vector<std::string> args;
        // The whole text expected in error, compared for equality. The "capture: " in front of it
        // on standard error is not part of what the parser returns.
        const char* message;
    };
    // Most number cases sit just past a limit (4097, 3601, 0) or carry trailing text that a
    // lenient number reader would drop ("5s", "1.5", "640x480x"). The twenty nines do not fit in
    // 64 bits and must be refused, not wrapped into the range. In the last two cases each value is
    // fine alone and only the combination fails: 3600 s in steps of 0.0001 s would be 36 million
    // steps.
    const Case cases[] = {
        {{"--rate", "30"}, "unknown argument '--rate'"},
        {{"--fps", "30"}, "--fps needs --video"},
        {{"--quiet"}, "--quiet needs --video"},
        {{"--jobs", "2"}, "--jobs needs --video"},
        {{"frames"}, "unknown argument 'frames'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "640"}, "--size takes WIDTHxHEIGHT, each 1 to 4096, not '640'"},
        {{"--size", "640x0"}, "--size takes WIDTHxHEIGHT, each 1 to 4096, not '640x0'"},
        {{"--size", "4097x480"}, "--size takes WIDTHxHEIGHT, each 1 to 4096, not '4097x480'"},
        {{"--size", "-640x480"}, "--size takes WIDTHxHEIGHT, each 1 to 4096, not '-640x480'"},
        {{"--size", "640x480x"}, "--size takes WIDTHxHEIGHT, each 1 to 4096, not '640x480x'"},
        {{"--from", "-1"}, "--from takes 0 to 3600 seconds, not '-1'"},
        {{"--to", "nan"}, "--to takes 0 to 3600 seconds, not 'nan'"},
        {{"--to", "3601"}, "--to takes 0 to 3600 seconds, not '3601'"},
        {{"--to", "5s"}, "--to takes 0 to 3600 seconds, not '5s'"},
        {{"--step", "0"}, "--step takes seconds above 0, at most 1, not '0'"},
        {{"--step", "2"}, "--step takes seconds above 0, at most 1, not '2'"},
        {{"--every", "0"}, "--every takes 1 to 1000, not '0'"},
        {{"--every", "1.5"}, "--every takes 1 to 1000, not '1.5'"},
        {{"--every", "99999999999999999999"}, "--every takes 1 to 1000, not '99999999999999999999'"},
        {{"--out", ""}, "--out takes a path prefix, not ''"},
        {{"--from", "5", "--to", "4"}, "--to (4) must not be before --from (5)"},
        {{"--to", "3600", "--step", "0.0001"}, "too many frames: raise --step or lower --to"},
    };
    // Each case starts from fresh options, and the checks are EXPECTs, so one wrong message does
    // not hide the cases after it.
    for (const Case& c : cases) {
        CaptureOptions options;
        options.width = 7;  // a value no default has: must survive a refusal
        std::string error;
        EXPECT_FALSE(parseCaptureOptions(c.args, &options, &error)) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(options.width, 7) << c.message;
    }
}

TEST(CaptureOptions, AVideoTakesTheDefaultsOfAVideoSite) {
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"--video", "intro.mp4"}, &options, &error)) << error;
    EXPECT_EQ(options.container, VideoContainer::mp4);
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_EQ(options.fps, 60);
    EXPECT_DOUBLE_EQ(options.to, 81.0);
    EXPECT_EQ(options.firstFrame, 0);
    // The end of a video range is exclusive: 81 s at 60 fps is frames 0 to 4859, 4860 in all. A
    // PNG range includes its end and would count one more.
    EXPECT_EQ(options.frameCount, 81 * 60);

    // A range given in decimals that are not exact in binary still counts whole
    // frames: 0.1 s at 30 fps is frame 3, and [0.1, 0.2) holds frames 3, 4 and 5.
    ASSERT_TRUE(parseCaptureOptions({"--video", "Clip.WEBM", "--size", "320x240", "--fps", "30",
                                     "--from", "0.1", "--to", "0.2", "--crf", "40", "--quiet"},
                                    &options, &error))
        << error;
    // The ending was given in capitals, so the container is chosen without regard to case. The
    // same options object is parsed into again, so the mp4 of the first call has to be
    // overwritten.
    EXPECT_EQ(options.container, VideoContainer::webm);
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.firstFrame, 3);
    EXPECT_EQ(options.frameCount, 3);
    EXPECT_EQ(options.crf, 40);
    EXPECT_TRUE(options.quiet);

    // A start between two frames begins at the next one; a --from beyond the
    // default end moves the end with it.
    ASSERT_TRUE(parseCaptureOptions({"--video", "a.m4v", "--fps", "24", "--from", "0.01", "--to", "1"},
                                    &options, &error));
    // 0.01 s at 24 fps is position 0.24, so the first whole frame is 1. The end at 1 s is frame
    // 24, itself left out, which leaves frames 1 to 23.
    EXPECT_EQ(options.firstFrame, 1);
    EXPECT_EQ(options.frameCount, 23);
}

TEST(CaptureOptions, VideoRefusalsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Only the end of the name picks the container, so "dir.mp4/a" is refused. The --crf limit
    // follows that container: 52 is too high for .mp4 but within the 0 to 63 of .webm. Equal
    // --from and --to hold no frame here because the end is exclusive, while PNG frames accept
    // such a range. The last case puts --out before --video, so the conflict must be found
    // whichever comes first.
    const Case cases[] = {
        {{"--video", ""}, "--video takes a file name ending in .mp4, .m4v or .webm, not ''"},
        {{"--video", "a.avi"}, "unknown container for 'a.avi': the name must end in .mp4, .m4v or .webm"},
        {{"--video", "dir.mp4/a"}, "unknown container for 'dir.mp4/a': the name must end in .mp4, .m4v or .webm"},
        {{"--video", "a.mp4", "--size", "321x240"}, "--size takes even sides for a video (4:2:0 colour), each 2 to 4096, not '321x240'"},
        {{"--video", "a.mp4", "--fps", "0"}, "--fps takes 1 to 240, not '0'"},
        {{"--video", "a.mp4", "--fps", "241"}, "--fps takes 1 to 240, not '241'"},
        {{"--video", "a.mp4", "--crf", "52"}, "--crf takes 0 to 51 for H.264 (.mp4, .m4v), not '52'"},
        {{"--video", "a.webm", "--crf", "64"}, "--crf takes 0 to 63, not '64'"},
        {{"--video", "a.mp4", "--threads", "65"}, "--threads takes 0 to 64, not '65'"},
        {{"--video", "a.mp4", "--jobs", "0"}, "--jobs takes 1 to 64, not '0'"},
        {{"--video", "a.mp4", "--jobs", "65"}, "--jobs takes 1 to 64, not '65'"},
        {{"--video", "a.mp4", "--from", "2", "--to", "2"}, "the range from 2 to 2 s holds no frame at 60 fps"},
        {{"--video", "a.mp4", "--from", "3", "--to", "2"}, "the range from 3 to 2 s holds no frame at 60 fps"},
        {{"--video", "a.mp4", "--step", "0.1"}, "--step is for PNG frames, not for --video"},
        {{"--out", "f", "--video", "a.mp4"}, "--out is for PNG frames, not for --video"},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        options.width = 7;
        std::string error;
        EXPECT_FALSE(parseCaptureOptions(c.args, &options, &error)) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(options.width, 7) << c.message;
        // In most cases "a.mp4" is a good name and a later argument is the wrong one. The
        // container must still read none, so the parser may hand over its results only once the
        // whole command line has passed.
        EXPECT_EQ(options.container, VideoContainer::none) << c.message;
    }
}

}  // namespace

}  // namespace capture
