// A Server for scene tests: drawText appends {"drawText", {}, text} to callLog, so
// that its order against the GL calls shows; nothing else does anything.
#pragma once

#include "scripted/call_log.h"
#include "Server.h"

namespace drawingTest {

class FakeServer : public Server {
public:
    int getWidth() override { return 640; }
    int getHeight() override { return 480; }
    void setMode(int, int, int) override {}
    void createWindow() override {}
    bool open() override { return true; }
    bool update() override { return false; }
    int createTexture(const uint8_t*, int, int, int, int) override { return -1; }
    void reserved1(uint32_t, uint32_t, uint32_t) override {}
    void reserved2() override {}
    void reserved3() override {}
    void loadFont(int, const char*) override {}
    void reserved4() override {}
    void drawText(const char* text) override {
        if (recordDrawText) callLog::record(RecordedCall{"drawText", {}, text});
    }

    bool recordDrawText = true;
};

}  // namespace drawingTest
