// How a video export uses the machine: how many ranges are made at once (each in
// a worker process with its own renderer and encoder), how the processors are
// shared between them, and what memory that needs, estimated before anything is
// allocated so that a size the machine cannot hold is refused up front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "VideoSettings.h"

namespace capture {

// Frames first .. end - 1, global frame numbers.
struct FrameRange {
    long first = 0;
    long end = 0;
};

struct ExportPlan {
    VideoSettings settings;          // each range's encoder, and the sound's
    std::vector<FrameRange> ranges;  // in order; one alone: no worker processes
    int rendererThreads = 0;         // llvmpipe's threads in each worker, 0 for its own choice
    int64_t memoryBytes = 0;         // the estimated peak of the whole export
};

// What the whole export is estimated to need at its peak, in bytes, summed over
// its processes: the renderer's and the encoder's buffers, which grow with the
// picture, the encoder's look-ahead and its threads (a model fitted to this
// tool's measured peaks, within a few per cent of them). threads 0: the encoder's own choice
// (1.5 per processor); lookahead -1: the preset's.
int64_t exportMemory(int width, int height, int jobs, int threads, int lookahead, int processors);

// The processors this process may run on (its affinity mask, as taskset sets it).
int availableProcessors();
// The memory the system has available now (MemAvailable); -1 when nothing says.
int64_t availableMemory();
// The lower of this process's address-space and data limits (ulimit -v, -d),
// which each worker inherits; -1 for none.
int64_t addressSpaceLimit();

// What a plan reads of the machine, in one value so that a test can plan for a
// machine other than its own (one short of memory, one under ulimit -v).
struct ExportMachine {
    int processors = 1;              // availableProcessors()
    int64_t availableMemory = -1;    // availableMemory()
    int64_t addressSpaceLimit = -1;  // addressSpaceLimit()
};
// This machine, now.
ExportMachine thisMachine();

// Chooses the ranges and threads for `options`: the number of jobs asked for,
// or one per processor, as many as the memory bound holds, when none is (fewer
// for a short video: a range chosen here holds two key-frame intervals at
// least, one asked for holds one), each range starting on a key frame; while
// the estimate exceeds the bound (kMemoryBudget, and half the memory
// available), the encoder's threads and look-ahead are lowered first, then the
// jobs, where the user left them open. False, with *error, when even the
// smallest choice needs more memory than the machine has available, or more
// address space for a process than ulimit -v or -d leaves it.
bool planExport(const CaptureOptions& options, ExportPlan* plan, std::string* error);
// The same for `machine`.
bool planExport(const CaptureOptions& options, const ExportMachine& machine, ExportPlan* plan,
                std::string* error);

// The plan in one line for the user: "3 jobs at once (5 encoder threads each,
// 40 frames of look-ahead), about 1.6 GB of memory".
std::string describePlan(const ExportPlan& plan);

// The memory the choices made for the user stay within, in bytes: 4 GB, which
// holds 7 jobs at 1920 x 1080 (a job for each of 6 processors is 1.4 times as
// fast as one job; beyond 8 the gain measured was none) or 2 at 3840 x 2160.
constexpr int64_t kMemoryBudget = 4000000000;

// The help's paragraph on memory, from the same estimate as the plan, for this
// machine: the default export's plan, and one job at a few sizes.
std::string memoryHelp();

}  // namespace capture
