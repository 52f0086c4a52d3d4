// A GLServer with its GLWindow over the platform's scripted backend, every scripted
// result back to "works", an empty call log, and a log file to read warnings from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scripted/call_log.h"
#include "GLServer.h"
#include "GLWindow.h"
#include "Log.h"
#include "scripted/dialog_scripted.h"
#include "scripted/core_scripted.h"
#include "scripted/window_scripted.h"

namespace hostTest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Index of the first call named `name` at or after `from`; -1 when there is none.
inline int findCall(const std::string& name, int from = 0) {
    const auto& calls = callLog::calls();
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < calls.size(); ++i)
        if (calls[i].name == name) return static_cast<int>(i);
    return -1;
}

inline int countCalls(const std::string& name, int from = 0) {
    int count = 0;
    const auto& calls = callLog::calls();
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < calls.size(); ++i)
        if (calls[i].name == name) ++count;
    return count;
}

inline std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : coreScripted::messageBoxes()) texts.push_back(box.text);
    return texts;
}

// Each test file derives its own fixture from this one (GLWindowCreate, ...), so
// that a test's name says which file it is in.
class Host : public ::testing::Test {
protected:
    void SetUp() override {
        windowScripted::reset();
        coreScripted::reset();
        dialogScripted::reset();
        callLog::clear();
        logPath = ::testing::TempDir() + "host_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        freshServer();
    }

    // A new server and window object (the old ones, if any, are deleted), with the
    // test's log file current again and emptied.
    void freshServer() {
        server.reset();
        testLog.reset();
        server = std::make_unique<GLServer>();
        // After the server's own (silent) Log: this one is current from now on.
        testLog = std::make_unique<Log>(logPath.c_str());
        server->createWindow();
        window = server->glw;
    }

    void TearDown() override {
        windowScripted::setAfterCall({});
        server.reset();
        testLog.reset();
        windowScripted::reset();
        coreScripted::reset();
        dialogScripted::reset();
    }

    std::string logText() const { return readFile(logPath); }

    // Nothing of a window attempt is left: no window, class, context, mode change
    // or hidden cursor.
    void expectNothingLeft() const {
        EXPECT_EQ(windowScripted::windowCount(), 0);
        EXPECT_FALSE(windowScripted::classRegistered("check"));
        EXPECT_EQ(windowScripted::liveContexts(), 0);
        EXPECT_FALSE(windowScripted::displayMode().changed);
        EXPECT_EQ(windowScripted::cursorCounter(), 0);
    }

    std::unique_ptr<GLServer> server;
    std::unique_ptr<Log> testLog;
    std::string logPath;
    GLWindow* window = nullptr;
};

}  // namespace hostTest
