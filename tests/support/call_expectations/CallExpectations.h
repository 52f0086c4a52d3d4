// Helpers for comparing the recorded GL calls with an expected sequence.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scripted/call_log.h"

namespace drawingTest {

inline std::string describe(const RecordedCall& call) {
    std::ostringstream out;
    out.precision(17);
    out << call.name << "(";
    for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
    if (!call.text.empty()) out << (call.args.empty() ? "\"" : ", \"") << call.text << "\"";
    out << ")";
    return out.str();
}

inline std::string describe(const std::vector<RecordedCall>& calls) {
    std::string text;
    for (const RecordedCall& call : calls) text += "  " + describe(call) + "\n";
    return text;
}

// Names and arguments equal exactly (arguments are floats widened to double, so an
// expectation written as a float literal compares exactly).
inline bool sameCall(const RecordedCall& a, const RecordedCall& b) {
    return a.name == b.name && a.args == b.args && a.text == b.text;
}

inline ::testing::AssertionResult sameCalls(const std::vector<RecordedCall>& actual,
                                            const std::vector<RecordedCall>& expected) {
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i) same = sameCall(actual[i], expected[i]);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "recorded:\n"
                                         << describe(actual) << "expected:\n"
                                         << describe(expected);
}

// The recorded calls with the given name, in order.
inline std::vector<RecordedCall> callsNamed(const std::string& name) {
    std::vector<RecordedCall> result;
    for (const RecordedCall& call : callLog::calls())
        if (call.name == name) result.push_back(call);
    return result;
}

}  // namespace drawingTest
