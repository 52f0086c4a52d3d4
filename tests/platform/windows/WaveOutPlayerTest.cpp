// The module player's Windows backend (libxmp and the wave-out device) through
// Soundminifmod, under Wine. Wine's sound goes to ALSA, and ctest gives each group
// of tests its own HOME: WaveOutNoDevice.* one without any ALSA device, the others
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

TEST(WaveOutNoDevice, InitFailsTheModuleStillLoadsAndNothingPlaysOrFaults) {
    Soundminifmod sound;
    EXPECT_FALSE(sound.init(kRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, 184));
    EXPECT_FALSE(sound.play());
    EXPECT_TRUE(sound.stop());
    sound.close();
    sound.close();
}

TEST(WaveOutDevice, PlaysStopsRestartsAndCloses) {
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, 184));
    EXPECT_TRUE(sound.play());
    sleepMs(150);
    EXPECT_TRUE(sound.stop());
    EXPECT_TRUE(sound.stop());  // stopping twice is harmless
    EXPECT_TRUE(sound.play());
    EXPECT_TRUE(sound.play());  // a start while playing starts over
    sleepMs(50);
    sound.close();  // while playing: ends the mixing and closes
    // The output opens again, and the module is still loaded.
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    EXPECT_TRUE(sound.play());
    EXPECT_TRUE(sound.stop());
    sound.close();
    sound.close();  // closing twice is harmless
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

TEST(WaveOutDevice, TheDeviceGetsLibxmpsRenderingFromTheFirstFrameOn) {
    std::remove(INTRO_CAPTURE_FILE);
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, 184));
    ASSERT_TRUE(sound.play());
    // Two seconds of music; the file device takes it faster than real time.
    constexpr size_t kFrames = 2 * kRate;
    std::vector<int16_t> captured;
    for (int wait = 0; wait < 200; ++wait) {
        sleepMs(50);
        captured = readCapture();
        if (captured.size() >= firstSound(captured) + kFrames * 2) break;
    }
    EXPECT_TRUE(sound.stop());
    sound.close();

    const size_t start = firstSound(captured);
    ASSERT_GE(captured.size(), start + kFrames * 2) << "the device got " << captured.size() / 2 << " frames";
    std::vector<int16_t> reference = referenceRendering(kFrames + kRate);
    ASSERT_FALSE(reference.empty());
    reference.erase(reference.begin(), reference.begin() + static_cast<long>(firstSound(reference)));
    size_t differing = 0;
    for (size_t i = 0; i < kFrames * 2; ++i) differing += captured[start + i] != reference[i];
    EXPECT_EQ(differing, 0u) << "of " << kFrames * 2 << " samples";
}

}  // namespace
