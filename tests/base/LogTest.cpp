// The log: silent without a path, a file flushed at every message, the current
// instance, the warning form, and the assertion banner (in a child process).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Log.h"

namespace {

// Checks the log and the assertion macro by comparing what reaches a file, or the standard
// streams, with exact expected text. The helpers build paths in the test framework's temporary
// folder and read or prepare files there. Constructing a Log makes it the process-wide current
// instance that logMessage and LOG_WARNING write through, so a test must destroy its Log before it
// ends or the next ones start with it. Failing assertions run in a child process, and the parent
// then reads the file the child left behind.
std::string tempPath(const std::string& name) { return ::testing::TempDir() + "introlog_" + name; }

std::string readFile(const std::string& path) {
    // Text mode, as the log writes: on Windows each line ends in CR LF on disk.
    std::ifstream in(path);
    std::stringstream text;
    // A file that can't be opened also comes back as an empty string, so absence has to be checked
    // with fileExists.
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // Log opens the same path.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(Log, WithoutPathIsCurrentAndSilent) {
    Log log(nullptr);
    EXPECT_EQ(Log::instance(), &log);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    logMessage("sound id = %d\n", 184);
    LOG_WARNING("Can't destroy window");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Log, FileIsEmptiedAtOnceAndHoldsEachMessageWhenTheCallReturns) {
    const std::string path = tempPath("flush.txt");
    writeFile(path, "left over from an earlier run\n");
    Log log(path.c_str());
    EXPECT_EQ(readFile(path), "");

    logMessage("sound id = %d\n", 184);
    EXPECT_EQ(readFile(path), "sound id = 184\n");
    logMessage("Shutting down GLServer .....");
    // The log adds no line end of its own: the second message has none, so the file ends right
    // after its last dot.
    EXPECT_EQ(readFile(path), "sound id = 184\nShutting down GLServer .....");
}

TEST(Log, WarningCarriesFileAndLine) {
    const std::string path = tempPath("warning.txt");
    {
        Log log(path.c_str());
        LOG_WARNING("Can't Delete Context");
        // Must stay directly below LOG_WARNING, since the expected line number is counted back
        // from here.
        const int line = __LINE__ - 1;
        EXPECT_EQ(readFile(path),
                  std::string("WARN: ") + __FILE__ + "/" + std::to_string(line) + ": Can't Delete Context\n");
    }
}

TEST(Log, DeletingEitherOfTwoLeavesNoCurrentLog) {
    for (bool deleteNewerFirst : {true, false}) {
        SCOPED_TRACE(deleteNewerFirst ? "newer deleted first" : "older deleted first");
        const std::string olderPath = tempPath("older.txt");
        const std::string newerPath = tempPath("newer.txt");
        Log* older = new Log(olderPath.c_str());
        Log* newer = new Log(newerPath.c_str());
        EXPECT_EQ(Log::instance(), newer);
        logMessage("to the newer\n");

        // Deleting the older log clears the current instance even though the newer one holds it,
        // and deleting the newer one doesn't bring the older back.
        delete (deleteNewerFirst ? newer : older);
        EXPECT_EQ(Log::instance(), nullptr);
        logMessage("dropped\n");
        delete (deleteNewerFirst ? older : newer);
        EXPECT_EQ(Log::instance(), nullptr);

        EXPECT_EQ(readFile(olderPath), "");
        EXPECT_EQ(readFile(newerPath), "to the newer\n");
    }
}

TEST(Log, PathThatCannotBeOpenedWritesNothingAndSaysNothing) {
    const std::string path = tempPath("no-such-folder/log.txt");
    Log log(path.c_str());
    EXPECT_EQ(Log::instance(), &log);
    logMessage("lost\n");
    EXPECT_FALSE(fileExists(path));
}

TEST(Log, MessageWithoutAnyLogIsDropped) {
    // A fatal check, because a log left current by an earlier test would make the call below prove
    // nothing.
    ASSERT_EQ(Log::instance(), nullptr);
    logMessage("nobody listens %d\n", 1);
}

// Assertions end the process; each case runs in a child process.
namespace {
// How abort() ends a process: by SIGABRT on POSIX systems; on Windows with exit
// code 3, after the C runtime's own line about it on standard error, so there
// "nothing written" can only be checked in the log file. Under qemu-user (a
// cross build's tests) the emulator itself writes one line when the program it
// runs dies of a signal, before it ends by the same signal: exactly that line,
// and nothing of ours, is allowed too.
#ifdef _WIN32
const auto kAborted = ::testing::ExitedWithCode(3);
constexpr const char* kNothingWritten = "";
#else
const auto kAborted = ::testing::KilledBySignal(SIGABRT);
constexpr const char* kNothingWritten = "^(qemu: uncaught target signal 6 \\(Aborted\\) - core dumped\n)?$";
#endif

void failOnMissingHandle() {
    const void* hinstance = nullptr;
    QOV_ASSERT(hinstance);
}
// Counts back two lines to the QOV_ASSERT above; a line added between them breaks the banner test.
constexpr int kFailLine = __LINE__ - 2;
}  // namespace

TEST(Assertion, FailureWritesTheFourLineBannerToTheFileThenAborts) {
    const std::string path = tempPath("assert.txt");
    // Removes the file of an earlier run, so the banner read afterwards can only come from this
    // child.
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            new Log(path.c_str());
            failOnMissingHandle();
        },
        kAborted, "");
    EXPECT_EQ(readFile(path), std::string("*** QOV ASSERTION ***\nexpression: hinstance\nfile: ") + __FILE__ +
                                  "\nline: " + std::to_string(kFailLine) + "\n");
}

TEST(Assertion, ExpressionTextIsTheSourceText) {
    const std::string path = tempPath("assert-member.txt");
    std::remove(path.c_str());
    struct Holder {
        void* hinstance = nullptr;
        void check() { QOV_ASSERT(this->hinstance); }
    };
    EXPECT_EXIT(
        {
            new Log(path.c_str());
            Holder().check();
        },
        kAborted, "");
    // Searches for the expression line alone, which keeps this test independent of the assertion's
    // line number.
    EXPECT_NE(readFile(path).find("expression: this->hinstance\n"), std::string::npos) << readFile(path);
}

TEST(Assertion, SilentLogAndNoLogStillAbortWithoutOutput) {
    EXPECT_EXIT(
        {
            new Log(nullptr);
            QOV_ASSERT(static_cast<void*>(nullptr));
        },
        kAborted, kNothingWritten);
    EXPECT_EXIT(assertFailed("gfx", "app/Intro.cpp", 17), kAborted, kNothingWritten);
}

TEST(Assertion, PresentPointerPassesWithoutMessage) {
    const std::string path = tempPath("assert-pass.txt");
    Log log(path.c_str());
    int value = 0;
    int* gfx = &value;
    QOV_ASSERT(gfx);
    EXPECT_EQ(readFile(path), "");
}
