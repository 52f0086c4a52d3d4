/*
 * Reads option text as range-checked numbers through strtoll and strtod, storing a result only
 * once every check has passed, and words the refusal message.
 */
#include "NumberParse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tools {

bool parseNumber(const std::string& text, long long low, long long high, long long* value) {
    // strtoll alone would also take a sign, leading space and "0x" prefixes.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    // strtoll reports overflow through errno but never clears it, so a stale error would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < low || number > high) return false;
    *value = number;
    return true;
}

bool parseNumber(const std::string& text, int low, int high, int* value) {
    long long number = 0;
    // The casts select the long long overload; its int bounds make the narrowing below lossless.
    if (!parseNumber(text, static_cast<long long>(low), static_cast<long long>(high), &number))
        return false;
    *value = static_cast<int>(number);
    return true;
}

bool parseNumber(const std::string& text, double low, double high, double* value) {
    // For "" strtod stops at the terminator, which would otherwise pass as 0.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // NaN compares false with both bounds, so only isfinite refuses it.
    if (errno != 0 || *end != '\0' || !std::isfinite(number) || number < low || number > high)
        return false;
    *value = number;
    return true;
}

std::string refusedValue(const std::string& option, const std::string& takes,
                         const std::string& value) {
    return option + " takes " + takes + ", not '" + value + "'";
}

}  // namespace tools
