// The progress of a long export on standard error: frames done of the total,
// frames per second and the time left. On a terminal one line rewritten in place
// (at most ten times a second); otherwise a plain line every ten seconds.
#pragma once

#include <chrono>
#include <string>

namespace capture {

class ProgressLine {
public:
    // total: frames to make; quiet: show nothing at all.
    ProgressLine(long total, bool quiet);
    // `done` frames are made (a count shown already is not shown again).
    void update(long done);
    // Ends the line (on a terminal) after the last update.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    std::string text(long done) const;

    long total_;
    bool quiet_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    bool shown_ = false;
    long lastDone_ = -1;  // the count last shown
};

}  // namespace capture
