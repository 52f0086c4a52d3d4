// The wkoenc command line: what each option sets, and what each refusal says
// without touching the options.
#include "EncodeOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses argument lists with parseEncodeOptions and checks the options or the message that come
// back. A success fills the options and may mix switches and file names in any order, the first
// name being the input and the second the output. A refusal returns false with a complete sentence
// in the error string and leaves the options as they were. The tests cover accepted settings,
// output names and refusals in turn.
TEST(EncodeOptions, OptionsSetTheEncoderAndTheRestKeepTheirDefaults) {
    wkoenc::EncodeOptions options;
    std::string error;
    ASSERT_TRUE(wkoenc::parseEncodeOptions({"--groups", "4", "in.png", "--rgb", "-v", "out.wko"},
                                           &options, &error))
        << error;
    EXPECT_EQ(options.input, "in.png");
    EXPECT_EQ(options.output, "out.wko");
    EXPECT_EQ(options.settings.groups, 4);
    EXPECT_FALSE(options.settings.ycbcr);
    EXPECT_TRUE(options.verbose);
    // These were not on the command line, so they must show the defaults; a maxBytes of 0 means no
    // byte limit.
    EXPECT_EQ(options.settings.quality, 75);
    EXPECT_EQ(options.settings.maxBytes, 0);
    EXPECT_FALSE(options.help);

    // --lossless is quality 100 in R, G, B planes.
    wkoenc::EncodeOptions lossless;
    ASSERT_TRUE(wkoenc::parseEncodeOptions({"--lossless", "a.png", "b.wko"}, &lossless, &error));
    EXPECT_EQ(lossless.settings.quality, 100);
    EXPECT_FALSE(lossless.settings.ycbcr);

    wkoenc::EncodeOptions budget;
    ASSERT_TRUE(wkoenc::parseEncodeOptions({"--bytes", "3000", "a.png", "b.wko"}, &budget, &error));
    EXPECT_EQ(budget.settings.maxBytes, 3000);

    // --help ends the reading: what follows is not looked at.
    wkoenc::EncodeOptions help;
    // Succeeds with no file names and with an unknown option after --help, so a caller has to look
    // at help before it uses input or output.
    ASSERT_TRUE(wkoenc::parseEncodeOptions({"--help", "--frob"}, &help, &error));
    EXPECT_TRUE(help.help);
}

TEST(EncodeOptions, AnyNameButAnotherPictureFormatsIsWritten) {
    // Only the last extension counts, and only those of picture formats.
    for (const char* name : {"out.wko", "out", "out.bin", "out.jpgx", "shots.png/out", "out.png.wko"}) {
        wkoenc::EncodeOptions options;
        std::string error;
        EXPECT_TRUE(wkoenc::parseEncodeOptions({"in.png", name}, &options, &error)) << name << ": " << error;
        EXPECT_EQ(options.output, name);
    }
}

TEST(EncodeOptions, RefusalsSayWhatIsWrongAndLeaveTheOptionsAlone) {
    // Messages are compared whole, so a change of wording in the parser has to be made here as
    // well. The upper limit for --bytes is 2^40.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "needs an input PNG and an output file"},
        {{"in.png"}, "needs an input PNG and an output file"},
        {{"a", "b", "c"}, "too many file names: c"},
        {{"--frob", "a", "b"}, "unknown option --frob"},
        {{"a", "b", "--groups"}, "--groups needs a value"},
        {{"--quality", "101", "a", "b"}, "--quality takes 0 to 100, not '101'"},
        {{"--quality", "+75", "a", "b"}, "--quality takes 0 to 100, not '+75'"},
        {{"--bytes", "12k", "a", "b"}, "--bytes takes a size in bytes, 1 to 1099511627776, not '12k'"},
        {{"--bytes", "0", "a", "b"}, "--bytes takes a size in bytes, 1 to 1099511627776, not '0'"},
        {{"--groups", "17", "a", "b"}, "--groups takes 1 to 16, not '17'"},
        // A wko stream under another picture format's name (any case).
        {{"a.png", "b.jpg"}, "b.jpg: wkoenc writes a wko picture, not JPEG; name the output .wko"},
        {{"a.png", "dir/B.JPEG"}, "dir/B.JPEG: wkoenc writes a wko picture, not JPEG; name the output .wko"},
        {{"a.png", "b.Png"}, "b.Png: wkoenc writes a wko picture, not PNG; name the output .wko"},
        {{"a.png", "b.gif"}, "b.gif: wkoenc writes a wko picture, not GIF; name the output .wko"},
        {{"a.png", "b.bmp"}, "b.bmp: wkoenc writes a wko picture, not BMP; name the output .wko"},
        {{"a.png", "b.webp"}, "b.webp: wkoenc writes a wko picture, not WebP; name the output .wko"},
        {{"--bytes", "900", "--lossless", "a", "b"}, "choose one of --bytes, --quality and --lossless"},
        {{"--quality", "50", "--lossless", "a", "b"}, "choose one of --bytes, --quality and --lossless"},
        // An error before --help is still an error: arguments are read in order.
        {{"--quality", "x", "--help"}, "--quality takes 0 to 100, not 'x'"},
    };
    for (const auto& c : cases) {
        wkoenc::EncodeOptions options;
        // A marker that a refusal must not overwrite. In the row "a", "b", "--groups" both names
        // are read before the error, so the parser may hand over its results only once all
        // arguments have passed.
        options.input = "untouched";
        std::string error;
        EXPECT_FALSE(wkoenc::parseEncodeOptions(c.args, &options, &error)) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(options.input, "untouched") << c.message;
        // Matters for the last row, where --help stands after the faulty value and must not take
        // effect.
        EXPECT_FALSE(options.help) << c.message;
    }
}

}  // namespace
