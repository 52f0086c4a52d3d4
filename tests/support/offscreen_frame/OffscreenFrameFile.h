// Writes a test's rendered frame as a PNG into the test's working folder, for a
// person to look at; a failed write fails the test but not the drawing checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "OffscreenContext.h"
#include "PngFrame.h"

inline void writeFrame(const offscreen::Context& gl, const std::string& path) {
    std::string error;
    EXPECT_TRUE(capture::writePngFrame(path, gl.width(), gl.height(), gl.pixels(), &error))
        << path << ": " << error;
}
