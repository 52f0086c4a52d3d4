// A video made in several ranges at once: one worker process per range (forked
// before this process starts any thread), each playing the scene through from
// frame 0 as a whole export does, so that every frame is the same, and encoding
// its own range from a key frame on. This process meanwhile encodes the sound for
// the whole length, shows one progress line, and joins the ranges' packets into
// one picture stream without re-encoding: each range's times continue the last.
//
// The ranges' packets pass through unnamed files in the target's folder, so
// nothing is left behind when a process is killed. A stop request (Ctrl+C, which
// the terminal sends to every process, or a SIGTERM to this one, passed on) ends
// the workers; a worker that fails ends the others. Workers end with this
// process (PR_SET_PDEATHSIG).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <sys/types.h>

#include "CaptureOptions.h"
#include "ExportPlan.h"

namespace tools {
class OutputFile;
}

namespace capture {

class SoundTrack;

class ParallelExport {
public:
    ParallelExport(const CaptureOptions& options, const ExportPlan& plan);
    // Ends and reaps any worker still running.
    ~ParallelExport();
    ParallelExport(const ParallelExport&) = delete;
    ParallelExport& operator=(const ParallelExport&) = delete;

    // Creates the ranges' files and starts the workers. False, with *error.
    bool start(std::string* error);
    // Waits for the workers, joins their ranges with the sound into `out` (still
    // to be committed) and returns the exit status: done, failed (with its
    // message), or 128 + the signal after a stop request.
    int finish(tools::OutputFile& out, SoundTrack& sound);

private:
    struct Worker {
        pid_t pid = -1;
        int segment = -1;  // the unnamed file of its packets
        int status = -1;   // its exit status once reaped
    };

    int runWorker(size_t index);
    void endWorkers(int signal);
    void reap(bool block);
    long framesDone() const;

    const CaptureOptions& options_;
    const ExportPlan& plan_;
    std::vector<Worker> workers_;
    std::atomic<long>* progress_ = nullptr;  // frames done per worker, shared with them
};

}  // namespace capture
