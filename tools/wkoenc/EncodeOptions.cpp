#include "EncodeOptions.h"

#include "NumberParse.h"

namespace wkoenc {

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
    "run leaves an existing file as it was.\n"
    "\n";

namespace {

// The options that take a value, with the form the value must have.
struct ValueOption {
    const char* name;
    long long low;
    long long high;
    const char* wants;  // "--quality takes 0 to 100"
};

const ValueOption kValueOptions[] = {
    {"--bytes", 1, 1LL << 40, "--bytes takes a size in bytes"},
    {"--quality", 0, 100, "--quality takes 0 to 100"},
    {"--groups", 1, 16, "--groups takes 1 to 16"},
};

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
        options->settings.quality = double(value);
        *qualityGiven = true;
    } else {
        options->settings.groups = int32_t(value);
    }
}

}  // namespace

bool parseEncodeOptions(const std::vector<std::string>& args, EncodeOptions* options,
                        std::string* error) {
    EncodeOptions result = *options;
    bool qualityGiven = false;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            *options = result;
            return true;
        }
        if (const ValueOption* option = valueOption(arg)) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            const std::string& text = args[++i];
            long long value = 0;
            if (!tools::parseNumber(text, option->low, option->high, &value)) {
                *error = std::string(option->wants) + ", not '" + text + "'";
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
    if (result.lossless + (result.settings.maxBytes > 0) + qualityGiven > 1) {
        *error = "choose one of --bytes, --quality and --lossless";
        return false;
    }
    if (result.lossless) {
        result.settings.quality = 100;
        result.settings.ycbcr = false;
    }
    result.input = paths[0];
    result.output = paths[1];
    *options = result;
    return true;
}

}  // namespace wkoenc
