// The Linux player (libxmp and SDL 2 audio) through Soundminifmod: the player
// contract (PlayerContract.h) with SDL's disk driver and a missing one, broken
// modules, and the disk driver to record what the module really sounds like.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerContract.h"
#include "SoundResources.h"
#include "Soundminifmod.h"

namespace {

using soundTest::kModuleId;
using soundTest::setSound;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// The module's loop: 7 orders of 128 rows, 3 ticks a row, and at tempo 125 a
// tick of 2.5 / 125 s, which is 882 frames at 44100 Hz.
constexpr long kLoopFrames = 7L * 128 * 3 * 882;

void useDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

class ModplayerLinux : public testing::Test {
protected:
    void SetUp() override { setSound(kModuleId, soundTest::realModule()); }
};

TEST_F(ModplayerLinux, TruncatedAndCorruptModulesFailToLoad) {
    useDriver("dummy");
    const std::vector<uint8_t>& module = soundTest::realModule();
    std::vector<std::vector<uint8_t>> broken;
    // Cut inside the header, the patterns, an instrument header and the samples;
    // libxmp on its own accepts some of these cuts.
    for (size_t cut : {size_t{17}, size_t{60}, size_t{336}, size_t{3000}, size_t{6000}, size_t{9000},
                       size_t{10000}, module.size() - 1}) {
        broken.emplace_back(module.begin(), module.begin() + static_cast<long>(cut));
    }
    std::vector<uint8_t> manyChannels = module;
    manyChannels[68] = 0xff;
    broken.push_back(manyChannels);
    std::vector<uint8_t> garbage = module;
    for (size_t i = 80; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37u);
    broken.push_back(garbage);

    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    for (const std::vector<uint8_t>& bytes : broken) {
        setSound(kModuleId, bytes);
        EXPECT_FALSE(sound.loadResource(0, 184)) << bytes.size() << " bytes";
        EXPECT_FALSE(sound.stop());
    }
    sound.close();
}

// SDL's disk driver writing into a FIFO that the test reads: the driver renders as
// fast as it may (no SDL_DISKAUDIODELAY pause) but can never get further ahead of
// the reader than the pipe's one page, however slow the reader is (a sanitizer
// build, a loaded machine). Nothing goes to disk; the test holds only the frames
// it keeps.
class PcmPipe {
public:
    PcmPipe() : path_(testing::TempDir() + "sound_pipe_" + std::to_string(getpid())) {
        std::remove(path_.c_str());
        if (mkfifo(path_.c_str(), 0600) != 0) return;
        // Read and write: the open never waits for the driver, and a read never
        // sees an end of file before the driver has opened its end.
        fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0) fcntl(fd_, F_SETPIPE_SZ, 4096);
        useDriver("disk");
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~PcmPipe() {
        if (fd_ >= 0) close(fd_);
        std::remove(path_.c_str());
    }
    PcmPipe(const PcmPipe&) = delete;
    PcmPipe& operator=(const PcmPipe&) = delete;
    bool ready() const { return fd_ >= 0; }

    // The next `frames` frames (16-bit stereo), waiting up to 60 s; fewer if they
    // do not come. With skipSilence, the silence before the first sound is read
    // and dropped (the device opens paused and the driver writes silence until
    // play).
    std::vector<int16_t> read(long frames, bool skipSilence) {
        std::vector<int16_t> pcm;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const size_t wanted = static_cast<size_t>(frames) * kChannels;
        while (pcm.size() < wanted && std::chrono::steady_clock::now() < limit) {
            pollfd wait = {fd_, POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0) continue;
            int16_t chunk[2048];
            const size_t room = std::min(sizeof chunk, (wanted - pcm.size()) * sizeof(int16_t));
            const ssize_t got = ::read(fd_, chunk, room);
            if (got <= 0) continue;
            // The driver writes whole buffers of whole samples, so a read of
            // an even count of bytes stays on sample boundaries.
            size_t first = 0;
            const size_t samples = static_cast<size_t>(got) / sizeof(int16_t);
            if (skipSilence && pcm.empty()) {
                while (first < samples && chunk[first] == 0) ++first;
                first -= first % kChannels;
            }
            pcm.insert(pcm.end(), chunk + first, chunk + samples);
        }
        return pcm;
    }

    // Runs `action` (a restart) while the driver's writes go on being read, and
    // returns what was read meanwhile (whole samples; an odd byte is kept for the
    // next read). A player that stops its device waits for the driver's thread,
    // and SDL 3's disk driver writes with the device locked: a reader that
    // paused for the call would leave both waiting on the full pipe.
    template <typename Action>
    std::vector<int16_t> readWhile(Action action) {
        std::atomic<bool> done{false};
        std::vector<unsigned char> bytes;
        std::thread reader([&] {
            unsigned char chunk[4096];
            while (!done.load()) {
                pollfd wait = {fd_, POLLIN, 0};
                if (poll(&wait, 1, 10) <= 0) continue;
                const ssize_t got = ::read(fd_, chunk, sizeof chunk);
                if (got < 0) break;
                bytes.insert(bytes.end(), chunk, chunk + got);
            }
        });
        action();
        done = true;
        reader.join();
        std::vector<int16_t> pcm(bytes.size() / sizeof(int16_t));
        if (!pcm.empty()) std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(int16_t));
        return pcm;
    }

    // Runs `action` (closing the device) while the driver's writes are read and
    // dropped, so that a driver blocked on the full pipe can finish.
    template <typename Action>
    void drainWhile(Action action) {
        std::atomic<bool> done{false};
        std::thread drain([&] {
            char sink[4096];
            while (!done.load()) {
                pollfd wait = {fd_, POLLIN, 0};
                if (poll(&wait, 1, 10) > 0 && ::read(fd_, sink, sizeof sink) < 0) break;
            }
        });
        action();
        done = true;
        drain.join();
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Plays the module with the disk driver and returns `frames` frames from its start.
std::vector<int16_t> record(long frames) {
    PcmPipe pipe;
    if (!pipe.ready()) return {};
    Soundminifmod sound;
    if (!sound.init(kRate, 4, 0) || !sound.loadResource(0, 184) || !sound.play()) return {};
    std::vector<int16_t> pcm = pipe.read(frames, true);
    pipe.drainWhile([&] {
        sound.stop();
        sound.close();
    });
    return pcm;
}

TEST_F(ModplayerLinux, TheRecordedModuleIsMusicAtASaneLevelAndLoops) {
    const long frames = kLoopFrames + 4L * kRate;
    const std::vector<int16_t> pcm = record(frames);
    ASSERT_EQ(pcm.size(), static_cast<size_t>(frames) * kChannels) << "the disk driver did not record enough";

    // Level, per channel, over the whole loop: clearly audible, never at the rails.
    for (int channel = 0; channel < kChannels; ++channel) {
        double sumSquares = 0.0;
        int peak = 0;
        for (long f = 0; f < kLoopFrames; ++f) {
            const int v = pcm[static_cast<size_t>(f * kChannels + channel)];
            sumSquares += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(v));
        }
        const double rms = std::sqrt(sumSquares / kLoopFrames) / 32768.0;
        EXPECT_GT(rms, 0.04) << "channel " << channel;  // about -28 dBFS
        EXPECT_LT(rms, 0.3) << "channel " << channel;
        EXPECT_LT(peak, 32000) << "channel " << channel << ": clipping or nearly";
    }

    // Every second of the loop has sound: no gap, no silent section.
    for (long second = 0; second + kRate <= kLoopFrames; second += kRate) {
        double sumSquares = 0.0;
        for (long f = second; f < second + kRate; ++f) {
            const double v = pcm[static_cast<size_t>(f * kChannels)];
            sumSquares += v * v;
        }
        EXPECT_GT(std::sqrt(sumSquares / kRate) / 32768.0, 0.01) << "silent at " << second / kRate << " s";
    }

    // After the last order the first comes back: once the turnaround's notes have
    // faded (0.5 s), the second pass is the first one again.
    long differing = 0;
    for (long f = kRate / 2; f < 4L * kRate; ++f) {
        for (int channel = 0; channel < kChannels; ++channel) {
            const int first = pcm[static_cast<size_t>(f * kChannels + channel)];
            const int again = pcm[static_cast<size_t>((f + kLoopFrames) * kChannels + channel)];
            differing += std::abs(first - again) > 2;
        }
    }
    EXPECT_EQ(differing, 0);

    // The join itself: no silence across the restart.
    double sumSquares = 0.0;
    for (long f = kLoopFrames - kRate / 4; f < kLoopFrames + kRate / 4; ++f) {
        const double v = pcm[static_cast<size_t>(f * kChannels)];
        sumSquares += v * v;
    }
    EXPECT_GT(std::sqrt(sumSquares / (kRate / 2)) / 32768.0, 0.02);
}

TEST_F(ModplayerLinux, AStartRewindsToTheFirstOrder) {
    PcmPipe pipe;
    ASSERT_TRUE(pipe.ready());
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, 184));
    ASSERT_TRUE(sound.play());
    std::vector<int16_t> all = pipe.read(2L * kRate, true);  // well into the first pattern
    ASSERT_EQ(all.size(), 2u * kRate * kChannels);
    const std::vector<int16_t> opening = all;
    bool again = false;
    std::vector<int16_t> after = pipe.readWhile([&] { again = sound.play(); });
    ASSERT_TRUE(again);
    // What the driver wrote before the second start (at most the pipe's page and
    // a buffer), then the song again from the top.
    after.resize(std::min(after.size(), static_cast<size_t>(3L * kRate * kChannels)));
    const std::vector<int16_t> rest =
        pipe.read(3L * kRate - static_cast<long>(after.size() / kChannels), false);
    after.insert(after.end(), rest.begin(), rest.end());
    pipe.drainWhile([&] { sound.close(); });
    ASSERT_EQ(after.size(), 3u * kRate * kChannels);
    all.insert(all.end(), after.begin(), after.end());

    // The song's first half second appears again, from its first frame, after the
    // second start (in the stream: the first pass, some silence while the player
    // switched, then the song from the top).
    const long compare = kRate / 2;
    long found = -1;
    for (long at = kRate; at + compare <= static_cast<long>(all.size() / kChannels) && found < 0; ++at) {
        long f = 0;
        while (f < compare && all[static_cast<size_t>((at + f) * kChannels)] == opening[static_cast<size_t>(f * kChannels)]) ++f;
        if (f == compare) found = at;
    }
    EXPECT_GE(found, kRate) << "the start of the song did not come back";
}

// SDL's disk driver as the contract's device: it writes what it plays, in real
// time (no SDL_DISKAUDIODELAY: a buffer's length between buffers, so the file
// holds about 176 kB a second), into a file of the test's, which it starts anew
// at each open. take() reads on from where the last read ended.
class DiskDevice {
public:
    static DiskDevice& instance() {
        static DiskDevice device;
        return device;
    }
    void use() {
        std::remove(path_.c_str());
        read_ = 0;
        useDriver("disk");
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        unsetenv("SDL_DISKAUDIODELAY");
    }
    std::vector<int16_t> take() {
        std::ifstream in(path_, std::ios::binary | std::ios::ate);
        if (!in) return {};
        const std::streamoff size = in.tellg();
        if (size < read_) read_ = 0;  // the device was opened again
        const std::streamoff whole = (size - read_) / 4 * 4;  // whole frames; the rest next time
        std::vector<int16_t> samples(static_cast<size_t>(whole / 2));
        in.seekg(read_);
        in.read(reinterpret_cast<char*>(samples.data()), whole);
        read_ += whole;
        return samples;
    }
    ~DiskDevice() { std::remove(path_.c_str()); }
    DiskDevice(const DiskDevice&) = delete;
    DiskDevice& operator=(const DiskDevice&) = delete;

private:
    DiskDevice() : path_(testing::TempDir() + "sound_contract_" + std::to_string(getpid()) + ".raw") {}
    std::string path_;
    std::streamoff read_ = 0;
};

}  // namespace

// The player contract: SDL's disk driver as the device, a driver that does not
// exist as none.
struct SdlPlayer {
    static void useDevice() {
        setSound(kModuleId, soundTest::realModule());
        DiskDevice::instance().use();
    }
    static void useNoDevice() {
        setSound(kModuleId, soundTest::realModule());
        useDriver("no-such-driver");
    }
    static std::vector<int16_t> takeHeard() { return DiskDevice::instance().take(); }
};

// The suites are instantiated where they are declared.
namespace playerContract {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, PlayerWithDevice, SdlPlayer);
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, PlayerWithoutDevice, SdlPlayer);
}  // namespace playerContract
