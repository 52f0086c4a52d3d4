/*
 * Keeps one process-wide set of file callbacks and pulls a whole module through them into memory.
 * The callbacks must be stored before a song is read. readSongFile checks the signature, appends
 * chunks to a local buffer through readFully, closes the handle and then has the layout checked.
 * The caller's vector is filled by a swap at the very end, so a failure leaves no partial data in
 * it.
 */
#include "shared/song_file.h"

#include "shared/xm_layout.h"

#include <cstring>

namespace {

struct FileCallbacks {
    ModOpenCallback open = nullptr;
    ModCloseCallback close = nullptr;
    ModReadCallback read = nullptr;
    ModSeekCallback seek = nullptr;
    ModTellCallback tell = nullptr;
};

FileCallbacks callbacks;

const char kXmSignature[] = "Extended Module: ";
constexpr int kSignatureLength = 17;
static_assert(sizeof(kXmSignature) - 1 == kSignatureLength, "the XM signature is 17 bytes");

constexpr int kChunkBytes = 16 * 1024;

// Reads exactly `count` bytes unless the file ends first; -1 when the callback
// breaks its contract (a negative count or more than was asked for).
int readFully(ModFileHandle file, uint8_t* buffer, int count) {
    int done = 0;
    while (done < count) {
        const int got = callbacks.read(buffer + done, count - done, file);
        if (got < 0 || got > count - done) return -1;
        // Zero marks the end of the file; a short but positive read goes round again for the rest.
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace

namespace modplayer {

bool storeFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                        ModSeekCallback seek, ModTellCallback tell) {
    if (!open || !close || !read || !seek || !tell) {
        callbacks = FileCallbacks{};
        return false;
    }
    callbacks = FileCallbacks{open, close, read, seek, tell};
    return true;
}

// One pointer is enough to test, since storeFileCallbacks leaves either all five set or all five
// null.
bool haveFileCallbacks() { return callbacks.open != nullptr; }

bool readSongFile(const char* name, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (!haveFileCallbacks() || !name) return false;
    ModFileHandle file = callbacks.open(name);
    if (!file) return false;

    std::vector<uint8_t> data(kSignatureLength);
    bool ok = readFully(file, data.data(), kSignatureLength) == kSignatureLength &&
              std::memcmp(data.data(), kXmSignature, kSignatureLength) == 0;
    while (ok) {
        const size_t have = data.size();
        if (have >= static_cast<size_t>(kMaxSongFileBytes)) {
            // Only a file that really goes on past the limit is refused.
            uint8_t probe;
            ok = readFully(file, &probe, 1) == 0;
            break;
        }
        const size_t room = static_cast<size_t>(kMaxSongFileBytes) - have;
        // Full chunks until the limit is near. A file of 40000 bytes grows from 17 to 16401 and
        // 32785, then asks for 16384, gets 7215 and stops.
        const int want = room < static_cast<size_t>(kChunkBytes) ? static_cast<int>(room) : kChunkBytes;
        data.resize(have + static_cast<size_t>(want));
        const int got = readFully(file, data.data() + have, want);
        if (got < 0) {
            ok = false;
            break;
        }
        data.resize(have + static_cast<size_t>(got));
        if (got < want) break;  // the end of the file
    }
    callbacks.close(file);
    ok = ok && xmLayoutComplete(data.data(), data.size());
    if (ok) bytes->swap(data);
    return ok;
}

}  // namespace modplayer
