#include "CaptureOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "OffscreenScene.h"

const char* const captureUsage =
    "usage: capture [--size WxH] [--from SECONDS] [--to SECONDS] [--step SECONDS]\n"
    "               [--every N] [--out PREFIX]\n"
    "\n"
    "Renders the intro's scene offscreen (OSMesa) with a fixed time step and writes\n"
    "the frames whose scene time lies in [from, to] as PREFIX_00000.png, ... (every\n"
    "N-th of them, numbered from 0).\n"
    "  --size WxH     frame size in pixels, 1 to 4096 each (default 640x480)\n"
    "  --from, --to   scene time range in seconds, 0 <= from <= to <= 3600\n"
    "                 (default 0 to 10)\n"
    "  --step S       seconds per frame, above 0 and at most 1 (default 1/60: the\n"
    "                 metaballs turn one degree per frame, as on a 60 Hz display)\n"
    "  --every N      write every N-th frame of the range, 1 to 1000 (default 1)\n"
    "  --out PREFIX   path prefix of the files (default \"frame\")\n"
    "Exit status: 0 written; 1 usage error; 2 rendering or writing failed.\n";

namespace {

bool parseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(number)) return false;
    *value = number;
    return true;
}

bool parseInteger(const std::string& text, long min, long max, int* value) {
    if (text.empty() || text[0] == '+' || text[0] == '-' || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < min || number > max) return false;
    *value = static_cast<int>(number);
    return true;
}

bool parseSize(const std::string& text, int* width, int* height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseInteger(text.substr(0, x), 1, OffscreenScene::kMaxSide, width) &&
           parseInteger(text.substr(x + 1), 1, OffscreenScene::kMaxSide, height);
}

}  // namespace

bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options,
                         std::string* error) {
    CaptureOptions result = *options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const bool known = name == "--size" || name == "--from" || name == "--to" ||
                           name == "--step" || name == "--every" || name == "--out";
        if (!known) {
            *error = "unknown argument '" + name + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = name + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        bool good = true;
        if (name == "--size") {
            good = parseSize(value, &result.width, &result.height);
        } else if (name == "--from") {
            good = parseNumber(value, &result.from) && result.from >= 0 && result.from <= 3600;
        } else if (name == "--to") {
            good = parseNumber(value, &result.to) && result.to >= 0 && result.to <= 3600;
        } else if (name == "--step") {
            good = parseNumber(value, &result.step) && result.step > 0 && result.step <= 1;
        } else if (name == "--every") {
            good = parseInteger(value, 1, 1000, &result.every);
        } else {
            good = !value.empty();
            result.prefix = value;
        }
        if (!good) {
            *error = "bad value '" + value + "' for " + name;
            return false;
        }
    }
    if (result.to < result.from) {
        *error = "--to must not be before --from";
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
