// The player's file side, shared by every player (the libxmp one, xmp_song.h,
// and the scripted backend's): the one process-wide set of file callbacks and the
// reading of a whole module file through them.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "modplayer.h"

namespace modplayer {

// modSetFileCallbacks' work: stores all five, or drops every callback and returns
// false when any is NULL.
bool storeFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                        ModSeekCallback seek, ModTellCallback tell);

// True when a complete set is stored.
bool haveFileCallbacks();

// The largest module file the player accepts, in bytes; a longer one is refused
// rather than read without bound.
constexpr int32_t kMaxSongFileBytes = 64 * 1024 * 1024;

// Opens `name` through the callbacks, refuses the file unless its first 17 bytes
// are "Extended Module: " (nothing more is read then), reads the rest to its end
// and closes the handle. On success `bytes` holds the whole file, header
// included. False, with `bytes` empty, when there are no callbacks, the name is
// NULL, the open fails, the header differs or is short, the file exceeds
// kMaxSongFileBytes, a read callback reports more bytes than it was asked for,
// or the module's declared parts do not fit in the file (xmLayoutComplete).
// The handle is closed on every path that opened one.
bool readSongFile(const char* name, std::vector<uint8_t>* bytes);

// The list of loaded songs that each backend keeps through ModSong::next, so that
// a song stays reachable for the whole process until modFreeSong releases it.
template <typename Song>
void keepLoaded(Song** list, Song* song) {
    song->next = *list;
    *list = song;
}

template <typename Song>
void forgetLoaded(Song** list, Song* song) {
    for (Song** link = list; *link; link = &(*link)->next) {
        if (*link == song) {
            *link = song->next;
            return;
        }
    }
}

}  // namespace modplayer
