// The video mode: the intro's frames at a step of 1 / fps and its music, sample
// for sample, into one file through FFmpeg. One range in this process (the
// renderer, the encoder and the sound each on a thread of their own), or several
// ranges in worker processes joined into one picture stream (ParallelExport).
#include <cstdio>
#include <string>
#include <vector>

#include "ExportPlan.h"
#include "Exports.h"
#include "FfmpegSupport.h"
#include "FramePipeline.h"
#include "InterleavedWriter.h"
#include "MediaFile.h"
#include "OffscreenScene.h"
#include "OutputFile.h"
#include "ParallelExport.h"
#include "PictureEncoder.h"
#include "ProgressLine.h"
#include "Resource.h"
#include "SoundTrack.h"
#include "StopSignal.h"
#include "ToolMessages.h"

namespace capture {

int reportVideoStopped(const std::string& path, int signal) {
    std::fprintf(stderr, "capture: %s: %s, nothing written\n", path.c_str(), tools::stopReason(signal).c_str());
    return tools::stopExitStatus(signal);
}

namespace {

constexpr int kMusicResource = 184;  // the intro's module, type "sound"

// The failure's reason: a stop that cut the write short, then the output
// stream's own (a failed write) before the encoder's account of it.
int failed(const tools::OutputFile& out, const std::string& reason) {
    if (const int signal = tools::stopRequested()) return reportVideoStopped(out.target(), signal);
    return tools::fail(tools::kExitFailed, "capture", out.target(),
                       out.error().empty() ? reason : out.error());
}

// The whole range in this process.
int exportInOneProcess(const CaptureOptions& options, const ExportPlan& plan, tools::OutputFile& out,
                       SoundTrack& sound) {
    OffscreenScene scene(options.width, options.height);
    if (!scene.ok()) return tools::fail(tools::kExitFailed, "capture", "", scene.error());
    PictureEncoder picture;
    MediaFile file;
    std::string error;
    if (!picture.open(plan.settings, &error) ||
        !file.open(out.stream(), out.readBackPath(), options.container, picture.parameters(),
                   options.fps, sound.encoder().parameters(), sound.sampleRate(), &error)) {
        return failed(out, error);
    }
    InterleavedWriter writer(file, sound);
    FramePipeline pipeline(scene, picture, [&](const EncodedPacket& packet, std::string* why) {
        return writer.writePicture(packet, why);
    });
    const long first = options.firstFrame;
    if (first > 0 && !options.quiet) {
        std::fprintf(stderr, "capture: advancing the scene to frame %ld (%.3f s)\n", first,
                     static_cast<double>(first) / options.fps);
    }
    ProgressLine progress(options.frameCount, options.quiet);
    const int result = pipeline.run(first, first + options.frameCount, options.fps,
                                    [&](long done) { progress.update(done); }, &error);
    progress.finish();
    if (result > 0) return reportVideoStopped(out.target(), result);
    if (result < 0 || !writer.finish(&error)) return failed(out, error);
    return tools::kExitDone;
}

}  // namespace

int exportVideo(const CaptureOptions& options) {
    const std::string& path = options.video;
    ExportPlan plan;
    std::string error;
    if (!planExport(options, &plan, &error)) return tools::fail(tools::kExitFailed, "capture", "", error);
    int32_t moduleSize = 0;
    const uint8_t* module = getResource(&moduleSize, MAKEINTRESOURCE(kMusicResource), "sound");
    if (!module) {
        return tools::fail(tools::kExitFailed, "capture", "",
                           "the executable holds no music (resource " +
                               std::to_string(kMusicResource) + ")");
    }

    if (!options.quiet) {
        std::fprintf(stderr, "capture: %s\n", describePlan(plan).c_str());
    }

    // The output first: a folder that cannot be written fails before any rendering.
    tools::OutputFile out(path);
    if (!out.open()) return failed(out, "");
    ffmpeg::useToolLogLines();

    // One sound track for the whole length, however the pictures are made.
    SoundTrack sound;
    auto startSound = [&] {
        return sound.start(module, static_cast<size_t>(moduleSize), plan.settings, options.firstFrame,
                           options.firstFrame + options.frameCount, &error);
    };
    int status;
    if (plan.ranges.size() > 1) {
        // The workers start before this process runs any thread of its own.
        ParallelExport parallel(options, plan);
        if (!parallel.start(&error) || !startSound()) return failed(out, error);
        status = parallel.finish(out, sound);
    } else {
        if (!startSound()) return failed(out, error);
        status = exportInOneProcess(options, plan, out, sound);
    }
    if (status != tools::kExitDone) return status;
    if (const int signal = tools::stopRequested()) return reportVideoStopped(path, signal);
    if (!out.commit()) return failed(out, "");
    std::printf("capture: %ld frames of %dx%d at %d fps (%.3f s from %.3f s) with sound written to %s\n",
                options.frameCount, options.width, options.height, options.fps,
                static_cast<double>(options.frameCount) / options.fps,
                static_cast<double>(options.firstFrame) / options.fps, path.c_str());
    return tools::kExitDone;
}

}  // namespace capture
