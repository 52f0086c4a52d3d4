// The process-wide diagnostic sink, warnings with their source position, and assertions.
//
// One Log is current at a time (the most recently constructed one). It writes only
// when it was given a path; without one every message is dropped. Messages carry
// their own line ends. The current-instance pointer does not own the Log: whoever
// created it deletes it.
#pragma once

#include <cstdarg>
#include <cstdio>

class Log {
public:
    explicit Log(const char* path);
    virtual ~Log();

    // Writes the formatted text and flushes it at once, when a file is open.
    void print(const char* format, va_list args);

    static Log* instance();

private:
    FILE* logFile;
    bool enabled;
};

// printf-style; passes the message to the current Log, or drops it when there is none.
void logMessage(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Reports "*** QOV ASSERTION ***" with the failed expression, file and line, then aborts.
[[noreturn]] void assertFailed(const char* expression, const char* file, int line);

// A warning with the position of the code that raises it.
#define LOG_WARNING(text) logMessage("WARN: %s/%d: %s\n", __FILE__, __LINE__, (text))

// Checks a pointer or handle the code cannot do without; the expression text is reported.
#define QOV_ASSERT(expression) \
    ((expression) ? (void)0 : assertFailed(#expression, __FILE__, __LINE__))
