// Frames per second of the capture tool's video export at one size, rendering and
// encoding apart, and both in turn as the tool runs them.
//
//   video_bench [--size WxH] [--fps N] [--frames N] [--reps R] [--threads N]
//
// Each repetition, in an order that turns with it:
//   render  N frames of the scene (OffscreenScene's drawFrame, read back after
//           each), the pixels copied aside as the tool hands them on;
//   encode  the N frames rendered last, with their sound, through the tool's own
//           parts (PictureEncoder: RGBA to YUV 4:2:0, H.264 at the tool's
//           defaults; SoundTrack: AAC on its thread; InterleavedWriter and
//           MediaFile: MP4 muxing with the index moved to the front) into a
//           temporary file that is removed;
//   export  N new frames rendered and encoded as the tool's one-process export
//           does (FramePipeline: the encoder works on a frame while the next is
//           drawn), with the same sound and file.
// The scene advances 1 / fps per frame, so the runs move through the animation.
// Prints "name value" lines (medians over the repetitions) for bench/report.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "FfmpegSupport.h"
#include "FramePipeline.h"
#include "InterleavedWriter.h"
#include "MediaFile.h"
#include "OffscreenScene.h"
#include "OutputFile.h"
#include "PictureEncoder.h"
#include "Resource.h"
#include "SoundTrack.h"
#include "Timer.h"

namespace {

using capture::EncodedPacket;
using capture::FramePipeline;
using capture::InterleavedWriter;
using capture::MediaFile;
using capture::ModuleAudio;
using capture::OffscreenScene;
using capture::PictureEncoder;
using capture::SoundTrack;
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
    const uint8_t* module;  // the music's bytes
    size_t moduleSize;
    VideoSettings settings;
    long frame = 0;  // the scene's next frame number
    std::vector<std::vector<uint8_t>> frames;
    std::string folder;

    void draw() {
        scene->clock().delta = frame == 0 ? 0.0f : static_cast<float>(1.0 / settings.fps);
        scene->drawFrame();
        ++frame;
    }

    double render(int count) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            draw();
            frames[static_cast<size_t>(i)] = scene->context().pixels();
        }
        return secondsSince(start);
    }

    // Writes a file of `count` frames with their sound as the tool's
    // one-process export does, the pictures from `pictures(picture, writer,
    // &error)`, which encodes them all and drains the encoder.
    template <typename Pictures>
    double exportFile(int count, Pictures pictures) {
        tools::OutputFile out(folder + "/bench.mp4");
        PictureEncoder picture;
        SoundTrack sound;
        MediaFile file;
        std::string error;
        const auto start = Clock::now();
        if (!out.open() || !picture.open(settings, &error) ||
            !sound.start(module, moduleSize, settings, 0, count, &error) ||
            !file.open(out.stream(), out.readBackPath(), settings.container, picture.parameters(),
                       settings.fps, sound.encoder().parameters(), sound.sampleRate(), &error)) {
            std::fprintf(stderr, "video_bench: %s%s\n", out.error().c_str(), error.c_str());
            std::exit(1);
        }
        InterleavedWriter writer(file, sound);
        if (!pictures(picture, writer, &error) || !writer.finish(&error) || !out.commit()) {
            std::fprintf(stderr, "video_bench: %s%s\n", error.c_str(), out.error().c_str());
            std::exit(1);
        }
        const double seconds = secondsSince(start);
        unlink((folder + "/bench.mp4").c_str());
        return seconds;
    }

    // The stored frames, encoded on this thread.
    double encode(int count) {
        return exportFile(count, [&](PictureEncoder& picture, InterleavedWriter& writer, std::string* error) {
            std::vector<EncodedPacket> packets;
            auto write = [&] {
                for (const EncodedPacket& packet : packets) {
                    if (!writer.writePicture(packet, error)) return false;
                }
                packets.clear();
                return true;
            };
            for (int i = 0; i < count; ++i) {
                if (!picture.encode(frames[static_cast<size_t>(i)].data(), &packets, error) || !write())
                    return false;
            }
            return picture.flush(&packets, error) && write();
        });
    }

    // New frames, drawn and encoded by the tool's pipeline.
    double renderAndEncode(int count) {
        return exportFile(count, [&](PictureEncoder& picture, InterleavedWriter& writer, std::string* error) {
            FramePipeline pipeline(*scene, picture, [&](const EncodedPacket& packet, std::string* why) {
                return writer.writePicture(packet, why);
            });
            frame += count;
            return pipeline.run(0, count, settings.fps, [](long) {}, error) == 0;
        });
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
    capture::ffmpeg::useToolLogLines();
    char pattern[] = "/tmp/video_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;

    Bench bench{&scene, module, static_cast<size_t>(size), {}, 0, {}, pattern};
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
                encode.push_back(bench.encode(count));
                break;
            default:
                both.push_back(bench.renderAndEncode(count));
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
