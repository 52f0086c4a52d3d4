// The Linux module player's output: SDL 2 audio plays what the shared player
// (shared/xmp_player.cpp, libxmp) renders.
//
// SDL's audio thread is the mixer thread (SDL runs a playback thread at its
// time-critical priority). It calls audioCallback, which reads only `mixing`
// and renders the song it names. The main thread changes `mixing` only while the
// device is locked, so after SDL_LockAudioDevice returns the callback has left
// and the next call sees the new value. This file initialises and quits only
// SDL's audio subsystem; the window's video subsystem is independent of it.
#include <SDL.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "shared/audio_output.h"
#include "shared/xmp_song.h"

namespace {

SDL_AudioDeviceID device = 0;
std::atomic<ModSong*> mixing{nullptr};

constexpr Uint16 kBufferFrames = 1024;  // 23 ms at 44100 Hz

void SDLCALL audioCallback(void*, Uint8* stream, int length) {
    ModSong* song = mixing.load(std::memory_order_acquire);
    if (song) {
        modplayer::renderXmpSong(song, stream, length);
    } else {
        std::memset(stream, 0, static_cast<size_t>(length));
    }
}

// ALSA reports every step of a failed open on standard error (eight lines when
// there is no sound card), and SDL tries it as one of its drivers. The intro
// says in one line of its own that it runs silently, so ALSA's own reports are
// turned off: SDL loads the same libasound.so.2, whose handler is process-wide.
// The library stays loaded, or the handler would be forgotten.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(ignoreAlsaError);
}

void sayNoAudio() {
    std::fprintf(stderr, "intro: no audio device (%s); the music stays silent\n", SDL_GetError());
    std::fflush(stderr);
}

}  // namespace

namespace audioOutput {

bool open(int rate) {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sayNoAudio();
        return false;
    }

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = audioCallback;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts if the hardware differs, so the callback
    // always fills 16-bit stereo at `rate`.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        sayNoAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void close() {
    SDL_CloseAudioDevice(device);  // joins the audio thread
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool startMixing(ModSong* song) {
    SDL_LockAudioDevice(device);
    mixing.store(song, std::memory_order_release);
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void stopMixing() {
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    mixing.store(nullptr, std::memory_order_release);
    SDL_UnlockAudioDevice(device);
}

}  // namespace audioOutput
