// The video mode: the intro's frames at a step of 1 / fps and its music, sample
// for sample, into one file through FFmpeg.
#include <cstdio>
#include <string>
#include <vector>

#include "Exports.h"
#include "OutputFile.h"
#include "ModuleAudio.h"
#include "OffscreenScene.h"
#include "ProgressLine.h"
#include "Resource.h"
#include "StopSignal.h"
#include "ToolMessages.h"
#include "Timer.h"
#include "VideoEncoder.h"

namespace {

constexpr int kMusicResource = 184;  // the intro's module, type "sound"

int stopped(const std::string& path, int signal) {
    std::fprintf(stderr, "capture: %s: stopped by signal %d, nothing written\n", path.c_str(), signal);
    return tools::stopExitStatus(signal);
}

// The failure's reason: a stop that cut the write short, then the output
// stream's own (a failed write) before the encoder's account of it.
int failed(const tools::OutputFile& out, const std::string& reason) {
    if (const int signal = tools::stopRequested()) return stopped(out.target(), signal);
    return tools::fail(tools::kExitFailed, "capture", out.target(),
                       out.error().empty() ? reason : out.error());
}

}  // namespace

int exportVideo(const CaptureOptions& options) {
    const std::string& path = options.video;
    OffscreenScene scene(options.width, options.height);
    if (!scene.ok()) {
        return tools::fail(tools::kExitFailed, "capture", "", scene.error());
    }
    int32_t moduleSize = 0;
    const uint8_t* module = getResource(&moduleSize, MAKEINTRESOURCE(kMusicResource), "sound");
    if (!module) {
        return tools::fail(tools::kExitFailed, "capture", "",
                           "the executable holds no music (resource " +
                               std::to_string(kMusicResource) + ")");
    }
    ModuleAudio music(module, static_cast<size_t>(moduleSize));
    if (!music.ok()) {
        return tools::fail(tools::kExitFailed, "capture", "", music.error());
    }

    // The output first: a folder that cannot be written fails before any rendering.
    tools::OutputFile out(path);
    std::string error;
    if (!out.open()) return failed(out, "");
    VideoSettings settings;
    settings.container = options.container;
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    settings.crf = options.crf;
    settings.threads = options.threads;
    settings.audioRate = ModuleAudio::kRate;
    VideoEncoder encoder;
    if (!encoder.open(out.stream(), out.temporaryPath(), settings, &error)) return failed(out, error);

    // Frames before the range still move the scene (the frame counter, the blobs,
    // the text); the music starts at the first frame's own sample.
    const float step = static_cast<float>(1.0 / options.fps);
    const long first = options.firstFrame;
    const long end = first + options.frameCount;
    if (first > 0 && !options.quiet) {
        std::fprintf(stderr, "capture: advancing the scene to frame %ld (%.3f s)\n", first,
                     static_cast<double>(first) / options.fps);
    }
    for (long n = 0; n < first; ++n) {
        if (const int signal = tools::stopRequested()) return stopped(path, signal);
        scene.clock().delta = n == 0 ? 0.0f : step;
        scene.skipFrame();
    }
    if (!music.skip(ModuleAudio::sampleOfFrame(first, options.fps))) {
        return failed(out, "the music cannot be rendered");
    }

    ProgressLine progress(options.frameCount, options.quiet);
    std::vector<int16_t> samples;
    for (long n = first; n < end; ++n) {
        scene.clock().delta = n == 0 ? 0.0f : step;
        scene.drawFrame();
        if (!encoder.addFrame(scene.context().pixels().data(), &error)) return failed(out, error);
        const int64_t span = ModuleAudio::sampleOfFrame(n + 1, options.fps) -
                             ModuleAudio::sampleOfFrame(n, options.fps);
        if (!music.render(span, &samples)) return failed(out, "the music cannot be rendered");
        if (!encoder.addAudio(samples.data(), static_cast<int>(span), &error)) return failed(out, error);
        progress.update(n + 1 - first);
        if (const int signal = tools::stopRequested()) {
            progress.finish();
            return stopped(path, signal);
        }
    }
    progress.finish();
    if (!encoder.finish(&error)) return failed(out, error);
    if (const int signal = tools::stopRequested()) return stopped(path, signal);
    if (!out.commit()) return failed(out, "");
    std::printf("capture: %ld frames of %dx%d at %d fps (%.3f s from %.3f s) with sound written to %s\n",
                options.frameCount, options.width, options.height, options.fps,
                static_cast<double>(options.frameCount) / options.fps,
                static_cast<double>(first) / options.fps, path.c_str());
    return tools::kExitDone;
}
