// The music's steps in the whole driver (WinMain), against the platform's test
// backend and the recording GL: where the player is started and stopped, and
// that a run without music (no module, no device) still ends with exit code 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted/call_log.h"
#include "Globals.h"
#include "scripted/recording_gl.h"
#include "TestBackends.h"
#include "SoundResources.h"
#include "scripted/dialog_scripted.h"
#include "scripted/modplayer_scripted.h"
#include "scripted/core_scripted.h"
#include "scripted/window_scripted.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

class DriverMusic : public testing::Test {
protected:
    void SetUp() override {
        testBackends::resetAll();
        frameCount = 0;
        soundTest::setSound(soundTest::kModuleId, soundTest::tinyModule("tune"));
    }

    // Runs the intro until Escape, pressed while the first frame is drawn.
    int runOneFrame() {
        recordingGl::setAfterCall([](const RecordedCall& call) {
            if (call.name == "glClear") windowScripted::queueKeyDown(VK_ESCAPE);
        });
        const int result = WinMain(nullptr, nullptr, nullptr, 0);
        recordingGl::setAfterCall({});
        return result;
    }

    // Index of the first (or last) call of that name, -1 for none.
    static long first(const std::string& name) {
        const std::vector<RecordedCall>& calls = callLog::calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].name == name) return static_cast<long>(i);
        return -1;
    }
    static long last(const std::string& name) {
        const std::vector<RecordedCall>& calls = callLog::calls();
        for (size_t i = calls.size(); i-- > 0;)
            if (calls[i].name == name) return static_cast<long>(i);
        return -1;
    }
    static std::vector<std::string> playerCalls() {
        std::vector<std::string> names;
        for (const std::string& name : callLog::names())
            if (name.compare(0, 3, "mod") == 0) names.push_back(name);
        return names;
    }
};

TEST_F(DriverMusic, StartsAfterTheWindowOpensAndStopsAfterItIsGone) {
    ASSERT_EQ(runOneFrame(), 0);
    const std::vector<std::string> expected = {"modSetFileCallbacks", "modOpenOutput", "modLoadSong",
                                               "modStartSong", "modStopSong", "modCloseOutput"};
    EXPECT_EQ(playerCalls(), expected);
    const std::vector<RecordedCall>& calls = callLog::calls();
    EXPECT_EQ(calls[static_cast<size_t>(first("modOpenOutput"))].args, std::vector<double>{44100});
    EXPECT_EQ(calls[static_cast<size_t>(first("modLoadSong"))].text, "184");

    // The music starts once the window has its context, before the projection is set up.
    EXPECT_LT(first("wglMakeCurrent"), first("modSetFileCallbacks"));
    EXPECT_LT(first("modStartSong"), first("glViewport"));
    // Shut-down: once the last frame's update has destroyed the window.
    EXPECT_LT(last("DestroyWindow"), first("modStopSong"));
    EXPECT_EQ(modplayerScripted::state().playing, nullptr);
    EXPECT_FALSE(modplayerScripted::state().outputOpen);
}

TEST_F(DriverMusic, ARunWithoutMusicEndsNormally) {
    struct Case {
        const char* what;
        bool moduleThere;
        bool deviceThere;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        // A module that does not load: no play, and stop has nothing to stop.
        {"no module", false, true,
         {"modSetFileCallbacks", "modOpenOutput", "modLoadSong", "modCloseOutput"}},
        // No audio device: the module loads, play stays silent.
        {"no device", true, false,
         {"modSetFileCallbacks", "modOpenOutput", "modLoadSong", "modStartSong", "modStopSong", "modCloseOutput"}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (!c.moduleThere) soundTest::setSound(soundTest::kModuleId, {'n', 'o'});
        modplayerScripted::setOutputAvailable(c.deviceThere);
        EXPECT_EQ(runOneFrame(), 0) << c.what;
        EXPECT_EQ(playerCalls(), c.calls) << c.what;
        EXPECT_GE(first("glClear"), 0) << c.what << ": the scene ran";
    }
}

}  // namespace
