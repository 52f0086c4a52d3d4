// The application driver: start-up in a fixed order, the frame loop, shut-down.
//
// Every long-lived object is created here and lives until the process ends; the
// window, its GL context and the display mode are released inside gfx->update()
// when the user quits. Exit code 0 after a normal run, 1 when the server could not
// be opened (the user gave up, or no window could be made at all).
#include <cstdio>
#include <new>

#include "Background.h"
#include "Effect.h"
#include "Frame.h"
#include "GLServer.h"
#include "Globals.h"
#include "Log.h"
#include "Metaballs.h"
#include "Soundminifmod.h"
#include "Timer.h"
#include "win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The server; constructing it creates the process-wide Log, so everything
    // after this has a log to write to.
    gfx = new (std::nothrow) GLServer();
    QOV_ASSERT(gfx);

    // Its window object; no window is shown yet.
    gfx->createWindow();

    // The options dialog, then the window with its GL context; giving up in the
    // dialog ends the run here, before anything else exists.
    if (!gfx->open()) return 1;

    // The frame timer: first time reading, delta 0 for the first frame.
    timer = new Timer();

    // Music: the resource callbacks and 44100 Hz output, then module 184. The
    // result of init is not looked at: without an audio device the load still
    // works and play simply stays silent. Play only a module that loaded.
    Sound* music = new Soundminifmod();
    music->init(44100, 4, 0);
    if (music->loadResource(0, 184)) music->play();

    // The projection for the size the dialog chose.
    setupProjection(gfx->getWidth(), gfx->getHeight());

    // The metaballs effect, grid size 25.
    Effect* metaballs = new Metaballs(25);

    // The pictures 186, 187 and 190 of type "images" into the three textures, then
    // the font, picture 189 of the same type.
    // They are embedded: one that cannot be loaded means a damaged executable.
    // Quit at the first update (the window and the display mode go as after
    // Escape), shut down as usual, then say which one it was.
    const int missingPicture = loadScenePictures();
    if (missingPicture != 0) PostQuitMessage(0);

    // The first update swaps the still undrawn back buffer; each later one ends a
    // frame. No frame limiter: drawing and the buffer swap set the pace.
    while (!gfx->update()) {
        // The frame's drawing: background, metaballs, text lines.
        drawFrame(metaballs);
        timer->update();
    }

    // Shut-down: the effect, then the music's stop and close.
    delete metaballs;

    // Stopping without a loaded module does nothing, so a silent run ends cleanly too.
    music->stop();
    music->close();

    if (missingPicture != 0) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "This copy of the intro is damaged: picture %d could not be loaded.",
                      missingPicture);
        MessageBoxA(nullptr, text, "Warning", MB_OK | MB_ICONWARNING);
        return 1;
    }
    return 0;
}
