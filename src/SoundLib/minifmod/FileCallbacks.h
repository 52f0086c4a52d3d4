// The module player's two sets of file callbacks: plain disk files, and the
// program's "sound" resources seen as read-only files.
//
// Both sets run only while a module loads, on the main thread. A handle is a
// FILE* (disk) or a MemoryFile* (resources), passed as the player's opaque value.
#pragma once

#include <cstdint>

#include "modplayer.h"

// A resource opened as a file. Owned by the resource callbacks from open to close;
// the bytes belong to the program image and are never released.
struct MemoryFile {
    int32_t length;           // size of the resource in bytes, >= 0
    int32_t position;         // read position, always 0 <= position <= length
    const uint8_t* contents;  // the resource's bytes
};

// Disk files, through the C library's buffered streams.
ModFileHandle diskOpen(const char* name);                     // fopen "rb"; NULL when it fails
void diskClose(ModFileHandle file);                           // fclose
int diskRead(void* buffer, int count, ModFileHandle file);    // bytes read; 0 for count <= 0
void diskSeek(ModFileHandle file, int offset, signed char origin);  // origin 0 start, 1 current, 2 end
int diskTell(ModFileHandle file);                             // ftell

// Resources of type "sound", named by their identifier in decimal text.
//
// resourceOpen reads `name` as atoi does (leading white space, an optional sign,
// digits; anything else reads as 0), keeps the low 16 bits as the identifier and
// returns a MemoryFile over the resource, or NULL when there is none (getResource
// has logged the error then).
ModFileHandle resourceOpen(const char* name);
void resourceClose(ModFileHandle file);  // releases the MemoryFile, not the bytes
// Copies min(count, length - position) bytes (none for a negative count) and
// advances the position by as many; returns that number, 0 at the end.
int resourceRead(void* buffer, int count, ModFileHandle file);
// Origin 0: position = offset; 1: position += offset; 2: position = length + offset;
// any other origin changes nothing. The result is clamped to 0 ... length.
void resourceSeek(ModFileHandle file, int offset, signed char origin);
int resourceTell(ModFileHandle file);

// The identifier resourceOpen asks for: the atoi reading of `name`, low 16 bits.
// NULL reads as 0.
uint16_t resourceIdFromName(const char* name);
