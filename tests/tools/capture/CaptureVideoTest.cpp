// The capture tool's video mode, checked with FFmpeg's own programs: the streams
// of the file, a frame against the PNG capture of the same moment, the sound
// against libxmp's own render of the module, the start of the sound against frame
// 0, refusals before anything is rendered, and a stop by signal.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CaptureTool.h"

namespace {

using namespace captureTest;

constexpr int kRate = 44100;

// libxmp's own render of the module file the intro embeds: 16-bit stereo at
// 44100 Hz, the player started as the intro starts it, `frames` sample frames
// from sample frame `from` on.
std::vector<int16_t> referenceMusic(int64_t from, int64_t frames) {
    std::vector<int16_t> samples(static_cast<size_t>(from + frames) * 2);
    xmp_context context = xmp_create_context();
    if (xmp_load_module(context, const_cast<char*>(MODULE_PATH)) != 0) {
        xmp_free_context(context);
        return {};
    }
    xmp_start_player(context, kRate, 0);
    xmp_play_buffer(context, samples.data(), static_cast<int>(samples.size() * 2), 0);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    samples.erase(samples.begin(), samples.begin() + from * 2);
    return samples;
}

// The file's sound as FFmpeg decodes it, 16-bit stereo at 44100 Hz.
std::vector<int16_t> decodedMusic(const std::string& path) {
    const std::string bytes = shellOutput(std::string(FFMPEG_PATH) + " -v error -i '" + path +
                                          "' -map 0:a -f s16le -ac 2 -ar 44100 -");
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

// Frame `n` of the file as 8-bit RGB, top row first, converted back from the
// file's BT.709 limited-range YUV.
std::vector<unsigned char> decodedFrame(const std::string& path, int n) {
    const std::string bytes = shellOutput(
        std::string(FFMPEG_PATH) + " -v error -i '" + path + "' -vf 'select=eq(n\\," +
        std::to_string(n) +
        "),scale=in_color_matrix=bt709:in_range=tv:out_range=pc:flags=bicubic+accurate_rnd+full_chroma_int'"
        " -frames:v 1 -pix_fmt rgb24 -f rawvideo -");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// ffprobe's compact output ("key=value|key=value" lines) as one map per line.
std::vector<std::map<std::string, std::string>> compactRecords(const std::string& text) {
    std::vector<std::map<std::string, std::string>> records;
    size_t line = 0;
    while (line < text.size()) {
        const size_t end = text.find('\n', line);
        const std::string fields = text.substr(line, end - line);
        std::map<std::string, std::string> record;
        size_t field = 0;
        while (field < fields.size()) {
            const size_t bar = fields.find('|', field);
            const std::string pair = fields.substr(field, bar - field);
            const size_t equals = pair.find('=');
            if (equals != std::string::npos) record[pair.substr(0, equals)] = pair.substr(equals + 1);
            if (bar == std::string::npos) break;
            field = bar + 1;
        }
        if (!record.empty()) records.push_back(record);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return records;
}

// Each stream's fields as ffprobe reports them, after counting the frames.
std::vector<std::map<std::string, std::string>> probeStreams(const std::string& path) {
    return compactRecords(shellOutput(std::string(FFPROBE_PATH) +
        " -v error -count_frames -show_entries stream=codec_type,codec_name,nb_read_frames,duration"
        " -of compact=p=0 '" + path + "'"));
}

// Each picture's fields as ffprobe reports them, in order.
std::vector<std::map<std::string, std::string>> probeFrames(const std::string& path) {
    return compactRecords(shellOutput(std::string(FFPROBE_PATH) +
        " -v error -select_streams v -show_entries frame=key_frame,best_effort_timestamp_time"
        " -of compact=p=0 '" + path + "'"));
}

double rms(const std::vector<int16_t>& samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

// The mono mix of interleaved stereo, summed over blocks of `block` sample frames.
std::vector<double> monoBlocks(const std::vector<int16_t>& stereo, int block) {
    std::vector<double> result(stereo.size() / 2 / static_cast<size_t>(block));
    for (size_t i = 0; i < result.size() * block; ++i) {
        result[i / block] += double(stereo[2 * i]) + stereo[2 * i + 1];
    }
    return result;
}

// The lag within +-maxLag (sample frames) at which `video` best matches
// `reference` over `window` frames: video[i] ~ reference[i + lag]. Normalised
// cross-correlation, searched on sums of 8 frames first, then frame by frame
// around the best coarse lag. `video` must hold maxLag + window frames and
// `reference` 2 * maxLag + window.
int bestLag(const std::vector<int16_t>& video, const std::vector<int16_t>& reference, int maxLag,
            int window) {
    auto search = [](const std::vector<double>& v, const std::vector<double>& r, int offset, int low,
                     int high, int length) {
        int best = low;
        double bestScore = -1e300;
        for (int lag = low; lag <= high; ++lag) {
            double dot = 0, energy = 0;
            for (int i = offset; i < offset + length; ++i) {
                const long j = i + lag;
                const double x = j >= 0 && size_t(j) < r.size() ? r[size_t(j)] : 0.0;
                dot += v[size_t(i)] * x;
                energy += x * x;
            }
            const double score = energy > 0 ? dot / std::sqrt(energy) : 0;
            if (score > bestScore) {
                bestScore = score;
                best = lag;
            }
        }
        return best;
    };
    constexpr int kBlock = 8;
    const int coarse = kBlock * search(monoBlocks(video, kBlock), monoBlocks(reference, kBlock),
                                       maxLag / kBlock, -maxLag / kBlock, maxLag / kBlock,
                                       window / kBlock);
    return search(monoBlocks(video, 1), monoBlocks(reference, 1), maxLag, coarse - 2 * kBlock,
                  coarse + 2 * kBlock, window);
}

// The processes whose command line names `path` (the tool and its workers).
int processesNaming(const std::string& path) {
    int count = 0;
    DIR* folder = opendir("/proc");
    if (!folder) return -1;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string arguments = readFile(std::string("/proc/") + entry->d_name + "/cmdline");
        if (arguments.find(path) != std::string::npos) ++count;
    }
    closedir(folder);
    return count;
}

// The largest file that process `pid` holds open in `folder`, named or not (an
// unnamed file's link reads "FOLDER/#INODE (deleted)"), in bytes; -1 for none.
long long largestOpenFileIn(pid_t pid, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* listing = opendir(fds.c_str());
    if (!listing) return -1;
    long long largest = -1;
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        const std::string fd = fds + "/" + entry->d_name;
        char link[4096];
        const ssize_t length = readlink(fd.c_str(), link, sizeof link - 1);
        if (length <= 0) continue;
        link[length] = '\0';
        struct stat info;
        if (std::string(link).rfind(folder + "/", 0) == 0 && stat(fd.c_str(), &info) == 0)
            largest = std::max(largest, static_cast<long long>(info.st_size));
    }
    closedir(listing);
    return largest;
}

std::string decimal(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

TEST(Capture, VideoHoldsEveryFramePictureAndSoundInStep) {
    struct Case {
        const char* file;
        double from, to;  // seconds
        double frameAt;   // the frame compared with the PNG capture
        double audioFrame;  // seconds of one frame of the sound codec
    };
    const int fps = 30;
    const Case cases[] = {
        {"clip.mp4", 0.0, 2.0, 1.0, 1024.0 / kRate},  // two seconds from the start
        {"later.mp4", 1.5, 2.5, 1.5, 1024.0 / kRate},  // a start after 0: seeking both
        {"clip.webm", 0.0, 2.0, 1.0, 0.020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        const std::string video = folder / c.file;
        const RunResult result = run(CAPTURE_PATH,
            {"--video", video, "--size", "320x240", "--fps", std::to_string(fps), "--from",
             decimal(c.from), "--to", decimal(c.to), "--threads", "2", "--quiet"}, folder);
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors.find("capture:"), std::string::npos) << "--quiet: " << result.errors;

        // One picture stream with a frame for each 1/30 s, one sound stream as long.
        const auto streams = probeStreams(video);
        ASSERT_EQ(streams.size(), 2u);
        const long frames = std::lround((c.to - c.from) * fps);
        EXPECT_EQ(streams[0].at("codec_type"), "video");
        EXPECT_EQ(streams[0].at("nb_read_frames"), std::to_string(frames));
        EXPECT_EQ(streams[1].at("codec_type"), "audio");
        const std::vector<int16_t> sound = decodedMusic(video);
        const double seconds = streams[1].at("duration") != "N/A"
                                   ? std::stod(streams[1].at("duration"))
                                   : double(sound.size() / 2) / kRate;
        EXPECT_NEAR(seconds, c.to - c.from, c.audioFrame);
        EXPECT_NEAR(double(sound.size() / 2) / kRate, c.to - c.from, c.audioFrame);

        // The frame at frameAt against the PNG capture of the same moment.
        const RunResult png = run(CAPTURE_PATH,
            {"--size", "320x240", "--from", decimal(c.frameAt), "--to", decimal(c.frameAt),
             "--step", decimal(1.0 / fps), "--out", folder / "still"}, folder);
        ASSERT_EQ(png.status, 0) << png.errors;
        Picture still;
        ASSERT_TRUE(readPng(folder / "still_00000.png", &still));
        const std::vector<unsigned char> decoded =
            decodedFrame(video, static_cast<int>(std::lround((c.frameAt - c.from) * fps)));
        ASSERT_EQ(decoded.size(), still.rgb.size());
        const double quality = psnr(decoded, still.rgb);
        std::printf("%s: frame at %.2f s against the PNG capture: PSNR %.2f dB\n", c.file, c.frameAt, quality);
        EXPECT_GE(quality, 35.0);

        // The sound against libxmp's own render of the same span: its level, and
        // where its start lies (within one video frame of frame 0).
        const int64_t first = std::lround(c.from * fps) * kRate / fps;
        const int64_t count = std::lround((c.to - c.from) * kRate);
        // The start is searched 0.4 s either way (less than a beat of the music), over
        // half a second of sound from 0.4 s into the clip.
        const int maxLag = kRate * 2 / 5;
        const std::vector<int16_t> reference = referenceMusic(first, count + 2 * maxLag);
        ASSERT_FALSE(reference.empty()) << MODULE_PATH;
        const double levelDb = 20 * std::log10(rms(sound, size_t(count) * 2) / rms(reference, size_t(count) * 2));
        const int lag = bestLag(sound, reference, maxLag, kRate / 2);
        std::printf("%s: sound level against libxmp's render %+.3f dB, best lag %d samples (%.2f ms)\n",
                    c.file, levelDb, lag, 1000.0 * lag / kRate);
        EXPECT_NEAR(levelDb, 0.0, 0.5);
        EXPECT_LE(std::abs(lag), kRate / fps);
    }
}

TEST(Capture, VideoRefusesBadArgumentsBeforeWritingAnything) {
    TempFolder folder;
    const std::string target = folder / "out.mp4";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--video", target, "--size", "321x240"}, "capture: --size takes even sides for a video (4:2:0 colour), each 2 to 4096, not '321x240'\n"},
        {{"--video", target, "--size", "4098x2160"}, "capture: --size takes WIDTHxHEIGHT, each 1 to 4096, not '4098x2160'\n"},
        {{"--video", target, "--fps", "0"}, "capture: --fps takes 1 to 240, not '0'\n"},
        {{"--video", target, "--fps", "250"}, "capture: --fps takes 1 to 240, not '250'\n"},
        {{"--video", target, "--from", "5", "--to", "4"}, "capture: the range from 5 to 4 s holds no frame at 60 fps\n"},
        {{"--video", target, "--to", "3601"}, "capture: --to takes 0 to 3600 seconds, not '3601'\n"},
        {{"--video", folder / "out.mkv"}, "capture: unknown container for '" + (folder / "out.mkv") + "'"},
        {{"--video", target, "--crf", "60"}, "capture: --crf takes 0 to 51 for H.264 (.mp4, .m4v), not '60'\n"},
        {{"--video", target, "--every", "2"}, "capture: --every is for PNG frames, not for --video\n"},
    };
    for (const Case& c : cases) {
        const RunResult result = run(CAPTURE_PATH, c.args, folder);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_EQ(result.errors.substr(0, c.message.size()), c.message);
    }
    EXPECT_TRUE(folder.names().empty());
}

// A stop in one process and in several: the signal goes to the tool alone (a
// terminal's Ctrl+C reaches every process of the group; the tool passes a signal
// of its own on to its workers). SIGKILL cannot be caught: the video being
// written has no name yet, so the folder holds only the old file all the same.
TEST(Capture, VideoStoppedBySignalLeavesTheTargetAsItWas) {
    const struct {
        int signal;
        int status;
        const char* jobs;
    } cases[] = {{SIGINT, 130, "1"}, {SIGTERM, 143, "1"}, {SIGINT, 130, "3"}, {SIGTERM, 143, "3"},
                 {SIGKILL, 137, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("signal ") + std::to_string(c.signal) + ", jobs " + c.jobs);
        TempFolder folder;
        const std::string target = folder / "intro.mp4";
        const std::string old = "the video from before";
        writeFile(target, old);
        // Long enough never to end by itself within the test.
        const pid_t pid = start(CAPTURE_PATH,
            {"--video", target, "--size", "64x48", "--fps", "30", "--to", "600", "--threads", "1",
             "--jobs", c.jobs},
            folder.path() + ".stderr");
        // Wait until the export is under way: in one process the file it writes
        // (named or not) has grown; in several, the tool and its three workers run.
        const bool parallel = std::string(c.jobs) != "1";
        bool underWay = false;
        for (int tries = 0; tries < 600 && !underWay; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            underWay = parallel ? processesNaming(target) >= 4 : largestOpenFileIn(pid, folder.path()) > 4096;
        }
        kill(pid, c.signal);
        EXPECT_EQ(wait(pid), c.status);
        const std::string errors = readFile(folder.path() + ".stderr");
        unlink((folder.path() + ".stderr").c_str());
        EXPECT_TRUE(underWay) << errors;
        if (c.signal != SIGKILL) {
            EXPECT_NE(errors.find("capture: " + target + ": stopped by signal"), std::string::npos) << errors;
        }
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"intro.mp4"});
        EXPECT_EQ(processesNaming(target), 0) << "a worker outlived the tool";
    }
}

// Three ranges made at once and joined against the same video made in one: the
// frames around each join (the last of one range, the first of the next) within
// the encoder's noise of the serial ones, a key frame starting every range, every
// frame's time in step, and the sound encoded once: the same samples as the
// serial export's, exactly as long as the video.
TEST(Capture, ParallelVideoJoinsItsRangesFrameExactWithOneSoundTrack) {
    TempFolder folder;
    const int fps = 30;
    const int frames = 300;  // ranges of 4 s, 4 s and 2 s: joins at frames 120 and 240
    auto make = [&](const std::string& name, const char* jobs) {
        const RunResult result = run(CAPTURE_PATH,
            {"--video", folder / name, "--size", "320x240", "--fps", std::to_string(fps), "--to", "10",
             "--crf", "10", "--threads", "2", "--jobs", jobs, "--quiet"}, folder);
        EXPECT_EQ(result.status, 0) << result.errors;
        return folder / name;
    };
    const std::string serial = make("serial.mp4", "1");
    const std::string parallel = make("parallel.mp4", "3");

    const auto streams = probeStreams(parallel);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("nb_read_frames"), std::to_string(frames));
    EXPECT_NEAR(std::stod(streams[1].at("duration")), 10.0, 0.5 / kRate);
    const std::vector<int16_t> sound = decodedMusic(parallel);
    EXPECT_TRUE(sound == decodedMusic(serial)) << "the sound differs from the serial export's";
    // The container's duration cuts the codec's last frame; a decoder that ignores
    // it gives less than one frame (1024 samples) more.
    EXPECT_GE(sound.size(), size_t(10 * kRate * 2));
    EXPECT_LT(sound.size(), size_t((10 * kRate + 1024) * 2));

    const auto pictures = probeFrames(parallel);
    ASSERT_EQ(pictures.size(), size_t(frames));
    for (int n = 0; n < frames; ++n) {
        EXPECT_NEAR(std::stod(pictures[n].at("best_effort_timestamp_time")), double(n) / fps, 1e-6) << n;
    }
    for (int n : {0, 120, 240}) EXPECT_EQ(pictures[n].at("key_frame"), "1") << n;

    for (int n : {119, 120, 239, 240}) {
        const double quality = psnr(decodedFrame(parallel, n), decodedFrame(serial, n));
        std::printf("frame %d against the serial export: PSNR %.2f dB\n", n, quality);
        EXPECT_GE(quality, 45.0) << n;
    }
    // The measure tells neighbouring frames apart: a join one frame off would fail.
    const double slipped = psnr(decodedFrame(parallel, 119), decodedFrame(serial, 120));
    std::printf("frame 119 against the serial frame 120: PSNR %.2f dB\n", slipped);
    EXPECT_LT(slipped, 45.0);
}

// Whether an address-space limit that a child process sets holds in it. An
// emulator that runs the programs (qemu-user) keeps the host's limit for its own
// address space and ignores the guest's: the tool would never see the limit and
// would export a whole 4K video instead.
[[maybe_unused]] bool addressSpaceLimitHolds(rlim_t bytes) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{bytes, bytes};
        rlimit now{};
        _exit(setrlimit(RLIMIT_AS, &limit) == 0 && getrlimit(RLIMIT_AS, &now) == 0 && now.rlim_cur == bytes
                  ? 0
                  : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Capture, VideoTooLargeForTheMemoryIsRefusedUpFront) {
#if defined(__SANITIZE_ADDRESS__) || CAPTURE_TEST_TSAN
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#else
    if (!addressSpaceLimitHolds(1000000000)) {
        GTEST_SKIP() << "an address-space limit does not hold here (an emulator such as qemu-user ignores it)";
    }
    TempFolder folder;
    RunSettings settings;
    settings.addressSpaceLimit = 1000000000;  // ulimit -v: 1 GB
    const RunResult result = run(CAPTURE_PATH, {"--video", folder / "big.mp4", "--size", "3840x2160"},
                                 folder, settings);
    EXPECT_EQ(result.status, 1);
    const std::string message = "capture: 3840x2160 needs about ";
    EXPECT_EQ(result.errors.substr(0, message.size()), message) << result.errors;
    EXPECT_NE(result.errors.find(" of memory in each process (address space, with what the renderer and "
                                 "the threads reserve), but only 1.0 GB is available under ulimit -v or -d"),
              std::string::npos)
        << result.errors;
    EXPECT_TRUE(folder.names().empty());
#endif
}

}  // namespace
