// The web backend's module player: libxmp renders the song, Web Audio plays it.
//
// The page's audio node asks for samples on the page's own thread, between the
// program's frames (the program waits for the next frame there), so libxmp is
// only ever called from that one thread and needs no lock. Each request gets
// 16-bit signed stereo at the output's rate, which is the rate asked for: the
// page's AudioContext is opened at it. Without Web Audio (or when the browser
// refuses a context) modOpenOutput fails and the run is silent.
//
// Browsers start sound only after a user gesture: the context is made after the
// options dialog's OK, which is one.
#include <emscripten.h>
// emscripten.h first: it settles the declarations that xmp.h expects.
#include <xmp.h>

#include <cstring>
#include <new>
#include <vector>

#include "modplayer.h"
#include "shared/song_file.h"

struct ModSong {
    xmp_context context = nullptr;
    bool started = false;  // xmp_start_player ran and xmp_end_player has not yet
    ModSong* next = nullptr;
};

namespace {

bool outputOpen = false;
int outputRate = 0;
ModSong* playing = nullptr;
ModSong* loadedSongs = nullptr;
std::vector<int16_t> samples;

EM_JS(int, pageAudioOpen, (int rate), {
    return Module.introPage.audio.open(rate, function (frames) { return Module._webAudioFill(frames); }) ? 1 : 0;
});
EM_JS(void, pageAudioStart, (), { Module.introPage.audio.start(); });
EM_JS(void, pageAudioStop, (), { Module.introPage.audio.stop(); });
EM_JS(void, pageAudioClose, (), { Module.introPage.audio.close(); });

void endPlayer(ModSong* song) {
    if (song && song->started) {
        xmp_end_player(song->context);
        song->started = false;
    }
}

void haltPlaying() {
    ModSong* song = playing;
    playing = nullptr;
    endPlayer(song);
}

}  // namespace

// The next `frames` stereo frames of the playing song, or 0 (silence) when
// nothing plays. The buffer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* webAudioFill(int frames) {
    if (!playing || frames <= 0 || frames > 65536) return nullptr;
    samples.resize(size_t(frames) * 2);
    const int bytes = frames * 2 * int(sizeof(int16_t));
    // loop 0: play forever, continuing at the restart position after the last order.
    if (xmp_play_buffer(playing->context, samples.data(), bytes, 0) != 0) {
        std::memset(samples.data(), 0, size_t(bytes));
    }
    return samples.data();
}

bool modSetFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                         ModSeekCallback seek, ModTellCallback tell) {
    return modplayer::storeFileCallbacks(open, close, read, seek, tell);
}

bool modOpenOutput(int rate, int) {
    modCloseOutput();
    if (!modplayer::haveFileCallbacks() || rate <= 0) return false;
    if (!pageAudioOpen(rate)) return false;
    outputOpen = true;
    outputRate = rate;
    return true;
}

ModSong* modLoadSong(const char* name, ModSampleHook) {
    std::vector<uint8_t> bytes;
    if (!modplayer::readSongFile(name, &bytes)) return nullptr;
    ModSong* song = new (std::nothrow) ModSong;
    if (!song) return nullptr;
    song->context = xmp_create_context();
    if (!song->context ||
        xmp_load_module_from_memory(song->context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        if (song->context) xmp_free_context(song->context);
        delete song;
        return nullptr;
    }
    modplayer::keepLoaded(&loadedSongs, song);
    return song;
}

bool modStartSong(ModSong* song) {
    if (!song) return false;
    haltPlaying();
    endPlayer(song);
    if (!outputOpen) return false;
    // Starting the player rewinds to the first order with the initial speed and tempo.
    if (xmp_start_player(song->context, outputRate, 0) != 0) return false;
    song->started = true;
    playing = song;
    pageAudioStart();
    return true;
}

bool modStopSong(ModSong* song) {
    if (!song) return false;
    if (playing == song) {
        haltPlaying();
        pageAudioStop();
    }
    return true;
}

void modCloseOutput() {
    haltPlaying();
    if (outputOpen) {
        pageAudioClose();
        outputOpen = false;
    }
    outputRate = 0;
}

void modFreeSong(ModSong* song) {
    if (!song) return;
    modStopSong(song);
    modplayer::forgetLoaded(&loadedSongs, song);
    xmp_release_module(song->context);
    xmp_free_context(song->context);
    delete song;
}
