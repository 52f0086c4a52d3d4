/*
 * Turns an in-memory music module into interleaved 16-bit samples through one libxmp context, held
 * from the constructor to the destructor. A render() call continues where the last one stopped,
 * and skip() moves that position on by rendering into a buffer it throws away.
 */
#include "ModuleAudio.h"

#include <xmp.h>

namespace capture {

ModuleAudio::ModuleAudio(const uint8_t* bytes, size_t size) {
    xmp_context context = xmp_create_context();
    if (!context) {
        error_ = "libxmp has no memory for a player";
        return;
    }
    context_ = context;
    if (xmp_load_module_from_memory(context, bytes, static_cast<long>(size)) != 0) {
        error_ = "the embedded module cannot be loaded";
        // Freed and cleared here, so that the destructor does not release a module that never
        // loaded.
        xmp_free_context(context);
        context_ = nullptr;
        return;
    }
    // Flags 0: 16-bit signed stereo, as the intro's player asks for.
    if (xmp_start_player(context, kRate, 0) != 0) {
        // The context stays set: the destructor still has a module to release, but no player to
        // end.
        error_ = "libxmp cannot start the module at 44100 Hz";
        return;
    }
    started_ = true;
}

ModuleAudio::~ModuleAudio() {
    xmp_context context = static_cast<xmp_context>(context_);
    if (!context) return;
    if (started_) xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

bool ModuleAudio::render(int64_t frames, std::vector<int16_t>* samples) {
    samples->assign(static_cast<size_t>(frames) * kChannels, 0);
    if (frames == 0) return true;
    if (!started_) return false;
    // loop 0: keep playing past the end of the song, as the intro does.
    return xmp_play_buffer(static_cast<xmp_context>(context_), samples->data(),
                           static_cast<int>(samples->size() * sizeof(int16_t)), 0) == 0;
}

bool ModuleAudio::skip(int64_t frames) {
    std::vector<int16_t> scratch;
    constexpr int64_t kChunk = kRate;  // one second at a time
    while (frames > 0) {
        // skip(100000) renders 44100, 44100 and 11800 frames, so the buffer never exceeds one
        // second.
        const int64_t now = frames < kChunk ? frames : kChunk;
        if (!render(now, &scratch)) return false;
        frames -= now;
    }
    return true;
}

}  // namespace capture
