// The capture tool's command line: accepted forms and what each refusal says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureOptions.h"

namespace {

// Size, from and every are given, while to, step and prefix are left out, so the test sees both
// halves: 1024x768 splits into width and height, and the fields not named must still hold what a
// fresh CaptureOptions has.
TEST(CaptureOptions, ValuesAreTakenAndTheRestKeepTheirDefaults) {
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"--size", "1024x768", "--from", "2.5", "--every", "3"},
                                    &options, &error))
        << error;
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    EXPECT_DOUBLE_EQ(options.from, 2.5);
    EXPECT_DOUBLE_EQ(options.to, 10.0);
    EXPECT_DOUBLE_EQ(options.step, 1.0 / 60.0);
    EXPECT_EQ(options.every, 3);
    EXPECT_EQ(options.prefix, "frame");
}

TEST(CaptureOptions, RefusalsNameTheArgumentAndLeaveTheOptionsAlone) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The rows mix malformed values with ones just outside a range: 3601 is refused for --to, yet
    // the 3600 of the last row passes that check and fails only on the frame count, since 3600 s
    // in steps of 0.0001 s makes 36 million frames. In the row before it, 5 and 4 are each
    // acceptable alone; only their order is refused.
    const Case cases[] = {
        {{"--fps", "30"}, "unknown argument '--fps'"},
        {{"frames"}, "unknown argument 'frames'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "640"}, "bad value '640' for --size"},
        {{"--size", "640x0"}, "bad value '640x0' for --size"},
        {{"--size", "4097x480"}, "bad value '4097x480' for --size"},
        {{"--size", "-640x480"}, "bad value '-640x480' for --size"},
        {{"--size", "640x480x"}, "bad value '640x480x' for --size"},
        {{"--from", "-1"}, "bad value '-1' for --from"},
        {{"--to", "nan"}, "bad value 'nan' for --to"},
        {{"--to", "3601"}, "bad value '3601' for --to"},
        {{"--to", "5s"}, "bad value '5s' for --to"},
        {{"--step", "0"}, "bad value '0' for --step"},
        {{"--step", "2"}, "bad value '2' for --step"},
        {{"--every", "0"}, "bad value '0' for --every"},
        {{"--every", "1.5"}, "bad value '1.5' for --every"},
        {{"--every", "99999999999999999999"}, "bad value '99999999999999999999' for --every"},
        {{"--out", ""}, "bad value '' for --out"},
        {{"--from", "5", "--to", "4"}, "--to must not be before --from"},
        {{"--to", "3600", "--step", "0.0001"}, "too many frames: raise --step or lower --to"},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        options.width = 7;  // a value no default has: must survive a refusal
        // Fresh for each row, so a message left by an earlier row cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(parseCaptureOptions(c.args, &options, &error)) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(options.width, 7) << c.message;
    }
}

}  // namespace
