// A Log that writes to a temporary file for the length of a test, so that a test
// can read back exactly which lines the code under test logged.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Log.h"

class LogCapture {
public:
    LogCapture() : path(makePath()), log(new Log(path.c_str())) {}
    ~LogCapture() {
        delete log;
        std::remove(path.c_str());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far (the Log flushes every message).
    std::string text() const {
        std::ifstream file(path);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

private:
    static std::string makePath() {
        static int serial = 0;
        return testing::TempDir() + "image_log_" + std::to_string(getpid()) + "_" +
               std::to_string(serial++) + ".txt";
    }

    std::string path;
    Log* log;
};
