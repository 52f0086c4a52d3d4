// The module player's Windows backend (libxmp and the wave-out device) through
// Soundminifmod, under Wine: the player contract (PlayerContract.h) and the
// wave-out side's own cases. Wine's sound goes to ALSA, and ctest gives each group
// of tests its own HOME: WaveOutNoDevice* one without any ALSA device, the others
// one whose .asoundrc makes the default device a file (INTRO_CAPTURE_FILE).
#include <gtest/gtest.h>

#include <windows.h>
#include <xmp.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PlayerContract.h"
#include "Resource.h"
#include "Soundminifmod.h"
#include "modplayer.h"

namespace {

constexpr int kRate = 44100;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::vector<int16_t> readCapture() {
    std::ifstream in(INTRO_CAPTURE_FILE, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

// The first `frames` stereo frames of the module as libxmp renders it on its own.
std::vector<int16_t> referenceRendering(size_t frames) {
    int32_t size = 0;
    const uint8_t* module = getResource(&size, MAKEINTRESOURCEA(184), "sound");
    std::vector<int16_t> samples(frames * 2);
    if (!module) return {};
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, module, size) != 0 || xmp_start_player(context, kRate, 0) != 0) {
        xmp_free_context(context);
        return {};
    }
    xmp_play_buffer(context, samples.data(), static_cast<int>(samples.size() * 2), 0);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return samples;
}

size_t firstSound(const std::vector<int16_t>& samples) {
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0) ++i;
    return i & ~size_t{1};  // the frame's first sample
}

TEST(WaveOutDevice, StopReturnsAfterTheMixerHasLeftSoTheSongCanGoAtOnce) {
    ASSERT_TRUE(modSetFileCallbacks(
        [](const char*) -> ModFileHandle { return nullptr; }, [](ModFileHandle) {},
        [](void*, int, ModFileHandle) { return 0; }, [](ModFileHandle, int, signed char) {},
        [](ModFileHandle) { return 0; }));
    Soundminifmod sound;  // installs the resource callbacks again
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    for (int round = 0; round < 20; ++round) {
        ModSong* song = modLoadSong("184", nullptr);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(modStartSong(song));
        sleepMs(round % 4 * 10);
        ASSERT_TRUE(modStopSong(song));
        modFreeSong(song);  // the mixer must not touch it any more
    }
    sound.close();
}

TEST(WaveOutDevice, AllFiveCallbacksOrNone) {
    const ModOpenCallback open = [](const char*) -> ModFileHandle { return nullptr; };
    const ModCloseCallback close = [](ModFileHandle) {};
    const ModReadCallback read = [](void*, int, ModFileHandle) { return 0; };
    const ModSeekCallback seek = [](ModFileHandle, int, signed char) {};
    const ModTellCallback tell = [](ModFileHandle) { return 0; };
    ASSERT_TRUE(modSetFileCallbacks(open, close, read, seek, tell));
    ASSERT_TRUE(modOpenOutput(kRate, 0));
    modCloseOutput();

    EXPECT_FALSE(modSetFileCallbacks(open, close, read, seek, nullptr));
    EXPECT_FALSE(modOpenOutput(kRate, 0)) << "an output opened with a callback missing";
    EXPECT_EQ(modLoadSong("184", nullptr), nullptr);
    modCloseOutput();
}

// How the device's stream holds the module's rendering from `start` on: frame
// for frame the same, except for whole frames of silence between them, which
// Wine's sound driver writes by itself when a buffer of the player comes late
// (a mixer thread starved on a loaded machine: a gap in the sound, not another
// sound). Any other frame is a mismatch.
struct Alignment {
    size_t matchedFrames = 0;
    size_t insertedSilentFrames = 0;
    bool mismatch = false;
};

Alignment align(const std::vector<int16_t>& captured, size_t start, const std::vector<int16_t>& reference,
                size_t frames) {
    Alignment result;
    size_t i = start;
    size_t j = 0;
    while (result.matchedFrames < frames && i + 1 < captured.size() && j + 1 < reference.size()) {
        if (captured[i] == reference[j] && captured[i + 1] == reference[j + 1]) {
            j += 2;
            ++result.matchedFrames;
        } else if (captured[i] == 0 && captured[i + 1] == 0) {
            ++result.insertedSilentFrames;
        } else {
            result.mismatch = true;
            break;
        }
        i += 2;
    }
    return result;
}

TEST(WaveOutDevice, TheDeviceGetsLibxmpsRenderingFromTheFirstFrameOn) {
    constexpr size_t kFrames = 2 * kRate;  // two seconds of music
    std::vector<int16_t> reference = referenceRendering(kFrames + kRate);
    ASSERT_FALSE(reference.empty());
    reference.erase(reference.begin(), reference.begin() + static_cast<long>(firstSound(reference)));

    std::remove(INTRO_CAPTURE_FILE);
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, 184));
    ASSERT_TRUE(sound.play());
    // The file device takes the sound as fast as it comes: mostly faster than
    // real time, on a loaded machine slower. Up to a minute.
    std::vector<int16_t> captured;
    Alignment alignment;
    for (int wait = 0; wait < 1200; ++wait) {
        sleepMs(50);
        captured = readCapture();
        alignment = align(captured, firstSound(captured), reference, kFrames);
        if (alignment.matchedFrames >= kFrames || alignment.mismatch) break;
    }
    EXPECT_TRUE(sound.stop());
    sound.close();

    EXPECT_FALSE(alignment.mismatch) << "a frame of other sound after " << alignment.matchedFrames
                                     << " frames of the module's";
    EXPECT_GE(alignment.matchedFrames, kFrames) << "the device got " << captured.size() / 2 << " frames";
    if (alignment.insertedSilentFrames > 0) {
        std::printf("%zu frames of silence came between (buffers late)\n", alignment.insertedSilentFrames);
    }
}

}  // namespace

// The player contract. The device (or none) is the HOME that ctest gives each
// group; the module is the program's own resource. What reached the device is
// the capture file, read on from where the last read ended (ALSA's file device
// starts it anew at each open).
struct WaveOutPlayer {
    static size_t& samplesRead() {
        static size_t read = 0;
        return read;
    }
    static void useDevice() {
        std::remove(INTRO_CAPTURE_FILE);
        samplesRead() = 0;
    }
    static void useNoDevice() {}
    static std::vector<int16_t> takeHeard() {
        std::ifstream in(INTRO_CAPTURE_FILE, std::ios::binary | std::ios::ate);
        if (!in) return {};
        const size_t bytes = static_cast<size_t>(in.tellg());
        if (bytes < 2 * samplesRead()) samplesRead() = 0;  // the device was opened again
        const size_t whole = (bytes / 2 - samplesRead()) & ~size_t{1};  // whole frames; the rest next time
        std::vector<char> raw(2 * whole);
        in.seekg(static_cast<std::streamoff>(2 * samplesRead()));
        in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
        std::vector<int16_t> heard(whole);
        for (size_t i = 0; i < whole; ++i) {
            heard[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) | static_cast<uint8_t>(raw[2 * i + 1]) << 8);
        }
        samplesRead() += whole;
        return heard;
    }
};

// The suites are instantiated where they are declared.
namespace playerContract {
INSTANTIATE_TYPED_TEST_SUITE_P(WaveOutDevice, PlayerWithDevice, WaveOutPlayer);
INSTANTIATE_TYPED_TEST_SUITE_P(WaveOutNoDevice, PlayerWithoutDevice, WaveOutPlayer);
}  // namespace playerContract
