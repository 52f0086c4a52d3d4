// Numbers on the tools' command lines: one reading for every option, so that
// "--every 3" and "--quality 75" take the same forms and refuse the same ones.
#pragma once

#include <string>

namespace tools {

// A whole decimal number written as digits alone (no sign, space, base prefix or
// trailing text) within [low, high]. False, with *value untouched, otherwise
// (also when it does not fit in a long long).
bool parseNumber(const std::string& text, long long low, long long high, long long* value);
bool parseNumber(const std::string& text, int low, int high, int* value);

// A finite decimal number as strtod reads it, the whole text, within [low, high].
// False, with *value untouched, for anything else ("nan", "inf", "5s", "").
bool parseNumber(const std::string& text, double low, double high, double* value);

// The one form of a refused value on every tool's command line, naming what the
// option takes: refusedValue("--quality", "0 to 100", "150") is
// "--quality takes 0 to 100, not '150'".
std::string refusedValue(const std::string& option, const std::string& takes,
                         const std::string& value);

}  // namespace tools
