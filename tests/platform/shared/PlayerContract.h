// What every backend's module player owes Soundminifmod, whatever its audio
// output: one life cycle with a device, in which the module's sound reaches the
// device at each start, and a silent run without one. A backend's test
// instantiates both suites with a fixture type of its own:
//
//   struct MyPlayer {
//       static void useDevice();    // first in each case of PlayerWithDevice
//       static void useNoDevice();  // first in each case of PlayerWithoutDevice
//       // The samples (16-bit, stereo) that reached the device since the last
//       // call, or since useDevice: read from where the device's stream ends up
//       // (SDL's disk driver's file, the file that Wine's ALSA device writes).
//       static std::vector<int16_t> takeHeard();
//   };
//   namespace playerContract {  // where the suites are declared
//   INSTANTIATE_TYPED_TEST_SUITE_P(My, PlayerWithDevice, MyPlayer);
//   INSTANTIATE_TYPED_TEST_SUITE_P(My, PlayerWithoutDevice, MyPlayer);
//   }
//
// Each hook makes the module resource 184 loadable and picks the audio output
// (or has nothing to do when the runner picked it already: Wine reads its sound
// device from the HOME that ctest gives the program).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Soundminifmod.h"

namespace playerContract {

constexpr int kContractRate = 44100;
constexpr int kContractModule = 184;

inline void playForMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sound, not silence: 50 ms of frames with a sample other than zero. A player
// that plays nothing, or only silence, never gets there; a device writes silence
// by itself while nothing plays (SDL's paused device, Wine's late buffers).
constexpr long kSoundFrames = kContractRate / 20;

// Whether the module's sound reaches the device from now on, waiting up to a
// minute (a sanitizer build on a loaded machine) and no longer than it takes.
template <class Player>
::testing::AssertionResult soundReachesTheDevice() {
    long soundFrames = 0;
    long frames = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (soundFrames < kSoundFrames && std::chrono::steady_clock::now() < limit) {
        const std::vector<int16_t> heard = Player::takeHeard();
        for (size_t i = 0; i + 1 < heard.size(); i += 2) soundFrames += heard[i] != 0 || heard[i + 1] != 0;
        frames += static_cast<long>(heard.size() / 2);
        if (soundFrames < kSoundFrames) playForMs(10);
    }
    if (soundFrames >= kSoundFrames) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the device got " << frames << " frames in a minute, "
                                         << soundFrames << " of them not silent";
}

template <class Player>
class PlayerWithDevice : public testing::Test {};
TYPED_TEST_SUITE_P(PlayerWithDevice);

TYPED_TEST_P(PlayerWithDevice, PlaysStopsRestartsAndCloses) {
    TypeParam::useDevice();
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kContractRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, kContractModule));
    TypeParam::takeHeard();  // what the opened device got before the start
    EXPECT_TRUE(sound.play());
    ASSERT_TRUE(soundReachesTheDevice<TypeParam>());
    EXPECT_TRUE(sound.stop());
    EXPECT_TRUE(sound.stop());  // stopping twice is harmless
    EXPECT_TRUE(sound.play());
    EXPECT_TRUE(sound.play());  // a start while playing starts over
    playForMs(50);
    sound.close();  // while playing: ends the mixing and closes
    // The output opens again, and the module is still loaded and heard.
    TypeParam::takeHeard();
    ASSERT_TRUE(sound.init(kContractRate, 4, 0));
    EXPECT_TRUE(sound.play());
    EXPECT_TRUE(soundReachesTheDevice<TypeParam>());
    EXPECT_TRUE(sound.stop());
    sound.close();
    sound.close();  // closing twice is harmless
}

REGISTER_TYPED_TEST_SUITE_P(PlayerWithDevice, PlaysStopsRestartsAndCloses);

template <class Player>
class PlayerWithoutDevice : public testing::Test {};
TYPED_TEST_SUITE_P(PlayerWithoutDevice);

TYPED_TEST_P(PlayerWithoutDevice, InitFailsTheModuleStillLoadsAndNothingPlaysOrFaults) {
    TypeParam::useNoDevice();
    Soundminifmod sound;
    EXPECT_FALSE(sound.init(kContractRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, kContractModule));
    EXPECT_FALSE(sound.play());
    EXPECT_TRUE(sound.stop());
    sound.close();
    sound.close();
}

REGISTER_TYPED_TEST_SUITE_P(PlayerWithoutDevice,
                            InitFailsTheModuleStillLoadsAndNothingPlaysOrFaults);

}  // namespace playerContract
