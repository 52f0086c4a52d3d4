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
// The memory the export may have: what the system has available, within this
// process's address-space and data limits; -1 when nothing says.
int64_t availableMemory();

// Chooses the ranges and threads for `options`: the number of jobs asked for, or
// a quarter of the processors when none is (fewer for a short video: a range
// chosen here holds two key-frame intervals at least, one asked for holds one),
// each range starting on a key frame;
// while the estimate exceeds kMemoryBudget or the memory available, the
// encoder's threads and look-ahead are lowered first, then the jobs, where the
// user left them open. False, with *error, when even the smallest choice needs
// more memory than the machine has available.
bool planExport(const CaptureOptions& options, ExportPlan* plan, std::string* error);

// The memory the choices made for the user stay within, in bytes: 1.5 GB, which
// a 3840 x 2160 export fits in with 3 encoder threads.
constexpr int64_t kMemoryBudget = 1500000000;
