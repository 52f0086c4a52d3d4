#include "Soundminifmod.h"

#include <cstdio>

#include "FileCallbacks.h"
#include "Log.h"

Soundminifmod::Soundminifmod() : mod(nullptr), useFiles(0) {}

Soundminifmod::~Soundminifmod() {}

bool Soundminifmod::init(int rate, int, int useFilesArgument) {
    useFiles = useFilesArgument;
    if (useFiles) {
        modSetFileCallbacks(diskOpen, diskClose, diskRead, diskSeek, diskTell);
    } else {
        modSetFileCallbacks(resourceOpen, resourceClose, resourceRead, resourceSeek, resourceTell);
    }
    return modOpenOutput(rate, 0);
}

bool Soundminifmod::load(const char* name) {
    mod = modLoadSong(name, nullptr);
    return mod != nullptr;
}

bool Soundminifmod::loadFile(const char* filename) {
    QOV_ASSERT(filename);
    return load(filename);
}

bool Soundminifmod::loadResource(int, int id) {
    logMessage("sound id = %d\n", id);
    char name[12];  // "-2147483648" and its terminator
    std::snprintf(name, sizeof name, "%d", id);
    return load(name);
}

bool Soundminifmod::play() {
    QOV_ASSERT(mod);
    return modStartSong(mod);
}

bool Soundminifmod::stop() {
    // The driver stops the music at shut-down whether or not a module loaded;
    // without one there is nothing to stop, and the run still ends normally.
    if (!mod) return false;
    return modStopSong(mod);
}

void Soundminifmod::close() { modCloseOutput(); }
