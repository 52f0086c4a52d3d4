#include "shared/xmp_song.h"

#ifdef __EMSCRIPTEN__
// Under emscripten xmp.h includes emscripten.h inside its extern "C" block,
// where that header's C++ templates cannot stand; included first, its guard
// keeps xmp.h's copy out.
#include <emscripten.h>
#endif
#include <xmp.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "shared/song_file.h"

struct ModSong {
    xmp_context context = nullptr;
    bool started = false;     // xmp_start_player ran and xmp_end_player has not yet
    ModSong* next = nullptr;  // the list of loaded songs
};

namespace {

// Every loaded song until modFreeSong: a song lives as long as the process.
ModSong* loadedSongs = nullptr;

}  // namespace

namespace modplayer {

ModSong* loadXmpSong(const char* name) {
    std::vector<uint8_t> bytes;
    if (!readSongFile(name, &bytes)) return nullptr;

    ModSong* song = new (std::nothrow) ModSong;
    if (!song) return nullptr;
    song->context = xmp_create_context();
    if (!song->context ||
        xmp_load_module_from_memory(song->context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        if (song->context) xmp_free_context(song->context);
        delete song;
        return nullptr;
    }
    keepLoaded(&loadedSongs, song);
    return song;
}

bool startXmpPlayer(ModSong* song, int rate) {
    if (xmp_start_player(song->context, rate, 0) != 0) return false;
    song->started = true;
    return true;
}

void endXmpPlayer(ModSong* song) {
    if (song && song->started) {
        xmp_end_player(song->context);
        song->started = false;
    }
}

void renderXmpSong(ModSong* song, void* buffer, int bytes) {
    // loop 0: play forever, continuing at the restart position after the last order.
    if (xmp_play_buffer(song->context, buffer, bytes, 0) != 0) {
        std::memset(buffer, 0, static_cast<size_t>(bytes));
    }
}

void freeXmpSong(ModSong* song) {
    endXmpPlayer(song);
    forgetLoaded(&loadedSongs, song);
    xmp_release_module(song->context);
    xmp_free_context(song->context);
    delete song;
}

}  // namespace modplayer
