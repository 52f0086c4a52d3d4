/*
 * Splits a video among forked worker processes and joins their packets in range order. start()
 * creates the shared progress counters and one packet file per range before it forks, so that the
 * workers inherit both; runWorker() encodes one range into its file and reports through its exit
 * status. finish() polls those statuses, copies a completed range into the output once the ranges
 * before it are in, and ends the remaining workers on a failure or a stop request.
 */
#include "ParallelExport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Exports.h"
#include "FramePipeline.h"
#include "InterleavedWriter.h"
#include "MediaFile.h"
#include "OffscreenScene.h"
#include "OutputFile.h"
#include "PictureEncoder.h"
#include "ProgressLine.h"
#include "SegmentFile.h"
#include "SoundTrack.h"
#include "StopSignal.h"
#include "ToolMessages.h"

namespace capture {

namespace {

constexpr int kWorkerFailed = 1;

// An unnamed file for a range's packets: in `folder` (beside the target, on its
// file system rather than in memory), else in the temporary folder. Either way
// it has no name from the start, or loses it at once.
int unnamedFile(const std::string& folder) {
    const char* temporary = std::getenv("TMPDIR");
    for (const std::string& place : {folder, std::string(temporary && *temporary ? temporary : "/tmp")}) {
        // O_TMPFILE fails on file systems without support for it; a named file in the same folder
        // is then tried before the next place.
        int descriptor = ::open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor >= 0) return descriptor;
        std::string pattern = place + "/.capture-range-XXXXXX";
        descriptor = mkostemp(&pattern[0], O_CLOEXEC);
        if (descriptor >= 0) {
            // mkostemp has put the real name into pattern. The file itself lives on until its last
            // descriptor is closed, here and in the worker.
            unlink(pattern.c_str());
            return descriptor;
        }
    }
    return -1;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Folds a wait status into a non-negative number, since -1 in Worker::status means not yet reaped:
// exit 0 gives 0, death by SIGTERM (15) gives 143.
int statusOf(int wait) {
    if (WIFEXITED(wait)) return WEXITSTATUS(wait);
    if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
    return kWorkerFailed;
}

}  // namespace

ParallelExport::ParallelExport(const CaptureOptions& options, const ExportPlan& plan)
    : options_(options), plan_(plan) {}

ParallelExport::~ParallelExport() {
    // Also cleans up after a start() that failed midway: workers already forked are ended, and
    // those without a process still have pid -1 and are passed over.
    endWorkers(SIGTERM);
    reap(true);
    for (Worker& worker : workers_) {
        if (worker.segment >= 0) ::close(worker.segment);
    }
    if (progress_) munmap(progress_, sizeof(std::atomic<long>) * plan_.ranges.size());
}

bool ParallelExport::start(std::string* error) {
    const size_t count = plan_.ranges.size();
    // A shared mapping stays common to parent and children after fork(); ordinary memory would
    // become a private copy, and the parent would see no progress.
    void* shared = mmap(nullptr, sizeof(std::atomic<long>) * count, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        *error = std::string("no shared memory for the progress: ") + std::strerror(errno);
        return false;
    }
    progress_ = static_cast<std::atomic<long>*>(shared);
    for (size_t i = 0; i < count; ++i) new (&progress_[i]) std::atomic<long>(0);

    workers_.resize(count);
    const std::string folder = folderOf(options_.video);
    for (Worker& worker : workers_) {
        // Opened before the fork so that parent and worker hold the same file; O_CLOEXEC closes it
        // on exec, not on fork.
        worker.segment = unnamedFile(folder);
        if (worker.segment < 0) {
            *error = "no room for the ranges' packets in " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    // Whatever is buffered would otherwise be written once more by each worker.
    std::fflush(nullptr);
    for (size_t i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid < 0) {
            *error = std::string("no process for a range: ") + std::strerror(errno);
            return false;
        }
        if (pid == 0) {
            const int status = runWorker(i);
            std::fflush(stderr);
            // No destructors or exit handlers of the parent's objects (the
            // output's temporary file is the parent's to remove or keep).
            _exit(status);
        }
        workers_[i].pid = pid;
    }
    return true;
}

int ParallelExport::runWorker(size_t index) {
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after prctl(). If it died between the two
    // getppid() calls, this process has a new parent by now and must end itself.
    if (getppid() != parent) return kWorkerFailed;
    if (plan_.rendererThreads > 0) {
        // Set before the scene creates its GL context, because Mesa's software renderer reads the
        // variable when it starts up. The parent's environment does not change.
        setenv("LP_NUM_THREADS", std::to_string(plan_.rendererThreads).c_str(), 1);
    }
    const FrameRange range = plan_.ranges[index];
    OffscreenScene scene(options_.width, options_.height);
    if (!scene.ok()) return tools::fail(kWorkerFailed, "capture", "", scene.error());
    PictureEncoder picture;
    SegmentWriter segment(workers_[index].segment);
    std::string error;
    if (!picture.open(plan_.settings, &error) || !segment.begin(picture.parameters(), &error)) {
        return tools::fail(kWorkerFailed, "capture", "", error);
    }
    FramePipeline pipeline(scene, picture, [&](const EncodedPacket& packet, std::string* why) {
        return segment.add(packet, why);
    });
    const int result = pipeline.run(range.first, range.end, options_.fps,
                                    [&](long done) { progress_[index].store(done); }, &error);
    // A positive result is the number of the stop signal, a negative one a failure described in
    // error; end() runs only for a complete range.
    if (result > 0) return tools::stopExitStatus(result);
    if (result < 0 || !segment.end(&error)) return tools::fail(kWorkerFailed, "capture", "", error);
    return tools::kExitDone;
}

void ParallelExport::endWorkers(int signal) {
    for (const Worker& worker : workers_) {
        // The pid must be positive, as kill() with -1 signals every process it can reach. A reaped
        // worker is left out because its pid may already belong to another process.
        if (worker.pid > 0 && worker.status < 0) kill(worker.pid, signal);
    }
}

void ParallelExport::reap(bool block) {
    for (Worker& worker : workers_) {
        if (worker.pid <= 0 || worker.status >= 0) continue;
        int wait = 0;
        pid_t got;
        do {
            got = waitpid(worker.pid, &wait, block ? 0 : WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got == worker.pid) worker.status = statusOf(wait);
        // Marked as failed, or finish() would wait for this worker forever.
        if (got < 0) worker.status = kWorkerFailed;
    }
}

long ParallelExport::framesDone() const {
    long done = 0;
    for (size_t i = 0; i < workers_.size(); ++i) done += progress_[i].load();
    return done;
}

int ParallelExport::finish(tools::OutputFile& out, SoundTrack& sound) {
    ProgressLine progress(options_.frameCount, options_.quiet);
    MediaFile file;
    std::unique_ptr<InterleavedWriter> writer;
    std::unique_ptr<SegmentReader> first;  // the first range's stream, which the others must equal
    // Lower than any real time, since a codec that reorders pictures may start with a negative
    // dts.
    int64_t lastDts = INT64_MIN;
    std::string error;
    size_t joined = 0;
    auto fail = [&](const std::string& reason) {
        progress.finish();
        endWorkers(SIGTERM);
        reap(true);
        return tools::fail(tools::kExitFailed, "capture", out.target(),
                           out.error().empty() ? reason : out.error());
    };
    while (joined < workers_.size()) {
        if (const int signal = tools::stopRequested()) {
            progress.finish();
            endWorkers(signal);
            reap(true);
            return reportVideoStopped(out.target(), signal);
        }
        reap(false);
        // A Ctrl+C may end the workers after the check at the top of the loop; the next round then
        // reports the stop instead of a failure here.
        for (const Worker& worker : workers_) {
            // A worker that ends without a stop request was not asked to end.
            if (worker.status > 0 && !tools::stopRequested()) return fail("a range could not be made");
        }
        // Halts at the first range not yet done, even if later ones are, because the packets must
        // enter the stream in order.
        for (; joined < workers_.size() && workers_[joined].status == 0; ++joined) {
            auto reader = std::make_unique<SegmentReader>(workers_[joined].segment);
            if (!reader->begin(&error)) return fail(error);
            if (!first) {
                if (!file.open(out.stream(), out.readBackPath(), options_.container,
                               reader->parameters(), options_.fps, sound.encoder().parameters(),
                               sound.sampleRate(), &error)) {
                    return fail(error);
                }
                writer = std::make_unique<InterleavedWriter>(file, sound);
            } else if (!sameStream(first->parameters(), reader->parameters())) {
                return fail("the ranges were encoded differently and cannot be joined");
            }
            // The range's times count from its own first frame.
            const int64_t offset = plan_.ranges[joined].first - options_.firstFrame;
            EncodedPacket packet;
            for (bool done = false;;) {
                if (!reader->next(&packet, &done, &error)) return fail(error);
                if (done) break;
                packet.pts += offset;
                packet.dts += offset;
                // The muxer needs rising dts within a stream; this catches ranges that overlap at
                // a seam.
                if (packet.dts <= lastDts) return fail("the ranges' times do not continue each other");
                lastDts = packet.dts;
                if (!writer->writePicture(packet, &error)) return fail(error);
            }
            if (!first) first = std::move(reader);
            ::close(workers_[joined].segment);
            // Keeps the destructor from closing a descriptor number that may be in use again by
            // then.
            workers_[joined].segment = -1;
        }
        progress.update(framesDone());
        if (joined < workers_.size()) {
            const timespec pause{0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    progress.update(options_.frameCount);
    progress.finish();
    if (!writer->finish(&error)) return fail(error);
    return tools::kExitDone;
}

}  // namespace capture
