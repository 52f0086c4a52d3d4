#include "Log.h"

#include <cstdlib>

namespace {
Log* currentLog = nullptr;
}

Log::Log(const char* path) : logFile(nullptr), enabled(false) {
    currentLog = this;
    if (path) {
        logFile = std::fopen(path, "w+");
        // Enabled even when the open failed: such a Log writes nothing and says nothing.
        enabled = true;
    }
}

Log::~Log() {
    if (logFile) {
        std::fflush(logFile);
        std::fclose(logFile);
    }
    // Cleared unconditionally, even when another Log has become current since.
    currentLog = nullptr;
}

void Log::print(const char* format, va_list args) {
    if (logFile && enabled) {
        std::vfprintf(logFile, format, args);
        std::fflush(logFile);
    }
}

Log* Log::instance() { return currentLog; }

void logMessage(const char* format, ...) {
    Log* log = Log::instance();
    if (!log) return;
    va_list args;
    va_start(args, format);
    log->print(format, args);
    va_end(args);
}

void assertFailed(const char* expression, const char* file, int line) {
    logMessage("*** QOV ASSERTION ***\nexpression: %s\nfile: %s\nline: %d\n", expression, file, line);
    std::abort();
}
