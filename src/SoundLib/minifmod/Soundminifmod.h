// The music player of the intro: Sound over the module player.
//
// Main thread only. The player mixes on its own thread between play and stop.
// The object owns nothing it must release: a loaded module stays in memory until
// the process ends (a second load replaces `mod` without releasing the first),
// and the destructor neither stops, closes nor releases anything.
#pragma once

#include <cstdint>

#include "Sound.h"
#include "modplayer.h"

class Soundminifmod : public Sound {
public:
    Soundminifmod();
    ~Soundminifmod() override;

    // Installs the disk callbacks (useFiles nonzero) or the resource callbacks
    // (zero), then opens the output at `rate` Hz. True when the output is open.
    // `extra` is ignored.
    bool init(int rate, int extra, int useFiles) override;
    // Loads the module `filename` (which must not be NULL) through the installed
    // callbacks. True when a module was loaded.
    bool loadFile(const char* filename) override;
    // Logs "sound id = <id>" and loads the module named by `id` in decimal: the
    // "sound" resource `id` or, with the disk callbacks, the file of that name.
    // `extra` is ignored.
    bool loadResource(int extra, int id) override;
    // Starts the loaded module (one must be loaded). True when it plays; false
    // when no output is open, in which case the intro simply stays silent.
    bool play() override;
    // Stops the module. False, and nothing done, when no module is loaded.
    bool stop() override;
    // Closes the output.
    void close() override;

private:
    bool load(const char* name);

    ModSong* mod;      // the current module, or none
    int32_t useFiles;  // of the latest init: nonzero for the disk callbacks
};
