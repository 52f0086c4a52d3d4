// The web backend's module player output: Web Audio plays what the shared player
// (shared/xmp_player.cpp, libxmp) renders.
//
// The page asks for samples on its own thread, between the program's frames (the
// program waits for the next frame there), for its AudioWorklet (which plays on
// the audio thread what the page hands it) or its ScriptProcessor, so libxmp is
// only ever called from that one thread and needs no lock: that thread is the
// mixer. Each request gets 16-bit signed stereo at the output's rate, which is
// the rate asked for: the page's AudioContext is opened at it. Without Web Audio
// (or when the browser refuses a context) modOpenOutput fails and the run is
// silent.
//
// Browsers start sound only after a user gesture: the context is made after the
// options dialog's OK, which is one.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "shared/audio_output.h"
#include "shared/xmp_song.h"

namespace {

ModSong* mixing = nullptr;
std::vector<int16_t> samples;

EM_JS(int, pageAudioOpen, (int rate), {
    return Module.introPage.audio.open(rate, function (frames) { return Module._webAudioFill(frames); }) ? 1 : 0;
});
EM_JS(void, pageAudioStart, (), { Module.introPage.audio.start(); });
EM_JS(void, pageAudioStop, (), { Module.introPage.audio.stop(); });
EM_JS(void, pageAudioClose, (), { Module.introPage.audio.close(); });

}  // namespace

// The next `frames` stereo frames of the song being mixed, or 0 (silence) when
// nothing is. The buffer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* webAudioFill(int frames) {
    if (!mixing || frames <= 0 || frames > 65536) return nullptr;
    samples.resize(size_t(frames) * 2);
    modplayer::renderXmpSong(mixing, samples.data(), frames * 2 * int(sizeof(int16_t)));
    return samples.data();
}

namespace audioOutput {

bool open(int rate) { return pageAudioOpen(rate) != 0; }

void close() { pageAudioClose(); }

bool startMixing(ModSong* song) {
    mixing = song;
    pageAudioStart();
    return true;
}

void stopMixing() {
    mixing = nullptr;
    pageAudioStop();
}

}  // namespace audioOutput
