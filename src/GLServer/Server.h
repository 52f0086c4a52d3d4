// The graphics host as the application sees it: display mode, window life, the
// per-frame message pump and buffer swap, textures and text. The slot order of the
// virtual operations is fixed.
#pragma once

#include <cstdint>

class Server {
public:
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual void setMode(int width, int height, int colorBits) = 0;
    virtual void createWindow() = 0;
    // Options dialog, then window and GL context; false when the user gave up.
    virtual bool open() = 0;
    // Pumps messages; true when the user quit (window already destroyed),
    // false after the frame was presented.
    virtual bool update() = 0;
    // pixels: height rows of width samples, bottom row first. Returns the GL
    // texture name, or -1 when bitsPerPixel is not 8, 24 or 32.
    virtual int createTexture(const uint8_t* pixels, int width, int height, int bitsPerPixel,
                              int skipParameters) = 0;
    virtual void reserved1(uint32_t, uint32_t, uint32_t) = 0;
    virtual void reserved2() = 0;
    virtual void reserved3() = 0;
    virtual void loadFont(int resourceId, const char* resourceType) = 0;
    virtual void reserved4() = 0;
    // Draws text as a row of 0.3 x 0.3 glyph squares from the current origin along +x.
    virtual void drawText(const char* text) = 0;
    virtual ~Server() {}
};
