// Soundminifmod and the player's file side, against the player's scripted backend:
// which callbacks are installed, what a load reads, what play, stop and close ask
// of the player.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "scripted/call_log.h"
#include "SoundResources.h"
#include "Soundminifmod.h"
#include "modplayer.h"
#include "scripted/modplayer_scripted.h"

namespace {

using soundTest::kModuleId;
using soundTest::setSound;

using soundTest::tinyModule;

// The scripted player and the call log outlast a test, so both start fresh each time. Each test
// makes its own Soundminifmod and watches through player() what reaches the backend.
class SoundPlayer : public testing::Test {
protected:
    void SetUp() override {
        modplayerScripted::reset();
        callLog::clear();
    }
    const modplayerScripted::PlayerState& player() { return modplayerScripted::state(); }
};

TEST_F(SoundPlayer, TheIntroSequenceLoadsResource184AndPlaysIt) {
    setSound(kModuleId, tinyModule("tune"));
    LogCapture log;
    Soundminifmod sound;
    // The last argument picks where modules come from: 0 for resources, 1 for disk files, as in
    // the disk test below.
    EXPECT_TRUE(sound.init(44100, 4, 0));
    EXPECT_TRUE(player().outputOpen);
    EXPECT_EQ(player().outputRate, 44100);
    ASSERT_TRUE(sound.loadResource(0, 184));
    // The capture was set up before the load, so it holds the line written there.
    EXPECT_EQ(log.text(), "sound id = 184\n");
    ASSERT_TRUE(sound.play());
    ASSERT_NE(player().playing, nullptr);
    // The song's bytes equal the resource, so the callbacks delivered the whole module.
    EXPECT_EQ(modplayerScripted::songBytes(player().playing), tinyModule("tune"));
    EXPECT_TRUE(sound.stop());
    EXPECT_EQ(player().playing, nullptr);
    sound.close();
    EXPECT_FALSE(player().outputOpen);
    // The order matters: the player opens no output without a complete callback set, so the
    // callbacks are installed first. Stop comes before the output is closed.
    const std::vector<std::string> expected = {"modSetFileCallbacks", "modOpenOutput", "modLoadSong",
                                               "modStartSong", "modStopSong", "modCloseOutput"};
    EXPECT_EQ(callLog::names(), expected);
}

TEST_F(SoundPlayer, NamesLeadToTheResourceTheirLow16BitsGive) {
    setSound(kModuleId, tinyModule("tune"));
    Soundminifmod sound;
    sound.init(44100, 4, 0);
    EXPECT_TRUE(sound.loadFile("184"));
    // 65720 and, on the next line, -65352 both keep 184 in their low 16 bits.
    EXPECT_TRUE(sound.loadResource(0, 184 + 65536));
    EXPECT_TRUE(sound.loadResource(0, 184 - 65536));
    EXPECT_FALSE(sound.loadFile("not a number"));  // resource 0
    // 183 is in range, but there is no such sound resource.
    EXPECT_FALSE(sound.loadResource(0, 183));
}

TEST_F(SoundPlayer, ABadModuleLeavesNoModuleAndStopAtShutDownIsHarmless) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // 17 characters with the final space. The "shorter" case takes 16 of them, so it lacks only
    // that space.
    const std::string signature = "Extended Module: ";
    std::vector<uint8_t> lowerCase = tinyModule("tune");
    lowerCase[0] = 'e';
    // 1084 is 1080 plus the 4 bytes of the tag, so the tag ends the data.
    std::vector<uint8_t> otherFormat(1084, 0);  // a 4-channel MOD: "M.K." at 1080
    std::memcpy(otherFormat.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> truncated = tinyModule("tune");
    truncated.pop_back();  // the last byte of the sample data
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the signature", std::vector<uint8_t>(signature.begin(), signature.begin() + 16)},
        {"another format", otherFormat},
        {"lower-case signature", lowerCase},
        {"truncated by one byte", truncated},
    };
    for (const Case& c : cases) {
        setSound(kModuleId, c.bytes);
        // Clears what the previous case left in the player; the new object then installs its
        // callbacks and opens the output again through init.
        modplayerScripted::reset();
        Soundminifmod sound;
        sound.init(44100, 4, 0);
        EXPECT_FALSE(sound.loadResource(0, 184)) << c.what;
        // The driver then skips play, but stops and closes at shut-down: without a
        // module stop does nothing and reports false; the process goes on.
        EXPECT_FALSE(sound.stop()) << c.what;
        sound.close();
        EXPECT_EQ(player().playing, nullptr);
    }
}

// Here the bytes are good and the player itself refuses them. The caller sees the same as for bad
// bytes: the load fails and there is nothing to stop.
TEST_F(SoundPlayer, AFileThePlayerCannotParseLeavesNoModule) {
    modplayerScripted::setSongsParse(false);
    setSound(kModuleId, tinyModule("tune"));
    Soundminifmod sound;
    sound.init(44100, 4, 0);
    EXPECT_FALSE(sound.loadResource(0, 184));
    EXPECT_FALSE(sound.stop());
}

TEST_F(SoundPlayer, AFailedLoadForgetsTheModuleItHad) {
    setSound(kModuleId, tinyModule("tune"));
    Soundminifmod sound;
    sound.init(44100, 4, 0);
    ASSERT_TRUE(sound.loadResource(0, 184));
    // The second load fails for lack of a resource. Stop then reports false, as it does without a
    // module, so the first module is not kept as a fallback.
    EXPECT_FALSE(sound.loadResource(0, 183));
    EXPECT_FALSE(sound.stop());
}

TEST_F(SoundPlayer, WithoutAnOutputDeviceTheMusicStaysSilentAndNothingFaults) {
    modplayerScripted::setOutputAvailable(false);
    setSound(kModuleId, tinyModule("tune"));
    Soundminifmod sound;
    EXPECT_FALSE(sound.init(44100, 4, 0));
    // Loading needs the callbacks but no output, so it works although init has just reported
    // false.
    ASSERT_TRUE(sound.loadResource(0, 184));
    EXPECT_FALSE(sound.play());
    EXPECT_EQ(player().playing, nullptr);
    // True although nothing plays: stop's answer depends on having a module, not on sound coming
    // out.
    EXPECT_TRUE(sound.stop());
    sound.close();
}

TEST_F(SoundPlayer, DiskCallbacksOpenTheFileNamedByTheDigits) {
    // The process id keeps runs at the same time apart; mkdir also fails if the folder is already
    // there.
    const std::string folder = testing::TempDir() + "sound_disk_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/184";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::vector<uint8_t> bytes = tinyModule("from disk");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    // The working directory belongs to the whole process, so it is remembered here and put back at
    // the end. The change is needed because the module is looked up by the bare name 184.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);

    // The same number with other contents: the bytes played tell whether the disk or the resource
    // was read.
    setSound(kModuleId, tinyModule("from the resource"));
    Soundminifmod sound;
    sound.init(44100, 4, 1);
    EXPECT_TRUE(sound.loadResource(0, 184));
    EXPECT_TRUE(sound.play());
    EXPECT_EQ(modplayerScripted::songBytes(player().playing), bytes);
    EXPECT_FALSE(sound.loadResource(0, 185));  // no such file
    // A full path works too, beside the bare digits used by loadResource.
    EXPECT_TRUE(sound.loadFile(file.c_str()));

    EXPECT_EQ(chdir(previous), 0);
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(file.c_str());
    rmdir(folder.c_str());
}

// Callbacks over a string that count what the player asks of them.
struct CountingFile {
    std::string contents;
    // Moved by reads and set back to 0 by each open.
    int position = 0;
    // Totals since the fixture's SetUp; an open does not clear them, so they add up over several
    // loads.
    int opens = 0, closes = 0, reads = 0, bytesRead = 0;
} counted;

// The name is ignored, so the tests can pass whatever they like. The handle is just a non-null
// pointer, and the other callbacks use the global directly.
ModFileHandle countingOpen(const char*) {
    ++counted.opens;
    counted.position = 0;
    return &counted;
}
void countingClose(ModFileHandle) { ++counted.closes; }
int countingRead(void* buffer, int count, ModFileHandle) {
    ++counted.reads;
    const int remaining = static_cast<int>(counted.contents.size()) - counted.position;
    // A read near the end is cut to what is left, and gives 0 once all is read. bytesRead grows by
    // what was copied, not by what was asked for.
    const int n = count < remaining ? count : remaining;
    std::memcpy(buffer, counted.contents.data() + counted.position, static_cast<size_t>(n));
    counted.position += n;
    counted.bytesRead += n;
    return n;
}
// Seeks move nothing, so after a single open the position and bytesRead agree.
void countingSeek(ModFileHandle, int, signed char) {}
int countingTell(ModFileHandle) { return counted.position; }

// Calls the player's functions directly, without Soundminifmod, to see how a load uses the five
// callbacks.
class PlayerFiles : public testing::Test {
protected:
    void SetUp() override {
        modplayerScripted::reset();
        // The global outlives each test, so contents and counters are renewed.
        counted = CountingFile{};
        ASSERT_TRUE(modSetFileCallbacks(countingOpen, countingClose, countingRead, countingSeek, countingTell));
    }
};

TEST_F(PlayerFiles, AWrongSignatureIsRefusedAfterItsSeventeenBytes) {
    // Same length as the real signature, but with '!' for the colon. 5017 bytes are on offer, so
    // stopping at 17 is the loader's choice and not the end of the file.
    counted.contents = "Extended Module! " + std::string(5000, 'x');
    EXPECT_EQ(modLoadSong("any", nullptr), nullptr);
    EXPECT_EQ(counted.bytesRead, 17);
    EXPECT_EQ(counted.opens, 1);
    // A refused file is closed as well, exactly once.
    EXPECT_EQ(counted.closes, 1);
}

TEST_F(PlayerFiles, AGoodSignatureReadsTheWholeFileAndClosesIt) {
    const std::vector<uint8_t> tune = tinyModule("tune");
    counted.contents = std::string(tune.begin(), tune.end()) + std::string(100000, 'x');  // trailing bytes are allowed
    ModSong* song = modLoadSong("any", nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(modplayerScripted::songBytes(song).size(), counted.contents.size());
    // The total equals the size, so no byte was read twice, the signature included.
    EXPECT_EQ(counted.bytesRead, static_cast<int>(counted.contents.size()));
    EXPECT_EQ(counted.closes, 1);
    modFreeSong(song);
}

TEST_F(PlayerFiles, ACallbackSetWithAGapIsDroppedWhole) {
    const std::vector<uint8_t> tune = tinyModule("tune");
    counted.contents = std::string(tune.begin(), tune.end());
    // The set from SetUp was complete; only the seek callback is missing in this one.
    EXPECT_FALSE(modSetFileCallbacks(countingOpen, countingClose, countingRead, nullptr, countingTell));
    // Not even the earlier complete set is kept: nothing opens, no output opens.
    EXPECT_EQ(modLoadSong("any", nullptr), nullptr);
    // The load gives up before it calls open, so no file is left to close.
    EXPECT_EQ(counted.opens, 0);
    EXPECT_FALSE(modOpenOutput(44100, 0));
}

TEST_F(PlayerFiles, AStartReplacesWhatPlays) {
    const std::vector<uint8_t> tune = tinyModule("tune");
    counted.contents = std::string(tune.begin(), tune.end());
    // Both songs hold the same bytes and are told apart by their pointers alone.
    ModSong* first = modLoadSong("a", nullptr);
    ModSong* second = modLoadSong("b", nullptr);
    ASSERT_TRUE(modOpenOutput(48000, 0));
    EXPECT_TRUE(modStartSong(first));
    EXPECT_TRUE(modStartSong(second));
    EXPECT_EQ(modplayerScripted::state().playing, second);
    // Stopping a valid song that is not playing counts as success, while a null song gives false
    // for both start and stop.
    EXPECT_TRUE(modStopSong(first));  // not playing: nothing changes
    EXPECT_EQ(modplayerScripted::state().playing, second);
    EXPECT_FALSE(modStartSong(nullptr));
    EXPECT_FALSE(modStopSong(nullptr));
    // The second song is still playing, so the output is closed before the songs are freed.
    modCloseOutput();
    modFreeSong(first);
    modFreeSong(second);
}

}  // namespace
