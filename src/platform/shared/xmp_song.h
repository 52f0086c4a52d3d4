// The module player's libxmp half, the same for every backend that mixes with
// libxmp: a song is a libxmp context holding one module read through the file
// callbacks (song_file.h). ModSong is defined in xmp_song.cpp; backends see it
// only as the pointer they hand back here.
//
// Threads: loadXmpSong, startXmpPlayer, endXmpPlayer and freeXmpSong run on the
// main thread; renderXmpSong runs on the backend's mixer thread. A song is
// touched by one thread at a time: the mixer renders only between the backend's
// startMixing and stopMixing (audio_output.h), the main thread starts, ends and
// frees it only outside that span.
#pragma once

#include "modplayer.h"

namespace modplayer {

// Reads `name` through the file callbacks (readSongFile) and loads it into a
// new libxmp context, which joins the list of loaded songs. None for any failure,
// with nothing left allocated.
ModSong* loadXmpSong(const char* name);

// Starts libxmp's player for `song` at `rate` Hz, 16-bit signed stereo: the song
// rewinds to its first order at its initial speed and tempo. False when libxmp
// refuses; the song is then not started.
bool startXmpPlayer(ModSong* song, int rate);

// Ends the player of a started song; harmless for none or one not started.
void endXmpPlayer(ModSong* song);

// The next `bytes` bytes (16-bit signed stereo frames, native byte order) of a
// started song into `buffer`. The song loops forever, continuing at its restart
// position after its last order; on a libxmp error the block is silence.
void renderXmpSong(ModSong* song, void* buffer, int bytes);

// Ends the song's player, drops it from the list of loaded songs and releases it.
// The caller has stopped any mixing of it first.
void freeXmpSong(ModSong* song);

}  // namespace modplayer
