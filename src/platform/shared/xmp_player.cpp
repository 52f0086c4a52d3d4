// The calls of modplayer.h for the backends that mix with libxmp: the file side
// (song_file.h), the songs (xmp_song.h) and the order of their steps are the
// same everywhere; the backend's audio_output.h moves the sound to its device.
// All calls are on the main thread.
#include "modplayer.h"
#include "shared/audio_output.h"
#include "shared/song_file.h"
#include "shared/xmp_song.h"

namespace {

int outputRate = 0;         // the open output's rate; 0 while none is open
ModSong* playing = nullptr;  // the song being mixed, or none

// Ends the mixing of whatever plays (the mixer has left when this returns) and
// that song's player.
void haltPlaying() {
    if (!playing) return;
    audioOutput::stopMixing();
    modplayer::endXmpPlayer(playing);
    playing = nullptr;
}

}  // namespace

bool modSetFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                         ModSeekCallback seek, ModTellCallback tell) {
    return modplayer::storeFileCallbacks(open, close, read, seek, tell);
}

bool modOpenOutput(int rate, int) {
    modCloseOutput();
    if (!modplayer::haveFileCallbacks() || rate <= 0) return false;
    if (!audioOutput::open(rate)) return false;
    outputRate = rate;
    return true;
}

ModSong* modLoadSong(const char* name, ModSampleHook) { return modplayer::loadXmpSong(name); }

bool modStartSong(ModSong* song) {
    if (!song) return false;
    haltPlaying();
    modplayer::endXmpPlayer(song);
    if (outputRate == 0) return false;
    if (!modplayer::startXmpPlayer(song, outputRate)) return false;
    if (!audioOutput::startMixing(song)) {
        modplayer::endXmpPlayer(song);
        return false;
    }
    playing = song;
    return true;
}

bool modStopSong(ModSong* song) {
    if (!song) return false;
    if (playing == song) haltPlaying();
    return true;
}

void modCloseOutput() {
    haltPlaying();
    if (outputRate != 0) {
        audioOutput::close();
        outputRate = 0;
    }
}

void modFreeSong(ModSong* song) {
    if (!song) return;
    modStopSong(song);
    modplayer::freeXmpSong(song);
}
