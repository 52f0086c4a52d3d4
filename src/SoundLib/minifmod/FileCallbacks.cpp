#include "FileCallbacks.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Resource.h"

namespace {

FILE* stream(ModFileHandle file) { return static_cast<FILE*>(file); }
MemoryFile* memory(ModFileHandle file) { return static_cast<MemoryFile*>(file); }

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

ModFileHandle diskOpen(const char* name) { return std::fopen(name, "rb"); }

void diskClose(ModFileHandle file) { std::fclose(stream(file)); }

int diskRead(void* buffer, int count, ModFileHandle file) {
    // A negative count would become a huge size_t and run past the buffer.
    if (count <= 0) return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), stream(file)));
}

void diskSeek(ModFileHandle file, int offset, signed char origin) {
    switch (origin) {
        case 0: std::fseek(stream(file), offset, SEEK_SET); break;
        case 1: std::fseek(stream(file), offset, SEEK_CUR); break;
        case 2: std::fseek(stream(file), offset, SEEK_END); break;
        default: break;
    }
}

int diskTell(ModFileHandle file) { return static_cast<int>(std::ftell(stream(file))); }

uint16_t resourceIdFromName(const char* name) {
    if (!name) return 0;
    while (isSpace(*name)) ++name;
    bool negative = false;
    if (*name == '+' || *name == '-') negative = (*name++ == '-');
    // Unsigned arithmetic wraps where atoi's int would overflow; the low 16 bits,
    // which are all that count, come out the same.
    uint32_t value = 0;
    for (; *name >= '0' && *name <= '9'; ++name) value = value * 10u + static_cast<uint32_t>(*name - '0');
    if (negative) value = 0u - value;
    return static_cast<uint16_t>(value & 0xffffu);
}

ModFileHandle resourceOpen(const char* name) {
    int32_t size = 0;
    const uint8_t* bytes = getResource(&size, MAKEINTRESOURCE(resourceIdFromName(name)), "sound");
    if (!bytes || size < 0) return nullptr;
    MemoryFile* file = new (std::nothrow) MemoryFile;
    if (!file) return nullptr;
    file->length = size;
    file->position = 0;
    file->contents = bytes;
    return file;
}

void resourceClose(ModFileHandle file) { delete memory(file); }

int resourceRead(void* buffer, int count, ModFileHandle file) {
    MemoryFile* f = memory(file);
    // Compared with what remains instead of position + count >= length, which
    // overflows for a count near INT32_MAX.
    const int32_t remaining = f->length - f->position;
    if (count < 0) count = 0;
    if (count > remaining) count = remaining;
    if (count > 0) std::memcpy(buffer, f->contents + f->position, static_cast<size_t>(count));
    f->position += count;
    return count;
}

void resourceSeek(ModFileHandle file, int offset, signed char origin) {
    MemoryFile* f = memory(file);
    int64_t position;  // wide enough that no origin and offset can overflow
    switch (origin) {
        case 0: position = offset; break;
        case 1: position = int64_t{f->position} + offset; break;
        case 2: position = int64_t{f->length} + offset; break;
        default: return;
    }
    if (position > f->length) position = f->length;
    // Below the first byte: clamped, so a later read starts inside the resource.
    if (position < 0) position = 0;
    f->position = static_cast<int32_t>(position);
}

int resourceTell(ModFileHandle file) { return memory(file)->position; }
