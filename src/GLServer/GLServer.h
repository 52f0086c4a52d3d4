// The OpenGL host: owns the process-wide Log and the GLWindow.
#pragma once

#include "Server.h"

class Log;
class GLWindow;
struct DisplayChoice;

class GLServer : public Server {
public:
    GLServer();
    ~GLServer() override;

    int getWidth() override;
    int getHeight() override;
    void setMode(int width, int height, int colorBits) override;
    void createWindow() override;
    bool open() override;
    bool update() override;
    int createTexture(const uint8_t* pixels, int width, int height, int bitsPerPixel,
                      int skipParameters) override;
    void reserved1(uint32_t, uint32_t, uint32_t) override;
    void reserved2() override;
    void reserved3() override;
    void loadFont(int resourceId, const char* resourceType) override;
    void reserved4() override;
    void drawText(const char* text) override;

    Log* log;
    // Null until createWindow; the destructor deletes it before log.
    GLWindow* glw;
    int fontTexture;
    bool fullscreen;
    // Starts at 640 x 480; setMode passes its values to glw without writing here.
    int width;
    int height;

private:
    // Writes the options dialog's choice where create() and the scene read it.
    void applyMode(const DisplayChoice& mode);
};
