// What a backend of the shared module player (xmp_player.cpp) provides: one
// audio output for 16-bit signed stereo and the mixer that feeds it. The player
// keeps the call sequence of modplayer.h (which song plays, when a song's libxmp
// player starts and ends); the backend only moves rendered blocks to its device.
//
// All four are called on the main thread, in this order of life: open, then any
// number of startMixing/stopMixing pairs, then close. While mixing, the backend's
// mixer (its own thread, or the page's audio callback) fills each block of the
// device with modplayer::renderXmpSong(song, ...) (xmp_song.h), and silence when
// it has no song.
#pragma once

#include "modplayer.h"

namespace audioOutput {

// Opens the default device for 16-bit signed stereo at `rate` Hz (rate > 0),
// nothing playing yet. False when there is no device; the backend then says so
// in its own way if it says anything, and has nothing left open.
bool open(int rate);

// Closes the device opened by open. No mixing is going on.
void close();

// Starts the mixer on `song`, whose libxmp player has started at the output's
// rate. False when the mixer cannot start; nothing mixes then.
bool startMixing(ModSong* song);

// Ends the mixing started by startMixing. Returns only once the mixer has left
// renderXmpSong and will not touch the song again.
void stopMixing();

}  // namespace audioOutput
