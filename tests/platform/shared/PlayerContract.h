// What every backend's module player owes Soundminifmod, whatever its audio
// output: one life cycle with a device, and a silent run without one. A backend's
// test instantiates both suites with a fixture type of its own:
//
//   struct MyPlayer {
//       static void useDevice();    // first in each case of PlayerWithDevice
//       static void useNoDevice();  // first in each case of PlayerWithoutDevice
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
#include <thread>

#include "Soundminifmod.h"

namespace playerContract {

constexpr int kContractRate = 44100;
constexpr int kContractModule = 184;

inline void playForMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

template <class Player>
class PlayerWithDevice : public testing::Test {};
TYPED_TEST_SUITE_P(PlayerWithDevice);

TYPED_TEST_P(PlayerWithDevice, PlaysStopsRestartsAndCloses) {
    TypeParam::useDevice();
    Soundminifmod sound;
    ASSERT_TRUE(sound.init(kContractRate, 4, 0));
    ASSERT_TRUE(sound.loadResource(0, kContractModule));
    EXPECT_TRUE(sound.play());
    playForMs(150);
    EXPECT_TRUE(sound.stop());
    EXPECT_TRUE(sound.stop());  // stopping twice is harmless
    EXPECT_TRUE(sound.play());
    EXPECT_TRUE(sound.play());  // a start while playing starts over
    playForMs(50);
    sound.close();  // while playing: ends the mixing and closes
    // The output opens again, and the module is still loaded.
    ASSERT_TRUE(sound.init(kContractRate, 4, 0));
    EXPECT_TRUE(sound.play());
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
