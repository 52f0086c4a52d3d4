// Frames per second of the capture tool's video export at one size, rendering and
// encoding apart, and both in turn as the tool runs them.
//
//   video_bench [--size WxH] [--fps N] [--frames N] [--reps R] [--threads N]
//
// Each repetition, in an order that turns with it:
//   render  N frames of the scene (OffscreenScene's drawFrame, read back after
//           each), the pixels copied aside as the tool hands them on;
//   encode  the N frames rendered last, with their sound, through VideoEncoder
//           (RGBA to YUV 4:2:0, H.264 at the tool's defaults, AAC, MP4 muxing with
//           the index moved to the front) into a temporary file that is removed;
//   export  N new frames rendered and encoded frame by frame, as the tool does.
// The scene advances 1 / fps per frame, so the runs move through the animation.
// Prints "name value" lines (medians over the repetitions) for bench/report.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "ModuleAudio.h"
#include "OffscreenScene.h"
#include "OutputFile.h"
#include "Resource.h"
#include "Timer.h"
#include "VideoEncoder.h"

namespace {

using capture::ModuleAudio;
using capture::OffscreenScene;
using capture::VideoEncoder;
using capture::VideoSettings;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Bench {
    OffscreenScene* scene;
    ModuleAudio* music;
    VideoSettings settings;
    long frame = 0;  // the scene's next frame number
    std::vector<std::vector<uint8_t>> frames;
    std::string folder;

    void draw() {
        scene->clock().delta = frame == 0 ? 0.0f : static_cast<float>(1.0 / settings.fps);
        scene->drawFrame();
        ++frame;
    }

    std::vector<int16_t> sound(long index) {
        std::vector<int16_t> samples;
        music->render(ModuleAudio::sampleOfFrame(index + 1, settings.fps) -
                          ModuleAudio::sampleOfFrame(index, settings.fps),
                      &samples);
        return samples;
    }

    double render(int count) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            draw();
            frames[static_cast<size_t>(i)] = scene->context().pixels();
        }
        return secondsSince(start);
    }

    // Encodes `count` frames, each from `source` (the stored ones, or newly drawn).
    template <typename Source>
    double encode(int count, Source source) {
        tools::OutputFile out(folder + "/bench.mp4");
        VideoEncoder encoder;
        std::string error;
        const auto start = Clock::now();
        if (!out.open() || !encoder.open(out.stream(), out.temporaryPath(), settings, &error)) {
            std::fprintf(stderr, "video_bench: %s%s\n", out.error().c_str(), error.c_str());
            std::exit(1);
        }
        for (int i = 0; i < count; ++i) {
            const std::vector<int16_t> samples = sound(i);
            if (!encoder.addFrame(source(i), &error) ||
                !encoder.addAudio(samples.data(), static_cast<int>(samples.size() / 2), &error)) {
                std::fprintf(stderr, "video_bench: %s\n", error.c_str());
                std::exit(1);
            }
        }
        if (!encoder.finish(&error) || !out.commit()) {
            std::fprintf(stderr, "video_bench: %s%s\n", error.c_str(), out.error().c_str());
            std::exit(1);
        }
        const double seconds = secondsSince(start);
        unlink((folder + "/bench.mp4").c_str());
        return seconds;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 480, fps = 60, count = 60, reps = 5, threads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--size") {
            if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) return 2;
        } else if (name == "--fps") {
            fps = std::atoi(argv[i + 1]);
        } else if (name == "--frames") {
            count = std::atoi(argv[i + 1]);
        } else if (name == "--reps") {
            reps = std::atoi(argv[i + 1]);
        } else if (name == "--threads") {
            threads = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: video_bench [--size WxH] [--fps N] [--frames N] [--reps R] [--threads N]\n");
            return 2;
        }
    }
    OffscreenScene scene(width, height);
    int32_t size = 0;
    const uint8_t* module = getResource(&size, MAKEINTRESOURCE(184), "sound");
    if (!scene.ok() || !module) {
        std::fprintf(stderr, "video_bench: %s\n", scene.ok() ? "no music" : scene.error().c_str());
        return 1;
    }
    ModuleAudio music(module, static_cast<size_t>(size));
    char pattern[] = "/tmp/video_bench_XXXXXX";
    if (!music.ok() || !mkdtemp(pattern)) return 1;

    Bench bench{&scene, &music, {}, 0, {}, pattern};
    bench.settings.width = width;
    bench.settings.height = height;
    bench.settings.fps = fps;
    bench.settings.threads = threads;
    bench.frames.resize(static_cast<size_t>(count));
    bench.render(count);  // warm-up, and frames for the first encode run

    std::vector<double> render, encode, both;
    for (int rep = 0; rep < reps; ++rep) {
        for (int turn = 0; turn < 3; ++turn) {
            switch ((rep + turn) % 3) {
            case 0:
                render.push_back(bench.render(count));
                break;
            case 1:
                encode.push_back(bench.encode(count, [&](int i) {
                    return bench.frames[static_cast<size_t>(i)].data();
                }));
                break;
            default:
                both.push_back(bench.encode(count, [&](int) {
                    bench.draw();
                    return bench.scene->context().pixels().data();
                }));
            }
        }
    }
    rmdir(pattern);
    std::printf("size %dx%d\nfps %d\nframes_per_run %d\nreps %d\n", width, height, fps, count, reps);
    std::printf("renderer %s\n", scene.context().renderer().c_str());
    std::printf("render_fps %.1f\nencode_fps %.1f\nexport_fps %.1f\n", count / median(render),
                count / median(encode), count / median(both));
    return 0;
}
