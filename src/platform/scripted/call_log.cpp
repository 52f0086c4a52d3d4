/*
 * Keeps one process-wide list of calls in a function-local static, built on first use, and appends
 * to it in call order without locking until clear() empties it.
 */
#include "scripted/call_log.h"

namespace {
std::vector<RecordedCall>& storage() {
    static std::vector<RecordedCall> recorded;
    return recorded;
}
}  // namespace

namespace callLog {
void record(RecordedCall call) { storage().push_back(std::move(call)); }
const std::vector<RecordedCall>& calls() { return storage(); }
void clear() { storage().clear(); }
std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const RecordedCall& call : storage()) result.push_back(call.name);
    return result;
}
}  // namespace callLog
