/*
 * Prints throttled progress to standard error: update() drops calls that come too soon after the
 * last line shown, and text() derives the time left from the average rate since construction.
 */
#include "ProgressLine.h"

#include <cstdio>

#include <unistd.h>

namespace capture {

ProgressLine::ProgressLine(long total, bool quiet)
    : total_(total), quiet_(quiet), terminal_(isatty(STDERR_FILENO) != 0), start_(Clock::now()),
      lastShown_(start_) {}

std::string ProgressLine::text(long done) const {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const double fps = seconds > 0 ? done / seconds : 0.0;
    char line[160];
    if (fps > 0) {
        // Adding 0.5 rounds to the nearest second: 50 of 200 frames in 20 seconds is 2.5 fps, so
        // the 150 left take 60 seconds, shown as 1:00.
        const long left = static_cast<long>((total_ - done) / fps + 0.5);
        std::snprintf(line, sizeof line, "capture: frame %ld of %ld (%d%%), %.1f fps, %ld:%02ld left",
                      done, total_, static_cast<int>(100 * done / total_), fps, left / 60, left % 60);
    } else {
        std::snprintf(line, sizeof line, "capture: frame %ld of %ld", done, total_);
    }
    return line;
}

void ProgressLine::update(long done) {
    if (quiet_ || done == lastDone_) return;
    const auto now = Clock::now();
    const auto interval = terminal_ ? std::chrono::milliseconds(100) : std::chrono::milliseconds(10000);
    // The final count passes whatever the interval, so the last line shown is the complete one.
    if (done < total_ && now - lastShown_ < interval) return;
    lastShown_ = now;
    lastDone_ = done;
    shown_ = true;
    if (terminal_) {
        // Spaces after the text: a shorter line must cover a longer one.
        std::fprintf(stderr, "\r%-72s", text(done).c_str());
    } else {
        std::fprintf(stderr, "%s\n", text(done).c_str());
    }
    std::fflush(stderr);
}

void ProgressLine::finish() {
    if (!quiet_ && terminal_ && shown_) std::fputc('\n', stderr);
}

}  // namespace capture
