// The module player: plays one XM module at a time on an audio thread of its own.
//
// The player keeps, for the whole process, one set of file callbacks, one audio
// output and at most one playing song. All calls are made from the main thread;
// the file callbacks are called only inside modLoadSong, on the caller's thread.
//
// Calls declared here and what each guarantees:
//   modSetFileCallbacks(open, close, read, seek, tell)
//       Stores all five; every file access of the player goes through them. When
//       any of them is NULL the player keeps no callbacks at all (the set it had
//       before is dropped too), and returns false.
//   modOpenOutput(rate, unused)
//       Closes any output it opened before, then opens the default audio device
//       for 16-bit signed stereo at `rate` Hz. False when a file callback is
//       missing, the rate is not positive or no device can be opened; the player
//       then stays without output.
//   modLoadSong(name, sampleHook)
//       Opens `name` through the open callback (no handle: none), reads 17 bytes
//       and refuses the file without reading further unless they are
//       "Extended Module: ", reads the rest, closes the handle and parses the
//       bytes as an XM module. Returns the song, or none for any failure. A song
//       stays loaded until modFreeSong or the end of the process. `sampleHook`
//       is never called (the intro passes NULL).
//   modStartSong(song)
//       Stops whatever plays, rewinds `song` to its first order at its initial
//       speed and tempo and starts the audio thread mixing it. The module repeats
//       from its restart position after its last order, with no further call.
//       False for no song, and when no output is open (nothing plays then).
//   modStopSong(song)
//       When `song` is the one playing: ends the mixing and returns only after the
//       audio callback has left. True for any song (also one that is not
//       playing), false for none.
//   modCloseOutput()
//       Ends any mixing and closes the audio device (its thread has ended when
//       this returns). Harmless when no output is open.
//   modFreeSong(song)
//       Releases a song that is not playing (stops it first if it is). Not part of
//       the intro's sequence, which keeps its module until the process ends; for
//       programs that load many modules, such as tests and fuzzers.
//
// The Linux, web and Windows backends implement these calls once, over libxmp
// (shared/xmp_player.cpp), each with its own audio output (SDL 2 audio,
// wave-out, Web Audio); the scripted backend (scripted/modplayer_scripted.h) reads
// files through the callbacks exactly as they do but plays nothing.
#pragma once

#include <cstdint>

// An open file as the callbacks see it: a pointer-sized opaque value, NULL for none.
typedef void* ModFileHandle;

// Opens `name`; returns the handle, or NULL.
typedef ModFileHandle (*ModOpenCallback)(const char* name);
// Closes a handle that open returned.
typedef void (*ModCloseCallback)(ModFileHandle file);
// Copies at most `count` bytes into `buffer`; returns the number copied (0 at the end).
typedef int (*ModReadCallback)(void* buffer, int count, ModFileHandle file);
// Moves the read position: origin 0 from the start, 1 from the current position,
// 2 from the end.
typedef void (*ModSeekCallback)(ModFileHandle file, int offset, signed char origin);
// The current read position in bytes.
typedef int (*ModTellCallback)(ModFileHandle file);

// A per-sample loading hook, accepted for the call's shape and never called.
typedef void (*ModSampleHook)(void* sampleData, int length, int sampleIndex);

// A loaded module; opaque, owned by the player.
struct ModSong;

bool modSetFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                         ModSeekCallback seek, ModTellCallback tell);
bool modOpenOutput(int rate, int unused);
ModSong* modLoadSong(const char* name, ModSampleHook sampleHook);
bool modStartSong(ModSong* song);
bool modStopSong(ModSong* song);
void modCloseOutput();
void modFreeSong(ModSong* song);
