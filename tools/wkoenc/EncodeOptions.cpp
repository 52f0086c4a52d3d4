/*
 * Turns the command line into an EncodeOptions and holds the help text. parseEncodeOptions walks
 * the arguments once; options that take a value are looked up in a table that supplies their
 * bounds and refusal wording. Rules that span several arguments (the file count, the exclusive
 * options, the output name) wait until the walk is over. Results gather in a local copy that
 * reaches the caller only on success.
 */
#include "EncodeOptions.h"

#include "NumberParse.h"

namespace wkoenc {

// The ranges quoted here for --quality are typed by hand, so they must change together with
// kValueOptions.
const char kEncodeUsage[] =
    "usage: wkoenc [options] INPUT.png OUTPUT.wko\n"
    "\n"
    "Compresses a grey or colour PNG into a wko picture. Grey pictures give one\n"
    "channel, colour pictures three (Y, Cb, Cr unless --rgb). Pictures whose sides are\n"
    "not powers of two are stored in the next larger plane.\n"
    "\n"
    "Input: 8-bit grey or colour PNG files; palette and 1-, 2- or 4-bit grey files\n"
    "are expanded to 8 bits; 16-bit files are rounded to 8 bits (and refused with\n"
    "--lossless); an alpha channel only when every pixel is opaque. Sides of 1 to\n"
    "32768 pixels, and at most 67108864 (64 Mi) samples in all planes together, the\n"
    "plane's sides being the picture's rounded up to powers of two (the decoder\n"
    "refuses larger ones): up to 8192 x 8192 grey or 4096 x 4096 colour.\n"
    "\n"
    "  --bytes N      the best quality that fits in N bytes\n"
    "  --quality Q    0 to 100 (default 75): the trade of size against squared error,\n"
    "                 lower is smaller; on photographs 95 gives about 42 dB PSNR,\n"
    "                 75 about 40 dB, 50 about 34 dB, 20 about 28 dB; 100 keeps\n"
    "                 every coefficient exactly\n"
    "  --lossless     quality 100 and, for colour, R, G, B planes: decodes to the\n"
    "                 very pixels of the input\n"
    "  --rgb          code colour pictures as R, G, B planes instead of Y, Cb, Cr\n"
    "  --groups N     coefficient groups per channel (default: one per wavelet level;\n"
    "                 fewer groups give the encoder fewer choices)\n"
    "  --verbose      list the coding chosen for every group\n"
    "  --help         show this text\n"
    "\n"
    "OUTPUT is replaced only once the new stream is completely written; a failed\n"
    "run leaves an existing file as it was. A name ending in another picture\n"
    "format's extension (.png, .jpg, .jpeg, .gif, .bmp, .webp) is refused.\n"
    "\n";

namespace {

// The options that take a value, with the form the value must have.
struct ValueOption {
    const char* name;
    long long low;
    long long high;
    const char* takes;  // "0 to 100", as the refusal says it
};

// A new row also needs its own branch in setValue, whose last branch takes every name it does not
// test as --groups. The lower bound 1 of --bytes leaves 0 free to mean that no size was given.
const ValueOption kValueOptions[] = {
    {"--bytes", 1, 1LL << 40, "a size in bytes, 1 to 1099511627776"},
    {"--quality", 0, 100, "0 to 100"},
    {"--groups", 1, 16, "1 to 16"},
};

// The picture format another tool would expect in a file of this name (by its
// extension, any case), or nullptr: wkoenc writes wko streams only, and a stream
// in "photo.jpg" would be taken for a broken JPEG by everything that opens it.
const char* otherPictureFormat(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    const std::string::size_type dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "shots.png/out" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    // For "photo.JPG" this is "JPG", lowered to "jpg" and reported as JPEG; a name ending in a dot
    // leaves an empty ending, which matches no row.
    std::string ending = path.substr(dot + 1);
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const struct {
        const char* ending;
        const char* format;
    } formats[] = {{"png", "PNG"}, {"jpg", "JPEG"}, {"jpeg", "JPEG"},
                   {"gif", "GIF"}, {"bmp", "BMP"},  {"webp", "WebP"}};
    for (const auto& format : formats)
        if (ending == format.ending) return format.format;
    return nullptr;
}

// Only the whole argument matches, so "--quality=50" is not found here and ends as an unknown
// option.
const ValueOption* valueOption(const std::string& name) {
    for (const ValueOption& option : kValueOptions)
        if (name == option.name) return &option;
    return nullptr;
}

void setValue(const std::string& name, long long value, EncodeOptions* options,
              bool* qualityGiven) {
    if (name == "--bytes") {
        options->settings.maxBytes = value;
    } else if (name == "--quality") {
        // The flag is needed because the number cannot show that the user gave it: 0 is a valid
        // quality.
        options->settings.quality = double(value);
        *qualityGiven = true;
    } else {
        options->settings.groups = int32_t(value);
    }
}

}  // namespace

bool parseEncodeOptions(const std::vector<std::string>& args, EncodeOptions* options,
                        std::string* error) {
    // Starting from the caller's values keeps whatever the arguments do not mention.
    EncodeOptions result = *options;
    bool qualityGiven = false;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Returns before the file count and the exclusive options are tested, so --help works
            // alone, but a bad argument ahead of it still fails.
            result.help = true;
            *options = result;
            return true;
        }
        if (const ValueOption* option = valueOption(arg)) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            // The next argument is consumed as the value even if it looks like an option: in
            // "--bytes --rgb" the text parsed as a number is "--rgb". When an option is repeated,
            // the last value stands.
            const std::string& text = args[++i];
            long long value = 0;
            if (!tools::parseNumber(text, option->low, option->high, &value)) {
                *error = tools::refusedValue(arg, option->takes, text);
                return false;
            }
            setValue(arg, value, &result, &qualityGiven);
        } else if (arg == "--lossless") {
            result.lossless = true;
        } else if (arg == "--rgb") {
            result.settings.ycbcr = false;
        } else if (arg == "--verbose" || arg == "-v") {
            result.verbose = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (paths.size() < 2) {
            // A lone "-" and an empty argument also count as file names, since the option test
            // needs at least two characters.
            paths.push_back(arg);
        } else {
            *error = "too many file names: " + arg;
            return false;
        }
    }
    if (paths.size() != 2) {
        *error = "needs an input PNG and an output file";
        return false;
    }
    // Each bool adds 0 or 1: --bytes 5000 with --lossless gives 1 + 1 + 0 = 2 and is refused.
    if (result.lossless + (result.settings.maxBytes > 0) + qualityGiven > 1) {
        *error = "choose one of --bytes, --quality and --lossless";
        return false;
    }
    // The lossless flag stays set beside these settings because encodeFile still reads it to
    // refuse 16-bit input.
    if (result.lossless) {
        result.settings.quality = 100;
        result.settings.ycbcr = false;
    }
    if (const char* format = otherPictureFormat(paths[1])) {
        *error =
            paths[1] + ": wkoenc writes a wko picture, not " + format + "; name the output .wko";
        return false;
    }
    result.input = paths[0];
    result.output = paths[1];
    *options = result;
    return true;
}

}  // namespace wkoenc
