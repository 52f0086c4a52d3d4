// The one reading of numbers on the tools' command lines: which texts are
// numbers, the bounds, and that a refusal leaves the value alone.
#include "NumberParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberParse, WholeNumbersAreDigitsAloneWithinTheBounds) {
    const struct {
        const char* text;
        bool taken;
        long long value;
    } cases[] = {
        {"0", true, 0},
        {"75", true, 75},
        {"007", true, 7},
        {"100", true, 100},
        {"101", false, 0},                   // above the bound
        {"", false, 0},
        {"+5", false, 0},                    // strtoll would take these four
        {"-0", false, 0},
        {" 5", false, 0},
        {"0x10", false, 0},
        {"5 ", false, 0},
        {"12k", false, 0},
        {"1.5", false, 0},
        {"99999999999999999999", false, 0},  // beyond a long long
    };
    for (const auto& c : cases) {
        long long value = -1;
        EXPECT_EQ(tools::parseNumber(c.text, 0LL, 100LL, &value), c.taken) << c.text;
        EXPECT_EQ(value, c.taken ? c.value : -1) << c.text;
    }
    int small = -1;
    EXPECT_FALSE(tools::parseNumber("0", 1, 16, &small));
    EXPECT_TRUE(tools::parseNumber("16", 1, 16, &small));
    EXPECT_EQ(small, 16);
    // An int's bounds are checked before it is narrowed.
    EXPECT_FALSE(tools::parseNumber("4294967312", 0, 64, &small));
    EXPECT_EQ(small, 16);
}

TEST(NumberParse, DecimalsAreFiniteAndWithinTheBounds) {
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"0", true, 0.0},       {"2.5", true, 2.5},   {"3600", true, 3600.0},
        {"1e3", true, 1000.0},  {"3600.5", false, 0}, {"-1", false, 0},
        {"nan", false, 0},      {"inf", false, 0},    {"5s", false, 0},
        {"", false, 0},         {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(tools::parseNumber(c.text, 0.0, 3600.0, &value), c.taken) << c.text;
        EXPECT_EQ(value, c.taken ? c.value : -1) << c.text;
    }
}

}  // namespace
