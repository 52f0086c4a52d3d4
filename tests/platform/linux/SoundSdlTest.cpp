// The Linux player (libxmp and SDL 2 audio) through Soundminifmod: the player
// contract (PlayerContract.h) with SDL's dummy driver and a missing one, broken
// modules, and the disk driver to record what the module really sounds like.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

class RealPlayer : public testing::Test {
protected:
    void SetUp() override { setSound(kModuleId, soundTest::realModule()); }
};

TEST_F(RealPlayer, TruncatedAndCorruptModulesFailToLoad) {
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

// What the disk driver wrote: 16-bit stereo frames.
std::vector<int16_t> readPcm(const std::string& path) {
    const std::vector<uint8_t> bytes = soundTest::readFile(path);
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return pcm;
}

long fileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// The first frame with sound. The device opens paused and the disk driver writes
// silence until play, so the song starts a little way into the file.
long firstSound(const std::vector<int16_t>& pcm) {
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (pcm[i] != 0) return static_cast<long>(i / kChannels);
    }
    return static_cast<long>(pcm.size() / kChannels);
}

void useDiskDriver(const std::string& path) {
    useDriver("disk");
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // render as fast as possible
}

// Waits (up to 60 s) until the file holds `frames` frames after its first sound;
// returns those frames.
std::vector<int16_t> waitForSound(const std::string& path, long frames) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    long needed = frames * kChannels * 2;
    while (std::chrono::steady_clock::now() < limit) {
        if (fileSize(path) >= needed) {
            std::vector<int16_t> pcm = readPcm(path);
            const long start = firstSound(pcm);
            if (static_cast<long>(pcm.size() / kChannels) - start >= frames) {
                return std::vector<int16_t>(pcm.begin() + start * kChannels,
                                            pcm.begin() + (start + frames) * kChannels);
            }
            needed = (start + frames) * kChannels * 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

// Plays the module with the disk driver and returns `frames` frames from its start.
std::vector<int16_t> record(const std::string& path, long frames) {
    useDiskDriver(path);
    Soundminifmod sound;
    if (!sound.init(kRate, 4, 0) || !sound.loadResource(0, 184) || !sound.play()) return {};
    std::vector<int16_t> pcm = waitForSound(path, frames);
    sound.stop();
    sound.close();
    return pcm;
}

TEST_F(RealPlayer, TheRecordedModuleIsMusicAtASaneLevelAndLoops) {
    const std::string path = testing::TempDir() + "sound_disk_" + std::to_string(getpid()) + ".pcm";
    const long frames = kLoopFrames + 4L * kRate;
    const std::vector<int16_t> pcm = record(path, frames);
    std::remove(path.c_str());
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

TEST_F(RealPlayer, AStartRewindsToTheFirstOrder) {
    const std::string path = testing::TempDir() + "sound_rewind_" + std::to_string(getpid()) + ".pcm";
    useDiskDriver(path);
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, 184));
    ASSERT_TRUE(sound.play());
    const std::vector<int16_t> opening = waitForSound(path, 2L * kRate);  // well into the first pattern
    ASSERT_FALSE(opening.empty());
    ASSERT_TRUE(sound.play());
    const long restartedBy = fileSize(path) / (kChannels * 2);
    const std::vector<int16_t> all = waitForSound(path, restartedBy + 2L * kRate);
    sound.close();
    std::remove(path.c_str());
    ASSERT_FALSE(all.empty());

    // The song's first half second appears again, from its first frame, after the
    // second start (in the file: the first pass, some silence while the player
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

}  // namespace

// The player contract: SDL's dummy driver as the device, a driver that does not
// exist as none.
struct SdlPlayer {
    static void useDevice() {
        setSound(kModuleId, soundTest::realModule());
        useDriver("dummy");
    }
    static void useNoDevice() {
        setSound(kModuleId, soundTest::realModule());
        useDriver("no-such-driver");
    }
};

// The suites are instantiated where they are declared.
namespace playerContract {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, PlayerWithDevice, SdlPlayer);
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, PlayerWithoutDevice, SdlPlayer);
}  // namespace playerContract
